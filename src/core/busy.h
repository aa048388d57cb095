#pragma once

// Long operations of the store tell the user the program is busy. The store has no widgets, so
// the way of showing it (a wait cursor) is installed by the window layer; without one, nothing
// is shown.
using TBusyHook = void (*)(bool busy);

void SetBusyHook(TBusyHook hook);

// Busy from construction to destruction.
class TBusyScope
{
public:
    TBusyScope();
    ~TBusyScope();
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    TBusyHook m_hook;
};
