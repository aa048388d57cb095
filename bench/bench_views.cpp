// Main window views on large logbooks: the bare SQLite read of the session list against the whole
// weapon click, and the time to open a logbook and show its first weapon. Each size runs in a
// child process so its peak memory is its own.
#include "app/mainform.h"
#include "core/juliandate.h"
#include "data/datamodule.h"
#include "data/samplelogbook.h"
#include "data/weaponqueries.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sorts a copy and returns the element at index size/2. With the 7 runs used below, that is index
// 3, the true middle. The vector must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each call is timed on its own and the median is returned; runs must be at least 1.
template <class F> double TimeMs(F f, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return Median(times);
}

// The bare read: the session statement of the "Tout" view, each column the grid shows read once.
int BareSelect(const QString &path, int idArme)
{
    sqlite3 *db = nullptr;
    // The logbook is opened read-only, so the measurement cannot change it.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    // This is the same SQL text the application gets from WeaponQueries, so the bare read and the
    // click run the same statement.
    const QByteArray sql = WeaponQueries::SessionsSQL(true, false).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    // Parameters are bound by name. The date bounds, 1900-01-01 and 2999-12-31, give the widest
    // range, which matches the Tout period chosen below.
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":idarme"), idArme);
    sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":dateDebut"), JulianDate::FromDate(QDate(1900, 1, 1)));
    sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":dateFin"), JulianDate::FromDate(QDate(2999, 12, 31)));
    const int cols = sqlite3_column_count(st);
    int rows = 0;
    size_t sink = 0;
    // Every column of every row is touched through its type and byte count, so the cost of reading
    // the values is counted and not just the stepping.
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c)
            sink += sqlite3_column_bytes(st, c) + size_t(sqlite3_column_type(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // sink & 0 is always zero, so the result is the row count while sink still depends on every
    // column read.
    return rows + int(sink & 0);
}

int Child(const QString &path, int sessions)
{
    // Settings and the cfg file live in a temporary directory that disappears when the child
    // returns.
    QTemporaryDir home;
    TDataModule1 dm;
    const QString cfg = home.filePath(QStringLiteral("Tavelrix.cfg"));
    // Opening and showing the first weapon, as at start (default period: the current year).
    std::vector<double> openTimes;
    // Each of the five openings uses a new form, so every timing is a first open; their median is
    // reported.
    for (int i = 0; i < 5; ++i) {
        TMainForm form(QStringLiteral(TAVELRIX_BINARY_DIR), cfg, home.path());
        form.Settings().DBName = path;
        QElapsedTimer t;
        t.start();
        form.OpenChosenDatabase();
        openTimes.push_back(t.nsecsElapsed() / 1e6);
        // A failed open exits with 1, which the parent returns as its own exit code.
        if (!form.DatabaseOpen) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
    }
    TMainForm form(QStringLiteral(TAVELRIX_BINARY_DIR), cfg, home.path());
    form.Settings().DBName = path;
    // A fixed window size makes the measured click lay out the same grid on every run.
    form.resize(1452, 650);
    form.OpenChosenDatabase();
    // The busiest weapon and its whole history.
    int busiest = 1, most = -1;
    // The loop starts at row 1, so row 0 is never read. The comparison is strict, so on a tie the
    // first weapon with the highest count is kept.
    for (int row = 1; row < form.GridArmes->RowCount(); ++row) {
        const int key = form.GridArmes->ObjectAs<TIdARM>(row)->Idx;
        dm.SQLQuery1.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM T_SESSIONS WHERE F_idarme = :id"));
        dm.SQLQuery1.BindInt(QStringLiteral(":id"), key);
        dm.SQLQuery1.Open();
        const int n = int(dm.SQLQuery1.AsInt(QStringLiteral("N")));
        dm.SQLQuery1.Close();
        if (n > most) {
            most = n;
            busiest = row;
        }
    }
    const int key = form.GridArmes->ObjectAs<TIdARM>(busiest)->Idx;
    form.GridArmes->SetRow(busiest);
    // The period is set to Tout, the whole history, to match the bare read's date range.
    form.ComboBoxAffiche->setCurrentIndex(int(TPeriod::Tout));
    int rows = 0;
    const double bare = TimeMs([&] { rows = BareSelect(path, key); }, 7);
    const double click = TimeMs([&] { form.GridArmesClick(); }, 7);
    struct rusage usage {
    };
    // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak of
    // this child process only.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%8d sessions | busiest weapon: %6d rows | bare SELECT %8.1f ms | GridArmesClick %8.1f ms | "
                "ratio %5.2f | open and show %7.1f ms | peak memory %6.1f MB\n",
                sessions, rows, bare, click, click / bare, Median(openTimes), usage.ru_maxrss / 1024.0);
    // The output is flushed so the line reaches the forwarded stdout before the child exits.
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the widgets run without a display; it has to be set before
    // QApplication is created.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // In child mode the arguments are --child PATH SESSIONS.
    if (args.size() >= 4 && args[1] == QLatin1String("--child"))
        return Child(args[2], args[3].toInt());

    // By default 10 000 and 100 000 sessions are run. Any arguments replace this list, and a
    // non-number becomes 0.
    QList<int> sizes = {10000, 100000};
    if (args.size() > 1) {
        sizes.clear();
        for (int i = 1; i < args.size(); ++i)
            sizes << args[i].toInt();
    }
    QTemporaryDir dir;
    const QString templatePath = QStringLiteral(TAVELRIX_BINARY_DIR "/Scripts/DataBaseScript.db");
    for (int n : sizes) {
        const QString path = dir.filePath(QStringLiteral("bench-%1.db").arg(n));
        QString error;
        // The logbook is generated in the parent, so the memory used by generation never appears
        // in the child's peak.
        if (!GenerateSampleLogbook(templatePath, path, n, 7, QDate::currentDate(), &error)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(error));
            return 1;
        }
        QProcess child;
        // Forwarded channels send the child's output line straight to the parent's stdout and
        // stderr.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), path, QString::number(n)});
        // A timeout of -1 waits as long as the child runs. A non-zero exit code stops the
        // remaining sizes and is returned.
        child.waitForFinished(-1);
        if (child.exitCode() != 0)
            return child.exitCode();
    }
    return 0;
}
