#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Sets the process's umask while it lives, as a user's shell would have it.
class TUmaskScope
{
public:
    explicit TUmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~TUmaskScope() { ::umask(m_previous); }
    TUmaskScope(const TUmaskScope &) = delete;
    TUmaskScope &operator=(const TUmaskScope &) = delete;

private:
    mode_t m_previous;
};

// The permission bits of a file or folder, the link itself for a link; -1 when there is none.
inline int FileMode(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

inline void SetFileMode(const QString &path, int mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}
