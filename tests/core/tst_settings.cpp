/*
 * Tests the program's settings and preferences files. TAppSettings::Load and Save handle the
 * [Application] section: defaults, the rules for reading values, the order keys are written in,
 * and a round trip. SetupFolders creates or keeps the data folders. It falls back to a Datas
 * folder beside the executable, and then to the executable's folder itself, when a folder cannot
 * be created. ConfigFileName follows XDG_CONFIG_HOME. TPreferences lives in its own file beside
 * the settings file and is loaded, saved and checked for range. Folders() lists the folder entries
 * by Key, member pointer Value and SubFolder, and several tests walk it instead of naming each
 * member.
 */
#include "core/preferences.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {
// Creates the parent folders first, so callers can pass a path inside folders that do not exist
// yet.
void WriteFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On a failed open, QVERIFY records the failure and returns from this helper only.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Gives an empty list for a missing file. SkipEmptyParts drops blank lines and the empty piece
// after the final newline. A carriage return stays at the end of each line from a CRLF file.
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

class TstSettings : public QObject
{
    Q_OBJECT
private slots:
    void missingFileGivesDefaults()
    {
        // A file that does not exist is not an error: Load returns the defaults checked below.
        const TAppSettings s = TAppSettings::Load(QStringLiteral("/nonexistent/Tavelrix.cfg"));
        QVERIFY(s.DBName.isEmpty());
        QVERIFY(s.TriSesssionsAsc);
        QVERIFY(s.ExitAppli);
        QCOMPARE(s.SizeNotes, 9);
    }

    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("tri");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<int>("size");
        // Only "0" reads as false, an empty value keeps the default, and any other text reads as
        // true, even "non" and "false".
        QTest::newRow("zero is false") << QByteArray("TriSesssionsAsc=0\nExitAppli=0\nSizeNotes=12\n") << false << false
                                       << 12;
        QTest::newRow("empty is default")
            << QByteArray("TriSesssionsAsc=\nExitAppli=\nSizeNotes=\n") << true << true << 9;
        QTest::newRow("other text is true")
            << QByteArray("TriSesssionsAsc=non\nExitAppli=false\nSizeNotes=11\n") << true << true << 11;
        // SizeNotes keeps 11 and 12 but falls back to 9 for 8, 15 or text that is not a number.
        QTest::newRow("size too big") << QByteArray("SizeNotes=15\n") << true << true << 9;
        QTest::newRow("size too small") << QByteArray("SizeNotes=8\n") << true << true << 9;
        QTest::newRow("size garbage") << QByteArray("SizeNotes=dix\n") << true << true << 9;
        // Control bytes, a key with no name and a lone bracket are skipped, and the ExitAppli line
        // after them is still read.
        QTest::newRow("garbage lines") << QByteArray("\x01\x02 nonsense\n=x\n[\nExitAppli=0\n") << true << false << 9;
    }
    void readingRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, tri);
        QFETCH(bool, exit);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tavelrix.cfg"));
        // Each body is placed under an [Application] header, the section Load reads.
        WriteFile(path, "[Application]\n" + body);
        const TAppSettings s = TAppSettings::Load(path);
        QCOMPARE(s.TriSesssionsAsc, tri);
        QCOMPARE(s.ExitAppli, exit);
        QCOMPARE(s.SizeNotes, size);
    }

    void otherSectionsIgnored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tavelrix.cfg"));
        // DBName in the [Autre] section is ignored. The lower-case key "dbname" in [Application]
        // is read as DBName, so key names are matched regardless of case.
        WriteFile(path, "[Autre]\nDBName=/x.db\n[Application]\ndbname=/y/Club.db\nDatas=/d/\n");
        const TAppSettings s = TAppSettings::Load(path);
        QCOMPARE(s.DBName, QStringLiteral("/y/Club.db"));
        QCOMPARE(s.Datas, QStringLiteral("/d/"));
    }

    void saveWritesEveryKeyInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/folder/Tavelrix.cfg"));
        TAppSettings s;
        s.DBName = QStringLiteral("/home/u/Club été.db");
        s.ExitAppli = false;
        s.SizeNotes = 11;
        // s.*(f.Value) sets, through the member pointer, the QString member that the Folders entry
        // names. Each folder gets "/f/<Key>/", so every line saved can be told apart.
        for (const auto &f : TAppSettings::Folders())
            s.*(f.Value) = QStringLiteral("/f/") + QLatin1String(f.Key) + '/';
        QVERIFY(s.Save(path));
        const QStringList lines = ReadLines(path);
        const QStringList keys = {"DBName",
                                  "Datas",
                                  "Rapports_Armes",
                                  "Rapports_Epreuves",
                                  "Rapports_Munitions",
                                  "Rapports_Notes",
                                  "Rapports_Optiques",
                                  "Rapports_Sessions",
                                  "Rapports_Stands",
                                  "Rapports_Statistiques",
                                  "Rapports_Balistiques",
                                  "Photos_Armes",
                                  "Photos_Epreuves",
                                  "Photos_Munitions",
                                  "Photos_Notes",
                                  "Photos_Optiques",
                                  "Photos_Sessions",
                                  "Photos_Stands",
                                  "Photos_Graphiques",
                                  "TriSesssionsAsc",
                                  "ExitAppli",
                                  "SizeNotes"};
        // One header line plus 22 keys makes 23 lines: DBName, Datas, nine Rapports folders, eight
        // Photos folders and three options.
        QCOMPARE(lines.size(), keys.size() + 1);
        QCOMPARE(lines[0], QStringLiteral("[Application]"));
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY2(lines[i + 1].startsWith(keys[i] + '='), qPrintable(lines[i + 1]));
        // TriSesssionsAsc was left at its default of true, and true is written as "1".
        QVERIFY(lines.contains(QStringLiteral("TriSesssionsAsc=1")));
        QVERIFY(lines.contains(QStringLiteral("ExitAppli=0")));
        QVERIFY(lines.contains(QStringLiteral("SizeNotes=11")));
        const TAppSettings back = TAppSettings::Load(path);
        // A path with a blank and an accented letter must read back unchanged.
        QCOMPARE(back.DBName, s.DBName);
        QCOMPARE(back.Photos_Stands, s.Photos_Stands);
        QCOMPARE(back.ExitAppli, false);
    }

    void firstRunCreatesFolders()
    {
        QTemporaryDir docs, exe;
        TAppSettings s;
        // SetupFolders takes the settings, a documents folder and the executable's folder.
        SetupFolders(s, docs.path(), exe.path());
        const QString datas = docs.path() + QStringLiteral("/Fichiers-Tavelrix/");
        QCOMPARE(s.Datas, datas);
        for (const auto &f : TAppSettings::Folders()) {
            // SubFolder may hold several levels, such as Rapports/Stands de tir, and each must end
            // with a slash and exist on disk.
            const QString expected = datas + QLatin1String(f.SubFolder) + '/';
            QCOMPARE(s.*(f.Value), expected);
            QVERIFY2(QFileInfo(expected).isDir(), f.Key);
        }
        QCOMPARE(s.Rapports_Stands, datas + QStringLiteral("Rapports/Stands de tir/"));
        QCOMPARE(s.Rapports_Balistiques, datas + QStringLiteral("Rapports/Tables balistiques/"));
    }

    void existingFolderKeptMissingReplaced()
    {
        QTemporaryDir docs, exe, mine;
        TAppSettings s;
        s.Rapports_Armes = mine.path();
        s.Photos_Armes = mine.path() + QStringLiteral("/disparu");
        SetupFolders(s, docs.path(), exe.path());
        // A folder that exists is kept, with a trailing slash added.
        QCOMPARE(s.Rapports_Armes, mine.path() + '/');
        // A folder that is missing is replaced by the default under Datas, and the missing path is
        // not created.
        QCOMPARE(s.Photos_Armes, s.Datas + QStringLiteral("Photos/Armes/"));
        QVERIFY(!QFileInfo::exists(mine.path() + QStringLiteral("/disparu")));
    }

    void unwritableDocumentsFallsBack()
    {
        // Skips when the process could write under /proc, since the fallbacks would not be reached
        // then.
        if (QFileInfo(QStringLiteral("/proc/1")).isWritable())
            QSKIP("cannot make an unwritable folder here");
        QTemporaryDir exe;
        TAppSettings s;
        // /proc cannot receive folders, even as root.
        SetupFolders(s, QStringLiteral("/proc/nope"), exe.path());
        // When the documents folder cannot be used, Datas moves to a Datas folder inside the
        // executable's folder.
        QCOMPARE(s.Datas, exe.path() + QStringLiteral("/Datas/"));
        QCOMPARE(s.Photos_Notes, exe.path() + QStringLiteral("/Datas/Photos/Notes/"));

        TAppSettings t;
        SetupFolders(t, QStringLiteral("/proc/nope"), QStringLiteral("/proc/also-nope"));
        // When even that fails, Datas and every other folder become the executable's folder
        // itself, with a trailing slash.
        QCOMPARE(t.Datas, QStringLiteral("/proc/also-nope/"));
        QCOMPARE(t.Rapports_Armes, QStringLiteral("/proc/also-nope/"));
        // EnsureFolder returns the fallback, with a slash added, when the folder cannot be
        // created.
        QCOMPARE(EnsureFolder(QStringLiteral("/proc/x/y"), QStringLiteral("/opt/prog")), QStringLiteral("/opt/prog/"));
    }

    void configPathFollowsXdg()
    {
        // qputenv sets the variable for the whole process, so the expected path is that variable
        // plus "tavelrix/Tavelrix.cfg".
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test-config");
        QCOMPARE(ConfigFileName(QStringLiteral("tavelrix")),
                 QStringLiteral("/tmp/xdg-test-config/tavelrix/Tavelrix.cfg"));
    }

    // The preferences file sits beside the settings file and never touches it.
    void preferencesRoundTripBesideSettings()
    {
        QTemporaryDir dir;
        const QString cfg = dir.filePath(QStringLiteral("tavelrix/Tavelrix.cfg"));
        const QString file = TPreferences::FileNameBeside(cfg);
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("Tavelrix-Preferences.cfg"));
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(cfg).absolutePath());

        // The preferences file does not exist yet, so Load must return the defaults checked below.
        const TPreferences defaults = TPreferences::Load(file);
        QCOMPARE(defaults.SauvegardesConservees, std::optional<int>(10));
        QCOMPARE(defaults.AlerteEntretienPourcent, 90);
        QVERIFY(defaults.Maximisee);
        QCOMPARE(defaults.ArmeSelectionnee, -1);
        QVERIFY(defaults.RappelsOuverture);
        QCOMPARE(defaults.RappelsJours, 60);
        QVERIFY(!defaults.SuivreSeancesControlees);

        TPreferences p;
        // A count of 0 is a real value and must read back as 0, not as missing.
        p.SauvegardesConservees = 0;
        p.ArmeSelectionnee = 42;
        p.Periode = 3;
        p.TriMeilleurScore = true;
        // A 12-byte value holding a NUL and control bytes must round-trip byte for byte.
        p.Fenetre = QByteArray("\x01\x02geometry\x00", 12);
        p.Maximisee = false;
        p.Separateurs = {250, 900, 180};
        p.AlerteEntretienPourcent = 75;
        p.RappelsOuverture = false;
        p.RappelsJours = 30;
        p.SuivreSeancesControlees = true;
        // Line breaks, '=', ';' and accented letters inside the value must all survive saving and
        // loading.
        p.ImportColonnes = QStringLiteral("arme=Fusil ; n° 1\ndate=Quand = jour\nignorer=Météo");
        QVERIFY(p.Save(file));
        // Saving the preferences must not create the settings file it sits beside.
        QVERIFY(!QFile::exists(cfg));
        const TPreferences back = TPreferences::Load(file);
        QCOMPARE(back.SauvegardesConservees, std::optional<int>(0));
        QCOMPARE(back.ArmeSelectionnee, 42);
        QCOMPARE(back.Periode, 3);
        QVERIFY(back.TriMeilleurScore);
        QCOMPARE(back.Fenetre, p.Fenetre);
        QVERIFY(!back.Maximisee);
        QCOMPARE(back.Separateurs, p.Separateurs);
        QCOMPARE(back.AlerteEntretienPourcent, 75);
        QVERIFY(!back.RappelsOuverture);
        QCOMPARE(back.RappelsJours, 30);
        QVERIFY(back.SuivreSeancesControlees);
        QCOMPARE(back.ImportColonnes, p.ImportColonnes);
        // trimmed removes a carriage return, so the header is found whatever line ending Save
        // writes.
        QCOMPARE(ReadLines(file).value(0).trimmed(), QStringLiteral("[Preferences]"));
    }

    void preferencesOutOfRangeGiveDefaults()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Tavelrix-Preferences.cfg"));
        // The file uses CRLF line ends, and every value in it is out of range or unreadable.
        WriteFile(file, "[Preferences]\r\nPeriode=9\r\n"
                        "AlerteEntretienPourcent=abc\r\nMaximisee=peut-etre\r\nSeparateurs=10 x 20\r\n"
                        "RappelsJours=400\r\nRappelsOuverture=peut-etre\r\n");
        const TPreferences p = TPreferences::Load(file);
        // Each bad value falls back to its default: RappelsJours 400 gives 60, Periode 9 gives -1
        // and unreadable Separateurs give an empty list.
        QCOMPARE(p.RappelsJours, 60);
        QVERIFY(p.RappelsOuverture);
        QCOMPARE(p.SauvegardesConservees, std::optional<int>(10)); // no key: the default
        QCOMPARE(p.Periode, -1);
        QCOMPARE(p.AlerteEntretienPourcent, 90);
        QVERIFY(p.Maximisee);
        QVERIFY(p.Separateurs.isEmpty());
    }

    // A backup count that is no whole number from 0 to 1000 is never replaced by a default (which
    // would delete backups): it reads as unknown, and is written back as the user left it.
    void unreadableBackupCountIsKept_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<int>>("count");
        QTest::newRow("too many") << QByteArray("100000") << std::optional<int>();
        QTest::newRow("just over") << QByteArray("1001") << std::optional<int>();
        QTest::newRow("negative") << QByteArray("-1") << std::optional<int>();
        QTest::newRow("not a number") << QByteArray("abc") << std::optional<int>();
        QTest::newRow("decimal") << QByteArray("2.5") << std::optional<int>();
        QTest::newRow("empty") << QByteArray("") << std::optional<int>();
        QTest::newRow("highest") << QByteArray("1000") << std::optional<int>(1000);
        QTest::newRow("off") << QByteArray("0") << std::optional<int>(0);
        // Whole numbers from 0 to 1000 are read, with surrounding blanks ignored. Anything else
        // reads as an empty optional.
        QTest::newRow("blanks around") << QByteArray(" 7 ") << std::optional<int>(7);
    }
    void unreadableBackupCountIsKept()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<int>, count);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Tavelrix-Preferences.cfg"));
        WriteFile(file, "[Preferences]\r\nSauvegardesConservees=" + text + "\r\n");
        // p is not const because a field is changed below to force a second save.
        TPreferences p = TPreferences::Load(file);
        QCOMPARE(p.SauvegardesConservees, count);
        p.ArmeSelectionnee = 3; // something else changes, the file is written again
        QVERIFY(p.Save(file));
        const TPreferences back = TPreferences::Load(file);
        QCOMPARE(back.SauvegardesConservees, count);
        if (!count)
            QCOMPARE(back.SauvegardesTexte.trimmed(), QString::fromLatin1(text).trimmed());
    }
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
