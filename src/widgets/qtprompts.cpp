/*
 * Implements the prompt interface with Qt dialogs, each parented to the active modal widget or,
 * failing that, the active window. Message boxes fall back to the program title when no title is
 * given. Open and save go through one file-dialog runner that converts pipe-separated filters to
 * Qt name filters. Opening with the default application starts xdg-open as an unparented process
 * and reads its exit status within a time limit, calling a failure callback when the status shows
 * that no application took the path.
 */
#include "widgets/qtprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
QWidget *Owner()
{
    // A modal dialog on top wins, so a prompt raised from a dialog stays above that dialog.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QString TitleOr(const QString &title)
{
    return title.isEmpty() ? AppTitle() : title;
}

// xdg-open exits 0 when an application took the path, 1 on a bad command line, 2 when the file
// does not exist, 3 when a tool it needs is missing, 4 when the action failed. QDesktopServices
// only says whether it could start it, so the status is read here. False when it cannot start.
bool StartOpener(const QString &path, int verdictMs, const std::function<void()> &failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // Owned by nobody: its end frees it, and the program's end does not kill a viewer it runs.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QFileInfo(path).absoluteFilePath()});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Shared by both lambdas and outliving this function. It is set when the wait ends or the
    // process ends, so a late exit status is ignored and `failed` runs at most once.
    auto judged = std::make_shared<bool>(false);
    auto *wait = new QTimer(process);
    wait->setSingleShot(true);
    QObject::connect(wait, &QTimer::timeout, process, [judged] { *judged = true; });
    QObject::connect(process, &QProcess::finished, process,
                     [process, judged, failed](int code, QProcess::ExitStatus status) {
                         // Only a normal exit with code 2, 3 or 4 before the timer fires is
                         // reported; a crash or an exit of 0 or 1 is not.
                         if (!*judged && status == QProcess::NormalExit && code >= 2 && code <= 4 && failed)
                             failed();
                         *judged = true;
                         // deleteLater rather than delete, because the process is still emitting
                         // this signal.
                         process->deleteLater();
                     });
    process->start();
    // A process that never started emits no finished signal, so it is deleted here.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // The window counts from the start: an exit after verdictMs is ignored, and a viewer still
    // running then counts as opened.
    wait->start(verdictMs);
    return true;
}

QString RunFileDialog(const TFileDialogRequest &r, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(Owner(), r.Title, r.InitialDir);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The commands ask about replacing a file themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = TQtPrompts::QtFilters(r.Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!r.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(r.DefaultExt);
    if (!r.FileName.isEmpty())
        dialog.selectFile(r.FileName);
    // Cancel, or no selected file, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

void TQtPrompts::Information(const QString &text, const QString &title)
{
    QMessageBox::information(Owner(), TitleOr(title), text, QMessageBox::Ok);
}

void TQtPrompts::Warning(const QString &text, const QString &title)
{
    QMessageBox::warning(Owner(), TitleOr(title), text, QMessageBox::Ok);
}

void TQtPrompts::Error(const QString &text, const QString &title)
{
    QMessageBox::critical(Owner(), TitleOr(title), text, QMessageBox::Ok);
}

bool TQtPrompts::ConfirmYesCancel(const QString &text, const QString &title)
{
    // Cancel is the default button; Escape or closing the box also gives false.
    return QMessageBox::question(Owner(), TitleOr(title), text, QMessageBox::Yes | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Yes;
}

bool TQtPrompts::ConfirmOkCancel(const QString &text, const QString &title)
{
    return QMessageBox::question(Owner(), TitleOr(title), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

QString TQtPrompts::OpenFileName(const TFileDialogRequest &request)
{
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

QString TQtPrompts::SaveFileName(const TFileDialogRequest &request)
{
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

QString TQtPrompts::FolderName(const QString &title, const QString &initialDir)
{
    return QFileDialog::getExistingDirectory(Owner(), title, initialDir);
}

std::optional<QString> TQtPrompts::InputText(const QString &title, const QString &label, const QString &value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(Owner(), title, label, QLineEdit::Normal, value, &ok);
    // nullopt on cancel, so an accepted empty text can be told apart from a cancel.
    if (!ok)
        return std::nullopt;
    return text;
}

bool TQtPrompts::OpenWithDefaultApp(const QString &path)
{
    // Without a callback, true only means xdg-open was found and started.
    return StartOpener(path, m_openerVerdictMs, {});
}

void TQtPrompts::OpenWithDefaultAppChecked(const QString &path, const std::function<void()> &failed)
{
    // `failed` runs here when xdg-open is missing or does not start, and later from the finished
    // handler for an exit of 2 to 4.
    if (!StartOpener(path, m_openerVerdictMs, failed) && failed)
        failed();
}

QStringList TQtPrompts::QtFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are read in pairs of name and patterns; an odd trailing part is ignored. Example:
    // "Fichiers db(*.db),|*.db|Tous|*.*" gives the name "Fichiers db(*.db)", whose parenthesised
    // patterns equal "*.db", so it is kept as "Fichiers db(*.db)"; then "Tous" becomes "Tous
    // (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        // A trailing comma is dropped so that a name can end with its own parentheses.
        if (name.endsWith(QLatin1Char(',')))
            name.chop(1);
        // Qt takes the patterns from the last parentheses, separated by blanks.
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        // "Images JPEG (*.jpg;*.jpeg)" already names its patterns: written Qt's way, not twice.
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && name.endsWith(QLatin1Char(')')) &&
            name.mid(open + 1, name.size() - open - 2).replace(QLatin1Char(';'), QLatin1Char(' ')) == patterns)
            result << name.left(open + 1) + patterns + QLatin1Char(')');
        else
            result << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return result;
}
