#include "readonlymount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <utility>

namespace {
bool g_privateNamespace = false;
QString g_namespaceError = QStringLiteral("the test program did not ask for a mount namespace of its own");

QString Failure(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

void ReadOnlyMount::EnterPrivateNamespace()
{
    if (unshare(CLONE_NEWNS) != 0) {
        g_namespaceError = Failure("unshare(CLONE_NEWNS)");
        return;
    }
    // The new namespace starts as a copy whose shared mounts would carry ours back to the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_namespaceError = Failure("mount --make-rprivate /");
        return;
    }
    g_privateNamespace = true;
}

TReadOnlyMount::TReadOnlyMount(const QString &folder) : m_folder(QFile::encodeName(folder))
{
    if (!g_privateNamespace) {
        m_why = g_namespaceError;
        return;
    }
    if (mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_why = Failure("mount --bind");
        return;
    }
    m_bound = true;
    // A bind mount takes "read-only" only on a remount, which must keep the flags the kernel
    // locked on the mount it copies.
    struct statvfs fs {
    };
    unsigned long keep = 0;
    if (statvfs(m_folder.constData(), &fs) == 0) {
        const std::pair<unsigned long, unsigned long> flags[] = {
            {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
            {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
        for (const auto &[st, ms] : flags)
            if (fs.f_flag & st)
                keep |= ms;
    }
    if (mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | keep, nullptr) != 0) {
        m_why = Failure("mount -o remount,bind,ro");
        return;
    }
    m_active = true;
}

TReadOnlyMount::~TReadOnlyMount()
{
    // Detached even while a file below it is still open.
    if (m_bound)
        umount2(m_folder.constData(), MNT_DETACH);
}
