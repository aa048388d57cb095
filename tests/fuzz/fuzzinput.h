#pragma once

#include "core/prompts.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the input as bytes or text, and prompts that say nothing (a
// message box per input would only slow the fuzzer).
namespace FuzzInput {

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString Text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

class TSilentPrompts : public IPrompts
{
public:
    void Information(const QString &, const QString &) override {}
    void Warning(const QString &, const QString &) override {}
    void Error(const QString &, const QString &) override {}
    bool ConfirmYesCancel(const QString &, const QString &) override { return false; }
    bool ConfirmOkCancel(const QString &, const QString &) override { return false; }
    QString OpenFileName(const TFileDialogRequest &) override { return {}; }
    QString SaveFileName(const TFileDialogRequest &) override { return {}; }
    QString FolderName(const QString &, const QString &) override { return {}; }
    std::optional<QString> InputText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool OpenWithDefaultApp(const QString &) override { return false; }
};

inline void SilencePrompts()
{
    static TSilentPrompts silent;
    SetPrompts(&silent);
}

// A finding: the fuzzer and the replay stop on it with the message.
[[noreturn]] inline void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace FuzzInput
