/*
 * Builds and inspects logbook files for tests outside the data module. Logbooks start as copies of
 * the built template. They are changed with raw SQL through Exec, read back with ScalarText and
 * ScalarInt, and compared as text with Dump. CopyTemplate underlies both OpenTemplateCopy and
 * MakeVersion14. Exec, Scalar and Dump each open and close their own SQLite connection per call,
 * so no connection stays open between steps of a test.
 */
#include "testlogbook.h"

#include "core/dates.h"
#include "core/juliandate.h"
#include "data/datamodule.h"
#include "data/extensions.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTest>

namespace TestLogbook {

QString ScriptsDir()
{
    return QStringLiteral(TAVELRIX_BINARY_DIR "/Scripts/");
}

QString TemplatePath()
{
    return ScriptsDir() + QStringLiteral("DataBaseScript.db");
}

QString CopyTemplate(const QString &dir, const QString &name)
{
    const QString path = dir + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite an existing file, so any copy left from an earlier run is
    // removed first.
    QFile::remove(path);
    if (!QFile::copy(TemplatePath(), path))
        qFatal("cannot copy the template logbook to %s", qPrintable(path));
    // QFile::copy carries over the template's permissions; owner read and write makes the copy
    // writable whatever the template's mode is.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

QString OpenTemplateCopy(TDataModule1 &dm, const QString &dir, const QString &name, bool extensions)
{
    const QString path = CopyTemplate(dir, name);
    // The extension tables are only added once the open succeeded, and a failure of either step
    // gives an empty path.
    if (!dm.OpenDatabaseFile(path) || (extensions && !EnsureExtensions(dm)))
        return QString();
    return path;
}

QString MakeVersion14(const QString &dir, const QString &name)
{
    const QString path = CopyTemplate(dir, name);
    // sqlite3_exec runs the five statements in turn, leaving the copy in the previous layout with
    // version 1.4 in T_SYSTEM.
    Exec(path, QStringLiteral("ALTER TABLE T_SESSIONS DROP COLUMN F_vitesse_moyenne;"
                              "ALTER TABLE T_SESSIONS DROP COLUMN F_vitesse_sd;"
                              "ALTER TABLE T_SESSIONS DROP COLUMN F_vitesse_es;"
                              "ALTER TABLE T_SESSIONS DROP COLUMN F_energie_moyenne;"
                              "UPDATE T_SYSTEM SET F_versiondatabase = '1.4';"));
    return path;
}

void Exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Opening without SQLITE_OPEN_CREATE makes a missing file fail here instead of turning into an
    // empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    char *err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // SQLite may report failure without a message; '?' is printed then.
        const QString message = QString::fromUtf8(err ? err : "?");
        sqlite3_free(err);
        sqlite3_close(db);
        qFatal("SQL failed: %s\n%s", qPrintable(message), qPrintable(sql));
    }
    sqlite3_close(db);
}

namespace {
// Runs one query on a read-only connection and hands only its first row to read. With no row, read
// is never called and the caller keeps its default, empty text or 0.
template <class F> void Scalar(const QString &path, const QString &sql, F read)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("SQL failed: %s", sqlite3_errmsg(db));
    if (sqlite3_step(stmt) == SQLITE_ROW)
        read(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
} // namespace

QString ScalarText(const QString &path, const QString &sql)
{
    QString out;
    Scalar(path, sql, [&](sqlite3_stmt *s) {
        // A NULL value leaves out empty, so NULL and an empty string read alike.
        if (sqlite3_column_type(s, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    });
    return out;
}

qint64 ScalarInt(const QString &path, const QString &sql)
{
    qint64 out = 0;
    // sqlite3_column_int64 turns a NULL into 0 and converts text by SQLite's rules.
    Scalar(path, sql, [&](sqlite3_stmt *s) { out = sqlite3_column_int64(s, 0); });
    return out;
}

// Lists every schema object in name order as its name and SQL on two lines. After each table come
// its rows in rowid order, columns joined by '|'. A file that cannot be opened gives an empty
// string.
QString Dump(const QString &path, bool withExtensions)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may return a handle even when it fails, and that handle still has to be
        // closed.
        sqlite3_close(db);
        return QString();
    }
    QStringList out;
    auto rows = [&](const QByteArray &sql) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("SQL failed: %s", sqlite3_errmsg(db));
        QList<QStringList> result;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            result << row;
        }
        sqlite3_finalize(stmt);
        return result;
    };
    // tbl_name is the table an index or trigger belongs to, so objects attached to X_ tables are
    // skipped along with them.
    for (const QStringList &table : rows("SELECT name, sql, tbl_name FROM sqlite_master ORDER BY name")) {
        // Our tables, their triggers on the logbook's tables, and SQLite's indexes of their keys.
        const bool ours = table[0].startsWith(QLatin1String("X_"), Qt::CaseInsensitive) ||
                          table[2].startsWith(QLatin1String("X_"), Qt::CaseInsensitive);
        if (!withExtensions && ours)
            continue;
        out << table.mid(0, 2).join(QLatin1Char('\n'));
        // Only tables have rows to list; indexes, triggers and views contribute their name and SQL
        // alone.
        if (table[1].startsWith(QLatin1String("CREATE TABLE")))
            for (const QStringList &row : rows("SELECT * FROM \"" + table[0].toUtf8() + "\" ORDER BY rowid"))
                out << row.join(QLatin1Char('|'));
    }
    sqlite3_close(db);
    return out.join(QLatin1Char('\n'));
}

QStringList Entries(const QString &folder)
{
    // Sorting by name keeps the list independent of the order the file system returns.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString Jd(const QDate &date)
{
    // Formatted with exactly one decimal, e.g. a whole day number with ",0" replaced by ".0" as
    // 'f' formatting always uses a dot.
    return QString::number(JulianDate::FromDate(date), 'f', 1);
}

void PinFrenchLocale()
{
    // ProgramLocale derives the locale from the system one; QLocale objects built afterwards
    // without arguments use it.
    QLocale::setDefault(ProgramLocale(QLocale::system()));
}

} // namespace TestLogbook
