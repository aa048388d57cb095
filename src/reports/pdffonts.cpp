/*
 * Finds the TrueType file pairs a report embeds. FindPdfFonts searches either the given folder or
 * the default folders, indexes every .ttf file below them by lower-cased name, and returns the
 * first candidate pair of the set whose two files are both indexed. Otherwise it throws, listing
 * the pairs tried and the folders searched. The chosen folder is a file-level string set by
 * SetPdfFontFolder and used as FindPdfFonts's default argument.
 */
#include "reports/pdffonts.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// Empty until SetPdfFontFolder is called.
QString g_fontFolder;

struct TFilePair {
    const char *Regular;
    const char *Bold;
};

// In order of preference: the files the layouts were drawn with, then metric stand-ins as
// Linux distributions name them.
const std::vector<TFilePair> &Candidates(TPdfFontSet set)
{
    static const std::vector<TFilePair> mono = {
        {"consola.ttf", "consolab.ttf"},
        {"Anonymous Pro.ttf", "Anonymous Pro B.ttf"},          // Debian fonts-anonymous-pro
        {"AnonymousPro-Regular.ttf", "AnonymousPro-Bold.ttf"}, // upstream names
    };
    static const std::vector<TFilePair> sans = {
        {"arial.ttf", "arialbd.ttf"},
        {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    };
    // Any set other than Monospace gets the sans pairs.
    return set == TPdfFontSet::Monospace ? mono : sans;
}

// Lower-cased file name -> first path found, folders in the given order. Font file names are
// matched without regard to case, as on the system the layouts come from.
QHash<QString, QString> IndexFontFiles(const QStringList &folders)
{
    QHash<QString, QString> index;
    for (const QString &folder : folders) {
        // Folders that do not exist are skipped without a message.
        if (!QFileInfo(folder).isDir())
            continue;
        // Only the two spellings of the extension given here are matched; subfolders are searched
        // too.
        QDirIterator it(folder, {QStringLiteral("*.ttf"), QStringLiteral("*.TTF")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString key = it.fileName().toLower();
            // The first path found wins, so an earlier folder takes precedence, for example
            // ~/.local/share/fonts over /usr/share/fonts.
            if (!index.contains(key))
                index.insert(key, path);
        }
    }
    return index;
}

} // namespace

void SetPdfFontFolder(const QString &folder)
{
    g_fontFolder = folder;
}

QString PdfFontFolder()
{
    return g_fontFolder;
}

QStringList DefaultPdfFontFolders()
{
    QStringList folders;
    // ~/.local/share/fonts, /usr/local/share/fonts, /usr/share/fonts (XDG order).
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(dir).filePath(QStringLiteral("fonts"));
    folders << QDir::home().filePath(QStringLiteral(".fonts"));
    for (const char *dir : {"/usr/local/share/fonts", "/usr/share/fonts"})
        folders << QString::fromLatin1(dir);
    // Keeps the first occurrence of each folder, so one listed both by XDG and here keeps its XDG
    // place.
    folders.removeDuplicates();
    return folders;
}

TPdfFontFiles FindPdfFonts(TPdfFontSet set, const QString &folder)
{
    // A folder of blanks only counts as empty and falls back to the default folders.
    const QStringList folders = folder.trimmed().isEmpty() ? DefaultPdfFontFolders() : QStringList{folder};
    const QHash<QString, QString> index = IndexFontFiles(folders);
    QStringList tried;
    for (const TFilePair &pair : Candidates(set)) {
        const QString regular = QString::fromLatin1(pair.Regular), bold = QString::fromLatin1(pair.Bold);
        const auto r = index.constFind(regular.toLower()), b = index.constFind(bold.toLower());
        // Both files must come from the same pair; a regular file of one pair is never matched
        // with the bold file of another.
        if (r != index.cend() && b != index.cend())
            return {r.value(), b.value()};
        // The message lists the pairs in preference order, as in "consola.ttf et consolab.ttf, ou
        // …".
        tried << regular + QStringLiteral(" et ") + bold;
    }
    throw std::runtime_error((QStringLiteral("Polices introuvables : ") + tried.join(QStringLiteral(", ou ")) +
                              QStringLiteral("\r\nDossiers cherchés : ") + folders.join(QStringLiteral(", ")))
                                 .toStdString());
}
