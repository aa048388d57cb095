// Record names made into file names: whatever the name, the result stays one plain name in its folder.
#include "core/textutil.h"
#include "fuzzinput.h"

namespace {
void CheckName(const QString &name, int maxBytes, bool fromText)
{
    if (name.toUtf8().size() > maxBytes)
        FuzzInput::Fail("a file name is longer than allowed");
    if (!fromText)
        return;
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.startsWith(QLatin1Char('.')))
        FuzzInput::Fail("a file name is empty, a folder name or hidden");
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            FuzzInput::Fail("a file name holds a separator or a control character");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses UTF-8 text, or raw UTF-16 code units (lone surrogates included).
    const QString text = data[0] % 2 ? FuzzInput::Text(data + 1, size - 1)
                                     : QString(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
    const bool some = !text.isEmpty();
    CheckName(SafeFileName(text), kMaxFileNameBytes, some);
    CheckName(SafeFileName(text, QStringLiteral("pdf")), kMaxFileNameBytes - 4, some);
    const int max = 4 + data[0] % 64; // room for any one character
    CheckName(SafeFileNameWithin(text, max), max, some);
    const QString cut = CutToUtf8Bytes(text, max);
    if (cut.toUtf8().size() > max || !text.startsWith(cut))
        FuzzInput::Fail("a cut text is not a start of the text within the size");
    return 0;
}
