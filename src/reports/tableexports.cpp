/*
 * Builds the PDF exports of the sessions table and the ballistics grid. Each one prepares an
 * export dialog from its window title, the report folder and a proposed file name. It then hands
 * RunExport a lambda that writes the table to the chosen path.
 */
#include "reports/tableexports.h"

#include "reports/exportflow.h"
#include "reports/pdftables.h"

bool ExportSessionsPdf(const TStringGrid *grid, const QString &caption, const QString &period, const QString &folder)
{
    const QString title = QStringLiteral("Historique des sessions : ") + caption + QStringLiteral(" - ") + period;
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer les sessions au format PDF"), folder,
                                     caption + QStringLiteral("_") + period),
                     [&](const QString &path) { return PdfSessions(grid, path, title); });
}

bool ExportBalistiquePdf(const TStringGrid *grid, const TInfosBalistique &infos, const QString &folder)
{
    TExportDialog dialog = PdfExportDialog(QStringLiteral("Enregistrer la grille au format PDF"), folder,
                                           QStringLiteral("Table Balistique"));
    // Both settings are changed on the returned dialog before RunExport receives it. The sessions
    // export keeps the dialog exactly as PdfExportDialog builds it.
    dialog.CleanName = false;
    dialog.Question = TOverwriteQuestion::Plain;
    return RunExport(dialog, [&](const QString &path) { return PdfBalistique(grid, path, infos); });
}
