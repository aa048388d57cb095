/*
 * Checks SafeFileName, which turns free text such as a weapon's name into a file name, and how
 * CopyDataFile behaves when a write fails partway. The data slots feed rows of input and expected
 * output to a single comparison each. The length rows check the UTF-8 byte budget of the result.
 * The copy test copies under a file size limit and then without one.
 */
#include "core/textutil.h"
#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TstTextUtil : public QObject
{
    Q_OBJECT
private slots:
    // Control and line-separator characters become a space, and a run such as CR LF gives only
    // one. Blanks at the ends are dropped, and a name with nothing usable left becomes "Sans nom".
    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("line break inside")
            << QStringLiteral("Carabine\r\nde club") << QStringLiteral("Carabine de club");
        QTest::newRow("lone line feed") << QStringLiteral("A\nB") << QStringLiteral("A B");
        // The explicit length of 12 UTF-16 units keeps the NUL and the text after it; without it
        // fromUtf16 stops at the NUL.
        QTest::newRow("NUL would cut the name")
            << QString::fromUtf16(u"Note\u0000secr\u00e8te", 12) << QStringLiteral("Note secrète");
        QTest::newRow("tab and escape") << QStringLiteral("a\tb\x1b[31mc") << QStringLiteral("a b [31mc");
        QTest::newRow("C1 control and DEL") << QString::fromUtf16(u"x\u0085y\u007fz") << QStringLiteral("x y z");
        QTest::newRow("line separator") << QString::fromUtf16(u"x\u2028y") << QStringLiteral("x y");
        QTest::newRow("control at the ends") << QStringLiteral("\r\n Tikka T3x \t\n") << QStringLiteral("Tikka T3x");
        QTest::newRow("only controls") << QStringLiteral("\r\n\t") << QStringLiteral("Sans nom");
        QTest::newRow("empty stays empty") << QString() << QString();
        // "/" and the angle brackets become hyphens, so "<8x57>" gives "-8x57-".
        QTest::newRow("with the forbidden nine")
            << QStringLiteral("Mod. 1907 / 2\r\n<8x57>") << QStringLiteral("Mod. 1907 - 2 -8x57-");
        // Only a leading dot is guarded, by an underscore in front.
        QTest::newRow("a leading dot would hide the file")
            << QStringLiteral(".22 LR 50 m") << QStringLiteral("_.22 LR 50 m");
        QTest::newRow("accents and inner dots stay")
            << QStringLiteral("Éprouvée Mod. 1907") << QStringLiteral("Éprouvée Mod. 1907");
        // Names that resolve to a folder, even padded with blanks, fall back to the placeholder.
        QTest::newRow("parent folder") << QStringLiteral("..") << QStringLiteral("Sans nom");
        QTest::newRow("current folder") << QStringLiteral(".") << QStringLiteral("Sans nom");
        QTest::newRow("dots and blanks") << QStringLiteral(" . .. ") << QStringLiteral("Sans nom");
        // Direction controls are removed outright rather than turned into spaces.
        QTest::newRow("right-to-left override") << QString::fromUtf16(u"\u202Efdp.exe") << QStringLiteral("fdp.exe");
        QTest::newRow("every direction mark")
            << QString::fromUtf16(u"a\u200Eb\u200Fc\u202Ad\u202Be\u202Cf\u202Dg\u2066h\u2067i\u2068j\u2069k\u061Cl")
            << QStringLiteral("abcdefghijkl");
    }
    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(SafeFileName(name), file);
    }

    // Names are cut on a character boundary so that the name and its extension stay within 200
    // bytes of UTF-8, under the 255 bytes file systems take.
    void safeFileNameLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("bytes");
        // An accented letter takes two bytes, so 98 of them fill 196 bytes, leaving four for
        // ".pdf".
        QTest::newRow("300 accented letters") << QString(300, QChar(0xE9)) << QStringLiteral("pdf") << 196;
        QTest::newRow("ASCII, no extension") << QString(300, QLatin1Char('a')) << QString() << 200;
        // Each emoji takes four UTF-8 bytes: 49 fill 196 bytes, and a 50th would reach 200.
        QTest::newRow("four-byte characters")
            << QString::fromUtf16(u"\U0001F3AF").repeated(80) << QStringLiteral("csv") << 196;
        QTest::newRow("short stays whole") << QStringLiteral("Tikka T3x") << QStringLiteral("pdf") << 9;
    }
    void safeFileNameLength()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(int, bytes);
        const QString safe = SafeFileName(name, extension);
        QCOMPARE(safe.toUtf8().size(), bytes);
        QVERIFY(name.startsWith(safe));
        // Never half a character: the text survives a round trip through UTF-8.
        QCOMPARE(QString::fromUtf8(safe.toUtf8()), safe);
    }

    // The plain copy also writes beside its destination first: a failure keeps the old file.
    void copyDataFileFailingPartWay()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("grand.bin")), dst = dir.filePath(QStringLiteral("copie.bin"));
        QFile s(src), d(dst);
        QVERIFY(s.open(QIODevice::WriteOnly) && d.open(QIODevice::WriteOnly));
        s.write(QByteArray(300 * 1024, 'n'));
        d.write(QByteArray(10 * 1024, 'o'));
        s.close();
        d.close();
        {
            // The limit lasts only to the closing brace, and 100 KiB is under the 300 KiB source.
            TFileSizeLimit limit(100 * 1024);
            QVERIFY(limit.Active());
            QVERIFY(!CopyDataFile(src, dst));
        }
        QVERIFY(d.open(QIODevice::ReadOnly));
        QCOMPARE(d.readAll(), QByteArray(10 * 1024, 'o'));
        // Two entries, hidden ones included, means no partial file was left beside the
        // destination.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QVERIFY(CopyDataFile(src, dst));
        QCOMPARE(QFileInfo(dst).size(), 300 * 1024);
    }
};

QTEST_MAIN(TstTextUtil)
#include "tst_textutil.moc"
