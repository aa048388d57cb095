#include "core/busy.h"

namespace {
TBusyHook g_hook = nullptr;
}

void SetBusyHook(TBusyHook hook)
{
    g_hook = hook;
}

// The hook in force at the start also ends the scope, even if another is installed meanwhile.
TBusyScope::TBusyScope() : m_hook(g_hook)
{
    if (m_hook)
        m_hook(true);
}

TBusyScope::~TBusyScope()
{
    if (m_hook)
        m_hook(false);
}
