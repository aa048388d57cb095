#pragma once

#include <QByteArray>
#include <QString>

// Root reads and writes past file permissions; a read-only mount refuses writes to everyone. The
// mount is made in a mount namespace of the test program's own: nothing outside the program sees
// it, and it goes with the program.
namespace ReadOnlyMount {
// Moves the program into a private mount namespace. Call it from the test class's initMain(),
// before the application object starts Qt's threads: a namespace entered later would hold the
// calling thread only. Needs CAP_SYS_ADMIN (root); without it, TReadOnlyMount says why.
void EnterPrivateNamespace();
} // namespace ReadOnlyMount

// While it lives, `folder` is mounted onto itself read-only.
class TReadOnlyMount
{
public:
    explicit TReadOnlyMount(const QString &folder);
    ~TReadOnlyMount();
    TReadOnlyMount(const TReadOnlyMount &) = delete;
    TReadOnlyMount &operator=(const TReadOnlyMount &) = delete;
    bool Active() const { return m_active; }
    QString Why() const { return m_why; } // why the mount could not be made

private:
    QByteArray m_folder;
    bool m_bound = false;
    bool m_active = false;
    QString m_why;
};
