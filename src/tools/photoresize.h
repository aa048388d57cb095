#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <stdexcept>

// Picture reading and the in-place reduction of a photo file, free of widgets.

// A failure the photo commands do not handle themselves: the caller's error box shows Message().
class TPhotoError : public std::runtime_error
{
public:
    explicit TPhotoError(const QString &message) : std::runtime_error(message.toUtf8().toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// Decoding a picture may take at most this many megabytes; a bigger one is refused as unreadable.
constexpr int kPictureAllocationLimitMb = 256;

// Reads a picture file. False with the reader's explanation when it cannot be decoded (corrupt,
// unknown format, too large).
bool LoadPicture(const QString &path, QImage &image, QString &error);

// The size of a picture reduced to fit maxWidth × maxHeight with its proportions kept (each side
// rounded to the nearest integer, ties to even); nothing when it already fits, bound included.
std::optional<QSize> ReducedPictureSize(const QSize &picture, int maxWidth, int maxHeight);

// "photo.JPG" -> "photo_redim_tmp.jpg", in the same folder.
QString ResizeTempFileName(const QString &path);

// Rewrites the picture at `path` reduced to fit maxWidth × maxHeight, as JPEG (quality 90) or PNG
// by its extension. False when the file is missing, already small enough or of another format.
// Throws TPhotoError when the picture cannot be read or the file cannot be replaced.
bool RedimensionnerPhoto(const QString &path, int maxWidth, int maxHeight);
