#include "tools/photoresize.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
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

bool LoadPicture(const QString &path, QImage &image, QString &error)
{
    QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
    QImageReader reader(path);
    image = reader.read();
    if (image.isNull()) {
        error = reader.errorString();
        return false;
    }
    error.clear();
    return true;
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

QString ResizeTempFileName(const QString &path)
{
    const QString ext = Extension(path);
    return path.left(path.size() - ext.size()) + QStringLiteral("_redim_tmp") + ext.toLower();
}

bool RedimensionnerPhoto(const QString &path, int maxWidth, int maxHeight)
{
    if (!QFileInfo(path).isFile())
        return false;

    QImage picture;
    QString error;
    if (!LoadPicture(path, picture, error))
        throw TPhotoError(error);
    const std::optional<QSize> size = ReducedPictureSize(picture.size(), maxWidth, maxHeight);
    if (!size)
        return false;

    QImage bitmap(*size, QImage::Format_RGB888);
    bitmap.fill(Qt::white); // transparent parts of a PNG land on white
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), *size), picture);
    }
    picture = QImage(); // the full-size picture is no longer needed

    const QString ext = Extension(path).toLower();
    QByteArray format;
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        format = "jpeg";
    else if (ext == QLatin1String(".png"))
        format = "png";
    else
        return false;

    const QString temp = ResizeTempFileName(path);
    QImageWriter writer(temp, format);
    if (format == "jpeg")
        writer.setQuality(90);
    if (!writer.write(bitmap)) {
        const QString why = writer.errorString();
        QFile::remove(temp);
        throw TPhotoError(QStringLiteral("Impossible d'enregistrer l'image redimensionnée : %1 (%2)").arg(temp, why));
    }

    if (ReadOnlyFile(path) || !QFile::remove(path)) {
        QFile::remove(temp);
        throw TPhotoError(QStringLiteral("Impossible de supprimer la photo originale : %1").arg(path));
    }
    if (!QFile::rename(temp, path))
        throw TPhotoError(QStringLiteral("Impossible de renommer le fichier redimensionné en : %1").arg(path));
    return true;
}
