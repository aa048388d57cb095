#pragma once

#include "core/prompts.h"

#include <QStringList>

#include <deque>
#include <variant>
#include <vector>

// Prompts for tests: answers planned in order, every message recorded.
class TScriptedPrompts : public IPrompts
{
public:
    enum class Kind {
        Information,
        Warning,
        Error,
        ConfirmYesCancel,
        ConfirmOkCancel,
        OpenFile,
        SaveFile,
        Folder,
        Input,
        OpenApp
    };
    struct TShown {
        Kind kind;
        QString text; // message, or dialog title
        QString title;
        TFileDialogRequest request; // for file dialogs
    };

    TScriptedPrompts(); // installs itself
    ~TScriptedPrompts() override;

    // Planned answers, used in order by the questions (confirmations, dialogs, input).
    void AnswerYes() { m_answers.emplace_back(true); }
    void AnswerNo() { m_answers.emplace_back(false); }
    void AnswerFile(const QString &path) { m_answers.emplace_back(path); }
    void AnswerCancel() { m_answers.emplace_back(QString()); }
    bool AllAnswersUsed() const { return m_answers.empty(); }
    int Unanswered() const { return m_unanswered; }

    std::vector<TShown> Shown;
    QStringList Opened;          // paths given to OpenWithDefaultApp
    bool OpenAppSucceeds = true; // false: a machine where no default application starts
    QStringList Texts() const;
    // Texts of the shown messages of one kind.
    QStringList Texts(Kind kind) const;
    void Clear()
    {
        Shown.clear();
        Opened.clear();
    }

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

private:
    bool NextBool();
    QString NextText();
    std::deque<std::variant<bool, QString>> m_answers;
    int m_unanswered = 0;
    IPrompts *m_previous = nullptr; // put back on destruction, so fakes can nest
};
