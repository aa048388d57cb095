#pragma once

#include <QChar>
#include <QString>

// A spreadsheet runs a cell that starts with "=", "+", "-" or "@" as a formula (a weapon named
// "=HYPERLINK(...)" would be a live link, "=cmd|..." a command), and a leading apostrophe, tab or
// carriage return can hide one. Every CSV the program writes puts an apostrophe before such a
// text cell, which spreadsheets show as plain text; numbers ("-2", "-2,5") stay numbers. The
// import takes that apostrophe off again, so an exported file reads back as it was.

// The cell as written: an apostrophe before a text starting with = + - @ ' tab or CR.
QString NeutralisedCsvCell(const QString &cell);
// The cell as read: one leading apostrophe taken off when one of = + - @ ' tab or CR follows it.
QString RestoredCsvCell(const QString &cell);
// One CSV record (fields separated by `separator`, a field in double quotes when it starts with
// one) with every field neutralised inside its quotes; the rest of the text stays as it was.
QString NeutralisedCsvLine(const QString &line, QChar separator = QLatin1Char(';'));
