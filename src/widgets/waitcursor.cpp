/*
 * Registers a busy hook that sets the wait cursor when the store turns busy and restores it when
 * idle.
 */
#include "widgets/waitcursor.h"

#include "core/busy.h"

#include <QApplication>

namespace {
void ShowWaitCursor(bool busy)
{
    // Without a QApplication there are no cursors; a console-only QCoreApplication, or none at
    // all, skips the call.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
} // namespace

void InstallWaitCursor()
{
    SetBusyHook(ShowWaitCursor);
}
