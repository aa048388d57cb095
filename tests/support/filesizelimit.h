#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, writing past `bytes` into any file of this process fails (EFBIG), as writing
// onto a nearly full disk does: the write stops part-way through the file.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        // Without this the kernel ends the process at the first refused write.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
    bool Active() const { return m_active; }

private:
    rlimit m_previous{};
    bool m_active = false;
};
