#include "tools/photopath.h"

#include "app/settings.h"

#include <QDir>
#include <QFileInfo>

QString PhotoPathInFolder(const QString &folder, const QString &storedName)
{
    const QString name = storedName.trimmed();
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    // A backslash is a separator in logbooks written on Windows; a NUL would cut the path short.
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            return {};
    const QString path = WithTrailingSeparator(folder) + name;
    // Belt and braces: the file's own folder must be the photo folder itself.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(folder).absolutePath()))
        return {};
    return path;
}
