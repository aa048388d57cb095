#pragma once

#include "core/prompts.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The question asked when the chosen file already exists.
enum class TOverwriteQuestion {
    Pdf,      // "Le fichier PDF existe déjà !" ...
    Plain,    // "Le fichier existe déjà !" ... (ballistic table)
    WithPath, // "Le fichier " + path + " existe déjà !" ... (text exports, information viewer)
    Chart     // "Un graphique avec le même nom existe déjà !" ... (pictures of charts)
};

struct TExportDialog {
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString InitialDir;
    QString ProposedName;
    bool CleanName = true; // pass ProposedName through SafeFileName
    TOverwriteQuestion Question = TOverwriteQuestion::Pdf;
    // Shown when the written file cannot be opened with the default application; empty gives
    // OpenFailureMessage(path) in a warning box.
    QString OpenFailureText = {};
    TMessageKind OpenFailureBox = TMessageKind::Warning;
};

// The general message for a written file that could not be opened.
QString OpenFailureMessage(const QString &path);

QString OverwriteQuestionText(TOverwriteQuestion question, const QString &path);

// Dialog settings of a PDF export: "Fichiers pdf(*.pdf),|*.pdf", "pdf", the PDF question.
TExportDialog PdfExportDialog(const QString &title, const QString &folder, const QString &proposedName);
// Dialog settings of a text export: "Fichiers txt(*.txt),|*.txt", "txt", the question with the path.
TExportDialog TextExportDialog(const QString &title, const QString &folder, const QString &proposedName);

// Dialog settings of a chart picture: "Image PNG (*.png)|*.png", "png", the chart question.
TExportDialog PngExportDialog(const QString &title, const QString &folder, const QString &proposedName);

// The whole export of a chart as it shows on screen, saved as PNG and then opened with the
// default application; a failed save names the file in an error box. True when saved.
bool ExportWidgetPng(const TExportDialog &dialog, QWidget *view);

// Save dialog, then the overwrite question when the file exists. The export's extension is added
// to a chosen name that does not end with it (in any case): names from records hold dots
// (".22 LR", "Mod. 1907"), which the dialog takes for an extension. The path to write, or an
// empty text when the user cancelled either.
QString ChooseExportFile(const TExportDialog &dialog);

// The whole export: choose the file, write it (`write` returns true when the file was saved and
// shows its own error otherwise), then open it with the default application when `openAfter`.
// A failed write opens nothing, so an older file of that name is never shown as the new one; a
// failed opening is said once (the dialog's OpenFailureText), perhaps after this returns, when
// the opener reports it. True when a file was written.
bool RunExport(const TExportDialog &dialog, const std::function<bool(const QString &path)> &write,
               bool openAfter = true);

// Writes an export's text file (UTF-8, CR LF, see SaveTextLines); a failure shows `failureText`
// in a box of the given kind. True when saved.
bool WriteTextExport(const QString &path, const QStringList &lines, TMessageKind failureBox,
                     const QString &failureText = QStringLiteral("Impossible d'enregistrer le fichier !"),
                     bool byteOrderMark = false);

// A CSV export that is saved and not opened: UTF-8 with byte-order mark, CR LF, fields separated
// by ';' and each neutralised against formulas (NeutralisedCsvLine); a failed save says that the
// file may be open elsewhere. True when a file was written.
bool RunCsvExport(const TExportDialog &dialog, const QStringList &lines);
