#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;

// Picture reading and the in-place reduction of a photo file, free of widgets.

// A failure the photo commands do not handle themselves: the caller's error box shows Message().
class TPhotoError : public std::runtime_error
{
public:
    explicit TPhotoError(const QString &message) : std::runtime_error(message.toUtf8().toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// Decoding a picture may take at most this many megabytes (4 bytes a pixel). A bigger picture is
// read scaled down to fit; only one that cannot be read even so is refused.
constexpr int kPictureAllocationLimitMb = 256;
int PictureAllocationLimitMb();
// Tests lower the limit so that small files stand for today's 100-megapixel photos.
void SetPictureAllocationLimitMb(int megabytes);

// A picture as read from its file, turned the way its Exif orientation says.
struct TPictureRead {
    QImage Image;          // upright; null when it could not be read
    QSize FullSize;        // the upright size in the file, when the file tells it
    bool Reduced = false;  // read scaled down to fit the decode limit
    bool TooLarge = false; // too large to read even scaled down
    QString Error;         // why it could not be read
};
TPictureRead ReadPicture(const QString &path);
// The same through devices `open` makes, one for each pass over the file (the size first, then
// the pixels, perhaps again smaller), each opened by the reader. Once `stopped` says so no other
// pass starts; a device that fails its reads ends the pass it is in.
using TPictureOpener = std::function<std::unique_ptr<QIODevice>()>;
TPictureRead ReadPicture(const TPictureOpener &open, const std::function<bool()> &stopped);

// "L'image est trop grande pour être affichée (L × H pixels)."
QString PictureTooLargeText(const QSize &size);

// The size of a picture reduced to fit maxWidth × maxHeight with its proportions kept (each side
// rounded to the nearest integer, ties to even); nothing when it already fits, bound included.
std::optional<QSize> ReducedPictureSize(const QSize &picture, int maxWidth, int maxHeight);

// Rewrites the picture at `path` reduced to fit maxWidth × maxHeight, as JPEG (quality 90) or PNG
// by its extension, with upright pixels and the colour profile kept; a JPEG keeps its Exif block
// (date taken, camera) with Orientation 1 and no thumbnail. False when the file is missing,
// already small enough or of another format. Throws TPhotoError when the picture cannot be read
// or the file cannot be replaced. The photo is replaced by rename and keeps its mode.
bool RedimensionnerPhoto(const QString &path, int maxWidth, int maxHeight);
