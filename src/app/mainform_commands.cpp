/*
 * Helpers for feature modules to add commands shaped like the chart command. NewAction makes a
 * window-wide action whose trigger runs the handler through RunGuarded. NewItem puts a separate
 * menu item before `before` that forwards its trigger to that action, so the item can be enabled
 * on its own.
 */
#include "app/mainform_commands.h"

#include "app/mainform.h"

#include <QAction>
#include <QMenu>

QAction *NewAction(TMainForm &form, const char *name, const QString &caption, const QKeySequence &keys,
                   void (*handler)(TMainForm &))
{
    auto *action = new QAction(caption, &form);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setStatusTip(caption);
    form.addAction(action);
    QObject::connect(action, &QAction::triggered, &form,
                     [&form, handler] { form.RunGuarded([&form, handler] { handler(form); }); });
    return action;
}

QAction *NewItem(QMenu *menu, QAction *before, const char *name, QAction *action)
{
    auto *item = new QAction(action->text(), menu);
    item->setObjectName(QLatin1String(name));
    item->setShortcut(action->shortcut());
    item->setShortcutContext(Qt::WidgetShortcut); // the action owns the shortcut
    item->setStatusTip(action->statusTip());
    // Qt appends the item at the end of the menu when `before` is null.
    menu->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}
