/*
 * Runs ReadPicture on a thread of the global pool and hands the result back to the caller's object
 * through a queued call. The constructor, the worker and the destructor meet in one TShared block,
 * which the worker keeps alive after the TBackgroundPicture is gone. The destructor clears Context
 * and sets Abandoned under Lock, and the worker checks both under that same Lock before it posts,
 * so nothing is posted once the object is destroyed. Each TPictureFile fails its reads once either
 * flag is set, so the decoder stops early.
 */
#include "tools/pictureload.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <mutex>

namespace {

// Raised before a worker is queued and lowered as its last step, so reads still waiting in the
// pool's queue count too.
std::atomic<int> g_running{0};
// Set when the application object goes: its destructor then waits for the pool's threads.
std::atomic<bool> g_applicationEnding{false};

// Adds the post routine once per application object; a new QCoreApplication instance gets its flag
// reset and a routine of its own.
void WatchApplicationEnd()
{
    static QCoreApplication *watched = nullptr;
    if (watched == QCoreApplication::instance())
        return;
    watched = QCoreApplication::instance();
    g_applicationEnding = false;
    // The routine runs while the application object is destroyed, so every running worker's next
    // block read fails and its stopped() turns true.
    qAddPostRoutine([] { g_applicationEnding = true; });
}

} // namespace

TPictureFile::TPictureFile(const QString &path, std::shared_ptr<const std::atomic<bool>> abandoned)
    : QFile(path), m_abandoned(std::move(abandoned))
{
}

bool TPictureFile::Abandoned() const
{
    // A null flag counts as not abandoned; the application-wide flag counts as well.
    return (m_abandoned && m_abandoned->load()) || g_applicationEnding.load();
}

qint64 TPictureFile::readData(char *data, qint64 maxSize)
{
    if (Abandoned()) {
        // Returning -1 is a read error to the image reader, so the pass in progress ends.
        setErrorString(QStringLiteral("Lecture abandonnée"));
        return -1;
    }
    return QFile::readData(data, maxSize);
}

struct TBackgroundPicture::TShared {
    std::shared_ptr<std::atomic<bool>> Abandoned = std::make_shared<std::atomic<bool>>(false);
    std::mutex Lock;
    QObject *Context = nullptr; // under Lock; null once abandoned
    std::function<void(const TPictureRead &)> Done;
};

TBackgroundPicture::TBackgroundPicture(const QString &path, QObject *context,
                                       std::function<void(const TPictureRead &)> done, TPictureFileMaker makeFile)
    : m_shared(std::make_shared<TShared>())
{
    WatchApplicationEnd();
    m_shared->Context = context;
    m_shared->Done = std::move(done);
    if (!makeFile)
        makeFile = [](const QString &file, const std::shared_ptr<const std::atomic<bool>> &abandoned) {
            return std::make_unique<TPictureFile>(file, abandoned);
        };
    // Counted before start(), so RunningPictureReads never misses a read that is queued but not
    // yet begun.
    ++g_running;
    // The worker holds only the shared state: the viewer may go at any time.
    QThreadPool::globalInstance()->start([shared = m_shared, path, makeFile = std::move(makeFile)] {
        const auto stopped = [&shared] { return shared->Abandoned->load() || g_applicationEnding.load(); };
        TPictureRead read;
        try {
            // An exception from the file maker or the decoder becomes an error result, so it does
            // not leave the pool's thread.
            read = ReadPicture([&] { return std::unique_ptr<QIODevice>(makeFile(path, shared->Abandoned)); }, stopped);
        } catch (const std::exception &e) {
            read = {};
            read.Error = QString::fromUtf8(e.what());
        }
        {
            // Taking Lock here stops the destructor from clearing Context between the check below
            // and the post.
            const std::lock_guard<std::mutex> lock(shared->Lock);
            // stopped() is checked again so that a read cut short by abandonment or by the
            // application's end posts nothing.
            if (shared->Context && !stopped())
                QMetaObject::invokeMethod(
                    shared->Context,
                    [shared, read = std::move(read)] {
                        // Abandoned after it was posted: dropped as well.
                        if (!shared->Abandoned->load())
                            shared->Done(read);
                    },
                    Qt::QueuedConnection);
        }
        --g_running;
    });
}

TBackgroundPicture::~TBackgroundPicture()
{
    // Under Lock, so a worker about to post either posts first or sees Context null; the
    // destructor does not wait for the worker.
    const std::lock_guard<std::mutex> lock(m_shared->Lock);
    m_shared->Context = nullptr;
    *m_shared->Abandoned = true;
}

int RunningPictureReads()
{
    return g_running;
}
