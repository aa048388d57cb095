// Numbers and dates as users type them, in the French locale the program runs in.
#include "core/clock.h"
#include "core/dates.h"
#include "core/numformat.h"
#include "fuzzinput.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool once = [] {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        Clock::SetToday(QDate(2026, 12, 16));
        return true;
    }();
    (void)once;
    const QString text = FuzzInput::Text(data, size);
    double number = 0;
    if (TryStrToFloat(text, number) && StrToFloatDef(text, number + 1) != number && number == number)
        FuzzInput::Fail("StrToFloatDef disagrees with TryStrToFloat");
    qint32 whole = 0;
    if (TryStrToInt(text, whole) && StrToIntDef(text, whole ^ 1) != whole)
        FuzzInput::Fail("StrToIntDef disagrees with TryStrToInt");
    QDate date;
    if (TryStrToDate(text, date)) {
        if (!date.isValid())
            FuzzInput::Fail("a date read is not a valid date");
        QDate again;
        // Day 0 stands for "no date" and is written empty.
        if (date != DayZero() && (!TryStrToDate(DateToStr(date), again) || again != date))
            FuzzInput::Fail("a date read does not read back from its own text");
    }
    return 0;
}
