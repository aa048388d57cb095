#pragma once

#include <QComboBox>
#include <QStringList>

// The texts of a list's entries, in order, as a user reads them.
inline QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}
