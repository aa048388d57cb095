/*
 * Builds and runs the save-to-file exports: dialog settings for PDF, text and PNG files, the file
 * choice with its overwrite question, the write, and an optional opening of the written file.
 * RunExport is the one path every export takes. ChooseExportFile gives a path or an empty text,
 * the caller's write callback saves and shows its own error, and only a successful write leads to
 * OpenOrSay. ExportWidgetPng and RunCsvExport each wrap a callback around RunExport; RunCsvExport
 * neutralises every line before the dialog opens and never opens the file afterwards.
 */
#include "reports/exportflow.h"

#include "core/csvcells.h"
#include "core/textfile.h"

#include "core/prompts.h"
#include "core/textutil.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

QString OverwriteQuestionText(TOverwriteQuestion question, const QString &path)
{
    switch (question) {
    case TOverwriteQuestion::Pdf:
        return QStringLiteral("Le fichier PDF existe déjà !\r\nRemplacer le fichier existant ?");
    case TOverwriteQuestion::Plain:
        return QStringLiteral("Le fichier existe déjà !\r\nRemplacer le fichier existant ?");
    case TOverwriteQuestion::WithPath:
        return QStringLiteral("Le fichier ") + path +
               QStringLiteral(" existe déjà !\r\nRemplacer le fichier existant ?");
    case TOverwriteQuestion::Chart:
        return QStringLiteral("Un graphique avec le même nom existe déjà !\r\nRemplacer le graphique existant ?");
    }
    // Reached only with a value none of the four cases names, such as a cast integer; the question
    // is then empty.
    return QString();
}

TExportDialog PdfExportDialog(const QString &title, const QString &folder, const QString &proposedName)
{
    // OpenFailureText stays empty and OpenFailureBox stays Warning, so a failed opening falls back
    // to OpenFailureMessage(path) in a warning box.
    return {.Title = title,
            .Filter = QStringLiteral("Fichiers pdf(*.pdf),|*.pdf"),
            .DefaultExt = QStringLiteral("pdf"),
            .InitialDir = folder,
            .ProposedName = proposedName,
            .CleanName = true,
            .Question = TOverwriteQuestion::Pdf};
}

TExportDialog TextExportDialog(const QString &title, const QString &folder, const QString &proposedName)
{
    return {.Title = title,
            .Filter = QStringLiteral("Fichiers txt(*.txt),|*.txt"),
            .DefaultExt = QStringLiteral("txt"),
            .InitialDir = folder,
            .ProposedName = proposedName,
            .CleanName = true,
            .Question = TOverwriteQuestion::WithPath};
}

TExportDialog PngExportDialog(const QString &title, const QString &folder, const QString &proposedName)
{
    return {.Title = title,
            .Filter = QStringLiteral("Image PNG (*.png)|*.png"),
            .DefaultExt = QStringLiteral("png"),
            .InitialDir = folder,
            .ProposedName = proposedName,
            .CleanName = true,
            .Question = TOverwriteQuestion::Chart};
}

bool ExportWidgetPng(const TExportDialog &dialog, QWidget *view)
{
    return RunExport(dialog, [view](const QString &path) {
        // Through a temporary file like every export: never written through a link, private when new.
        QByteArray png;
        QBuffer buffer(&png);
        // The steps run in order and stop at the first failure: open the buffer, grab the widget
        // as currently drawn and encode it, then write the bytes. Any failing step reaches the
        // same error box, which names the path even when the grab or encoding failed.
        if (buffer.open(QIODevice::WriteOnly) && view->grab().save(&buffer, "PNG") && SaveFileBytes(path, png))
            return true;
        Prompts().Error(QStringLiteral("Impossible d'enregistrer le graphique dans le fichier \"%1\".").arg(path));
        return false;
    });
}

QString OpenFailureMessage(const QString &path)
{
    return QStringLiteral("Le fichier a été enregistré mais n'a pas pu être ouvert : ") + path;
}

QString ChooseExportFile(const TExportDialog &dialog)
{
    TFileDialogRequest request;
    request.Title = dialog.Title;
    request.Filter = dialog.Filter;
    request.DefaultExt = dialog.DefaultExt;
    request.InitialDir = dialog.InitialDir;
    // With CleanName the proposed name passes through SafeFileName with the extension; otherwise
    // the dialog shows it as given.
    request.FileName = dialog.CleanName ? SafeFileName(dialog.ProposedName, dialog.DefaultExt) : dialog.ProposedName;
    QString path = Prompts().SaveFileName(request);
    if (path.isEmpty())
        return QString();
    // Example: DefaultExt "pdf" and a chosen "Mod. 1907" give "Mod. 1907.pdf", while "carte.PDF"
    // is kept because the test ignores case. An empty DefaultExt adds nothing.
    const QString extension = QLatin1Char('.') + dialog.DefaultExt;
    if (!dialog.DefaultExt.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    // The existence check uses the final path, after the extension was added, so an existing
    // "x.pdf" is caught when the user typed "x". Cancelling here returns the same empty text as
    // cancelling the dialog.
    if (QFileInfo::exists(path) && !Prompts().ConfirmYesCancel(OverwriteQuestionText(dialog.Question, path)))
        return QString();
    return path;
}

bool RunExport(const TExportDialog &dialog, const std::function<bool(const QString &path)> &write, bool openAfter)
{
    const QString path = ChooseExportFile(dialog);
    if (path.isEmpty())
        return false;
    // No message here: the callback has already shown its own error.
    if (!write(path))
        return false;
    // The opener may say only later that no application took the file: the message comes then.
    if (openAfter && QFileInfo(path).isFile())
        OpenOrSay(path, dialog.OpenFailureBox,
                  dialog.OpenFailureText.isEmpty() ? OpenFailureMessage(path) : dialog.OpenFailureText);
    // True as soon as the file is written, even when opening it later fails.
    return true;
}

bool WriteTextExport(const QString &path, const QStringList &lines, TMessageKind failureBox, const QString &failureText,
                     bool byteOrderMark)
{
    if (SaveTextLines(path, lines, byteOrderMark))
        return true;
    // The caller chooses both the kind of box and the text, so each export can word its own
    // failure.
    ShowMessage(Prompts(), failureBox, failureText);
    return false;
}

bool RunCsvExport(const TExportDialog &dialog, const QStringList &lines)
{
    // Cells a spreadsheet would run as formulas are written as text (core/csvcells.h).
    QStringList safe;
    // Each line is neutralised with ';' as the field separator before the dialog opens, so the
    // written file holds only the neutralised copies.
    safe.reserve(lines.size());
    for (const QString &line : lines)
        safe << NeutralisedCsvLine(line, QLatin1Char(';'));
    // The lambda holds `safe` by reference, which stays valid because RunExport calls it before
    // returning. The last argument true asks for a byte-order mark, and openAfter false leaves the
    // CSV unopened.
    return RunExport(
        dialog,
        [&safe](const QString &path) {
            return WriteTextExport(
                path, safe, TMessageKind::Error,
                QStringLiteral(
                    "Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne soit pas déjà ouvert !"),
                true);
        },
        false);
}
