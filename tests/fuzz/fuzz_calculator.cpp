// The calculator's key processor: any sequence of keys, as the buttons and the keyboard send them.
#include "fuzzinput.h"
#include "tools/calcprocessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput::SilencePrompts();
    static const int keys[] = {TCalcProcessor::KeyBack,     TCalcProcessor::KeyEnter,  TCalcProcessor::KeyEscape,
                               TCalcProcessor::KeyMultiply, TCalcProcessor::KeyAdd,    TCalcProcessor::KeySubtract,
                               TCalcProcessor::KeyDecimal,  TCalcProcessor::KeyDivide, TCalcProcessor::KeyPercent};
    TCalcProcessor calc(size > 0 && data[0] % 2 ? QLatin1Char('.') : QLatin1Char(','));
    for (size_t i = 1; i < size; ++i) {
        const uint8_t b = data[i];
        // Mostly digits and the calculator's keys, sometimes any code (unknown ones are ignored).
        if (b < 160)
            calc.Key(TCalcProcessor::Key0 + b % 10);
        else if (b < 250)
            calc.Key(keys[b % std::size(keys)]);
        else
            calc.Key(int(b) * 3 - 700);
        // The current line may be one the next key creates, never one before the tape.
        if (calc.Current() < 0)
            FuzzInput::Fail("the current line is before the tape");
    }
    return 0;
}
