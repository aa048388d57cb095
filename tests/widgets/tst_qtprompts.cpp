#include "widgets/qtprompts.h"

#include <QTest>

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
};

QTEST_MAIN(TstQtPrompts)
#include "tst_qtprompts.moc"
