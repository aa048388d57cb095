/*
 * Replaces the program's prompts with a recorder for tests. The constructor installs the object
 * and the destructor puts back the one it replaced. Every prompt appends a TShown entry to Shown.
 * Each question then takes the next planned answer from the front of m_answers. When the queue is
 * empty, a question counts one more unanswered and gives the negative result: false, empty text or
 * no value.
 */
#include "scriptedprompts.h"

// SetPrompts hands back the prompts it replaces, kept so the destructor can restore them. Nested
// fakes must therefore be destroyed in reverse order of creation.
TScriptedPrompts::TScriptedPrompts() : m_previous(SetPrompts(this))
{
}

TScriptedPrompts::~TScriptedPrompts()
{
    SetPrompts(m_previous);
}

QStringList TScriptedPrompts::Texts() const
{
    QStringList out;
    for (const auto &s : Shown)
        out << s.text;
    return out;
}

QStringList TScriptedPrompts::Texts(Kind kind) const
{
    QStringList out;
    for (const auto &s : Shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

// A planned file path counts as yes and an AnswerCancel (empty text) as no, so either kind of
// answer can serve a confirmation.
bool TScriptedPrompts::NextBool()
{
    if (m_answers.empty()) {
        ++m_unanswered;
        return false;
    }
    const auto a = m_answers.front();
    m_answers.pop_front();
    if (const bool *b = std::get_if<bool>(&a))
        return *b;
    return !std::get<QString>(a).isEmpty();
}

// A yes or no planned for a text question yields empty text, the same as a cancel.
QString TScriptedPrompts::NextText()
{
    if (m_answers.empty()) {
        ++m_unanswered;
        return {};
    }
    const auto a = m_answers.front();
    m_answers.pop_front();
    if (const QString *s = std::get_if<QString>(&a))
        return *s;
    return {};
}

void TScriptedPrompts::Information(const QString &text, const QString &title)
{
    Shown.push_back({Kind::Information, text, title, {}});
}

void TScriptedPrompts::Warning(const QString &text, const QString &title)
{
    Shown.push_back({Kind::Warning, text, title, {}});
}

void TScriptedPrompts::Error(const QString &text, const QString &title)
{
    Shown.push_back({Kind::Error, text, title, {}});
}

bool TScriptedPrompts::ConfirmYesCancel(const QString &text, const QString &title)
{
    Shown.push_back({Kind::ConfirmYesCancel, text, title, {}});
    return NextBool();
}

bool TScriptedPrompts::ConfirmOkCancel(const QString &text, const QString &title)
{
    Shown.push_back({Kind::ConfirmOkCancel, text, title, {}});
    return NextBool();
}

QString TScriptedPrompts::OpenFileName(const TFileDialogRequest &request)
{
    // A file dialog has no message, so its title fills both text and title.
    Shown.push_back({Kind::OpenFile, request.Title, request.Title, request});
    return NextText();
}

QString TScriptedPrompts::SaveFileName(const TFileDialogRequest &request)
{
    Shown.push_back({Kind::SaveFile, request.Title, request.Title, request});
    return NextText();
}

QString TScriptedPrompts::FolderName(const QString &title, const QString &initialDir)
{
    // The folder dialog is recorded as a file request carrying the title and initialDir, so tests
    // read it as they read file dialogs.
    Shown.push_back({Kind::Folder, title, title, {title, {}, {}, initialDir, {}}});
    return NextText();
}

// Text answers are returned as given, so AnswerCancel yields an empty string, not nullopt.
// AnswerYes keeps the proposed value, and AnswerNo gives no value.
std::optional<QString> TScriptedPrompts::InputText(const QString &title, const QString &label, const QString &value)
{
    Shown.push_back({Kind::Input, label, title, {}});
    if (m_answers.empty()) {
        ++m_unanswered;
        return std::nullopt;
    }
    const auto a = m_answers.front();
    m_answers.pop_front();
    if (const QString *s = std::get_if<QString>(&a))
        return *s;
    if (std::get<bool>(a))
        return value;
    return std::nullopt;
}

// Nothing is started: the path is recorded, and OpenAppSucceeds decides what the caller sees.
bool TScriptedPrompts::OpenWithDefaultApp(const QString &path)
{
    Shown.push_back({Kind::OpenApp, path, {}, {}});
    Opened << path;
    return OpenAppSucceeds;
}
