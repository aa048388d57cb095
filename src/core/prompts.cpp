/*
 * Keeps the process-wide prompts behind Prompts(): prompts installed by SetPrompts win, then those
 * given to SetStandardPrompts, then a built-in fallback that prints to standard error. Neither
 * pointer is owned, so whatever is installed must outlive every call that reaches it.
 */
#include "core/prompts.h"

#include <cstdio>
#include <utility>

namespace {
// Until the program installs its dialogs, a tool without a display (the sample generator) still
// says what went wrong, and every question is answered as if cancelled.
class TStandardErrorPrompts : public IPrompts
{
public:
    void Information(const QString &text, const QString &title) override { Say(text, title); }
    void Warning(const QString &text, const QString &title) override { Say(text, title); }
    void Error(const QString &text, const QString &title) override { Say(text, title); }
    // The comma operator prints first, then answers false, as a cancelled box would.
    bool ConfirmYesCancel(const QString &text, const QString &title) override { return Say(text, title), false; }
    bool ConfirmOkCancel(const QString &text, const QString &title) override { return Say(text, title), false; }
    QString OpenFileName(const TFileDialogRequest &) override { return {}; }
    QString SaveFileName(const TFileDialogRequest &) override { return {}; }
    QString FolderName(const QString &, const QString &) override { return {}; }
    std::optional<QString> InputText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool OpenWithDefaultApp(const QString &) override { return false; }

private:
    static void Say(const QString &text, const QString &title)
    {
        // Prints "title : text" as UTF-8, with AppTitle() standing in for an empty title.
        std::fprintf(stderr, "%s : %s\n", qUtf8Printable(title.isEmpty() ? AppTitle() : title), qUtf8Printable(text));
    }
};

TStandardErrorPrompts g_standardError;
IPrompts *g_standard = nullptr;
IPrompts *g_prompts = nullptr;
} // namespace

IPrompts &Prompts()
{
    if (g_prompts)
        return *g_prompts;
    return g_standard ? *g_standard : static_cast<IPrompts &>(g_standardError);
}

IPrompts *SetPrompts(IPrompts *prompts)
{
    // Hands back the previous pointer, so a test can put it back when it is done.
    return std::exchange(g_prompts, prompts);
}

void SetStandardPrompts(IPrompts *prompts)
{
    g_standard = prompts;
}

QString AppTitle()
{
    return QStringLiteral("Tavelrix");
}
