#pragma once

#include "core/prompts.h"

#include <QStringList>

class TQtPrompts : public IPrompts
{
public:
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

    // "Fichiers db(*.db),|*.db|Tous|*.*" becomes Qt's name filters.
    static QStringList QtFilters(const QString &filter);
};
