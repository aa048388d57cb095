#pragma once

#include "core/prompts.h"

#include <QStringList>

class TQtPrompts : public IPrompts
{
public:
    // `openerVerdictMs`: how long the opener's exit status is awaited (tests shorten it).
    explicit TQtPrompts(int openerVerdictMs = 5000) : m_openerVerdictMs(openerVerdictMs) {}

    void Information(const QString &text, const QString &title) override;
    void Warning(const QString &text, const QString &title) override;
    void Error(const QString &text, const QString &title) override;
    bool ConfirmYesCancel(const QString &text, const QString &title) override;
    bool ConfirmOkCancel(const QString &text, const QString &title) override;
    QString OpenFileName(const TFileDialogRequest &request) override;
    QString SaveFileName(const TFileDialogRequest &request) override;
    QString FolderName(const QString &title, const QString &initialDir) override;
    std::optional<QString> InputText(const QString &title, const QString &label, const QString &value) override;
    bool OpenWithDefaultApp(const QString &path) override;
    // xdg-open (found on PATH), started without waiting for it: an exit status of 2 to 4 within
    // the wait calls `failed` (no application took the path); one still running then counts as
    // opened (some openers keep the viewer in the foreground); no opener calls it at once.
    void OpenWithDefaultAppChecked(const QString &path, const std::function<void()> &failed) override;

    // "Fichiers db(*.db),|*.db|Tous|*.*" becomes Qt's name filters.
    static QStringList QtFilters(const QString &filter);

private:
    int m_openerVerdictMs;
};
