#include "widgets/qtprompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// PATH with a stand-in xdg-open first for the life of the object.
struct TStandInOpener {
    QTemporaryDir bin;
    QByteArray oldPath = qgetenv("PATH");
    // `body` runs after the stand-in has written the path it got into "got"; "done" appears as it ends.
    explicit TStandInOpener(const QByteArray &body)
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly))
            qFatal("cannot write the stand-in opener");
        script.write("#!/bin/sh\ntrap 'touch \"" + bin.filePath(QStringLiteral("done")).toUtf8() +
                     "\"' EXIT\n"
                     "printf '%s' \"$1\" > \"" +
                     bin.filePath(QStringLiteral("got")).toUtf8() + "\"\n" + body + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);
    }
    ~TStandInOpener() { qputenv("PATH", oldPath); }
    bool Done() const { return QFile::exists(bin.filePath(QStringLiteral("done"))); }
    QString Got() const
    {
        QFile f(bin.filePath(QStringLiteral("got")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};
} // namespace

// The program writes its file filters as description|pattern pairs; Qt's dialogs read
// "description (pattern pattern)" and take the patterns from the last parentheses, separated by
// blanks.
class TstQtPrompts : public QObject
{
    Q_OBJECT
private slots:
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("logbook: name already shows its pattern, comma dropped")
            << "Fichiers db(*.db),|*.db" << QStringList{"Fichiers db(*.db)"};
        QTest::newRow("second pair without pattern in its name")
            << "Fichiers db(*.db),|*.db|Tous|*.*" << QStringList{"Fichiers db(*.db)", "Tous (*.*)"};
        QTest::newRow("csv") << "Fichiers csv(*.csv),|*.csv" << QStringList{"Fichiers csv(*.csv)"};
        QTest::newRow("blank before the parentheses") << "Image PNG (*.png)|*.png" << QStringList{"Image PNG (*.png)"};
        QTest::newRow("pictures: several patterns, trailing bar")
            << "Tous les fichiers images|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Images JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
               "Images PNG (*.png)|*.png|Images Bitmap (*.bmp)|*.bmp|Images GIF (*.gif)|*.gif|"
            << QStringList{"Tous les fichiers images (*.jpg *.jpeg *.png *.bmp *.gif)", "Images JPEG (*.jpg *.jpeg)",
                           "Images PNG (*.png)", "Images Bitmap (*.bmp)", "Images GIF (*.gif)"};
        QTest::newRow("name shows other patterns than its pair: both kept")
            << "Textes (*.txt)|*.txt;*.csv" << QStringList{"Textes (*.txt) (*.txt *.csv)"};
        QTest::newRow("blanks around the parts")
            << " Fichiers pdf(*.pdf), | *.pdf " << QStringList{"Fichiers pdf(*.pdf)"};
        QTest::newRow("no filter") << "" << QStringList{};
        QTest::newRow("description without pattern") << "Tous" << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(TQtPrompts::QtFilters(filter), expected);
    }

    // The opening is judged by xdg-open's exit status without holding the interface: 2 to 4
    // within the wait is a failure (the caller's message), 0 a success, and an opener still
    // running when the wait ends has shown the file whatever it says later.
    void openerExitStatus_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::newRow("no application for the type") << QByteArray("exit 3") << true;
        QTest::newRow("missing file") << QByteArray("exit 2") << true;
        QTest::newRow("action failed") << QByteArray("exit 4") << true;
        QTest::newRow("opened") << QByteArray("exit 0") << false;
        QTest::newRow("viewer in the foreground") << QByteArray("sleep 1; exit 3") << false;
    }
    void openerExitStatus()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        TStandInOpener opener(body);
        const QString file = opener.bin.filePath(QStringLiteral("rapport été.pdf"));
        TQtPrompts prompts(300);
        int failures = 0;
        prompts.OpenWithDefaultAppChecked(file, [&failures] { ++failures; });
        QCOMPARE(failures, 0); // nothing is awaited here
        QTRY_VERIFY_WITH_TIMEOUT(opener.Done(), 10000);
        QCOMPARE(opener.Got(), file);
        if (fails) {
            QTRY_COMPARE(failures, 1);
        } else {
            QTest::qWait(400);
            QCOMPARE(failures, 0);
        }
    }

    // No opener on PATH: the failure is said at once.
    void noOpener()
    {
        QTemporaryDir empty;
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        TQtPrompts prompts(300);
        int failures = 0;
        prompts.OpenWithDefaultAppChecked(empty.filePath(QStringLiteral("a.pdf")), [&failures] { ++failures; });
        QVERIFY(!prompts.OpenWithDefaultApp(empty.filePath(QStringLiteral("a.pdf"))));
        qputenv("PATH", oldPath);
        QCOMPARE(failures, 1);
    }
};

QTEST_MAIN(TstQtPrompts)
#include "tst_qtprompts.moc"
