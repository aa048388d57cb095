#include "core/textfile.h"

#include <QFileInfo>
#include <QSaveFile>

bool SaveTextLines(const QString &path, const QStringList &lines, bool byteOrderMark)
{
    QByteArray data;
    if (byteOrderMark)
        data += "\xEF\xBB\xBF";
    for (const QString &line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    return SaveFileBytes(path, data);
}

bool SaveFileBytes(const QString &path, const QByteArray &data, bool directWriteFallback)
{
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(directWriteFallback);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile gives a new file 0666 minus the umask, and a replaced one its old mode: a new
    // report or export keeps only the owner's bits of that (a refusal, as on vfat, is no error).
    if (!existed)
        file.setPermissions(file.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser));
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}
