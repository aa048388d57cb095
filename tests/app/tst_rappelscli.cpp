/*
 * Tests the program's "--rappels" command-line mode by running the built binary as a child process
 * and checking its exit code, standard output and standard error. TCli creates a throwaway
 * configuration, runtime, home and logbooks folder, writes the settings files and starts the
 * process without any display. MakeLogbook fills a copy of the template logbook with rows that
 * make reminders due. Snapshot records every file under the temporary folder, so a test can prove
 * a run wrote nothing. Each test builds its own TCli, and every expected date is computed from the
 * current date.
 */
#include "testlogbook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace TestLogbook;

namespace {
// Code stays -1 when the process timed out or did not exit normally, so a comparison with 0 or 1
// then fails.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Every file under a folder with its size, time and content hash: equal before and after a run
// that wrote nothing there.
QStringList Snapshot(const QString &folder)
{
    QStringList lines;
    // Hidden and System entries are included so that journals, lock files and dot files beside the
    // logbook are counted; NoDotAndDotDot keeps "." and ".." out, and Subdirectories walks the
    // whole tree.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Each line is "relative path|modification ms", and for files also "|SHA-256 hex";
        // directories carry only their path and time.
        QString line = QDir(folder).relativeFilePath(path) + QLatin1Char('|') +
                       QString::number(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            line += QLatin1Char('|') +
                    QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        lines << line;
    }
    // Sorting makes the iterator's order irrelevant, so two snapshots are equal only when their
    // contents are.
    lines.sort();
    return lines;
}

// The program with a throwaway configuration, runtime and documents folder, without a display.
struct TCli {
    // The QTemporaryDir removes everything on destruction, so each test's folders disappear with
    // its TCli.
    QTemporaryDir dir;
    QString Config() const { return dir.filePath(QStringLiteral("config")); }
    QString Runtime() const { return dir.filePath(QStringLiteral("runtime")); }
    QString Logbooks() const { return dir.filePath(QStringLiteral("carnets")); }

    TCli()
    {
        // Run points XDG_CONFIG_HOME at Config(), so the tavelrix subfolder created here is where
        // WriteConfig puts both settings files.
        QDir().mkpath(Config() + QStringLiteral("/tavelrix"));
        QDir().mkpath(Runtime());
        // Owner-only access on the runtime folder, as the XDG base directory rules require for
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(Runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(Logbooks());
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
    }
    // An empty dbName writes a "DBName=" line with no value. The preferences file is written only
    // when prefs is non-empty, so the default preferences leave it absent; callers end each prefs
    // line with a newline.
    void WriteConfig(const QString &dbName, const QByteArray &prefs = {})
    {
        QFile cfg(Config() + QStringLiteral("/tavelrix/Tavelrix.cfg"));
        cfg.open(QIODevice::WriteOnly);
        cfg.write("[Application]\nDBName=" + dbName.toUtf8() + "\n");
        if (!prefs.isEmpty()) {
            QFile p(Config() + QStringLiteral("/tavelrix/Tavelrix-Preferences.cfg"));
            p.open(QIODevice::WriteOnly);
            p.write("[Preferences]\n" + prefs);
        }
    }
    // Always prepends "--rappels" to args and waits at most 30 seconds for the process to finish.
    TRun Run(const QStringList &args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A desktop that is not French: the dates stay dd/MM/yyyy.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // HOME lives inside the temporary folder, so anything written under home is covered by
        // Snapshot.
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), dir.filePath(QStringLiteral("home/Documents")));
        // No display at all: the command must not need one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        // TAVELRIX_BINARY_DIR is a string macro joined to "/tavelrix" at compile time.
        process.start(QStringLiteral(TAVELRIX_BINARY_DIR "/tavelrix"), QStringList{QStringLiteral("--rappels")} + args);
        TRun run;
        // On timeout the child is killed and reaped so that it cannot outlive the test; the
        // returned run keeps Code -1 and empty texts.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        // A crash yields -1 rather than an exit code that means nothing.
        run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Out = QString::fromUtf8(process.readAllStandardOutput());
        run.Err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
};

// Two-digit day and month with a four-digit year, the form the reminders print dates in.
QString Short(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// A logbook with a weapon due for cleaning, practice ten months old, an expired licence and two
// controlled sessions; `extensions` false leaves it as a program without them wrote it.
QString MakeLogbook(const QString &folder, bool extensions, const QString &name = QStringLiteral("Carnet.db"))
{
    const QString path = CopyTemplate(folder, name);
    const QDate today = QDate::currentDate();
    // Weapon 1 allows 100 shots; session 1 fired 10 shots fourteen months ago and session 2 fired
    // 120 shots ten months ago. The expected reminders report "120 tirs sur 100" and name the
    // ten-month-old session as the last one.
    Exec(path, QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_maxtirdecuivrant) VALUES "
                              "(1, 'Tikka', 'T3x', 100);"
                              "INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_tirs) VALUES (1, 1, %1, 10), "
                              "(2, 1, %2, 120);")
                   .arg(Jd(today.addMonths(-14)), Jd(today.addMonths(-10))));
    // Adds a licence that expired three days ago and marks both sessions as controlled. Only
    // session 2 falls within the last 12 months, which gives the expected "1/3".
    if (extensions)
        Exec(path, QStringLiteral(
                       "CREATE TABLE X_DOCUMENTS (F_idx INTEGER PRIMARY KEY, F_idarme INTEGER NOT NULL DEFAULT 0, "
                       "F_libelle TEXT, F_numero TEXT, F_datedebut REAL, F_dateexpiration REAL, F_notes TEXT, "
                       "F_image TEXT);"
                       "CREATE TABLE X_SEANCES_CONTROLEES (F_idx INTEGER PRIMARY KEY, F_idsession INTEGER NOT NULL "
                       "UNIQUE, F_validepar TEXT);"
                       "INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_numero, F_dateexpiration) VALUES "
                       "(0, 'Licence', 'L-42', %1);"
                       "INSERT INTO X_SEANCES_CONTROLEES (F_idsession, F_validepar) VALUES (1, 'A'), (2, 'B');")
                       .arg(Jd(today.addDays(-3))));
    return path;
}
} // namespace

// Each slot builds its own TCli and logbook, so the rows share no state.
class TstRappelsCli : public QObject
{
    Q_OBJECT
private slots:
    // One line per reminder, naming what it is about; the preferences decide what is followed.
    void printsTheReminders_data()
    {
        QTest::addColumn<QByteArray>("prefs");
        QTest::addColumn<bool>("controlled");
        // With the default preferences, no controlled-sessions line is expected.
        QTest::newRow("default preferences") << QByteArray() << false;
        QTest::newRow("controlled sessions followed") << QByteArray("SuivreSeancesControlees=1\n") << true;
    }
    void printsTheReminders()
    {
        QFETCH(QByteArray, prefs);
        QFETCH(bool, controlled);
        TCli cli;
        const QString db = MakeLogbook(cli.Logbooks(), true);
        // The settings name a logbook that does not exist, so the run passing shows that the path
        // given as an argument is the one read.
        cli.WriteConfig(QStringLiteral("/nulle/part.db"), prefs);
        const TRun run = cli.Run({db});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Code, 0);
        const QDate today = QDate::currentDate();
        // The expected order is licence, maintenance, practice, then controlled sessions; the
        // practice deadline is the last session plus 12 months.
        QStringList expected{QStringLiteral("Licence n° L-42 : expiré depuis le ") + Short(today.addDays(-3)),
                             QStringLiteral("Tikka - T3x : entretien à faire : décuivrant (120 tirs sur 100)"),
                             QStringLiteral("Pratique régulière : dernière séance le ") + Short(today.addMonths(-10)) +
                                 QStringLiteral(" ; la prochaine au plus tard le ") +
                                 Short(today.addMonths(-10).addMonths(12))};
        if (controlled)
            expected << QStringLiteral("Séances contrôlées : 1/3 sur les 12 derniers mois ; la prochaine compte "
                                       "dès aujourd'hui");
        // SkipEmptyParts drops the empty piece after the final newline.
        QCOMPARE(run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    // Without a name, the logbook of the settings; nothing due prints nothing and exits 0.
    void logbookOfTheSettings()
    {
        TCli cli;
        // A bare template copy with no rows, so nothing is due.
        const QString db = CopyTemplate(cli.Logbooks());
        cli.WriteConfig(db);
        const TRun run = cli.Run({});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Out, QString());
        QCOMPARE(run.Code, 0);
    }

    void unreadableLogbook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // kind selects how the logbook is broken; message only needs to appear somewhere in
        // standard error.
        QTest::newRow("missing") << "missing"
                                 << "introuvable";
        QTest::newRow("not a logbook") << "text"
                                       << "ne peut pas être lu";
        QTest::newRow("older version") << "1.4"
                                       << "en version 1.4 au lieu de 1.5";
        QTest::newRow("none in the settings") << "none"
                                              << "Aucun carnet";
    }
    void unreadableLogbook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TCli cli;
        // Absent.db is never created, which serves the "missing" row.
        QString db = cli.Logbooks() + QStringLiteral("/Absent.db");
        if (kind == QLatin1String("text")) {
            db = cli.Logbooks() + QStringLiteral("/Texte.db");
            QFile f(db);
            f.open(QIODevice::WriteOnly);
            f.write("pas un carnet\n");
        } else if (kind == QLatin1String("1.4")) {
            db = MakeVersion14(cli.Logbooks());
        }
        // An empty DBName, so the "none" row runs with no logbook from either the settings or the
        // arguments.
        cli.WriteConfig(QString());
        const TRun run = cli.Run(kind == QLatin1String("none") ? QStringList() : QStringList{db});
        QCOMPARE(run.Code, 1);
        QCOMPARE(run.Out, QString());
        QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
    }

    // No file written anywhere: the logbook keeps its bytes and time (no extension table created
    // in one never opened by this version), nothing appears beside it (no journal, no backup), the
    // settings folder stays as it was, and no lock is taken in the runtime folder. It runs while
    // another process holds the logbook open in a read transaction and the program's lock is held.
    void writesNothing_data()
    {
        QTest::addColumn<bool>("extensions");
        QTest::newRow("with the extension tables") << true;
        QTest::newRow("never opened by this version") << false;
    }
    void writesNothing()
    {
        QFETCH(bool, extensions);
        TCli cli;
        const QString db = MakeLogbook(cli.Logbooks(), extensions);
        // Run is given no argument here, so the logbook comes from DBName in the settings.
        cli.WriteConfig(db, "RappelsJours=30\n");
        {
            // An hour back, so that a write during the run would show in the time.
            QFile file(db);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }

        // tryLock(0) fails at once if the lock is already taken. The lock file exists before the
        // "before" snapshot, so it appears in both snapshots.
        QLockFile lock(cli.Runtime() + QStringLiteral("/Tavelrix_MUTEX.lock"));
        QVERIFY(lock.tryLock(0));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(db).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // BEGIN followed by a SELECT leaves a read transaction open, which holds a shared lock
        // until the COMMIT after the run.
        QCOMPARE(sqlite3_exec(other, "BEGIN; SELECT COUNT(*) FROM T_SESSIONS;", nullptr, nullptr, nullptr), SQLITE_OK);

        // Taken after the lock and the other connection are in place, so their files are part of
        // "before".
        const QStringList before = Snapshot(cli.dir.path());
        const TRun run = cli.Run({});
        const QStringList after = Snapshot(cli.dir.path());
        // Committed and closed only after the "after" snapshot, so the reader is present for the
        // whole run.
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Code, 0);
        QVERIFY(run.Out.contains(QStringLiteral("Tikka - T3x : entretien à faire")));
        QCOMPARE(after, before);
        // The underscore is escaped because it is a LIKE wildcard. Two X_ tables with extensions
        // and zero without shows that the run created none.
        QCOMPARE(ScalarInt(db, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'X\\_%' ESCAPE '\\'"),
                 extensions ? 2 : 0);
    }

    // A weapon's name cannot drive the terminal or forge a line: control characters and the
    // marks that reorder or break lines come out as U+FFFD, one reminder per line.
    void hostileTextsPrintClean_data()
    {
        QTest::addColumn<QString>("codes"); // inserted between "Ti" and "kka"
        QTest::addColumn<QString>("shown");
        // U+FFFD, the character every stripped code must turn into.
        const QString r(QChar::ReplacementCharacter);
        // The codes are decimal code points given to SQLite's char(), so this row inserts ESC
        // followed by "[2J", and only the ESC is replaced.
        QTest::newRow("clear screen") << "27, 91, 50, 74" << r + "[2J";
        QTest::newRow("window title") << "27, 93, 48, 59, 120, 7" << r + "]0;x" + r;
        QTest::newRow("carriage return") << "13" << r;
        QTest::newRow("line feed") << "10" << r;
        QTest::newRow("NUL") << "0" << r;
        QTest::newRow("tab") << "9" << r;
        QTest::newRow("DEL") << "127" << r;
        QTest::newRow("C1 CSI and NEL") << "155, 133" << r + r;
        QTest::newRow("arabic letter mark") << "1564" << r;
        QTest::newRow("LRM, RLM") << "8206, 8207" << r + r;
        QTest::newRow("embeddings and overrides") << "8234, 8238" << r + r;
        QTest::newRow("isolates") << "8294, 8297" << r + r;
        QTest::newRow("line and paragraph separators") << "8232, 8233" << r + r;
        // Space, tilde, no-break space, é, per mille sign and U+206A must pass through unchanged.
        QTest::newRow("visible characters stay")
            << "32, 126, 160, 233, 8240, 8298" << QStringLiteral(" ~\u00A0é\u2030\u206A");
    }
    void hostileTextsPrintClean()
    {
        QFETCH(QString, codes);
        QFETCH(QString, shown);
        TCli cli;
        const QString db = MakeLogbook(cli.Logbooks(), false);
        // char() with several arguments builds a string of several characters, all placed between
        // "Ti" and "kka".
        Exec(db, QStringLiteral("UPDATE T_ARMES SET F_marque = 'Ti' || char(%1) || 'kka'").arg(codes));
        cli.WriteConfig(QString());
        const TRun run = cli.Run({db});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Code, 0);
        const QDate today = QDate::currentDate();
        // The split keeps empty parts, so the trailing QString() demands exactly one final
        // newline, and an injected line feed would show up as an extra line.
        QCOMPARE(run.Out.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Ti") + shown +
                                  QStringLiteral("kka - T3x : entretien à faire : décuivrant (120 tirs sur 100)"),
                              QStringLiteral("Pratique régulière : dernière séance le ") + Short(today.addMonths(-10)) +
                                  QStringLiteral(" ; la prochaine au plus tard le ") +
                                  Short(today.addMonths(-10).addMonths(12)),
                              QString()}));
    }

    // A logbook in WAL mode: nothing appears beside it, nor changes, whatever its path holds.
    void walLogbookWritesNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "wal"
                                    << "Carnet.db";
        // '?', '#', "%41" and "%2F" have a meaning inside a file URI; the run must still find this
        // exact file.
        QTest::newRow("characters a URI reads") << "a ?b#c%41 d"
                                                << "x?y#z%41 w%2F.db";
    }
    void walLogbookWritesNothing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        TCli cli;
        const QString dir = cli.Logbooks() + QLatin1Char('/') + folder;
        QVERIFY(QDir().mkpath(dir));
        const QString db = MakeLogbook(dir, false, name);
        // After Exec's connection closes, no -wal file remains, as the check below confirms; the
        // mode stays recorded in the header.
        Exec(db, "PRAGMA journal_mode=WAL");
        {
            QFile file(db);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Byte 18 of an SQLite header is the file-format write version, and 2 means WAL.
            QCOMPARE(file.read(20).at(18), char(2));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QVERIFY(!QFile::exists(db + QStringLiteral("-wal")));
        cli.WriteConfig(QString());
        const QStringList before = Snapshot(cli.dir.path());
        const TRun run = cli.Run({db});
        QCOMPARE(Snapshot(cli.dir.path()), before);
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Code, 0);
        // Only the first reminder is checked; the point here is that nothing beside the file
        // changed.
        QVERIFY(run.Out.startsWith(QStringLiteral("Tikka - T3x : entretien à faire")));
    }

    // Another program writing a WAL logbook: its rows are in the -wal, which reading without
    // writing beside the file cannot see. Refused, and nothing touched.
    void walLogbookBeingWrittenIsRefused()
    {
        TCli cli;
        const QString db = MakeLogbook(cli.Logbooks(), false);
        Exec(db, "PRAGMA journal_mode=WAL");
        sqlite3 *other = nullptr;
        // Keeping this connection open after its INSERT leaves the row in the -wal file, not in
        // the main file.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(db).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "INSERT INTO T_STANDS (F_name) VALUES ('Stand')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
        cli.WriteConfig(QString());
        const QStringList before = Snapshot(cli.dir.path());
        const TRun run = cli.Run({db});
        const QStringList after = Snapshot(cli.dir.path());
        sqlite3_close(other);
        QCOMPARE(run.Code, 1);
        QCOMPARE(run.Out, QString());
        // The message names the file only by its file name, not by its full path.
        QCOMPARE(run.Err, QStringLiteral("Le carnet « Carnet.db » est en cours d'écriture par un autre programme (son "
                                         "journal « Carnet.db-wal » existe) : fermez ce programme puis réessayez.\n"));
        QCOMPARE(after, before);
    }

    // Why a logbook cannot be read, in French from SQLite's result code.
    void unreadableLogbookSaysWhy_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("reason");
        // trouble is SQL run on the logbook, except for the keywords GARBAGE and LOCK, which are
        // handled below.
        QTest::newRow("no T_SYSTEM") << "DROP TABLE T_SYSTEM"
                                     << "ce fichier n'est pas un carnet, ou il lui manque une table ou une colonne "
                                        "(SQLite : no such table: T_SYSTEM)";
        QTest::newRow("not a database") << "GARBAGE"
                                        << "ce fichier n'est pas un carnet, ni même une base de données SQLite "
                                           "(SQLite : file is not a database)";
        QTest::newRow("locked by another program")
            << "LOCK"
            << "le fichier est verrouillé par un autre programme (SQLite : database is locked)";
    }
    void unreadableLogbookSaysWhy()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, reason);
        TCli cli;
        const QString db = MakeLogbook(cli.Logbooks(), false);
        sqlite3 *other = nullptr;
        if (trouble == QLatin1String("GARBAGE")) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Overwriting the header with 8192 filler bytes makes SQLite reject the file as not a
            // database.
            f.write(QByteArray(8192, '\xA5'));
        } else if (trouble == QLatin1String("LOCK")) {
            QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &other), SQLITE_OK);
            // An exclusive lock makes any other connection's read fail with "database is locked".
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            Exec(db, trouble);
        }
        cli.WriteConfig(QString());
        const TRun run = cli.Run({db});
        // other is null except in the LOCK row; sqlite3_close on a null pointer is a harmless
        // no-op.
        sqlite3_close(other);
        QCOMPARE(run.Code, 1);
        QCOMPARE(run.Out, QString());
        QCOMPARE(run.Err,
                 QStringLiteral("Le carnet « Carnet.db » ne peut pas être lu : ") + reason + QLatin1Char('\n'));
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication, so the test process itself needs no display either.
QTEST_GUILESS_MAIN(TstRappelsCli)
#include "tst_rappelscli.moc"
