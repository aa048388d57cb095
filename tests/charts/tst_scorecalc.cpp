/*
 * Tests the score calculator, which scales a series of shots to a score out of 100. The Detailed
 * and Simplified functions take the typed strings and return a result with an Ok flag, a message,
 * the field to focus and the texts to show. Data-driven rows check those functions. Window tests
 * check the dialog's key filters, field exit checks, refused-key hints and both tabs' buttons.
 * RunScoreCalculator hands back the active tab's result after Insert, and the calculator button
 * calls whatever opener was set.
 */
#include "charts/formcalculscore.h"
#include "charts/scorecalc.h"
#include "refusedkeyhint.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace ScoreCalc;

class TstScoreCalc : public QObject
{
    Q_OBJECT

    static void Type(QLineEdit *edit, const QString &keys)
    {
        // Focus first so the clicks reach this edit; clearing makes each row start from an empty
        // field.
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, keys);
    }

private slots:
    // French decimals make the comma the separator, so "9.5" is refused further down.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void detailed_data()
    {
        QTest::addColumn<QStringList>("impacts");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // Ten impact fields, all empty unless a row fills them.
        const QStringList empty10(10, QString());
        // Takes 1-based impact numbers, like the messages and focus values, and writes them into
        // the ten slots.
        auto with = [&](std::initializer_list<std::pair<int, QString>> values) {
            QStringList l = empty10;
            for (const auto &[i, v] : values)
                l[i - 1] = v;
            return l;
        };
        // 10 + 9,5 + 10,9 = 30,4 over 3 shots, times 10 = 101,33. The total is shown rounded to
        // 30.
        QTest::newRow("three impacts over 100") << with({{1, "10"}, {2, "9,5"}, {3, "10,9"}}) << "101,33"
                                                << "Total : 30 points \r\n3 tir(s)\r\nScore : 101,33 /100"
                                                << "" << 0;
        // Spaces around " 9 " are allowed. Blank fields are skipped: (9 + 8) / 2 × 10 = 85,00.
        QTest::newRow("empty impacts between are skipped") << with({{2, " 9 "}, {7, "8"}}) << "85,00"
                                                           << "Total : 17 points \r\n2 tir(s)\r\nScore : 85,00 /100"
                                                           << "" << 0;
        QTest::newRow("ten impacts") << QStringList(10, "9,8") << "98,00"
                                     << "Total : 98 points \r\n10 tir(s)\r\nScore : 98,00 /100"
                                     << "" << 0;
        // 0 and 10,9 are both inside the range. Their total 10,9 shows as 11 points, and the score
        // is 10,9 / 2 × 10 = 54,50.
        QTest::newRow("zero and the maximum are accepted") << with({{1, "0"}, {2, "10,9"}}) << "54,50"
                                                           << "Total : 11 points \r\n2 tir(s)\r\nScore : 54,50 /100"
                                                           << "" << 0;
        // Above 10,9 is refused; the focus value is the 1-based number of the bad impact.
        QTest::newRow("impact above 10.9")
            << with({{1, "10"}, {4, "11"}}) << ""
            << "" << QStringLiteral("La valeur de l'impact 4 doit être comprise entre 0 et 10.9 !") << 4;
        QTest::newRow("negative impact") << with({{2, "-1"}}) << ""
                                         << ""
                                         << QStringLiteral(
                                                "La valeur de l'impact 2 doit être comprise entre 0 et 10.9 !")
                                         << 2;
        // Impacts are checked in order and the first fault stops the check, so impact 5's "12" is
        // never reported.
        QTest::newRow("first bad impact stops before a later one")
            << with({{3, "abc"}, {5, "12"}}) << ""
            << "" << QStringLiteral("La valeur de l'impact 3 est invalide !") << 3;
        // Under the French locale a dot is not a decimal separator, so "9.5" is invalid.
        QTest::newRow("separator of another locale")
            << with({{10, "9.5"}}) << ""
            << "" << QStringLiteral("La valeur de l'impact 10 est invalide !") << 10;
        // With nothing typed there is no impact to blame, so the focus value is 0.
        QTest::newRow("nothing typed") << empty10 << ""
                                       << "" << QStringLiteral("Aucun impact n'a été saisi !") << 0;
    }

    void detailed()
    {
        QFETCH(QStringList, impacts);
        QFETCH(QString, result);
        QFETCH(QString, info);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const TDetailResult r = Detailed(impacts);
        // Ok is true exactly when there is no message; on failure both texts stay empty.
        QCOMPARE(r.Ok, message.isEmpty());
        QCOMPARE(r.Message, message);
        QCOMPARE(r.FocusImpact, focus);
        QCOMPARE(r.ResultText, result);
        QCOMPARE(r.InfoText, info);
    }

    void simplified_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("shots");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // The expected field is stored as an int so the table can hold it.
        const int pts = int(TField::Points), tirs = int(TField::NbTirs), none = int(TField::None);
        QTest::newRow("95 over 10") << "95"
                                    << "10"
                                    << "95,00"
                                    << "" << none;
        // 287,5 points over 30 shots is 9,583 a shot, times 10 = 95,83.
        QTest::newRow("decimal points") << "287,5"
                                        << "30"
                                        << "95,83"
                                        << "" << none;
        QTest::newRow("exact maximum") << "100"
                                       << "10"
                                       << "100,00"
                                       << "" << none;
        QTest::newRow("zero points") << "0"
                                     << "6"
                                     << "0,00"
                                     << "" << none;
        // The maximum is 10 points a shot, so 101 points over 10 shots is refused and the focus
        // goes to the points field.
        QTest::newRow("over the maximum")
            << "101"
            << "10"
            << ""
            << QStringLiteral(
                   "Avec 10 tir(s), le score maximal est de 100 points.\r\nLe nombre de points ou le nombre de "
                   "tirs comportent des erreurs.\r\n\r\nVeuillez vérifier votre saisie.")
            << pts;
        QTest::newRow("points missing") << ""
                                        << "10"
                                        << ""
                                        << "Veuillez saisir un total de points valide !" << pts;
        QTest::newRow("shots missing") << "50"
                                       << ""
                                       << ""
                                       << "Veuillez saisir un nombre de tirs valide !" << tirs;
        // The shot count must be a whole number.
        QTest::newRow("shots not whole") << "50"
                                         << "5,5"
                                         << ""
                                         << "Veuillez saisir un nombre de tirs valide !" << tirs;
        QTest::newRow("zero shots") << "50"
                                    << "0"
                                    << "" << QStringLiteral("Le nombre de tirs doit être supérieur à zéro.") << tirs;
        QTest::newRow("negative points") << "-5"
                                         << "3"
                                         << "" << QStringLiteral("Le nombre de points ne peut pas être négatif.")
                                         << pts;
        // 2 000 000 000 shots puts the maximum at 2e10, beyond a 32-bit int. The expected result
        // is 0,00 with no error, since 50 points is far below that maximum.
        QTest::newRow("huge shot count does not wrap the maximum") << "50"
                                                                   << "2000000000"
                                                                   << "0,00"
                                                                   << "" << none;
    }

    void simplified()
    {
        QFETCH(QString, points);
        QFETCH(QString, shots);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(int, focus);
        // Ok, message, focus and result text are all checked for each row.
        const TSimpleResult r = Simplified(points, shots);
        QCOMPARE(r.Ok, message.isEmpty());
        QCOMPARE(r.Message, message);
        QCOMPARE(int(r.Focus), focus);
        QCOMPARE(r.ResultText, result);
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // Each row names the edit, the keys typed and the text left after filtering.
        QTest::newRow("point becomes the separator") << "EditImpact1"
                                                     << "9.5"
                                                     << "9,5";
        // Only one decimal separator is kept; the dot after "1,2" is dropped and the 3 still goes
        // in.
        QTest::newRow("second separator dropped") << "EditImpact2"
                                                  << "1,2.3"
                                                  << "1,23";
        QTest::newRow("no minus sign in an impact") << "EditImpact3"
                                                    << "-8"
                                                    << "8";
        QTest::newRow("no minus sign in the points") << "EditPoints"
                                                     << "-95,a"
                                                     << "95,";
        // The shots field keeps digits only, so minus, comma and letters are dropped.
        QTest::newRow("shots take digits only") << "EditNbTirs"
                                                << "-1,5x"
                                                << "15";
    }

    void keyFilters()
    {
        QFETCH(QString, edit);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        TFormCalculScore form;
        form.show();
        auto *e = form.findChild<QLineEdit *>(edit);
        QVERIFY(e);
        // The tab holding the edit is brought to the front before typing.
        form.PageControlScore->setCurrentWidget(edit.startsWith("EditImpact") ? form.TabDetail : form.TabSimplifie);
        Type(e, keys);
        QCOMPARE(e->text(), text);
    }

    void exitClearsWhatIsNotANumber()
    {
        TFormCalculScore form;
        // setText skips the key filter, as a paste does, so the exit check must catch it.
        form.EditImpact[0]->setText("1,2,3"); // a paste gets past the key filter
        // Impact fields use the same exit handler as the points field; text that is not a number
        // is cleared.
        form.EditPointsExit(form.EditImpact[0]);
        QCOMPARE(form.EditImpact[0]->text(), QString());
        form.EditPoints->setText("12,5");
        form.EditPointsExit(form.EditPoints);
        // A valid decimal is left as typed.
        QCOMPARE(form.EditPoints->text(), QStringLiteral("12,5"));
        form.EditNbTirs->setText("1,5");
        form.EditNbTirsExit();
        // The shots exit check clears anything that is not a whole number.
        QCOMPARE(form.EditNbTirs->text(), QString());
    }

    // A refused key says why beside its field and changes nothing.
    void refusedKeyIsExplained_data()
    {
        // shots picks the shots field on the simplified tab; otherwise the first impact is used.
        QTest::addColumn<bool>("shots");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma in the shots") << true << "6,"
                                            << "Nombre entier attendu"
                                            << "6";
        QTest::newRow("letter in an impact") << false << "9x"
                                             << "Nombre décimal attendu"
                                             << "9";
        QTest::newRow("impact typed well") << false << "9,5"
                                           << ""
                                           << "9,5";
    }
    void refusedKeyIsExplained()
    {
        QFETCH(bool, shots);
        QFETCH(QString, keys);
        QFETCH(QString, hint);
        QFETCH(QString, text);
        TFormCalculScore form;
        form.show();
        form.activateWindow();
        // Typing goes to an active window, which the hint check relies on.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        if (shots)
            form.PageControlScore->setCurrentWidget(form.TabSimplifie);
        QLineEdit *edit = shots ? form.EditNbTirs : form.EditImpact[0];
        Type(edit, keys);
        // The hint is empty when every key was accepted, and a refused key leaves the text
        // unchanged.
        QCOMPARE(ShownRefusedKeyHint(), hint);
        QCOMPARE(edit->text(), text);
    }

    void windowDetailedTab()
    {
        // The scripted prompts record the message of the failed computation below.
        TScriptedPrompts prompts;
        TFormCalculScore form;
        form.show();
        QCOMPARE(form.PageControlScore->currentWidget(), form.TabDetail);
        form.EditImpact[0]->setText("10");
        form.EditImpact[1]->setText("9,5");
        form.EditImpact[2]->setText("10,9");
        QTest::mouseClick(form.ButtonCalculDetail, Qt::LeftButton);
        QCOMPARE(form.EditResultatDetail->text(), QStringLiteral("101,33"));
        QCOMPARE(form.LabelInfo->text(), QStringLiteral("Total : 30 points \r\n3 tir(s)\r\nScore : 101,33 /100"));
        // Result gives the active tab's result, here the detailed one.
        QCOMPARE(form.Result(), QStringLiteral("101,33"));

        // A failed computation keeps the previous result and focuses the bad impact.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Impact 5 (index 4) gets 11, which is out of range; the first three impacts keep their
        // values.
        form.EditImpact[4]->setText("11");
        form.ButtonCalculDetailClick();
        QCOMPARE(prompts.Texts(TScriptedPrompts::Kind::Information),
                 QStringList{QStringLiteral("La valeur de l'impact 5 doit être comprise entre 0 et 10.9 !")});
        QCOMPARE(QApplication::focusWidget(), form.EditImpact[4]);
        // The failed computation leaves the previous 101,33 in place.
        QCOMPARE(form.EditResultatDetail->text(), QStringLiteral("101,33"));

        // The clear button empties the impacts, the result and the info text.
        QTest::mouseClick(form.ButtonEffacer, Qt::LeftButton);
        for (QLineEdit *e : form.EditImpact)
            QVERIFY(e->text().isEmpty());
        QVERIFY(form.EditResultatDetail->text().isEmpty());
        QVERIFY(form.LabelInfo->text().isEmpty());
    }

    void windowSimplifiedTab()
    {
        TScriptedPrompts prompts;
        TFormCalculScore form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.PageControlScore->setCurrentWidget(form.TabSimplifie);
        form.EditPoints->setText("101");
        form.EditNbTirs->setText("10");
        // 101 points for 10 shots is over the maximum of 100, so the focus goes to the points
        // field and no result is shown.
        form.ButtonCalculSimpleClick();
        QCOMPARE(QApplication::focusWidget(), form.EditPoints);
        QVERIFY(form.EditResultatSimplifie->text().isEmpty());
        form.EditPoints->setText("95");
        QTest::mouseClick(form.ButtonCalculSimple, Qt::LeftButton);
        QCOMPARE(form.EditResultatSimplifie->text(), QStringLiteral("95,00"));
        QCOMPARE(form.Result(), QStringLiteral("95,00"));
        // Only the over-maximum message was shown; the good computation shows no prompt.
        QCOMPARE(prompts.Shown.size(), size_t(1));
    }

    // What the session editor gets back: the active tab's result after OK, nothing otherwise.
    void handedBack_data()
    {
        QTest::addColumn<bool>("simplifiedTab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        // Each row says which tab is active when a button is pressed and what comes back.
        QTest::newRow("detailed, insert") << false << "ButtonInsert"
                                          << "85,00";
        QTest::newRow("simplified, insert") << true << "ButtonInsert"
                                            << "95,00";
        QTest::newRow("detailed, cancel") << false << "ButtonCancel"
                                          << "";
    }

    void handedBack()
    {
        QFETCH(bool, simplifiedTab);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        TScriptedPrompts prompts;
        // RunScoreCalculator runs the dialog modally, so this zero timer fills it from inside its
        // event loop. The detailed tab computes 9 and 8 into 85,00; the simplified tab computes 95
        // points over 10 shots into 95,00.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TFormCalculScore *>(QApplication::activeModalWidget());
            QVERIFY(form);
            form->EditImpact[0]->setText("9");
            form->EditImpact[1]->setText("8");
            form->ButtonCalculDetailClick();
            form->EditPoints->setText("95");
            form->EditNbTirs->setText("10");
            form->ButtonCalculSimpleClick();
            if (simplifiedTab)
                form->PageControlScore->setCurrentWidget(form->TabSimplifie);
            form->findChild<QPushButton *>(button)->click();
        });
        // Insert hands back the active tab's result; Cancel hands back an empty string.
        QCOMPARE(RunScoreCalculator(nullptr, {}), expected);
    }

    void insertWithEmptyResultHandsNothing()
    {
        QTimer::singleShot(0, [] {
            auto *form = qobject_cast<TFormCalculScore *>(QApplication::activeModalWidget());
            QVERIFY(form);
            form->EditImpact[0]->setText("9");
            form->ButtonCalculDetailClick();
            // The simplified tab has no result, so Insert hands back nothing though the detailed
            // tab has one.
            form->PageControlScore->setCurrentWidget(form->TabSimplifie); // nothing computed there
            form->ButtonInsert->click();
        });
        QCOMPARE(RunScoreCalculator(nullptr, {}), QString());
    }

    void calculatorButtonCallsTheOpener()
    {
        TFormCalculScore form;
        // The calculator button is disabled until an opener is set.
        QVERIFY(!form.ButtonCalculatrice->isEnabled());
        QList<QWidget *> from;
        // The opener records the widget it is given.
        form.SetCalculatorOpener([&from](QWidget *w) { from << w; });
        QVERIFY(form.ButtonCalculatrice->isEnabled());
        // A click must call the opener once, with the dialog itself.
        form.ButtonCalculatrice->click();
        QCOMPARE(from, QList<QWidget *>{&form}); // the dialog owns the calculator, or it is frozen
    }
};

QTEST_MAIN(TstScoreCalc)
#include "tst_scorecalc.moc"
