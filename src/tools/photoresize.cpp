#include "tools/photoresize.h"

#include "core/tempfiles.h"
#include "tools/jpegexif.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Extension of the path, dot included, as it is written ("" when there is none).
QString Extension(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(dot) : QString();
}

// The file carries no write permission for its owner: the user meant it to stay as it is.
bool ReadOnlyFile(const QString &path)
{
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

} // namespace

namespace {

// Set by tests on the interface thread, read by the viewer's worker threads.
std::atomic<int> g_allocationLimitMb{kPictureAllocationLimitMb};

// Qt keeps one limit for every reader of the process: written only when it changes, so that
// readers on worker threads do not write it under each other.
int ApplyAllocationLimit()
{
    const int limit = g_allocationLimitMb.load();
    if (QImageReader::allocationLimit() != limit)
        QImageReader::setAllocationLimit(limit);
    return limit;
}

QImage ReadUpright(const TPictureOpener &open, const QSize &scaledTo, QString *errorText = nullptr)
{
    ApplyAllocationLimit();
    const std::unique_ptr<QIODevice> device = open();
    QImageReader reader(device.get());
    reader.setAutoTransform(true);
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    QImage image = reader.read();
    if (image.isNull() && errorText)
        *errorText = reader.errorString();
    return image;
}

} // namespace

int PictureAllocationLimitMb()
{
    return g_allocationLimitMb;
}

void SetPictureAllocationLimitMb(int megabytes)
{
    g_allocationLimitMb = megabytes;
}

TPictureRead ReadPicture(const QString &path)
{
    return ReadPicture([path] { return std::make_unique<QFile>(path); }, {});
}

TPictureRead ReadPicture(const TPictureOpener &open, const std::function<bool()> &stopped)
{
    const auto stop = [&stopped] { return stopped && stopped(); };
    TPictureRead result;
    QSize stored;
    bool turned = false;
    bool scalable = false;
    const int limitMb = ApplyAllocationLimit();
    {
        const std::unique_ptr<QIODevice> device = open();
        QImageReader header(device.get());
        header.setAutoTransform(true);
        stored = header.size();
        turned = header.transformation() & QImageIOHandler::TransformationRotate90;
        scalable = header.supportsOption(QImageIOHandler::ScaledSize);
    }
    if (stored.isValid())
        result.FullSize = turned ? stored.transposed() : stored;
    if (stop())
        return result;

    const double pixels = double(stored.width()) * stored.height();
    const double limitPixels = double(limitMb) * 1024 * 1024 / 4;
    const bool overLimit = stored.isValid() && pixels > limitPixels;
    if (!overLimit) {
        result.Image = ReadUpright(open, QSize(), &result.Error);
        if (!result.Image.isNull()) {
            result.Error.clear();
            result.FullSize = result.Image.size();
        }
        return result; // read, or damaged, or of an unknown format
    }
    result.TooLarge = true;
    result.Error = PictureTooLargeText(result.FullSize);
    if (!scalable)
        return result; // BMP, GIF: decoded whole or not at all

    // Read it scaled down. The first try fits the limit; a decoder that must unpack more than
    // asked gets smaller tries (JPEG unpacks at 1/1, 1/2, 1/4 or 1/8 of the size).
    double scale = std::sqrt(limitPixels / pixels) * 0.98;
    for (int attempt = 0; attempt < 4 && !stop(); ++attempt, scale /= 2) {
        const QSize scaled(std::max(1, int(stored.width() * scale)), std::max(1, int(stored.height() * scale)));
        result.Image = ReadUpright(open, scaled);
        if (!result.Image.isNull()) {
            result.Reduced = true;
            result.TooLarge = false;
            result.Error.clear();
            return result;
        }
    }
    if (stop())
        return result;
    // A tiny read fails too: the size was never the trouble, the data is.
    const double tiny = 64.0 / std::max(stored.width(), stored.height());
    QString damaged;
    if (ReadUpright(open, QSize(std::max(1, int(stored.width() * tiny)), std::max(1, int(stored.height() * tiny))),
                    &damaged)
            .isNull()) {
        result.TooLarge = false;
        result.Error = damaged;
    }
    return result;
}

QString PictureTooLargeText(const QSize &size)
{
    return QStringLiteral("L'image est trop grande pour être affichée (%1 × %2 pixels).")
        .arg(size.width())
        .arg(size.height());
}

std::optional<QSize> ReducedPictureSize(const QSize &picture, int maxWidth, int maxHeight)
{
    if (maxWidth >= picture.width() && maxHeight >= picture.height())
        return std::nullopt;
    const double scale = std::min(double(maxHeight) / picture.height(), double(maxWidth) / picture.width());
    // Default rounding mode: nearest, ties to even. A very thin picture keeps at least one pixel.
    const int width = std::max(1, int(std::nearbyint(picture.width() * scale)));
    const int height = std::max(1, int(std::nearbyint(picture.height() * scale)));
    return QSize(width, height);
}

bool RedimensionnerPhoto(const QString &path, int maxWidth, int maxHeight)
{
    if (!QFileInfo(path).isFile())
        return false;

    TPictureRead read = ReadPicture(path);
    if (read.Image.isNull())
        throw TPhotoError(read.Error);
    const std::optional<QSize> size = ReducedPictureSize(read.FullSize, maxWidth, maxHeight);
    if (!size)
        return false;

    const QString ext = Extension(path).toLower();
    QByteArray format;
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        format = "jpeg";
    else if (ext == QLatin1String(".png"))
        format = "png";
    else
        return false;

    QImage bitmap(*size, QImage::Format_RGB888);
    bitmap.fill(Qt::white); // transparent parts of a PNG land on white
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), *size), read.Image);
    }
    // The pixels keep their values: they keep the profile that says what they mean.
    bitmap.setColorSpace(read.Image.colorSpace());
    read.Image = QImage(); // the full-size picture is no longer needed

    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (format == "jpeg")
            writer.setQuality(90);
        if (!writer.write(bitmap))
            throw TPhotoError(QStringLiteral("Impossible d'enregistrer l'image redimensionnée : %1 (%2)")
                                  .arg(path, writer.errorString()));
    }
    if (format == "jpeg") {
        // Date taken and camera stay; the pixels are upright now, so the orientation is 1.
        QFile source(path);
        const QByteArray original = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        const QByteArray exif = UprightExifBody(JpegExifBody(original), size->width(), size->height());
        encoded = JpegWithSegments(
            encoded, exif, JpegIccSegments(encoded).isEmpty() ? JpegIccSegments(original) : QList<QByteArray>());
    }

    if (ReadOnlyFile(path))
        throw TPhotoError(QStringLiteral("Impossible de supprimer la photo originale : %1").arg(path));
    // A file of our own unique name replaced by rename: nothing is written through a link planted
    // beside the photo, and the photo keeps its mode.
    QString why;
    if (!ReplaceFileWith(path, encoded, &why))
        throw TPhotoError(QStringLiteral("Impossible d'enregistrer l'image redimensionnée : %1 (%2)").arg(path, why));
    return true;
}
