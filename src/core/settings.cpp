/*
 * Reads and writes the [Application] section of the settings file and settles the data, report and
 * photo folders at start. Load and Save both walk Folders(), whose member pointers tie each key to
 * its TAppSettings field, so a folder is added with one table entry. SetupFolders runs after Load:
 * it keeps each stored path that is an existing folder and replaces the others with subfolders of
 * Datas, falling back to the executable's folder.
 */
#include "core/settings.h"

#include "core/tempfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <map>

namespace {
using F = TAppSettings::TFolder;

const char *kSection = "Application";

bool ReadBool(const std::map<QString, QString> &values, const char *key, bool def)
{
    // Keys are stored lowercased, so lookups ignore the case the file gives them.
    const auto it = values.find(QString::fromLatin1(key).toLower());
    if (it == values.end() || it->second.isEmpty())
        return def;
    // A missing or empty value keeps the default; any text other than "0" reads as true, so "no"
    // or "false" is true.
    return it->second != QLatin1String("0");
}

QString ReadText(const std::map<QString, QString> &values, const char *key)
{
    const auto it = values.find(QString::fromLatin1(key).toLower());
    return it == values.end() ? QString() : it->second;
}

bool IsFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}
} // namespace

const std::array<F, 17> &TAppSettings::Folders()
{
    static const std::array<F, 17> folders{{
        {"Rapports_Armes", "Rapports/Armes", &TAppSettings::Rapports_Armes},
        {"Rapports_Epreuves", "Rapports/Epreuves", &TAppSettings::Rapports_Epreuves},
        {"Rapports_Munitions", "Rapports/Munitions", &TAppSettings::Rapports_Munitions},
        {"Rapports_Notes", "Rapports/Notes", &TAppSettings::Rapports_Notes},
        {"Rapports_Optiques", "Rapports/Optiques", &TAppSettings::Rapports_Optiques},
        {"Rapports_Sessions", "Rapports/Sessions", &TAppSettings::Rapports_Sessions},
        {"Rapports_Stands", "Rapports/Stands de tir", &TAppSettings::Rapports_Stands},
        {"Rapports_Statistiques", "Rapports/Statistiques", &TAppSettings::Rapports_Statistiques},
        {"Rapports_Balistiques", "Rapports/Tables balistiques", &TAppSettings::Rapports_Balistiques},
        {"Photos_Armes", "Photos/Armes", &TAppSettings::Photos_Armes},
        {"Photos_Epreuves", "Photos/Epreuves", &TAppSettings::Photos_Epreuves},
        {"Photos_Munitions", "Photos/Munitions", &TAppSettings::Photos_Munitions},
        {"Photos_Notes", "Photos/Notes", &TAppSettings::Photos_Notes},
        {"Photos_Optiques", "Photos/Optiques", &TAppSettings::Photos_Optiques},
        {"Photos_Sessions", "Photos/Sessions", &TAppSettings::Photos_Sessions},
        {"Photos_Stands", "Photos/Stands de tir", &TAppSettings::Photos_Stands},
        {"Photos_Graphiques", "Photos/Graphiques", &TAppSettings::Photos_Graphiques},
    }};
    return folders;
}

const std::array<F, 17> &TAppSettings::FoldersSetupOrder()
{
    static const std::array<F, 17> order = [] {
        std::array<F, 17> o = Folders();
        // Graphiques is settled right after Epreuves.
        std::rotate(o.begin() + 11, o.begin() + 16, o.end());
        return o;
    }();
    return order;
}

TAppSettings TAppSettings::Load(const QString &fileName)
{
    TAppSettings s;
    std::map<QString, QString> values;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        // Lines before any header, or under another section, are skipped; each header switches
        // this on or off, matching the name without regard to case.
        bool inSection = false;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                inSection =
                    line.mid(1, line.size() - 2).trimmed().compare(QLatin1String(kSection), Qt::CaseInsensitive) == 0;
                continue;
            }
            const int eq = line.indexOf(QLatin1Char('='));
            if (!inSection || eq <= 0)
                continue; // garbage lines are ignored
            const QString key = line.left(eq).trimmed().toLower();
            // When a key repeats, the first value read is kept.
            if (values.find(key) == values.end())
                values[key] = line.mid(eq + 1).trimmed();
        }
    }
    s.DBName = ReadText(values, "DBName");
    s.Datas = ReadText(values, "Datas");
    for (const auto &f : Folders())
        s.*(f.Value) = ReadText(values, f.Key);
    s.TriSesssionsAsc = ReadBool(values, "TriSesssionsAsc", true);
    s.ExitAppli = ReadBool(values, "ExitAppli", true);
    bool ok = false;
    const int size = ReadText(values, "SizeNotes").toInt(&ok);
    // Anything but a whole number from 9 to 12 gives 9: "14" and "abc" both read as 9.
    s.SizeNotes = (ok && size >= 9 && size <= 12) ? size : 9;
    return s;
}

bool TAppSettings::Save(const QString &fileName) const
{
    // The result of creating the folder is not checked here; only the open below decides the
    // answer.
    MakePrivateFolder(QFileInfo(fileName).absolutePath());
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // the previous file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << '[' << kSection << "]\n";
    out << "DBName=" << DBName << '\n';
    out << "Datas=" << Datas << '\n';
    for (const auto &f : Folders())
        out << f.Key << '=' << this->*(f.Value) << '\n';
    out << "TriSesssionsAsc=" << (TriSesssionsAsc ? '1' : '0') << '\n';
    out << "ExitAppli=" << (ExitAppli ? '1' : '0') << '\n';
    out << "SizeNotes=" << SizeNotes << '\n';
    out.flush();
    return file.commit();
}

QString ConfigFileName(const QString &executableBaseName)
{
    // GenericConfigLocation honours XDG_CONFIG_HOME.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // For example a base of <config> and "tavelrix" give "<config>/tavelrix/Tavelrix.cfg".
    return base + QLatin1Char('/') + executableBaseName + QStringLiteral("/Tavelrix.cfg");
}

QString WithTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString EnsureFolder(const QString &path, const QString &exeDir)
{
    // The folder is accepted only when creating it succeeds and it is then a directory; an empty
    // path goes straight to the executable's folder.
    if (!path.isEmpty() && MakePrivateFolder(path) && QFileInfo(path).isDir())
        return WithTrailingSeparator(path);
    return WithTrailingSeparator(exeDir);
}

void SetupFolders(TAppSettings &s, const QString &documentsDir, const QString &exeDir)
{
    const QString exe = WithTrailingSeparator(exeDir);
    // A stored Datas that is an existing folder is kept; otherwise the fallbacks are, in turn,
    // "Fichiers-Tavelrix" in the documents folder, "Datas" beside the executable, and the
    // executable's folder itself.
    if (!IsFolder(s.Datas)) {
        const QString docs = WithTrailingSeparator(documentsDir);
        s.Datas = docs.isEmpty() ? QString() : docs + QStringLiteral("Fichiers-Tavelrix");
        if (s.Datas.isEmpty() || !MakePrivateFolder(s.Datas) || !QFileInfo(s.Datas).isDir()) {
            s.Datas = exe + QStringLiteral("Datas");
            if (!MakePrivateFolder(s.Datas) || !QFileInfo(s.Datas).isDir())
                s.Datas = exe;
        }
    }
    // Datas ends with "/" from here on, so the subfolder names below append straight to it.
    s.Datas = WithTrailingSeparator(s.Datas);
    for (const auto &f : TAppSettings::FoldersSetupOrder()) {
        QString &value = s.*(f.Value);
        // An existing folder is kept, with a trailing "/"; a missing one becomes its default
        // subfolder of Datas, e.g. Datas + "Rapports/Armes", or the executable's folder when that
        // cannot be made.
        if (!IsFolder(value))
            value = EnsureFolder(s.Datas + QString::fromLatin1(f.SubFolder), exe);
        else
            value = WithTrailingSeparator(value);
    }
}
