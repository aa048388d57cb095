#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <optional>

// Everything that asks the user or the system goes through this interface, so that windows can be
// driven by tests without any dialog on screen. Production uses TQtPrompts; tests install a
// scripted fake.

struct TFileDialogRequest {
    QString Title;
    QString Filter;     // "Fichiers db(*.db),|*.db" style: description|pattern pairs
    QString DefaultExt; // without the dot
    QString InitialDir;
    QString FileName; // proposed name
};

class IPrompts
{
public:
    virtual ~IPrompts() = default;

    virtual void Information(const QString &text, const QString &title = {}) = 0;
    virtual void Warning(const QString &text, const QString &title = {}) = 0;
    virtual void Error(const QString &text, const QString &title = {}) = 0;
    // True for Yes, false for Cancel or a closed box.
    virtual bool ConfirmYesCancel(const QString &text, const QString &title = {}) = 0;
    // True for OK, false for Cancel or a closed box.
    virtual bool ConfirmOkCancel(const QString &text, const QString &title = {}) = 0;
    // The chosen path, or an empty text when cancelled.
    virtual QString OpenFileName(const TFileDialogRequest &request) = 0;
    virtual QString SaveFileName(const TFileDialogRequest &request) = 0;
    virtual QString FolderName(const QString &title, const QString &initialDir) = 0;
    // The typed text, or nothing when cancelled.
    virtual std::optional<QString> InputText(const QString &title, const QString &label, const QString &value) = 0;
    // Starts opening a file or folder with the default application; false when nothing could be
    // started. Whether an application then took it is not known here: see the next one.
    virtual bool OpenWithDefaultApp(const QString &path) = 0;
    // The opening the commands use: `failed` runs when the path could not be opened, at once when
    // nothing could be started, or later, from the event loop, when the opener reports that no
    // application took it. Production watches the opener without holding the interface; this
    // default, for fakes that answer at once, asks OpenWithDefaultApp.
    virtual void OpenWithDefaultAppChecked(const QString &path, const std::function<void()> &failed)
    {
        if (!OpenWithDefaultApp(path))
            failed();
    }
};

enum class TMessageKind { Information, Warning, Error };

// One message box of the given kind.
inline void ShowMessage(IPrompts &prompts, TMessageKind kind, const QString &text)
{
    switch (kind) {
    case TMessageKind::Information:
        prompts.Information(text);
        break;
    case TMessageKind::Warning:
        prompts.Warning(text);
        break;
    case TMessageKind::Error:
        prompts.Error(text);
        break;
    }
}

// The prompts in force: those a test installed, else the standard ones (the Qt dialogs, which
// SetupApplication installs), else messages on standard error and every question cancelled.
IPrompts &Prompts();
// Installs prompts (not owned); nullptr goes back to the standard ones. Returns the prompts
// installed before (nullptr for the standard ones), so a caller can put them back.
IPrompts *SetPrompts(IPrompts *prompts);
// The prompts SetPrompts(nullptr) goes back to (not owned). They live on a floor above this one.
void SetStandardPrompts(IPrompts *prompts);

// Opens `path` with the default application; when that fails, now or once the opener has said
// so, `message` shows in a box of the given kind.
inline void OpenOrSay(const QString &path, TMessageKind kind, const QString &message)
{
    Prompts().OpenWithDefaultAppChecked(path, [kind, message] { ShowMessage(Prompts(), kind, message); });
}

// Title of every message box of the program.
QString AppTitle();

// Runs a command's handler. Qt carries no exception through its event loop, so an error that
// escapes the handler (a refusal of the solver, a missing font) is shown in the error box here.
template <class F> void GuardHandler(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        Prompts().Error(QString::fromUtf8(e.what()));
    }
}
