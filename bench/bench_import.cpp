// The import of sessions from CSV on a large file: the sample generator's logbook exported whole,
// then imported into the same logbook emptied of its sessions. Each step's time, and the whole
// import against the bare SQLite insert of the same sessions (one prepared statement, one
// transaction), measured in the same run. The goal: 10,000 rows in under 2 s.
#include "core/clock.h"
#include "core/csvimport.h"
#include "core/juliandate.h"
#include "core/textfile.h"
#include "data/datamodule.h"
#include "data/samplelogbook.h"
#include "data/sessionimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sorts a copy and returns the element at index size/2. For five runs that is index 2, the true
// middle; for an even count it is the upper of the two middle values. The vector must not be
// empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Converts nanoseconds to milliseconds, so 1 234 567 ns gives 1.234567 ms.
double Ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

bool Copy(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite an existing file, so any earlier copy is removed first. The
    // result is false if either the copy or the permission change fails.
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The floor: the same rows inserted with one prepared statement in one transaction.
double BareInsert(const QString &path, const std::vector<TImportRow> &rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The timer starts after the open, so the floor counts only the inserts and the commit.
    QElapsedTimer t;
    t.start();
    // All rows go into one transaction, so SQLite commits once instead of once per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    // F_image is a fixed empty string in the statement; only the ten placeholders are bound for
    // each row.
    sqlite3_prepare_v2(db,
                       "INSERT INTO T_SESSIONS (F_date, F_idarme, F_tirs, F_score, F_meteo, F_temperature, F_vent, "
                       "F_pressionatm, F_humidite, F_notes, F_image) VALUES (?,?,?,?,?,?,?,?,?,?, '')",
                       -1, &st, nullptr);
    for (const TImportRow &r : rows) {
        sqlite3_bind_double(st, 1, JulianDate::FromDate(r.Date));
        // Every row is given weapon key 1.
        sqlite3_bind_int(st, 2, 1);
        sqlite3_bind_int(st, 3, r.Tirs);
        sqlite3_bind_double(st, 4, r.Score);
        // The UTF-8 buffers live only for this iteration; SQLITE_TRANSIENT makes SQLite take its
        // own copy before they go.
        const QByteArray meteo = r.Meteo.toUtf8(), notes = r.Notes.toUtf8();
        sqlite3_bind_text(st, 5, meteo.constData(), int(meteo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 6, r.Temperature);
        sqlite3_bind_double(st, 7, r.Vent);
        sqlite3_bind_int(st, 8, r.Pression);
        sqlite3_bind_int(st, 9, r.Humidite);
        sqlite3_bind_text(st, 10, notes.constData(), int(notes.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // Resetting lets the same prepared statement run again for the next row; the bindings are
        // replaced on the next pass.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The time is read before sqlite3_close, so closing the connection is not counted.
    const double ms = Ms(t);
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The French (France) locale is the default for everything that follows, so the export and the
    // import run under the same locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The first argument sets the number of sessions, with a floor of 1: a non-number gives
    // toInt() 0, which is raised to 1. Without an argument the count is 10000.
    const int sessions = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const int runs = 5;
    QTemporaryDir dir;
    const QString sample = dir.filePath(QStringLiteral("Gros.db"));
    const QString templatePath = QStringLiteral(TAVELRIX_BINARY_DIR "/Scripts/DataBaseScript.db");
    QString error;
    // If the sample logbook cannot be generated, the generator's message is printed and the
    // program exits with 1.
    if (!GenerateSampleLogbook(templatePath, sample, sessions, 7, Clock::Today(), &error)) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(error));
        return 1;
    }
    const QString empty = dir.filePath(QStringLiteral("Vide.db"));
    const QString target = dir.filePath(QStringLiteral("Cible.db"));
    const QString csv = dir.filePath(QStringLiteral("Toutes les sessions.csv"));
    {
        // The block ends this data module's life before the sample file is copied.
        TDataModule1 dm;
        if (!dm.OpenDatabaseFile(sample) || !SaveTextLines(csv, SessionExport::Lines(dm), true)) {
            std::fprintf(stderr, "bench_import: export failed\n");
            return 1;
        }
    }
    // Vide.db starts as a full copy of the sample; its sessions are deleted below, so every other
    // table keeps its rows.
    if (!Copy(sample, empty)) {
        std::fprintf(stderr, "bench_import: copy failed\n");
        return 1;
    }
    {
        TDataModule1 dm;
        dm.Connect(empty);
        dm.ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS"));
        // VACUUM compacts the file after the delete, so every run starts from the same small file.
        dm.ExecuteDirect(QStringLiteral("VACUUM"));
    }

    // Each vector holds one value per run for one step; the printed figures are their medians.
    std::vector<double> read, map, check, write, total, bare;
    int written = 0;
    std::vector<TImportRow> kept;
    for (int run = 0; run < runs; ++run) {
        // Each run imports into a fresh copy of the empty logbook, so rows written by an earlier
        // run cannot change the work of the next.
        if (!Copy(empty, target))
            return 1;
        TDataModule1 dm;
        if (!dm.OpenDatabaseFile(target))
            return 1;
        QElapsedTimer all, t;
        all.start();
        // The timer all spans the four steps; t is restarted between steps, so each step is timed
        // on its own.
        t.start();
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        // The read step covers both loading the file and parsing it as CSV.
        const TCsvTable table = ReadCsv(f.readAll());
        read.push_back(Ms(t));
        t.restart();
        // The column mapping is guessed from the header, then applied to every row.
        std::vector<TImportRow> rows = ReadImportRows(table, GuessMapping(table.Header));
        map.push_back(Ms(t));
        t.restart();
        TSessionImport import(dm);
        import.SetRows(rows);
        import.Check();
        check.push_back(Ms(t));
        t.restart();
        // Only the last run's written count is printed.
        written = import.Write();
        write.push_back(Ms(t));
        total.push_back(Ms(all));
        // The last run's rows are kept to size the bare insert and to give the printed row count.
        kept = std::move(rows);
        // The module is disconnected before the target is overwritten, so the bare insert starts
        // from the same empty file as the import.
        dm.Disconnect();
        if (!Copy(empty, target))
            return 1;
        bare.push_back(BareInsert(target, kept));
    }
    const double whole = Median(total);
    std::printf("%d rows (%d written), median of %d runs:\n", int(kept.size()), written, runs);
    std::printf("  reading the file     %8.1f ms\n", Median(read));
    std::printf("  mapping the rows     %8.1f ms\n", Median(map));
    std::printf("  matching, checking   %8.1f ms\n", Median(check));
    std::printf("  writing              %8.1f ms\n", Median(write));
    // The median of the whole import is checked against the 2000 ms goal.
    std::printf("  whole import         %8.1f ms (%s 2 s)\n", whole, whole < 2000 ? "under" : "OVER");
    std::printf("  bare SQLite insert   %8.1f ms; whole import / bare insert: %.1f\n", Median(bare),
                whole / std::max(0.001, Median(bare)));
    return 0;
}
