#pragma once

#include "reports/pdfsheets.h"

#include <QString>

class TStringGrid;

// The PDF export commands of the record sheets, after their caller checked its precondition:
// save dialog with the sheet's title, report folder and proposed name, overwrite question,
// the sheet, then the written file opened with the default application.
// True when a file was written.

// Main window. listText: the first cell of the weapon's row in GridArmes.
bool ExportArmePdf(qint32 key, const QString &listText, const QString &folder, const QString &photoFolder = {});
// Main window. caption: PanelTitleSession's caption; period: ComboBoxAffiche's text.
bool ExportStatistiquesPdf(const QString &caption, const QString &period, const TStringGrid *gridStats,
                           const QString &folder);

// Catalogues. label: the name text of the row's identity object.
bool ExportMunitionPdf(qint32 key, const QString &label, const QString &folder);
bool ExportOptiquePdf(qint32 key, const QString &label, const QString &folder);
bool ExportStandPdf(qint32 key, const QString &label, const QString &folder);
bool ExportEpreuvePdf(qint32 key, const QString &label, const QString &folder);

// Notebook: title = the note's title (first cell of its row), text = the note.
bool ExportNotePdf(const QString &title, const QString &text, const QString &folder);
// Information viewer: title = PanelInfos' caption; its overwrite question names the file.
// `pictures`: the session's target pictures, printed from the second page on.
bool ExportInfosPdf(const QString &title, const QString &text, const QString &folder,
                    const std::vector<TPdfPicture> &pictures = {});
