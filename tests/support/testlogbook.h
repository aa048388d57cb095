#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

class TDataModule1;

// Test fixtures: logbooks copied from the built template, written with plain SQLite.
namespace TestLogbook {

QString TemplatePath(); // Scripts/DataBaseScript.db of the build
QString ScriptsDir();

// Copies the template into `dir` under `name` and returns the path.
QString CopyTemplate(const QString &dir, const QString &name = QStringLiteral("Carnet.db"));
// A copy of the template named `name` in `dir`, opened in `dm`, with the extension tables unless
// told otherwise; the path, or empty when opening or adding the tables failed.
QString OpenTemplateCopy(TDataModule1 &dm, const QString &dir, const QString &name, bool extensions = true);
// A logbook of the previous layout (no chronograph columns, version "1.4").
QString MakeVersion14(const QString &dir, const QString &name = QStringLiteral("Ancien.db"));

// Runs SQL on a file outside the data module; fails the test on error.
void Exec(const QString &path, const QString &sql);
QString ScalarText(const QString &path, const QString &sql);
qint64 ScalarInt(const QString &path, const QString &sql);

// The schema and every row of every table, as text: equal for two files holding the same
// logbook, whatever their headers and free pages; without `withExtensions`, the logbook's own
// tables only (not our X_ tables, which the program adds at open).
QString Dump(const QString &path, bool withExtensions = true);

// Everything in a folder, hidden files too (a copy must leave nothing of its own behind).
QStringList Entries(const QString &folder);

// Julian day literal of a date, for SQL written by tests.
QString Jd(const QDate &date);

// Pins the French locale (no group separator) as the default, as the program's users have it.
void PinFrenchLocale();

} // namespace TestLogbook
