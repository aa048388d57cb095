#pragma once

#include <QApplication>
#include <QLabel>

// The text of the refused-key hint on screen, empty when none shows.
inline QString ShownRefusedKeyHint()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("RefusedKeyHint"))
            if (const auto *label = qobject_cast<const QLabel *>(w))
                return label->text();
    return {};
}

// The hint's window on screen, or nullptr.
inline const QLabel *ShownRefusedKeyHintLabel()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("RefusedKeyHint"))
            return qobject_cast<const QLabel *>(w);
    return nullptr;
}
