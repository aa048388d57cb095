#include "core/textfile.h"

#include <QSaveFile>

bool SaveTextLines(const QString &path, const QStringList &lines, bool byteOrderMark)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    if (byteOrderMark)
        data += "\xEF\xBB\xBF";
    for (const QString &line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}
