#include "core/tempfiles.h"
#include "data/logbookcopy.h"
#include "filemode.h"
#include "filesizelimit.h"
#include "testlogbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestLogbook;

namespace {
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// A logbook with a few hundred kilobytes of sessions: many pages to copy.
QString BigLogbook(const QString &dir, const QString &name)
{
    const QString path = CopyTemplate(dir, name);
    Exec(path, "INSERT INTO T_ARMES (F_idx, F_marque) VALUES (1, 'A');"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
               "INSERT INTO T_SESSIONS (F_idarme, F_tirs, F_notes) SELECT 1, i, printf('%.200c', 'x') FROM n;");
    return path;
}
QStringList Paths(const QList<TBackupFile> &backups)
{
    QStringList paths;
    for (const TBackupFile &b : backups)
        paths << b.Path;
    return paths;
}
} // namespace

class TstLogbookCopy : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void sameFileByIdentity_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("same");
        QTest::newRow("the path itself") << "self" << true;
        QTest::newRow("through ./") << "dot" << true;
        QTest::newRow("hard link") << "hard link" << true;
        QTest::newRow("symbolic link") << "symbolic link" << true;
        QTest::newRow("byte-for-byte copy") << "copy" << false;
        QTest::newRow("missing file") << "missing" << false;
    }
    void sameFileByIdentity()
    {
        QFETCH(QString, how);
        QFETCH(bool, same);
        QTemporaryDir dir;
        const QString a = CopyTemplate(dir.path(), QStringLiteral("a.db"));
        QString b = dir.filePath(QStringLiteral("b.db"));
        if (how == QLatin1String("self"))
            b = a;
        else if (how == QLatin1String("dot"))
            b = dir.path() + QStringLiteral("/./a.db");
        else if (how == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
        else if (how == QLatin1String("symbolic link"))
            QVERIFY(QFile::link(a, b));
        else if (how == QLatin1String("copy"))
            QVERIFY(QFile::copy(a, b));
        QCOMPARE(SameFile(a, b), same);
        QCOMPARE(SameFile(b, a), same);
    }

    void copies_data()
    {
        QTest::addColumn<QString>("source"); // what the source is
        QTest::addColumn<QString>("target"); // what stands at the target before
        QTest::addColumn<int>("replace");    // TReplace
        QTest::addColumn<int>("result");     // TCopyResult
        const int allowed = int(TReplace::Allowed), never = int(TReplace::Never);
        const int ok = int(TCopyResult::Ok), same = int(TCopyResult::SameFile), exists = int(TCopyResult::TargetExists),
                  failed = int(TCopyResult::Failed);
        QTest::newRow("new target") << "logbook"
                                    << "nothing" << allowed << ok;
        QTest::newRow("older copy replaced") << "logbook"
                                             << "older copy" << allowed << ok;
        QTest::newRow("older copy kept") << "logbook"
                                         << "older copy" << never << exists;
        QTest::newRow("hard link to the source") << "logbook"
                                                 << "hard link" << allowed << same;
        QTest::newRow("symbolic link to the source") << "logbook"
                                                     << "symbolic link" << allowed << same;
        QTest::newRow("folder in the way") << "logbook"
                                           << "folder" << allowed << failed;
        QTest::newRow("missing folder") << "logbook"
                                        << "missing folder" << allowed << failed;
        QTest::newRow("missing source") << "missing"
                                        << "older copy" << allowed << failed;
        QTest::newRow("empty source") << "empty"
                                      << "older copy" << allowed << failed;
        QTest::newRow("text file as source") << "text"
                                             << "older copy" << allowed << failed;
        QTest::newRow("broken source") << "broken"
                                       << "older copy" << allowed << failed;
    }
    void copies()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, replace);
        QFETCH(int, result);
        QTemporaryDir dir;
        QString src = dir.filePath(QStringLiteral("Club.db"));
        if (source == QLatin1String("logbook")) {
            BigLogbook(dir.path(), QStringLiteral("Club.db"));
        } else if (source == QLatin1String("empty")) {
            WriteBytes(src, QByteArray());
        } else if (source == QLatin1String("text")) {
            WriteBytes(src, QByteArray("pas une base\n").repeated(500));
        } else if (source == QLatin1String("broken")) {
            // The pages of the sessions overwritten: the header still says SQLite.
            BigLogbook(dir.path(), QStringLiteral("Club.db"));
            QFile f(src);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(64 * 1024, '\x55'));
        }
        const QString sub = target == QLatin1String("missing folder") ? QStringLiteral("absent/") : QString();
        const QString dst = dir.filePath(sub + QStringLiteral("Copie.db"));
        if (target == QLatin1String("older copy"))
            CopyTemplate(dir.path(), QStringLiteral("Copie.db"));
        else if (target == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData()), 0);
        else if (target == QLatin1String("symbolic link"))
            QVERIFY(QFile::link(src, dst));
        else if (target == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(dst));
        const QByteArray sourceBefore = Bytes(src), targetBefore = Bytes(dst);
        const QStringList entries = Entries(dir.path());

        QString detail;
        QCOMPARE(int(CopyLogbook(src, dst, TReplace(replace), &detail)), result);
        QCOMPARE(Bytes(src), sourceBefore); // the source is never written
        if (result == int(TCopyResult::Ok)) {
            QVERIFY(detail.isEmpty());
            QCOMPARE(ScalarText(dst, "PRAGMA quick_check"), QStringLiteral("ok"));
            QCOMPARE(ScalarInt(dst, "SELECT COUNT(*) FROM T_SESSIONS"), 2000);
            QCOMPARE(Dump(dst), Dump(src));
            QCOMPARE(Entries(dir.path()), QStringList(entries) << (target == QLatin1String("nothing")
                                                                       ? QStringList{QStringLiteral("Copie.db")}
                                                                       : QStringList()));
            QVERIFY(QFileInfo(dst).isWritable());
        } else {
            QVERIFY(!detail.isEmpty());
            QCOMPARE(Bytes(dst), targetBefore);     // untouched
            QCOMPARE(Entries(dir.path()), entries); // and nothing left beside it
        }
    }

    // A full disk: the write stops part-way through the copy.
    void aWriteFailingPartWayKeepsTheOldCopy()
    {
        QTemporaryDir dir;
        const QString src = BigLogbook(dir.path(), QStringLiteral("Club.db"));
        const QString dst = CopyTemplate(dir.path(), QStringLiteral("Copie.db"));
        Exec(dst, "INSERT INTO T_STANDS (F_name) VALUES ('la copie d''avant')");
        const QByteArray before = Bytes(dst);
        const QStringList entries = Entries(dir.path());
        QString detail;
        {
            TFileSizeLimit limit(before.size() + 16 * 1024); // past the old copy, short of the new
            QVERIFY(limit.Active());
            QCOMPARE(CopyLogbook(src, dst, TReplace::Allowed, &detail), TCopyResult::Failed);
        }
        QVERIFY(!detail.isEmpty());
        QCOMPARE(Bytes(dst), before);
        QCOMPARE(ScalarText(dst, "SELECT F_name FROM T_STANDS"), QStringLiteral("la copie d'avant"));
        QCOMPARE(Entries(dir.path()), entries);
        // With room again the same copy succeeds.
        QCOMPARE(CopyLogbook(src, dst, TReplace::Allowed), TCopyResult::Ok);
        QCOMPARE(ScalarInt(dst, "SELECT COUNT(*) FROM T_SESSIONS"), 2000);
    }

    // Why a copy failed, in French from SQLite's result code, SQLite's words after it.
    void copyFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("detail"); // the whole text, or its start when it ends in "…"
        // The kernel refuses the write (EFBIG), which SQLite reports as an I/O error.
        QTest::newRow("file-size limit") << "limit"
                                         << "une lecture ou une écriture sur le disque a échoué (SQLite : disk I/O "
                                            "error)";
        QTest::newRow("source not a database") << "garbage"
                                               << "ce fichier n'est pas un carnet, ni même une base de données SQLite "
                                                  "(SQLite : file is not a database)";
        QTest::newRow("source with broken pages") << "broken"
                                                  << "le fichier est endommagé (SQLite : *** in database main ***…";
    }
    void copyFailuresSayWhy()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        const QString src = BigLogbook(dir.path(), QStringLiteral("Club.db"));
        const QString dst = dir.filePath(QStringLiteral("Copie.db"));
        if (trouble == QLatin1String("garbage")) {
            WriteBytes(src, QByteArray(64 * 1024, '\xA5'));
        } else if (trouble == QLatin1String("broken")) {
            QFile f(src);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(32 * 1024, '\x55'));
        }
        QString got;
        if (trouble == QLatin1String("limit")) {
            TFileSizeLimit limit(64 * 1024); // the logbook is several times larger
            QVERIFY(limit.Active());
            QCOMPARE(CopyLogbook(src, dst, TReplace::Allowed, &got), TCopyResult::Failed);
        } else {
            QCOMPARE(CopyLogbook(src, dst, TReplace::Allowed, &got), TCopyResult::Failed);
        }
        if (detail.endsWith(QChar(0x2026)))
            QVERIFY2(got.startsWith(detail.chopped(1)), qPrintable(got));
        else
            QCOMPARE(got, detail);
        QVERIFY(!QFileInfo::exists(dst));
    }

    // Another program in the middle of a large write: its changed pages are already in the file
    // (the cache spilled) but not committed. A byte copy takes them; the logbook copy never does.
    void aCommitInProgressIsNeverCopied()
    {
        QTemporaryDir dir;
        const QString src = BigLogbook(dir.path(), QStringLiteral("Club.db"));
        sqlite3 *writer = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(src).constData(), &writer), SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer,
                              "PRAGMA cache_size = 10; BEGIN;"
                              "UPDATE T_SESSIONS SET F_tirs = -1, F_notes = printf('%.300c', 'y');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        const QString bytes = dir.filePath(QStringLiteral("octets.db"));
        QVERIFY(QFile::copy(src, bytes));
        QFile::setPermissions(bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The byte copy: malformed, and holding rows that were never committed.
        QVERIFY(ScalarText(bytes, "PRAGMA quick_check") != QLatin1String("ok"));
        QVERIFY(ScalarInt(bytes, "SELECT COUNT(*) FROM T_SESSIONS WHERE F_tirs = -1") > 0);

        const QString dst = dir.filePath(QStringLiteral("Copie.db"));
        QCOMPARE(CopyLogbook(src, dst, TReplace::Allowed), TCopyResult::Failed); // waits, then gives up
        QVERIFY(!QFileInfo::exists(dst));
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        QCOMPARE(CopyLogbook(src, dst, TReplace::Allowed), TCopyResult::Ok);
        QCOMPARE(ScalarInt(dst, "SELECT COUNT(*) FROM T_SESSIONS WHERE F_tirs = -1"), 0);
        QCOMPARE(ScalarText(dst, "PRAGMA quick_check"), QStringLiteral("ok"));
    }

    // A copy killed part-way leaves only files of the program's own name; the next copy into that
    // folder removes those older than an hour, and nothing else.
    void aKilledCopyLeavesOnlyItsOwnFilesThenTheyAreSwept()
    {
        QTemporaryDir dir;
        const QString src = BigLogbook(dir.path(), QStringLiteral("Club.db"));
        const QString copies = dir.filePath(QStringLiteral("copies"));
        QDir().mkpath(copies);
        const QString target = copies + QStringLiteral("/Copie.db");
        // Another program's exclusive lock makes the copy wait once its temporary file is made.
        sqlite3 *writer = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(src).constData(), &writer), SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            CopyLogbook(src, target, TReplace::Allowed);
            ::_exit(0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!Entries(copies).isEmpty(), 5000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status)); // killed in the middle, not finished
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        const QStringList left = Entries(copies);
        QVERIFY(!left.isEmpty());
        for (const QString &name : left)
            QVERIFY2(IsOwnTemporaryName(name), qPrintable(name));

        // Made old; beside them a recent one (maybe another copy's) and files of other names.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * 3600);
        for (const QString &name : left) {
            QFile f(copies + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const QStringList others = {
            QStringLiteral(".Copie.db.a1B2c3"), QStringLiteral("notes.tmp"), QStringLiteral(".tavelrix-copie-abc.tmp"),
            QStringLiteral("tavelrix-copie-abcdef.tmp"), QStringLiteral(".tavelrix-copie-abcdef.tmp.bak")};
        for (const QString &name : others) {
            WriteBytes(copies + QLatin1Char('/') + name, "x");
            QFile f(copies + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const QString recent = QStringLiteral(".tavelrix-copie-Rcnt01.tmp");
        WriteBytes(copies + QLatin1Char('/') + recent, "x");

        QCOMPARE(CopyLogbook(src, target, TReplace::Allowed), TCopyResult::Ok);
        QStringList expected = others;
        expected << recent << QStringLiteral("Copie.db");
        expected.sort();
        QStringList now = Entries(copies);
        now.sort();
        QCOMPARE(now, expected);
        // Where nobody else can be writing, every one of them goes, whatever its age.
        QCOMPARE(SweepOwnTemporaries(copies, 0), 1);
        QVERIFY(!QFileInfo::exists(copies + QLatin1Char('/') + recent));
        QCOMPARE(Entries(copies).size(), others.size() + 1);
    }

    // A logbook holds serial numbers: a new copy or backup is 0600 minus the umask, whatever the
    // mode of its source (the template may be installed 0644 or read-only); a restored logbook
    // keeps the mode of the one it replaces; a new backup folder is 0700 minus the umask.
    void copiesArePrivate_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("sourceMode");
        QTest::newRow("umask 077, source 0644") << 077 << 0644;
        QTest::newRow("umask 022, source 0644") << 022 << 0644;
        QTest::newRow("umask 022, read-only source") << 022 << 0444;
        QTest::newRow("umask 027, source 0600") << 027 << 0600;
    }
    void copiesArePrivate()
    {
        QFETCH(int, umask);
        QFETCH(int, sourceMode);
        QTemporaryDir dir;
        const QString source = CopyTemplate(dir.path(), QStringLiteral("Modele.db"));
        SetFileMode(source, sourceMode);
        const QString copy = dir.filePath(QStringLiteral("Carnet.db"));
        const QString restored = dir.filePath(QStringLiteral("Partage.db"));
        const QString backups = dir.filePath(QStringLiteral("Donnees/Sauvegardes"));
        QDir().mkpath(dir.filePath(QStringLiteral("Donnees")));
        SetFileMode(dir.filePath(QStringLiteral("Donnees")), 0755);
        QString backup;
        {
            const TUmaskScope scope{mode_t(umask)};
            QCOMPARE(CopyLogbook(source, copy, TReplace::Never), TCopyResult::Ok);
            backup = BackupLogbook(source, backups, 5, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
            QVERIFY(!backup.isEmpty());
            // Restoring onto a logbook the user shares with the group.
            QCOMPARE(CopyLogbook(source, restored, TReplace::Never), TCopyResult::Ok);
            SetFileMode(restored, 0644);
            QCOMPARE(CopyLogbook(copy, restored, TReplace::Allowed), TCopyResult::Ok);
        }
        QCOMPARE(FileMode(copy), 0600 & ~umask);
        QCOMPARE(FileMode(backup), 0600 & ~umask);
        QCOMPARE(FileMode(backups), 0700 & ~umask);
        QCOMPARE(FileMode(dir.filePath(QStringLiteral("Donnees"))), 0755); // existing: left alone
        QCOMPARE(FileMode(restored), 0644);
        QCOMPARE(FileMode(source), sourceMode);
    }

    void backupsRotatePerLogbook()
    {
        QTemporaryDir dir;
        const QString logbook = CopyTemplate(dir.path(), QStringLiteral("Club.v2.db"));
        const QString folder = dir.filePath(QStringLiteral("Sauvegardes"));
        const QString id = LogbookIdentity(logbook);
        const QDateTime t0(QDate(2026, 12, 13), QTime(9, 5, 7));
        // Another logbook's backup whose name starts alike, and a file that is no backup.
        QDir().mkpath(folder);
        CopyTemplate(folder, QStringLiteral("Club.v2_x_2026-12-13_09-05-07.db"));
        CopyTemplate(folder, QStringLiteral("Club.v2_notes.db"));

        const QString first = BackupLogbook(logbook, folder, 3, t0);
        QCOMPARE(first, folder + QStringLiteral("/Club.v2_%1_2026-12-13_09-05-07.db").arg(id));
        // The same second: the next number, never a replaced backup.
        QCOMPARE(BackupLogbook(logbook, folder, 3, t0),
                 folder + QStringLiteral("/Club.v2_%1_2026-12-13_09-05-07_2.db").arg(id));
        QCOMPARE(BackupLogbook(logbook, folder, 3, t0.addSecs(1)),
                 folder + QStringLiteral("/Club.v2_%1_2026-12-13_09-05-08.db").arg(id));
        QCOMPARE(BackupsOf(logbook, folder).size(), 3);
        // The fourth takes the oldest away.
        const QString fourth = BackupLogbook(logbook, folder, 3, t0.addDays(1));
        QCOMPARE(Paths(BackupsOf(logbook, folder)),
                 (QStringList{folder + QStringLiteral("/Club.v2_%1_2026-12-13_09-05-07_2.db").arg(id),
                              folder + QStringLiteral("/Club.v2_%1_2026-12-13_09-05-08.db").arg(id), fourth}));
        // Fewer kept from now on: the oldest go at the next backup.
        BackupLogbook(logbook, folder, 1, t0.addDays(2));
        QCOMPARE(BackupsOf(logbook, folder).size(), 1);
        // Switched off: nothing is made and nothing removed.
        QVERIFY(BackupLogbook(logbook, folder, 0, t0.addDays(3)).isEmpty());
        QCOMPARE(BackupsOf(logbook, folder).size(), 1);
        // Without a readable count: made, and nothing removed.
        QVERIFY(!BackupLogbook(logbook, folder, std::nullopt, t0.addDays(4)).isEmpty());
        QVERIFY(!BackupLogbook(logbook, folder, std::nullopt, t0.addDays(5)).isEmpty());
        QCOMPARE(BackupsOf(logbook, folder).size(), 3);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Club.v2_x_2026-12-13_09-05-07.db")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Club.v2_notes.db")));
    }

    // Two logbooks named alike in other folders: opening one never removes the other's backups,
    // and backups written before they carried an identity are never removed automatically.
    void backupsOfAnotherLogbookOfTheSameNameStay()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("lb")));
        QDir().mkpath(dir.filePath(QStringLiteral("lb2")));
        const QString first = CopyTemplate(dir.filePath(QStringLiteral("lb")), QStringLiteral("Club.db"));
        const QString second = CopyTemplate(dir.filePath(QStringLiteral("lb2")), QStringLiteral("Club.db"));
        QVERIFY(LogbookIdentity(first) != LogbookIdentity(second));
        const QString folder = dir.filePath(QStringLiteral("Sauvegardes"));
        QDir().mkpath(folder);
        const QString legacy = CopyTemplate(folder, QStringLiteral("Club_2020-01-01_10-00-00.db"));
        const QDateTime t0(QDate(2026, 12, 13), QTime(9, 0));
        QStringList firsts;
        for (int i = 0; i < 3; ++i)
            firsts << BackupLogbook(first, folder, 3, t0.addSecs(i));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!BackupLogbook(second, folder, 3, t0.addSecs(60 + i)).isEmpty());
        QCOMPARE(Paths(BackupsOf(first, folder)), firsts);
        QCOMPARE(BackupsOf(second, folder).size(), 3);
        QVERIFY(QFileInfo::exists(legacy));
        // Listed on request, as the restore offers them, oldest first.
        const QList<TBackupFile> all = BackupsOf(first, folder, TLegacyBackups::Include);
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.first().Path, legacy);
        QVERIFY(all.first().Identity.isEmpty());
        QCOMPARE(all.first().Stamp, QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
        // One more of the first with a count of 1: only its own oldest go.
        BackupLogbook(first, folder, 1, t0.addDays(1));
        QCOMPARE(BackupsOf(first, folder).size(), 1);
        QCOMPARE(BackupsOf(second, folder).size(), 3);
        QVERIFY(QFileInfo::exists(legacy));
    }

    // A logbook name near the file-name limit, a hidden one and one with accents: the backup name
    // stays within 200 bytes, and the backup is found and rotated all the same.
    void backupNamesStayWithinTheLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("starts");
        QTest::newRow("long accented") << QString(120, QChar(0xE9)) + QStringLiteral(".db") << QString(60, QChar(0xE9));
        QTest::newRow("hidden") << QStringLiteral(".club.db") << QStringLiteral("_.club_");
        QTest::newRow("plain") << QStringLiteral("Club.db") << QStringLiteral("Club_");
    }
    void backupNamesStayWithinTheLimit()
    {
        QFETCH(QString, name);
        QFETCH(QString, starts);
        QTemporaryDir dir;
        const QString logbook = CopyTemplate(dir.path(), name);
        const QString folder = dir.filePath(QStringLiteral("Sauvegardes"));
        const QDateTime t0(QDate(2026, 12, 13), QTime(9, 0));
        QString last;
        for (int i = 0; i < 3; ++i) {
            last = BackupLogbook(logbook, folder, 2, t0);
            QVERIFY(!last.isEmpty());
            QVERIFY(QFileInfo(last).fileName().toUtf8().size() <= 200);
            QVERIFY(QFileInfo(last).fileName().startsWith(starts));
        }
        QVERIFY(last.endsWith(QStringLiteral("_3.db")));
        QCOMPARE(BackupsOf(logbook, folder).size(), 2);
    }

    void aFailedBackupRemovesNoOlderOne()
    {
        QTemporaryDir dir;
        const QString logbook = CopyTemplate(dir.path(), QStringLiteral("Club.db"));
        const QString folder = dir.filePath(QStringLiteral("Sauvegardes"));
        const QDateTime t0(QDate(2026, 12, 13), QTime(9, 0));
        BackupLogbook(logbook, folder, 2, t0);
        BackupLogbook(logbook, folder, 2, t0.addSecs(60));
        const QStringList before = Paths(BackupsOf(logbook, folder));
        QCOMPARE(before.size(), 2);
        WriteBytes(logbook, QByteArray()); // the logbook emptied by accident
        QString detail;
        QVERIFY(BackupLogbook(logbook, folder, 2, t0.addSecs(120), &detail).isEmpty());
        QVERIFY(!detail.isEmpty());
        QCOMPARE(Paths(BackupsOf(logbook, folder)), before);
        // A folder that cannot be made.
        WriteBytes(dir.filePath(QStringLiteral("Fichier")), "x");
        QVERIFY(BackupLogbook(CopyTemplate(dir.path(), QStringLiteral("B.db")), dir.filePath(QStringLiteral("Fichier")),
                              2, t0, &detail)
                    .isEmpty());
        QVERIFY(detail.contains(QStringLiteral("Fichier")));
    }
};

QTEST_MAIN(TstLogbookCopy)
#include "tst_logbookcopy.moc"
