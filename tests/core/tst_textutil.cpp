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
    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("line break inside")
            << QStringLiteral("Carabine\r\nde club") << QStringLiteral("Carabine de club");
        QTest::newRow("lone line feed") << QStringLiteral("A\nB") << QStringLiteral("A B");
        QTest::newRow("NUL would cut the name")
            << QString::fromUtf16(u"Note\u0000secr\u00e8te", 12) << QStringLiteral("Note secrète");
        QTest::newRow("tab and escape") << QStringLiteral("a\tb\x1b[31mc") << QStringLiteral("a b [31mc");
        QTest::newRow("C1 control and DEL") << QString::fromUtf16(u"x\u0085y\u007fz") << QStringLiteral("x y z");
        QTest::newRow("line separator") << QString::fromUtf16(u"x\u2028y") << QStringLiteral("x y");
        QTest::newRow("control at the ends") << QStringLiteral("\r\n Tikka T3x \t\n") << QStringLiteral("Tikka T3x");
        QTest::newRow("only controls") << QStringLiteral("\r\n\t") << QString();
        QTest::newRow("with the forbidden nine")
            << QStringLiteral("Mod. 1907 / 2\r\n<8x57>") << QStringLiteral("Mod. 1907 - 2 -8x57-");
        QTest::newRow("accents and dots stay")
            << QStringLiteral(".22 LR Éprouvée") << QStringLiteral(".22 LR Éprouvée");
    }
    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(SafeFileName(name), file);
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
            TFileSizeLimit limit(100 * 1024);
            QVERIFY(limit.Active());
            QVERIFY(!CopyDataFile(src, dst));
        }
        QVERIFY(d.open(QIODevice::ReadOnly));
        QCOMPARE(d.readAll(), QByteArray(10 * 1024, 'o'));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QVERIFY(CopyDataFile(src, dst));
        QCOMPARE(QFileInfo(dst).size(), 300 * 1024);
    }
};

QTEST_MAIN(TstTextUtil)
#include "tst_textutil.moc"
