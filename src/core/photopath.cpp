#include "core/photopath.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include "core/settings.h"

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

QString ChoosePhotoName(const QString &photoFolder)
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Sélectionner une photo");
    request.Filter = QStringLiteral("Tous les fichiers images|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Images JPEG "
                                    "(*.jpg;*.jpeg)|*.jpg;*.jpeg|Images PNG (*.png)|*.png|Images Bitmap "
                                    "(*.bmp)|*.bmp|Images GIF (*.gif)|*.gif|");
    request.InitialDir = photoFolder;
    const QString chosen = Prompts().OpenFileName(request);
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).fileName();
}

bool ConfirmPhotoUnlink(const QString &currentName)
{
    if (TrimText(currentName).isEmpty())
        return false;
    return Prompts().ConfirmYesCancel(QStringLiteral("Etes vous sûr(e) de supprimer le lien vers la photo ?"));
}
