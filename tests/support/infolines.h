#pragma once

#include "core/textutil.h"

#include <QPlainTextEdit>

// One "label   value" line (InfoLine) at the end of a memo. The program builds its information
// texts as lists of lines (AddTextLine); only the tests write them into a memo one by one.
inline void AddInfoLine(QPlainTextEdit *memo, const QString &label, const QString &value, int width)
{
    if (memo)
        memo->appendPlainText(InfoLine(label, value, width));
}
