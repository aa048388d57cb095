#pragma once

// Shows the wait cursor while the store is busy (see core/busy.h).
void InstallWaitCursor();
