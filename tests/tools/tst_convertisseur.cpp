/*
 * Qt Test suite for the measurement converter. It first checks the `Conversions` functions on
 * their own against tables of cases: the category and unit lists, `Convert` followed by
 * `WriteValue`, `ReadValue` and `KeepOnExit` parsing, and `FilterKey`. It then drives a
 * `TFormConvertisseur` dialog with simulated keys and combo changes. The default locale is pinned
 * to French before the first test and again after each one, because `reading()` can switch it to
 * English. `TShownForm` hands each window test a shown, active dialog, and `Type` replaces an
 * edit's text key by key, so every character passes through the form's filter and conversion.
 */
#include "refusedkeyhint.h"
#include "testlogbook.h"
#include "tools/conversions.h"
#include "tools/formconvertisseur.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Conversions;

class TstConvertisseur : public QObject
{
    Q_OBJECT

    // The dialog as the user gets it: shown, active, its first edit focused.
    struct TShownForm {
        TFormConvertisseur form;
        // Waits until the window is active before any key is sent, so the simulated key clicks
        // reach the focused edit as a user's would.
        TShownForm()
        {
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
        }
    };

    // The category must be set first: choosing a category refills both unit combos and selects its
    // default pair. Setting the units before it would be overwritten.
    static void SetUnits(TFormConvertisseur &f, int category, int left, int right)
    {
        f.ComboBoxType->setCurrentIndex(category);
        f.ComboBoxConvert1->setCurrentIndex(left);
        f.ComboBoxConvert2->setCurrentIndex(right);
    }

    // Empties the edit with a real Backspace instead of `setText`, so the form sees the edit
    // become empty. It then types the keys one at a time, so each one is filtered and converted as
    // if typed.
    static void Type(QLineEdit *edit, const QString &keys)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
    }

private slots:
    // The comma-separated outputs expected below, such as "3,937", depend on this French locale.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }
    // Restores French after every test, because the "en" rows of `reading()` change the
    // process-wide default locale.
    void cleanup() { TestLogbook::PinFrenchLocale(); }

    // The list order matters: `Convert`, the combos and the tests below all address units by
    // index. For example, in length, 0 is mm and 4 is inches. Category indexes outside 0..4, such
    // as 5 or -1, give an empty unit list.
    void categoriesAndUnits()
    {
        const QStringList items = CategoryItems();
        QCOMPARE(items, QStringList({QStringLiteral("\U0001F4CF Longueur"), QStringLiteral("\u26A1  Vitesse"),
                                     QStringLiteral("\u2696\uFE0F  Masse"),
                                     QStringLiteral("\U0001F321\uFE0F  Temp\u00E9rature"),
                                     QStringLiteral("\U0001F52D  Mesure Angulaire")}));
        QCOMPARE(Units(Longueur), QStringList({"mm", "cm", "m", "km", "pouces", "pieds", "yards", "miles"}));
        QCOMPARE(Units(Vitesse), QStringList({"m/s", "km/h", "fps", "mph"}));
        QCOMPARE(Units(Masse), QStringList({"gramme", "kg", "grains", "oz", "lb"}));
        QCOMPARE(Units(Temperature), QStringList({QStringLiteral("°C"), QStringLiteral("°F"), "K"}));
        QCOMPARE(Units(Angle), QStringList({"MOA", "MRAD", QStringLiteral("degrés")}));
        QVERIFY(Units(5).isEmpty());
        QVERIFY(Units(-1).isEmpty());
    }

    // Every unit of every category, both ways through the base unit, shown as "0.####".
    void conversions_data()
    {
        // Each row converts `value` from unit index `from` to unit index `to` within `category`.
        // It expects the text `WriteValue` gives in the French locale: comma separator, at most
        // four decimals, trailing zeros dropped.
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // The last rows use unit indexes -1, 4 and 8, which lie outside their lists. The results
        // show that such a source leaves the value in the base unit: 5 as metres gives 5000 mm,
        // and 10 as °C gives 283,15 K. An out-of-range target returns the value as it came in, so
        // 36 stays 36.
        const struct {
            const char *name;
            int category, from, to;
            double value;
            const char *shown;
        } cases[] = {
            {"100 mm in inches (fourth decimal zero dropped)", Longueur, 0, 4, 100, "3,937"},
            {"1 inch in mm", Longueur, 4, 0, 1, "25,4"},
            {"1 m in cm", Longueur, 2, 1, 1, "100"},
            {"1 km in yards", Longueur, 3, 6, 1, "1093,6133"},
            {"1 mile in km", Longueur, 7, 3, 1, "1,6093"},
            {"3 feet in yards", Longueur, 5, 6, 3, "1"},
            {"1 yard in feet", Longueur, 6, 5, 1, "3"},
            {"1 mile in feet", Longueur, 7, 5, 1, "5280"},
            {"same unit", Longueur, 4, 4, 2.5, "2,5"},
            {"45 km/h in m/s", Vitesse, 1, 0, 45, "12,5"},
            {"10 m/s in km/h", Vitesse, 0, 1, 10, "36"},
            {"1000 fps in m/s", Vitesse, 2, 0, 1000, "304,8"},
            {"60 mph in km/h", Vitesse, 3, 1, 60, "96,5606"},
            {"800 m/s in fps", Vitesse, 0, 2, 800, "2624,6719"},
            {"1 grain in grams (four decimals at most)", Masse, 2, 0, 1, "0,0648"},
            {"1 g in grains", Masse, 0, 2, 1, "15,4324"},
            {"1 kg in lb", Masse, 1, 4, 1, "2,2046"},
            {"1 lb in oz", Masse, 4, 3, 1, "16"},
            {"7000 grains in lb", Masse, 2, 4, 7000, "1"},
            {"-40 °C in °F", Temperature, 0, 1, -40, "-40"},
            {"0 °C in K", Temperature, 0, 2, 0, "273,15"},
            {"212 °F in °C", Temperature, 1, 0, 212, "100"},
            {"0 K in °F", Temperature, 2, 1, 0, "-459,67"},
            {"1 MRAD in MOA", Angle, 1, 0, 1, "3,4377"},
            {"1 MOA in MRAD", Angle, 0, 1, 1, "0,2909"},
            {"1 degree in MOA", Angle, 2, 0, 1, "60"},
            {"30 MOA in degrees", Angle, 0, 2, 30, "0,5"},
            {"tiny negative rounds to a plain zero", Longueur, 0, 3, -0.01, "0"},
            // No unit selected on one side: the source step keeps the value, the target step
            // gives back the value as typed.
            {"no source unit", Longueur, -1, 0, 5, "5000"},
            {"no target unit", Longueur, 0, -1, 5, "5"},
            {"target index past the list", Vitesse, 1, 4, 36, "36"},
            {"no source temperature unit", Temperature, 8, 2, 10, "283,15"},
        };
        // The case description becomes the row name, so a failing row is reported by what it
        // converts.
        for (const auto &c : cases)
            QTest::newRow(c.name) << c.category << c.from << c.to << c.value << QString::fromUtf8(c.shown);
    }

    // Checks the conversion and the formatting together, so rounding is tested on the visible
    // text. For example, -0.01 mm in km is -0.00000001, which must print as "0" and not "-0".
    void conversions()
    {
        QFETCH(int, category);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(WriteValue(Convert(category, from, to, value)), shown);
    }

    // `readable` is the result of `ReadValue` and `keptOnExit` that of `KeepOnExit`. The rows show
    // the split between them. The other separator, a point in French or a comma in English, is
    // read while typing but not kept on exit. Empty text is kept, while blanks only, a lone minus,
    // two separators or letters are not.
    void reading_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("keptOnExit");
        QTest::newRow("fr comma") << "fr"
                                  << "12,5" << true << 12.5 << true;
        QTest::newRow("fr point while typing") << "fr"
                                               << "12.5" << true << 12.5 << false;
        QTest::newRow("fr blanks") << "fr"
                                   << " -3 " << true << -3.0 << true;
        QTest::newRow("fr empty") << "fr"
                                  << "" << false << 0.0 << true;
        QTest::newRow("fr blanks only") << "fr"
                                        << "   " << false << 0.0 << false;
        QTest::newRow("fr minus alone") << "fr"
                                        << "-" << false << 0.0 << false;
        QTest::newRow("fr two separators") << "fr"
                                           << "1.2,3" << false << 0.0 << false;
        QTest::newRow("fr letters") << "fr"
                                    << "12a" << false << 0.0 << false;
        QTest::newRow("en point") << "en"
                                  << "12.5" << true << 12.5 << true;
        QTest::newRow("en comma while typing") << "en"
                                               << "12,5" << true << 12.5 << false;
    }

    // The English rows change the default locale only for this row; `cleanup()` puts French back
    // afterwards.
    void reading()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, value);
        QFETCH(bool, keptOnExit);
        if (locale == QLatin1String("en")) {
            QLocale en(QLocale::English, QLocale::UnitedStates);
            en.setNumberOptions(QLocale::OmitGroupSeparator);
            QLocale::setDefault(en);
        }
        // `v` is compared only when the text is readable, since nothing is expected of it on
        // failure.
        double v = 0;
        QCOMPARE(ReadValue(text, v), readable);
        if (readable)
            QCOMPARE(v, value);
        QCOMPARE(KeepOnExit(text), keptOnExit);
    }

    // `FilterKey` gets the typed character, the current text, the caret position and the locale
    // separator. It returns the character to insert, or a null character to drop the key, shown
    // here as an empty `inserted`. A minus is accepted only at caret 0 and only when the text does
    // not already start with one. Either separator becomes the locale's own, and a second
    // separator is dropped. Plus signs, letters, blanks and non-ASCII digits are refused, while
    // Backspace passes through.
    void keyFilter_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("inserted"); // empty: dropped
        QTest::newRow("digit") << "7"
                               << "12" << 2 << ","
                               << "7";
        QTest::newRow("minus at start") << "-"
                                        << "12" << 0 << ","
                                        << "-";
        QTest::newRow("minus inside") << "-"
                                      << "12" << 1 << ","
                                      << "";
        QTest::newRow("second minus") << "-"
                                      << "-12" << 0 << ","
                                      << "";
        QTest::newRow("point becomes comma") << "."
                                             << "12" << 2 << ","
                                             << ",";
        QTest::newRow("comma kept") << ","
                                    << "12" << 2 << ","
                                    << ",";
        QTest::newRow("second separator") << "."
                                          << "1,2" << 3 << ","
                                          << "";
        QTest::newRow("comma becomes point") << ","
                                             << "12" << 2 << "."
                                             << ".";
        QTest::newRow("letter") << "e"
                                << "12" << 2 << ","
                                << "";
        QTest::newRow("blank") << " "
                               << "12" << 2 << ","
                               << "";
        QTest::newRow("plus") << "+"
                              << "" << 0 << ","
                              << "";
        QTest::newRow("non-ASCII digit") << QStringLiteral("\u0663") << "" << 0 << ","
                                         << "";
        QTest::newRow("backspace") << "\b"
                                   << "12" << 2 << ","
                                   << "\b";
    }

    void keyFilter()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, separator);
        QFETCH(QString, inserted);
        // Only the first character of `key` is sent. A null result is turned into an empty string
        // so that it compares with the empty `inserted` of refused keys.
        const QChar got = FilterKey(key[0], text, caret, separator[0]);
        QCOMPARE(got.isNull() ? QString() : QString(got), inserted);
    }

    // The category and left text are changed before `show()`, and afterwards the form is back at
    // length, mm to inches, with both edits empty. This shows that showing the dialog resets it
    // whatever state it was in.
    void showingSelectsLengthInMmAndInches()
    {
        TFormConvertisseur f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Convertisseur de mesures"));
        QCOMPARE(f.Panel1->text(), QStringLiteral("Convertisseur de mesures"));
        QVERIFY(f.Panel1->font().bold());
        QCOMPARE(f.ButtonClose->text(), QStringLiteral("&Fermer"));
        QCOMPARE(f.ComboBoxType->count(), 5);
        QVERIFY(!f.ComboBoxType->isEditable());
        f.ComboBoxType->setCurrentIndex(3);
        f.EditValeur1->setText(QStringLiteral("5"));
        f.show();
        QCOMPARE(f.ComboBoxType->currentIndex(), 0);
        QCOMPARE(f.ComboBoxConvert1->count(), 8);
        QCOMPARE(f.ComboBoxConvert2->count(), 8);
        QCOMPARE(f.ComboBoxConvert1->currentText(), QStringLiteral("mm"));
        QCOMPARE(f.ComboBoxConvert2->currentText(), QStringLiteral("pouces"));
        QVERIFY(f.EditValeur1->text().isEmpty());
        QVERIFY(f.EditValeur2->text().isEmpty());
    }

    // The default pair each category selects when chosen; for speed the default goes from km/h to
    // m/s.
    void choosingACategorySetsItsDefaultPair_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("length") << 0 << 8 << "mm"
                                << "pouces";
        QTest::newRow("speed") << 1 << 4 << "km/h"
                               << "m/s";
        QTest::newRow("mass") << 2 << 5 << "gramme"
                              << "grains";
        QTest::newRow("temperature") << 3 << 3 << QStringLiteral("°C") << QStringLiteral("°F");
        QTest::newRow("angle") << 4 << 3 << "MOA"
                               << "MRAD";
    }

    // Types 12 first so there is something that choosing a category must clear.
    void choosingACategorySetsItsDefaultPair()
    {
        QFETCH(int, category);
        QFETCH(int, count);
        QFETCH(QString, left);
        QFETCH(QString, right);
        TShownForm s;
        auto &f = s.form;
        Type(f.EditValeur1, QStringLiteral("12"));
        QVERIFY(!f.EditValeur2->text().isEmpty());
        // Moves to a different category first, because `QComboBox` signals no change when the same
        // index is set again. Without this, choosing category 0 would test nothing.
        f.ComboBoxType->setCurrentIndex(category == 0 ? 1 : 0);
        f.ComboBoxType->setCurrentIndex(category);
        QCOMPARE(f.ComboBoxConvert1->count(), count);
        QCOMPARE(f.ComboBoxConvert1->currentText(), left);
        QCOMPARE(f.ComboBoxConvert2->currentText(), right);
        QVERIFY(f.EditValeur1->text().isEmpty());
        QVERIFY(f.EditValeur2->text().isEmpty());
    }

    // Edits convert into each other. For example, 100 mm / 25.4 = 3.93700… inches, which rounds to
    // 3.9370 and drops its trailing zero to show "3,937".
    void typingConvertsBothWays()
    {
        TShownForm s;
        auto &f = s.form;
        Type(f.EditValeur1, QStringLiteral("100"));
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("3,937"));
        // The right edit written from the left one does not convert back into the left one.
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("100"));
        // Typing in the right edit converts leftwards: 1 inch gives 25.4 mm.
        Type(f.EditValeur2, QStringLiteral("1"));
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("25,4"));
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("1"));

        // 1 mm is 0.0394 inch, which would come back as 1.0008 mm without the busy flag.
        Type(f.EditValeur1, QStringLiteral("1"));
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("0,0394"));
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("1"));
    }

    // `keys` go through the key filter one by one, and `typed` is what the left edit then holds.
    // For example, "1,2.5" loses the point as a second separator and gives 1,25 km/h, which
    // divided by 3.6 is 0.34722 and shows as "0,3472". "1-0" loses its inner minus, so 10 °C gives
    // 50 °F.
    void windowCases_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("45 km/h") << 1 << 1 << 0 << "45"
                                 << "45"
                                 << "12,5";
        QTest::newRow("1 MRAD in MOA") << 4 << 1 << 0 << "1"
                                       << "1"
                                       << "3,4377";
        QTest::newRow("-40 °C") << 3 << 0 << 1 << "-40"
                                << "-40"
                                << "-40";
        QTest::newRow("0 °C in K") << 3 << 0 << 2 << "0"
                                   << "0"
                                   << "273,15";
        QTest::newRow("1 grain in grams") << 2 << 2 << 0 << "1"
                                          << "1"
                                          << "0,0648";
        QTest::newRow("point typed shows comma") << 1 << 1 << 0 << "12.5"
                                                 << "12,5"
                                                 << "3,4722";
        QTest::newRow("second separator dropped") << 1 << 1 << 0 << "1,2.5"
                                                  << "1,25"
                                                  << "0,3472";
        QTest::newRow("letters and blanks dropped") << 1 << 1 << 0 << "4a5 e"
                                                    << "45"
                                                    << "12,5";
        QTest::newRow("minus after digits dropped") << 3 << 0 << 1 << "1-0"
                                                    << "10"
                                                    << "50";
    }

    // Uses the same units and typing steps as a user, so the filter, the reading and the
    // conversion all take part.
    void windowCases()
    {
        QFETCH(int, category);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        TShownForm s;
        auto &f = s.form;
        SetUnits(f, category, left, right);
        Type(f.EditValeur1, keys);
        QCOMPARE(f.EditValeur1->text(), typed);
        QCOMPARE(f.EditValeur2->text(), result);
    }

    // Home puts the caret at 0, so the first minus is accepted. The second arrives at caret 1 with
    // the text already starting with a minus and is dropped, leaving -40 °C, which is also -40 °F.
    void minusOnlyAtTheStart()
    {
        TShownForm s;
        auto &f = s.form;
        SetUnits(f, Temperature, 0, 1);
        Type(f.EditValeur1, QStringLiteral("40"));
        QTest::keyClick(f.EditValeur1, Qt::Key_Home);
        QTest::keyClicks(f.EditValeur1, QStringLiteral("--"));
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("-40"));
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("-40"));
    }

    // A refused key says why beside the field and changes nothing.
    void refusedKeyIsExplained()
    {
        // No hint is shown after valid keys, and the letter key both shows the hint and leaves
        // "12" unchanged.
        TShownForm s;
        auto &f = s.form;
        SetUnits(f, Temperature, 0, 1);
        Type(f.EditValeur1, QStringLiteral("12"));
        QCOMPARE(ShownRefusedKeyHint(), QString());
        QTest::keyClick(f.EditValeur1, Qt::Key_A);
        QCOMPARE(ShownRefusedKeyHint(), QStringLiteral("Nombre décimal attendu"));
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("12"));
    }

    // 1000 mm is 39.370078… inches, shown as "39,3701". Changing either unit recomputes the right
    // edit from the left one and never the reverse: 1000 mm gives 1 m, then 1000 km gives 1000000
    // m, and the left text stays "1000".
    void changingAUnitRecomputesTheRight()
    {
        TShownForm s;
        auto &f = s.form;
        Type(f.EditValeur1, QStringLiteral("1000"));
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("39,3701"));
        f.ComboBoxConvert2->setCurrentIndex(2); // m
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("1"));
        f.ComboBoxConvert1->setCurrentIndex(3); // km
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("1000000"));
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("1000"));
    }

    // Two Backspaces are needed to empty "12"; only once the edit is empty is the other edit
    // emptied too.
    void emptyingOneEmptiesTheOther()
    {
        TShownForm s;
        auto &f = s.form;
        Type(f.EditValeur1, QStringLiteral("12"));
        QVERIFY(!f.EditValeur2->text().isEmpty());
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(f.EditValeur1, Qt::Key_Backspace);
        QVERIFY(f.EditValeur1->text().isEmpty());
        QVERIFY(f.EditValeur2->text().isEmpty());

        // 3 inches × 25.4 = 76.2 mm. A single Backspace then empties "3", and the left edit
        // follows.
        Type(f.EditValeur2, QStringLiteral("3"));
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("76,2"));
        QTest::keyClick(f.EditValeur2, Qt::Key_Backspace);
        QVERIFY(f.EditValeur1->text().isEmpty());
    }

    // A pasted "12.5" converts while typing; leaving the edit clears it, as the exit check reads
    // only the locale's format, and the other edit follows.
    void pastedPointIsClearedOnExit()
    {
        // Ctrl+V pastes through `QLineEdit` without going through the key filter, so the point
        // stays in the text. The point is still read while typing, so 12.5 km/h / 3.6 shows 3,4722
        // m/s. Moving focus away then clears it, because `KeepOnExit` refuses the non-locale
        // separator.
        TShownForm s;
        auto &f = s.form;
        SetUnits(f, Vitesse, 1, 0);
        f.EditValeur1->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("12.5"));
        QTest::keyClick(f.EditValeur1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("12.5"));
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("3,4722"));
        f.ComboBoxType->setFocus();
        QVERIFY(!f.EditValeur1->hasFocus());
        QVERIFY(f.EditValeur1->text().isEmpty());
        QVERIFY(f.EditValeur2->text().isEmpty());

        // A value in the locale's format stays.
        Type(f.EditValeur2, QStringLiteral("3,5"));
        f.ComboBoxType->setFocus();
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("3,5"));
        QCOMPARE(f.EditValeur1->text(), QStringLiteral("12,6"));
    }

    void closesWithoutAcceptingAndReopensClean()
    {
        // `exec()` blocks in its own event loop, so the keys and the click are queued on a
        // zero-delay timer that fires once that loop runs. 7 mm / 25.4 = 0.27559 inches, shown as
        // "0,2756". Reading it after `exec()` returns shows that closing leaves the edits
        // untouched.
        TFormConvertisseur f;
        QTimer::singleShot(0, &f, [&f] {
            QTest::keyClicks(f.EditValeur1, QStringLiteral("7"));
            f.ButtonClose->click();
        });
        QCOMPARE(f.exec(), int(QDialog::Rejected));
        QCOMPARE(f.EditValeur2->text(), QStringLiteral("0,2756"));
        // The second run is closed with Escape, sent to the modal dialog, which also gives
        // Rejected.
        QTimer::singleShot(0, &f, [&f] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
        QCOMPARE(f.exec(), int(QDialog::Rejected));
        QVERIFY(f.EditValeur1->text().isEmpty()); // showing again starts afresh
    }
};

// Builds a `main` that creates the application object and runs every private slot, with its data
// rows, in declaration order.
QTEST_MAIN(TstConvertisseur)
#include "tst_convertisseur.moc"
