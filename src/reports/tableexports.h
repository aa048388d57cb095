#pragma once

#include <QString>

class TStringGrid;
struct TInfosBalistique;

// The PDF export commands of the two tables, after their caller checked its precondition:
// save dialog, overwrite question, the table, then the written file opened with the default
// application. True when a file was written.

// Main window (needs an open logbook). caption: PanelTitleSession's caption; period:
// ComboBoxAffiche's text. Proposes caption + "_" + period, cleaned.
bool ExportSessionsPdf(const TStringGrid *grid, const QString &caption, const QString &period, const QString &folder);

// Ballistics window. Proposes "Table Balistique" as it is; asks the plain overwrite question.
bool ExportBalistiquePdf(const TStringGrid *grid, const TInfosBalistique &infos, const QString &folder);
