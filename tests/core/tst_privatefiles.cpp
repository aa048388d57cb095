/*
 * Tests that each way the program writes a whole file gives private results: SaveTextLines,
 * SaveFileBytes, ReplaceFileWith, and CopyDataFile from a scratch copy. A new file must be 0600
 * minus the umask, a replaced file must keep its mode, no stray file may stay in the folder, and a
 * symbolic link at the name must be replaced. MakePrivateFolder is tested the same way for
 * folders. Ways builds the rows for four writers and three umasks, and Writer turns a row's name
 * into the write call. Each write runs in a block holding a TUmaskScope built from the row's
 * umask. NewFolder gives every case its own numbered folder inside one temporary directory.
 */
#include "core/tempfiles.h"
#include "core/textfile.h"
#include "core/textutil.h"
#include "filemode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Used only for setup, so qFatal ends the whole test binary rather than letting a test run on a
// half-written file.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Each way the program writes a whole file, from `data` to `path`.
using TWrite = std::function<bool(const QString &path, const QByteArray &data)>;
// Any name other than the first three falls through to the photo copy, which first writes the data
// to scratch and then copies it to path.
TWrite Writer(const QString &how, const QString &scratch)
{
    if (how == QLatin1String("text export"))
        return
            [](const QString &path, const QByteArray &data) { return SaveTextLines(path, {QString::fromUtf8(data)}); };
    if (how == QLatin1String("file export"))
        return [](const QString &path, const QByteArray &data) { return SaveFileBytes(path, data); };
    if (how == QLatin1String("replacement"))
        return [](const QString &path, const QByteArray &data) { return ReplaceFileWith(path, data); };
    // A photo copied into the photo folder.
    return [scratch](const QString &path, const QByteArray &data) {
        WriteBytes(scratch, data);
        return CopyDataFile(scratch, path);
    };
}
} // namespace

class TstPrivateFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts the folders handed out, so each case gets a folder name never used before.
    int m_cases = 0;

    QString NewFolder()
    {
        // The pre-increment makes the first folder "1".
        const QString folder = m_dir.filePath(QString::number(++m_cases));
        QDir().mkpath(folder);
        return folder;
    }

    // Gives 12 rows, named like "text export, umask 077".
    static void Ways()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("umask");
        for (const char *how : {"text export", "file export", "replacement", "photo copy"})
            for (int mask : {077, 022, 027})
                QTest::addRow("%s, umask %03o", how, mask) << QString::fromLatin1(how) << mask;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A new file is 0600 minus the umask, whatever the umask leaves to the group and the others.
    void newFilesArePrivate_data() { Ways(); }
    void newFilesArePrivate()
    {
        QFETCH(QString, how);
        QFETCH(int, umask);
        const QString folder = NewFolder();
        const QString path = folder + QStringLiteral("/Rapport.txt");
        {
            const TUmaskScope scope{mode_t(umask)};
            QVERIFY(Writer(how, m_dir.filePath(QStringLiteral("source.bin")))(path, "abc"));
        }
        // With each of the three umasks, 0600 & ~umask is 0600, because none of them clears an
        // owner bit. The result stays 0600 even under 022.
        QCOMPARE(FileMode(path), 0600 & ~umask);
        QVERIFY(Bytes(path).startsWith("abc"));
        // Hidden files are listed too, so a temporary file left behind by a write would fail this.
        // The photo copy's scratch file sits outside this folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Rapport.txt")});
    }

    // A replaced file keeps the mode it had, wider or narrower than a new one's.
    void replacedFilesKeepTheirMode_data() { Ways(); }
    void replacedFilesKeepTheirMode()
    {
        QFETCH(QString, how);
        QFETCH(int, umask);
        // All three modes are wider than 0600, so keeping them cannot come from the default for
        // new files.
        for (const int mode : {0644, 0640, 0660}) {
            const QString path = NewFolder() + QStringLiteral("/Rapport.txt");
            WriteBytes(path, "old");
            SetFileMode(path, mode);
            {
                const TUmaskScope scope{mode_t(umask)};
                QVERIFY(Writer(how, m_dir.filePath(QStringLiteral("source.bin")))(path, "new"));
            }
            QCOMPARE(FileMode(path), mode);
            QVERIFY(Bytes(path).startsWith("new"));
        }
    }

    // A link planted at the name is replaced, never written through.
    void replacementNeverWritesThroughALink()
    {
        const QString folder = NewFolder();
        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        WriteBytes(outside, "ne pas écraser");
        const QString path = folder + QStringLiteral("/photo.jpg");
        // QFile::link makes a symbolic link at path pointing to a file outside the case folder.
        QVERIFY(QFile::link(outside, path));
        QVERIFY(ReplaceFileWith(path, "nouveau"));
        // The file behind the link must keep its old bytes.
        QCOMPARE(Bytes(outside), QByteArray("ne pas écraser"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(Bytes(path), QByteArray("nouveau"));
    }

    // New folders are 0700 minus the umask, parents included; an existing folder keeps its mode.
    void newFoldersArePrivate_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 077") << 077;
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 027") << 027;
    }
    void newFoldersArePrivate()
    {
        QFETCH(int, umask);
        const QString existing = NewFolder();
        // The existing folder is set to 0755, so the test can see that MakePrivateFolder does not
        // narrow it.
        SetFileMode(existing, 0755);
        const QString parent = existing + QStringLiteral("/Rapports");
        const QString folder = parent + QStringLiteral("/Armes");
        {
            const TUmaskScope scope{mode_t(umask)};
            QVERIFY(MakePrivateFolder(folder));
            // Calling again on a folder that already exists must still succeed.
            QVERIFY(MakePrivateFolder(folder)); // already there
        }
        // The parent Rapports is created too, with the same mode. Under all three umasks, 0700 &
        // ~umask stays 0700.
        QCOMPARE(FileMode(parent), 0700 & ~umask);
        QCOMPARE(FileMode(folder), 0700 & ~umask);
        QCOMPARE(FileMode(existing), 0755);
        // A file where a folder should be is no folder.
        WriteBytes(existing + QStringLiteral("/fichier"), "x");
        // MakePrivateFolder must fail when a component of the path is an ordinary file.
        QVERIFY(!MakePrivateFolder(existing + QStringLiteral("/fichier/dossier")));
    }
};

QTEST_GUILESS_MAIN(TstPrivateFiles)
#include "tst_privatefiles.moc"
