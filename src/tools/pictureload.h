#pragma once

#include "tools/photoresize.h"

#include <QFile>

#include <atomic>
#include <functional>
#include <memory>

class QObject;

// Pictures read off the interface thread, for the photo viewer: a picture of hundreds of
// megapixels takes tens of seconds to decode, and the window must stay alive meanwhile.

// A picture file whose reads fail once its read is abandoned or the application ends, so that
// the decoder working on it stops at its next block instead of running to the end.
class TPictureFile : public QFile
{
public:
    TPictureFile(const QString &path, std::shared_ptr<const std::atomic<bool>> abandoned);
    bool Abandoned() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    std::shared_ptr<const std::atomic<bool>> m_abandoned;
};

// Makes the file each pass of a read goes through (tests make slow ones).
using TPictureFileMaker = std::function<std::unique_ptr<TPictureFile>(
    const QString &path, const std::shared_ptr<const std::atomic<bool>> &abandoned)>;

// One picture read on a thread of the application's pool. `done` runs on the thread of
// `context`, from its event loop, with the result, unless the read was abandoned first.
// Destroying the object abandons the read without waiting for it: the worker stops at its next
// block and drops what it has. It must go before `context` does. When the application ends, the
// reads still running are abandoned and its pool waits for them.
class TBackgroundPicture
{
public:
    TBackgroundPicture(const QString &path, QObject *context, std::function<void(const TPictureRead &)> done,
                       TPictureFileMaker makeFile = {});
    ~TBackgroundPicture();
    TBackgroundPicture(const TBackgroundPicture &) = delete;
    TBackgroundPicture &operator=(const TBackgroundPicture &) = delete;

private:
    struct TShared;
    std::shared_ptr<TShared> m_shared;
};

// Reads whose worker has not ended yet, abandoned ones included.
int RunningPictureReads();
