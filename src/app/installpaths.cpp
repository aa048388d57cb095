/*
 * Resolves a shipped file by testing two candidate paths in turn. cleanPath folds the "..", so
 * "/usr/bin" with "Scripts" gives "/usr/share/tavelrix/Scripts".
 */
#include "app/installpaths.h"

#include <QDir>
#include <QFileInfo>

QString ProgramFile(const QString &exeDir, const QString &relative)
{
    const QDir dir(exeDir);
    const QString beside = QDir::cleanPath(dir.filePath(relative));
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral("../share/tavelrix/") + relative));
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}
