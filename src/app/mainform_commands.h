#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class TMainForm;

// Commands that the main window's feature modules add beside those it builds itself.

// A window-wide command named `name` that runs `handler` guarded like every command of the window.
QAction *NewAction(TMainForm &form, const char *name, const QString &caption, const QKeySequence &keys,
                   void (*handler)(TMainForm &));

// A menu item of its own (named for the enabling rule) that runs the shared action.
QAction *NewItem(QMenu *menu, QAction *before, const char *name, QAction *action);
