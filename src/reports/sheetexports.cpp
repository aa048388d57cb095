/*
 * Connects each export command to its PDF builder. A PdfExportDialog is prepared with a caption,
 * the starting folder and a suggested name. RunExport receives it together with a lambda that
 * writes the PDF to the chosen path, and each function returns RunExport's result.
 */
#include "reports/sheetexports.h"

#include "reports/exportflow.h"
#include "reports/pdfsheets.h"

// The weapon's list text is the suggested name; photoFolder goes on to PdfArme for the photo
// lookup.
bool ExportArmePdf(qint32 key, const QString &listText, const QString &folder, const QString &photoFolder)
{
    return RunExport(
        PdfExportDialog(QStringLiteral("Enregistrer les infos de l'arme sélectionnée au format PDF"), folder, listText),
        [&](const QString &path) { return PdfArme(key, path, photoFolder); });
}

bool ExportStatistiquesPdf(const QString &caption, const QString &period, const TStringGrid *gridStats,
                           const QString &folder)
{
    // The suggested name joins title and subtitle with "-": "Statistiques des sessions
    // <caption>-Période <period>".
    const QString title = QStringLiteral("Statistiques des sessions ") + caption;
    const QString subtitle = QStringLiteral("Période ") + period;
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer les statistiques au format PDF"), folder,
                                     title + QStringLiteral("-") + subtitle),
                     [&](const QString &path) { return PdfStatistiques(title, subtitle, path, gridStats); });
}

// This and the next three record exports capture only the key, by value, and use the label as the
// suggested name.
bool ExportMunitionPdf(qint32 key, const QString &label, const QString &folder)
{
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer la munition au format PDF"), folder, label),
                     [key](const QString &path) { return PdfMunition(key, path); });
}

bool ExportOptiquePdf(qint32 key, const QString &label, const QString &folder)
{
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer l'optique au format PDF"), folder, label),
                     [key](const QString &path) { return PdfOptique(key, path); });
}

bool ExportStandPdf(qint32 key, const QString &label, const QString &folder)
{
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer le stand au format PDF"), folder, label),
                     [key](const QString &path) { return PdfStand(key, path); });
}

bool ExportEpreuvePdf(qint32 key, const QString &label, const QString &folder)
{
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer l'épreuve de tir au format PDF"), folder, label),
                     [key](const QString &path) { return PdfEpreuve(key, path); });
}

// A note is a text sheet with no pictures.
bool ExportNotePdf(const QString &title, const QString &text, const QString &folder)
{
    return RunExport(PdfExportDialog(QStringLiteral("Enregistrer la note au format PDF"), folder, title),
                     [&](const QString &path) { return PdfTexte(title, text, path); });
}

bool ExportInfosPdf(const QString &title, const QString &text, const QString &folder,
                    const std::vector<TPdfPicture> &pictures)
{
    TExportDialog dialog = PdfExportDialog(QStringLiteral("Enregistrer les infos en PDF sous..."), folder, title);
    // Only this export changes the overwrite question, to WithPath; the others keep what
    // PdfExportDialog sets.
    dialog.Question = TOverwriteQuestion::WithPath;
    return RunExport(dialog, [&](const QString &path) { return PdfTexte(title, text, path, pictures); });
}
