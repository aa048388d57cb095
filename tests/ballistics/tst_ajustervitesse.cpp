#include "ballistics/formajustervitesse.h"
#include "ballisticsfixture.h"
#include "data/ballisticrecords.h"
#include "data/extensions.h"
#include "widgets/dateedit.h"
#include "widgets/stringgrid.h"

#include "core/clock.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <functional>
#include <numbers>

using namespace BallisticsTesting;
using K = TScriptedPrompts::Kind;

namespace {

// The window's inputs as the engine reads them, at another muzzle velocity.
TEntreesBalistique Entrees(const TFormBalistique &form, double vitesse)
{
    const TLectureSaisie lecture = LireSaisieBalistique(form.Saisie());
    TEntreesBalistique e = *lecture.Entrees;
    e.Munition.VitesseInitiale = vitesse;
    return e;
}

// The elevation the engine gives at a distance with those inputs.
double Elevation(const TEntreesBalistique &e, double distance)
{
    return CalculerPoints(e.Arme, e.Munition, e.Optique, e.Tir, {distance})[0].Elevation;
}

// Opens « Ajuster la vitesse » from the window (by its action, or by `open` when given) and runs
// `scenario` on it; the dialog is closed afterwards if the scenario left it open.
bool RunDialog(TFormBalistique &form, const std::function<void(TFormAjusterVitesse &)> &scenario,
               const std::function<void()> &open = {})
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormAjusterVitesse *>(QApplication::activeModalWidget());
        seen = dialog != nullptr;
        if (!dialog)
            return;
        struct TCloser {
            TFormAjusterVitesse *d;
            ~TCloser()
            {
                if (d->isVisible())
                    d->reject();
            }
        } closer{dialog};
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        scenario(*dialog);
    });
    if (open)
        open();
    else
        form.ActionAjusterVitesse->trigger();
    return seen;
}

void Type(TFormAjusterVitesse &d, const QString &distance, const QString &correction)
{
    d.ButtonNouveau->click();
    d.EditDistance->setText(distance);
    d.EditCorrection->setText(correction);
}

int StoredCount()
{
    return int(TestLogbook::ScalarInt(DataModule1->DatabaseName(),
                                      QStringLiteral("SELECT COUNT(*) FROM X_RELEVES_BALISTIQUES")));
}

} // namespace

class TstAjusterVitesse : public QObject
{
    Q_OBJECT
    TLogbook m_logbook;

private slots:
    void initTestCase()
    {
        m_logbook.Open();
        QVERIFY(EnsureExtensions(*m_logbook.dm));
        Clock::SetToday(QDate(2026, 5, 31));
    }
    void cleanupTestCase()
    {
        Clock::SetToday(QDate());
        m_logbook.Close();
    }
    void cleanup() { DataModule1->ExecuteDirect(QStringLiteral("DELETE FROM X_RELEVES_BALISTIQUES")); }

    // The correction the table gives at 600 m with 790 m/s, typed as the table prints it while
    // the window says 820 m/s, gives 790 back; « Appliquer » asks first: declined, nothing
    // changes; accepted, the window's velocity field takes it. The observation is kept for the
    // weapon and ammunition and offered again, with the focus on the list.
    void fitApplyAndKeep()
    {
        TScriptedPrompts prompts;
        const auto form = Window308();
        const QString correction = FormatUD(Elevation(Entrees(*form, 790), 600), 2);
        QVERIFY(correction.startsWith(QLatin1Char('U')));
        form->EditVitesseBalle->setText(QStringLiteral("820"));

        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) {
            QVERIFY(d.Conserve());
            QVERIFY(!d.LabelConservation->isVisible());
            QCOMPARE(d.GridReleves->RowCount(), 1);
            QCOMPARE(QApplication::focusWidget(), d.EditDistance);
            QCOMPARE(d.LabelCorrection->text(), QStringLiteral("C&orrection qui a touché (MRAD)"));
            QCOMPARE(d.EditDate->Date(), QDate(2026, 5, 31));
            Type(d, QStringLiteral("600"), correction);
            d.EditNotes->setText(QStringLiteral("5 coups, vent nul"));
            d.ButtonAjouter->click();
            QCOMPARE(d.GridReleves->RowCount(), 2);
            QCOMPARE(d.GridReleves->Cells(2, 1), QStringLiteral("600"));
            // The editor is ready for another one: « Modifier » has nothing to replace.
            QCOMPARE(d.LabelEditeur->text(), QStringLiteral("Nouveau relevé"));
            QVERIFY(!d.ButtonModifier->isEnabled());
            const QString cell = d.GridReleves->Cells(3, 1);
            QVERIFY2(cell.endsWith(QStringLiteral("\u00a0MRAD")), qPrintable(cell));
            QCOMPARE(ValeurCorrection(cell.chopped(5)), ValeurCorrection(correction));
            QVERIFY(!d.ButtonAppliquer->isEnabled());

            d.ButtonCalculer->click();
            QVERIFY2(d.VitesseAjustee(), qPrintable(d.LabelResultat->text()));
            QVERIFY2(std::fabs(*d.VitesseAjustee() - 790) < 1, qPrintable(QString::number(*d.VitesseAjustee())));
            QVERIFY(d.LabelResultat->text().startsWith(QStringLiteral("Vitesse ajustée\u00a0: ")));
            // The residual, in the unit and in cm at 600 m: the rounding of the typed cell.
            double ecart = 0, ecartCm = 0;
            QVERIFY(TryStrToFloat(d.GridReleves->Cells(6, 1), ecart));
            QVERIFY(TryStrToFloat(d.GridReleves->Cells(7, 1), ecartCm));
            QVERIFY(std::fabs(ecart) <= 0.01);
            QVERIFY(std::fabs(ecartCm) <= 0.6);

            prompts.AnswerNo();
            d.ButtonAppliquer->click();
            QCOMPARE(prompts.Shown.back().kind, K::ConfirmYesCancel);
            QVERIFY2(prompts.Shown.back().text.contains(QStringLiteral("(820\u00a0m/s)")),
                     qPrintable(prompts.Shown.back().text));
            QCOMPARE(form->EditVitesseBalle->text(), QStringLiteral("820"));
            QVERIFY(d.isVisible());

            prompts.AnswerYes();
            d.ButtonAppliquer->click();
            QVERIFY(!d.isVisible());
            QCOMPARE(form->EditVitesseBalle->text(), FormatDecimales(*d.VitesseAjustee(), 1));
        }));
        QVERIFY(prompts.AllAnswersUsed());

        const std::vector<TReleveEnregistre> kept = BallisticRecords::Of(*DataModule1, ArmeTikka, MunSierra);
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept[0].Unite, QStringLiteral("MRAD"));
        QCOMPARE(kept[0].Distance, 600.0);
        QCOMPARE(kept[0].Date, QDate(2026, 5, 31));
        QCOMPARE(kept[0].Notes, QStringLiteral("5 coups, vent nul"));
        QVERIFY(!kept[0].Temperature && !kept[0].Angle);
        QVERIFY(BallisticRecords::Of(*DataModule1, ArmeTikka, MunLapua).empty());

        // Offered again; the other ammunition has none.
        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) {
            QCOMPARE(d.GridReleves->RowCount(), 2);
            QCOMPARE(d.GridReleves->Cells(0, 1), QStringLiteral("✓"));
            QCOMPARE(d.GridReleves->Cells(1, 1), QStringLiteral("31/05/2026"));
            QCOMPARE(d.GridReleves->Cells(5, 1), QStringLiteral("5 coups, vent nul"));
            QCOMPARE(QApplication::focusWidget(), d.GridReleves);
            QCOMPARE(d.EditDistance->text(), QStringLiteral("600"));
        }));
        Choose(form->ComboBoxMunitions, MunLapua);
        form->EditLongueurBalle->setText(QStringLiteral("28")); // not in its record
        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) { QCOMPARE(d.GridReleves->RowCount(), 1); }));
    }

    // Observations of other days: one in MOA taken at 0 °C with the powder at 0 °C, one in the
    // window's MRAD at 35 °C uphill; with a sensitivity, each is flown in its own conditions and
    // one velocity at « Vitesse mesurée à » explains both.
    void ownConditionsAndOtherUnit()
    {
        TScriptedPrompts prompts;
        const auto form = Window308();
        form->EditTemperatureReference->setText(QStringLiteral("21"));
        form->EditSensibilite->setText(QStringLiteral("1,5"));
        TEntreesBalistique e = Entrees(*form, 790);

        TEntreesBalistique froid = e;
        froid.Tir.Temperature = 0;
        froid.Tir.TemperaturePoudre = 0;
        froid.Tir.Pression = 990;
        TReleveEnregistre a;
        a.IdArme = ArmeTikka;
        a.IdMunition = MunSierra;
        a.Distance = 550;
        a.Unite = QStringLiteral("MOA");
        a.Correction = Elevation(froid, 550) * 10800.0 / (1000.0 * std::numbers::pi);
        a.Temperature = 0;
        a.TemperaturePoudre = 0;
        a.Pression = 990;
        TEntreesBalistique chaud = e;
        chaud.Tir.Temperature = 35;
        chaud.Tir.AngleTir = 10;
        TReleveEnregistre b = a;
        b.Distance = 450;
        b.Unite = QStringLiteral("MRAD");
        b.Correction = Elevation(chaud, 450);
        b.Temperature = 35;
        b.TemperaturePoudre.reset();
        b.Pression.reset();
        b.Angle = 10;
        QVERIFY(BallisticRecords::Save(*DataModule1, a, QString()));
        QVERIFY(BallisticRecords::Save(*DataModule1, b, QString()));
        // Not the same day at all: the cold one needs more than the conversion of the warm one.
        QVERIFY(std::fabs(Elevation(froid, 550) - Elevation(e, 550)) > 0.1);

        form->EditVitesseBalle->setText(QStringLiteral("760"));
        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) {
            QCOMPARE(d.GridReleves->RowCount(), 3);
            QVERIFY(d.GridReleves->Cells(3, 1).endsWith(QStringLiteral("\u00a0MOA")));
            QCOMPARE(d.GridReleves->Cells(4, 1), QStringLiteral("0\u00a0°C, 990\u00a0hPa, poudre 0\u00a0°C"));
            QCOMPARE(d.GridReleves->Cells(4, 2), QStringLiteral("35\u00a0°C, angle 10°"));
            QVERIFY2(
                d.LabelExplication->text().contains(QStringLiteral("21\u00a0°C («\u00a0Vitesse mesurée à\u00a0»)")),
                qPrintable(d.LabelExplication->text()));
            QVERIFY(d.LabelExplication->text().contains(QStringLiteral("1,5\u00a0m/s par °C")));
            QTest::keyClick(d.GridReleves, Qt::Key_Return);
            QVERIFY2(d.VitesseAjustee(), qPrintable(d.LabelResultat->text()));
            QVERIFY2(std::fabs(*d.VitesseAjustee() - 790) < 1, qPrintable(QString::number(*d.VitesseAjustee())));
            // The MOA observation's residual is given in the window's unit.
            QCOMPARE(d.GridReleves->Cells(6, 0), QStringLiteral("Écart (MRAD)"));
            double ecart = 1;
            QVERIFY(TryStrToFloat(d.GridReleves->Cells(6, 1), ecart));
            QVERIFY(std::fabs(ecart) < 0.01);

            // Without the cold day, the warm one alone still fits; the cold one has no residual.
            d.GridReleves->SetRow(1);
            QTest::keyClick(d.GridReleves, Qt::Key_Space);
            QCOMPARE(d.GridReleves->Cells(0, 1), QString());
            QVERIFY(!d.VitesseAjustee());
            d.ButtonCalculer->click();
            QVERIFY(d.VitesseAjustee());
            QVERIFY(std::fabs(*d.VitesseAjustee() - 790) < 1);
            QCOMPARE(d.GridReleves->Cells(6, 1), QString());
            QVERIFY(!d.GridReleves->Cells(6, 2).isEmpty());
        }));
        QCOMPARE(form->EditVitesseBalle->text(), QStringLiteral("760"));
    }

    // Where a misfit is drag, not velocity, the solver's French refusal is shown and nothing can
    // be applied.
    void refusals_data()
    {
        QTest::addColumn<int>("arme");
        QTest::addColumn<int>("munition");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QString>("message");
        QTest::newRow("subsonic .22 LR") << int(ArmeAnschutz) << int(MunEley) << 100.0
                                         << "Relevé à 100\u00a0m\u00a0: la balle y est sous Mach 1,2";
        QTest::newRow("at the zero") << int(ArmeTikka) << int(MunSierra) << 50.0
                                     << "Relevé à 50\u00a0m\u00a0: il est en deçà de la distance de zérotage";
    }
    void refusals()
    {
        QFETCH(int, arme);
        QFETCH(int, munition);
        QFETCH(double, distance);
        QFETCH(QString, message);
        TScriptedPrompts prompts;
        const auto form = Window308();
        Choose(form->ComboBoxArmes, arme);
        Choose(form->ComboBoxOptics, OptiqueMrad);
        Choose(form->ComboBoxMunitions, munition);
        const QString vitesse = form->EditVitesseBalle->text();
        // What the table itself gives there: the misfit is nil, the place is what is refused.
        double v = 0;
        QVERIFY(TryStrToFloat(vitesse, v));
        const QString correction = FormatUD(Elevation(Entrees(*form, v), distance), 2);
        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) {
            Type(d, FormatGeneral(distance), correction);
            d.ButtonAjouter->click();
            d.ButtonCalculer->click();
            QVERIFY2(d.LabelResultat->text().startsWith(message), qPrintable(d.LabelResultat->text()));
            QVERIFY(!d.VitesseAjustee());
            QVERIFY(!d.ButtonAppliquer->isEnabled());
            d.ButtonAppliquer->click();
        }));
        QCOMPARE(form->EditVitesseBalle->text(), vitesse);
        QVERIFY(prompts.Shown.empty());
    }

    // The editor reads a signed number or a table cell; what is not an elevation, not a distance
    // or out of the window's ranges is refused with the focus on the field, and nothing is added.
    void editor_data()
    {
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<double>("expected"); // NaN: refused
        QTest::addColumn<QString>("focus");
        const double refus = std::nan("");
        QTest::newRow("up") << "600"
                            << "U5,58"
                            << "" << 5.58 << "";
        QTest::newRow("down, lower case, point") << "600"
                                                 << "d0.12"
                                                 << "" << -0.12 << "";
        QTest::newRow("signed") << "600"
                                << "-0,4"
                                << "" << -0.4 << "";
        QTest::newRow("bare") << "600"
                              << "2"
                              << "-5" << 2.0 << "";
        QTest::newRow("a windage cell") << "600"
                                        << "L0,5"
                                        << "" << refus << "EditCorrection";
        QTest::newRow("no correction") << "600"
                                       << ""
                                       << "" << refus << "EditCorrection";
        QTest::newRow("words") << "600"
                               << "haut"
                               << "" << refus << "EditCorrection";
        QTest::newRow("no distance") << ""
                                     << "U1"
                                     << "" << refus << "EditDistance";
        QTest::newRow("zero distance") << "0"
                                       << "U1"
                                       << "" << refus << "EditDistance";
        QTest::newRow("temperature out of range") << "600"
                                                  << "U1"
                                                  << "80" << refus << "EditTemperature";
    }
    void editor()
    {
        QFETCH(QString, distance);
        QFETCH(QString, correction);
        QFETCH(QString, temperature);
        QFETCH(double, expected);
        QFETCH(QString, focus);
        TScriptedPrompts prompts;
        const auto form = Window308();
        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) {
            Type(d, distance, correction);
            d.EditTemperature->setText(temperature);
            d.ButtonAjouter->click();
            if (std::isnan(expected)) {
                QCOMPARE(d.GridReleves->RowCount(), 1);
                QCOMPARE(prompts.Shown.size(), size_t(1));
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
                return;
            }
            QCOMPARE(d.GridReleves->RowCount(), 2);
            QVERIFY(prompts.Shown.empty());
        }));
        const std::vector<TReleveEnregistre> kept = BallisticRecords::Of(*DataModule1, ArmeTikka, MunSierra);
        QCOMPARE(kept.size(), size_t(std::isnan(expected) ? 0 : 1));
        if (!kept.empty()) {
            QVERIFY(std::fabs(kept[0].Correction - expected) < 1e-12);
            QCOMPARE(kept[0].Temperature.has_value(), !temperature.isEmpty());
        }
    }

    // A field left as loaded writes back the stored value, not its rounded text; a modified one
    // is written; a deleted observation goes from the logbook after the confirmation.
    void modifyAndDelete()
    {
        TScriptedPrompts prompts;
        TReleveEnregistre r;
        r.IdArme = ArmeTikka;
        r.IdMunition = MunSierra;
        r.Distance = 612.3456;
        r.Correction = 4.123456;
        r.Humidite = 55.55555;
        QVERIFY(BallisticRecords::Save(*DataModule1, r, QString()));
        const auto form = Window308();
        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) {
            QCOMPARE(d.EditCorrection->text(), QStringLiteral("U4,123"));
            QCOMPARE(d.EditDistance->text(), FormatGeneral(612.3456));
            d.EditNotes->setText(QStringLiteral("revu"));
            d.EditAngle->setText(QStringLiteral("-8"));
            d.ButtonModifier->click();
            QCOMPARE(d.GridReleves->RowCount(), 2);
            QCOMPARE(d.GridReleves->Cells(5, 1), QStringLiteral("revu"));
        }));
        std::vector<TReleveEnregistre> kept = BallisticRecords::Of(*DataModule1, ArmeTikka, MunSierra);
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept[0].Idx, r.Idx);
        QCOMPARE(kept[0].Correction, 4.123456);
        QCOMPARE(kept[0].Distance, 612.3456);
        QCOMPARE(kept[0].Humidite, std::optional<double>(55.55555));
        QCOMPARE(kept[0].Angle, std::optional<double>(-8));
        QCOMPARE(kept[0].Notes, QStringLiteral("revu"));

        QVERIFY(RunDialog(*form, [&](TFormAjusterVitesse &d) {
            prompts.AnswerNo();
            QTest::keyClick(d.GridReleves, Qt::Key_Delete);
            QCOMPARE(d.GridReleves->RowCount(), 2);
            prompts.AnswerYes();
            d.ButtonSupprimer->click();
            QCOMPARE(d.GridReleves->RowCount(), 1);
            QCOMPARE(QApplication::focusWidget(), d.EditDistance);
        }));
        QCOMPARE(prompts.Shown.size(), size_t(2));
        QCOMPARE(prompts.Shown.back().text, QStringLiteral("Supprimer le relevé à 612,346\u00a0m\u00a0?"));
        QCOMPARE(StoredCount(), 0);
    }

    // Without a weapon or ammunition from the logbook, or without the table, the dialog fits all
    // the same and says that the observations cannot be kept; nothing is written.
    void cannotKeep_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("free input") << true
                                    << "L'arme ou la munition ne vient pas du carnet\u00a0: les relevés servent au "
                                       "calcul mais ne peuvent pas être conservés.";
        QTest::newRow("read-only logbook") << false
                                           << "Le carnet est ouvert en lecture seule\u00a0: les relevés servent au "
                                              "calcul mais ne peuvent pas être conservés.";
    }
    void cannotKeep()
    {
        QFETCH(bool, table);
        QFETCH(QString, message);
        TScriptedPrompts prompts;
        const auto form = Window308();
        TContexteAjustement c;
        c.Saisie = form->Saisie();
        c.Entrees = Entrees(*form, 790);
        const QString correction = FormatUD(Elevation(c.Entrees, 500), 2);
        c.Entrees.Munition.VitesseInitiale = 830;
        c.Saisie.VitesseBalle = QStringLiteral("830");
        c.IdArme = table ? 0 : ArmeTikka;
        c.IdMunition = MunSierra;
        // A logbook without the extension tables stands for one opened read-only.
        TDataModule1 *const principal = DataModule1;
        TDataModule1 sans;
        if (!table) {
            QVERIFY(sans.OpenDatabaseFile(TestLogbook::CopyTemplate(m_logbook.dir.path(), QStringLiteral("Sans.db"))));
            DataModule1 = &sans;
        }
        QLineEdit vitesse(QStringLiteral("830"));
        {
            TFormAjusterVitesse d(c, &vitesse);
            d.show();
            QVERIFY(!d.Conserve());
            QVERIFY(d.LabelConservation->isVisible());
            QCOMPARE(d.LabelConservation->text(), message);
            Type(d, QStringLiteral("500"), correction);
            d.ButtonAjouter->click();
            QCOMPARE(d.GridReleves->RowCount(), 2);
            d.ButtonCalculer->click();
            QVERIFY2(d.VitesseAjustee(), qPrintable(d.LabelResultat->text()));
            QVERIFY(std::fabs(*d.VitesseAjustee() - 790) < 1);
            prompts.AnswerYes();
            d.ButtonAppliquer->click();
            QCOMPARE(vitesse.text(), FormatDecimales(*d.VitesseAjustee(), 1));
        }
        DataModule1 = principal;
        QCOMPARE(StoredCount(), 0);
        QVERIFY(prompts.AllAnswersUsed());
        QCOMPARE(prompts.Shown.size(), size_t(1)); // the question, no error
    }

    // Keyboard alone: Ctrl+J opens it from the window, the focus starts on the list, Tab walks
    // the dialog in reading order, Enter computes from any field, Escape closes.
    void keyboard()
    {
        TScriptedPrompts prompts;
        TReleveEnregistre r;
        r.IdArme = ArmeTikka;
        r.IdMunition = MunSierra;
        r.Distance = 600;
        r.Correction = Elevation(Entrees(*Window308(), 790), 600);
        QVERIFY(BallisticRecords::Save(*DataModule1, r, QString()));
        const auto form = Window308();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const bool seen = RunDialog(
            *form,
            [&](TFormAjusterVitesse &dialog) {
                TFormAjusterVitesse *d = &dialog;
                // Over an active window, the dialog's focus arrives through posted events.
                QTRY_COMPARE(QApplication::focusWidget(), d->GridReleves);
                const QStringList chain = {
                    "GridReleves",           "ButtonRetenir", "ButtonSupprimer", "DateText",       "EditDistance",
                    "EditCorrection",        "EditNotes",     "EditTemperature", "EditPression",   "EditHumidite",
                    "EditTemperaturePoudre", "EditAngle",     "ButtonAjouter",   "ButtonModifier", "ButtonNouveau",
                    "ButtonCalculer",        "ButtonFermer",  "GridReleves"};
                for (const QString &name : chain) {
                    QCOMPARE(QApplication::focusWidget()->objectName(), name);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                // Mnemonics reach the fields.
                QTest::keyClick(d, Qt::Key_G, Qt::AltModifier);
                QCOMPARE(QApplication::focusWidget(), d->EditAngle);
                QTest::keyClick(d, Qt::Key_L, Qt::AltModifier);
                QCOMPARE(QApplication::focusWidget(), d->GridReleves);
                QTest::keyClick(d->EditPression, Qt::Key_Return);
                QVERIFY2(d->VitesseAjustee(), qPrintable(d->LabelResultat->text()));
                QVERIFY(d->ButtonAppliquer->isEnabled());
                // Once enabled, « Appliquer » is in the chain after « Calculer ».
                d->ButtonCalculer->setFocus();
                QTest::keyClick(d->ButtonCalculer, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), d->ButtonAppliquer);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY(!d->isVisible());
            },
            [&form] { QTest::keyClick(form.get(), Qt::Key_J, Qt::ControlModifier); });
        QVERIFY(seen);
        QVERIFY(prompts.Shown.empty());
        QVERIFY(form->isVisible());
    }

    // The window's inputs are checked first, as for a table: nothing opens without them.
    void checksTheWindowFirst()
    {
        TScriptedPrompts prompts;
        const auto form = Window308();
        form->EditVitesseBalle->clear();
        bool seen = false;
        QTimer::singleShot(0, [&] { seen = QApplication::activeModalWidget() != nullptr; });
        form->ActionAjusterVitesse->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!seen);
        QCOMPARE(prompts.Shown.size(), size_t(1));
        QCOMPARE(prompts.Shown.front().kind, K::Information);
    }
};

QTEST_MAIN(TstAjusterVitesse)
#include "tst_ajustervitesse.moc"
