// Exports of the main window: weapon sheet, statistics (text and PDF), sessions (PDF and CSV).
#include "app/mainform.h"
#include "core/prompts.h"
#include "core/textfile.h"
#include "core/textutil.h"
#include "data/rowids.h"
#include "reports/exportflow.h"
#include "reports/sheetexports.h"
#include "reports/tableexports.h"
#include "widgets/stringgrid.h"

#include <QComboBox>
#include <QLabel>

void TMainForm::ActionExportArmePDFExecute()
{
    if (!DatabaseOpen)
        return;
    // No current weapon row means nothing is exported and nothing is said.
    const TIdARM *arme = SelectedWeapon();
    if (!arme)
        return;
    // The key comes from the selected weapon, while the name printed is the text of column 0 of
    // the current weapon row.
    ExportArmePdf(arme->Idx, GridArmes->Cells(0, GridArmes->Row()), m_settings.Rapports_Armes, m_settings.Photos_Armes);
}

void TMainForm::ActionExportSessionsPDFExecute()
{
    if (!DatabaseOpen)
        return;
    // There is no selection check: the whole session grid is exported as it is shown.
    ExportSessionsPdf(GridSessions, LabelTitleSession->text(), PeriodText(), m_settings.Rapports_Sessions);
}

void TMainForm::ActionExportStatsPdfExecute()
{
    // This export has no DatabaseOpen check and writes whatever the statistics grid holds.
    ExportStatistiquesPdf(LabelTitleSession->text(), PeriodText(), GridStats, m_settings.Rapports_Statistiques);
}

void TMainForm::ActionExportStatsTexteExecute()
{
    const QString caption = LabelTitleSession->text();
    TExportDialog dialog =
        TextExportDialog(QStringLiteral("Enregistrer les statistiques sous..."), m_settings.Rapports_Statistiques,
                         QStringLiteral("Statistiques ") + caption + QStringLiteral("-") + PeriodText());
    QStringList lines;
    lines << QStringLiteral("Statistiques des sessions ") + caption << QStringLiteral("Période ") + PeriodText()
          << QString(60, QLatin1Char('-')) << QString();
    // The statistics grid holds two label/value pairs side by side, columns 0–1 and 2–3, over six
    // rows. Each pair becomes its own block of lines, with 34 as AddTextLine's width.
    for (int r = 0; r < 6; ++r)
        AddTextLine(lines, GridStats->Cells(0, r), GridStats->Cells(1, r), 34);
    lines << QString();
    for (int r = 0; r < 6; ++r)
        AddTextLine(lines, GridStats->Cells(2, r), GridStats->Cells(3, r), 34);
    lines << QString();
    RunExport(dialog, [&lines](const QString &path) { return WriteTextExport(path, lines, TMessageKind::Error); });
}

// Semicolons become spaces so they cannot split a field. Runs of spaces shrink to one, and the
// ends are trimmed. A field holding a double quote is wrapped in quotes, with each inner quote
// doubled. Example: the cells a;b and say "hi" give a b;"say ""hi""".
QString TMainForm::CsvLine(const QStringList &cells)
{
    QStringList fields;
    for (QString text : cells) {
        text.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A single pass would leave a run of three spaces as two, so the loop repeats until no
        // pair is left.
        while (text.contains(QLatin1String("  ")))
            text.replace(QLatin1String("  "), QLatin1String(" "));
        text = text.trimmed();
        if (text.contains(QLatin1Char('"')))
            text =
                QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        fields << text;
    }
    return fields.join(QLatin1Char(';'));
}

void TMainForm::ActionExportSessionsCSVExecute()
{
    TExportDialog dialog =
        TextExportDialog(QStringLiteral("Enregistrer les sessions au format CSV"), m_settings.Rapports_Sessions,
                         LabelTitleSession->text() + QStringLiteral("_") + PeriodText());
    dialog.Filter = QStringLiteral("Fichiers csv(*.csv),|*.csv");
    dialog.DefaultExt = QStringLiteral("csv");
    QStringList lines;
    // The loop starts at row 0, the row that CondS never counts as a selection, so that row
    // becomes the CSV's first line. Only the first six columns are written.
    for (int row = 0; row < GridSessions->RowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << GridSessions->Cells(c, row);
        lines << CsvLine(cells);
    }
    RunCsvExport(dialog, lines);
}
