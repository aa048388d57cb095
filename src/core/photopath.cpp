#include "core/photopath.h"

#include "core/prompts.h"
#include "core/tempfiles.h"
#include "core/textutil.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A folder holding this many pictures of one name is not a photo folder any more.
constexpr int kMaxNumberedNames = 9999;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The stored name finds the file again: the lookup trims the name and reads a backslash as a
// separator, and a control character does not survive the text field.
bool FindableName(const QString &name)
{
    if (name.isEmpty() || name != name.trimmed() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// The name a copy takes when the chosen one could not be found again.
QString FindableCopyName(const QString &name)
{
    QString clean = SafeFileName(name).trimmed();
    if (clean == QLatin1String(".") || clean == QLatin1String(".."))
        clean.clear();
    return clean.isEmpty() ? QStringLiteral("photo") : clean;
}

// Both paths reach one folder, whatever links lead there.
bool SameFolder(const QString &a, const QString &b)
{
    const QString ca = QDir(a).canonicalPath();
    return !ca.isEmpty() && ca == QDir(b).canonicalPath();
}

bool SameBytes(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kBlock = 64 * 1024;
    for (;;) {
        const QByteArray ba = fa.read(kBlock);
        const QByteArray bb = fb.read(kBlock);
        if (ba != bb)
            return false;
        if (ba.isEmpty())
            return fa.atEnd() && fb.atEnd();
    }
}

} // namespace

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

QString NumberedFileName(const QString &name, int number)
{
    const QString mark = QStringLiteral(" (%1)").arg(number);
    // A leading dot starts a name, not an extension.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) + mark + name.mid(dot) : name + mark;
}

TPhotoImport ImportPhoto(const QString &chosen, const QString &photoFolder)
{
    TPhotoImport result;
    const auto fail = [&result](const QString &why) {
        result.Error = why;
        return result;
    };
    const QFileInfo source(chosen);
    if (!source.isFile())
        return fail(QStringLiteral("le fichier %1 n'existe pas.").arg(Native(chosen)));
    if (TrimText(photoFolder).isEmpty())
        return fail(QStringLiteral("aucun dossier des photos n'est réglé dans les options."));
    const QString name = source.fileName();
    const bool findable = FindableName(name);
    if (findable && SameFolder(source.absolutePath(), photoFolder)) {
        result.Name = name;
        return result;
    }

    if (!MakePrivateFolder(photoFolder))
        return fail(QStringLiteral("le dossier %1 ne peut pas être créé.").arg(Native(photoFolder)));
    QFile in(chosen);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 ne peut pas être lu (%2).").arg(Native(chosen), in.errorString()));
    in.close();

    const QString wanted = findable ? name : FindableCopyName(name);
    for (int number = 1; number <= kMaxNumberedNames; ++number) {
        const QString candidate = number == 1 ? wanted : NumberedFileName(wanted, number);
        const QString target = WithTrailingSeparator(photoFolder) + candidate;
        const QFileInfo there(target);
        // A dangling link is taken too: writing through it would land outside the folder.
        if (there.exists() || there.isSymLink()) {
            if (there.isFile() && SameBytes(chosen, target)) {
                result.Name = candidate;
                return result;
            }
            continue;
        }
        if (!CopyDataFile(chosen, target))
            return fail(QStringLiteral("l'écriture de %1 a échoué.").arg(Native(target)));
        result.Name = candidate;
        result.Copied = true;
        return result;
    }
    return fail(QStringLiteral("le dossier %1 a déjà %2 photos nommées « %3 ».")
                    .arg(Native(photoFolder))
                    .arg(kMaxNumberedNames)
                    .arg(wanted));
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
    if (chosen.isEmpty())
        return {};
    const TPhotoImport import = ImportPhoto(chosen, photoFolder);
    if (!import.Error.isEmpty())
        Prompts().Error(QStringLiteral("La photo n'a pas pu être copiée dans le dossier des photos : ") + import.Error);
    return import.Name;
}

bool ConfirmPhotoUnlink(const QString &currentName)
{
    if (TrimText(currentName).isEmpty())
        return false;
    return Prompts().ConfirmYesCancel(QStringLiteral("Etes vous sûr(e) de supprimer le lien vers la photo ?"));
}
