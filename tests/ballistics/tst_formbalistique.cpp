/*
 * Exercises the ballistics window through its widgets and actions, the way a user would, and
 * checks what it shows, asks, writes and remembers. A logbook is opened once in initTestCase and
 * extended there with optics and sessions, so every slot works on the same weapons, optics and
 * loads. Each slot builds its own TFormBalistique, either directly or through Window308.
 * TScriptedPrompts records each prompt the window raises (kind, title, text, file-dialog request)
 * and hands out answers queued before the action that asks for them. Exports land in a temporary
 * folder held by the test object. Data-driven slots pair a _data table with a body that fetches
 * its columns by name.
 */
#include "../reports/pdfprobe.h"
#include "ballistics/formbalistique.h"
#include "ballistics/formtrajectoire.h"
#include "ballisticsfixture.h"
#include "comboitems.h"
#include "refusedkeyhint.h"
#include "reports/pdftables.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <functional>

using namespace BallisticsTesting;
using K = TScriptedPrompts::Kind;

namespace {

// The grid's cells, one text per row.
QStringList Rows(const TStringGrid *grid)
{
    // Row 0 holds the column titles and is skipped, so an empty table gives an empty list and a
    // computed one gives one entry per distance.
    QStringList rows;
    // ColCount is read per grid, so the same helper serves any column layout the window uses.
    for (int row = 1; row < grid->RowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->ColCount(); ++col)
            cells << grid->Cells(col, row);
        // The '|' separator lets a row be compared with a CSV line after replacing '|' by ';', as
        // exportsCsvAndText does.
        rows << cells.join(QLatin1Char('|'));
    }
    // For the default 50 to 600 m at a step of 50 m this returns 12 strings, (600 - 50) / 50 + 1.
    return rows;
}

// Prompts whose "open with the default application" fails.
class TNoDefaultApp : public TScriptedPrompts
{
public:
    // The base call runs first so the request is handled by the scripted prompts as usual; only
    // the result handed back to the window is forced to false.
    bool OpenWithDefaultApp(const QString &path) override
    {
        TScriptedPrompts::OpenWithDefaultApp(path);
        // A false result makes the window take its path for a text file it wrote but could not
        // open, which textFileThatCannotBeOpened checks.
        return false;
    }
};

// The new inputs of the window and the record member each one fills.
struct TAdvancedField {
    // Object name of the line edit, looked up with findChild at run time.
    const char *Edit;
    // Pointer to the QString member of TSaisieBalistique that the edit feeds, read back with
    // saisie.*Member.
    QString TSaisieBalistique::*Member;
};
// The order of these six entries is relied on in advancedInputsFillTheRecord, where the texts
// array and the inInfos array are indexed in parallel with it.
const TAdvancedField kAdvancedFields[] = {
    {"EditAngleTir", &TSaisieBalistique::AngleTir},
    {"EditLatitude", &TSaisieBalistique::Latitude},
    {"EditAzimut", &TSaisieBalistique::Azimut},
    {"EditTemperaturePoudre", &TSaisieBalistique::TemperaturePoudre},
    {"EditTemperatureReference", &TSaisieBalistique::TemperatureReference},
    {"EditSensibilite", &TSaisieBalistique::Sensibilite},
};

} // namespace

// One object runs every slot in declaration order; the logbook and the report folder are shared by
// all of them, so a slot that changes the data leaves it changed for the next.
class TstFormBalistique : public QObject
{
    Q_OBJECT
    TLogbook m_logbook;
    // QTemporaryDir removes its folder when the test object goes, so exported files do not outlive
    // the run.
    QTemporaryDir m_reports;

private slots:
    // Runs once before the first test slot; the updates and inserts below need the logbook open,
    // so Open comes first.
    void initTestCase()
    {
        // The logbook must be open before the SQL runs and before any TFormBalistique fills its
        // lists from it.
        m_logbook.Open();
        // An invalid temporary folder would make every export path below meaningless, so the run
        // stops here instead.
        QVERIFY(m_reports.isValid());
        // What the weapon in hand brings: its optics and its sessions.
        for (const char *sql :
             {"UPDATE T_ARMES SET F_optique = 1, F_optiquedefaut = 1 WHERE F_idx = 1",
              "UPDATE T_ARMES SET F_optique = 1, F_optiquedefaut = -1 WHERE F_idx = 3",
              "INSERT INTO T_SESSIONS (F_idx, F_date, F_idarme, F_idmunition) VALUES (1, 2460300.5, 1, 1), "
              "(2, 2460400.5, 1, 2), (3, 2460500.5, 1, -1), (4, 2460450.5, 2, 1)"})
            DataModule1->ExecuteDirect(QString::fromLatin1(sql));
    }
    // Closes the logbook after the last slot; every window built in the slots is gone by then.
    void cleanupTestCase() { m_logbook.Close(); }

    // A window built with no weapon chosen: the lists come from the logbook, the settings from
    // their defaults, and the table holds only its title row.
    void startsEmptyWithTheLogbookLists()
    {
        TFormBalistique form;
        // The title carries two trailing spaces, compared exactly.
        QCOMPARE(form.windowTitle(), QStringLiteral("Module balistique  "));
        // Items lists the combo texts in display order, so this also checks the sorting.
        QCOMPARE(Items(form.ComboBoxArmes),
                 (QStringList{"Anschutz - 1903", "Diana - 350 Magnum", "Tikka - T3x TAC A1"}));
        // Iron sights first, then the catalogue.
        QCOMPARE(Items(form.ComboBoxOptics),
                 (QStringList{"Organes de visée", "Aucune - Dioptre", "Leupold - VX-3", "Schmidt - PMII 5-25x56"}));
        // No weapon yet: every ammunition, sorted by maker, calibre and reference.
        QCOMPARE(Items(form.ComboBoxMunitions),
                 (QStringList{"Eley - Tenex  (.22 LR)", "JSB - Exact  (4.5 mm Diabolo)",
                              "Lapua - Scenar 155  (.308 Winchester)", "Maison - Sauvage  (7 mm Inconnu)",
                              "Sierra - MatchKing 175  (.308 Winchester)"}));
        // None of the three lists has a selection until the user or SelectionnerArme picks one.
        for (const QComboBox *combo : {form.ComboBoxArmes, form.ComboBoxOptics, form.ComboBoxMunitions})
            QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(form.ComboBoxSensRayures->currentText(), QStringLiteral("Droite"));
        QCOMPARE(form.ComboBoxSystMesure->currentText(), QStringLiteral("MRAD"));
        QCOMPARE(form.ComboBoValeurClic->currentText(), QStringLiteral("0.1"));
        QCOMPARE(form.ComboBoxModeleTrainee->currentText(), QStringLiteral("G1"));
        QCOMPARE(form.ComboBoxPas->currentText(), QStringLiteral("50"));
        // Pairs each edit with its expected starting text; the empty height is the one field with
        // no default.
        const std::pair<QLineEdit *, const char *> initial[] = {
            {form.EditZerotage, "50"},   {form.EditHauteur, ""},       {form.EditDistanceD, "50"},
            {form.EditDistanceF, "600"}, {form.EditTemperature, "22"}, {form.EditPressionATM, "1024"},
            {form.EditHumidite, "66"},   {form.EditVent, "0"},         {form.EditVentOrientation, "0"}};
        // Structured bindings split each pair; QString::fromUtf8 turns the plain C string into the
        // text to compare.
        for (const auto &[edit, text] : initial)
            QCOMPARE(edit->text(), QString::fromUtf8(text));
        // The calibre filter starts on, which is why choosing a weapon narrows the loads in
        // compatibleAmmunition.
        QVERIFY(form.CheckBoxCalibre->isChecked());
        // The advanced conditions are empty, and so is the record they fill.
        const TSaisieBalistique saisie = form.Saisie();
        // Each advanced edit and its member in the record read back by Saisie start empty.
        for (const TAdvancedField &f : kAdvancedFields) {
            QVERIFY2(form.findChild<QLineEdit *>(f.Edit)->text().isEmpty(), f.Edit);
            QVERIFY2((saisie.*f.Member).isEmpty(), f.Edit);
        }
        // The first optic item is iron sights, yet with no optic chosen the record does not say
        // iron sights.
        QVERIFY(!saisie.OrganesDeVisee);
        QVERIFY(form.LabelAltitude->text().isEmpty());
        // The '&' marks the mnemonic that advancedShortcuts reaches with Alt+A.
        QCOMPARE(form.GroupBoxAvancees->title(), QStringLiteral("Conditions &avancées"));
        // One row only: the title row, no computed distance.
        QCOMPARE(form.GridBalistique->RowCount(), 1);
        // Header cells hold a CRLF between the quantity and its unit, which the CSV header
        // flattens into one line.
        QCOMPARE(form.GridBalistique->Cells(0, 0), QStringLiteral("Distance\r\nmètres"));
        // Column 11 is the twelfth and last column, the drift in clicks.
        QCOMPARE(form.GridBalistique->Cells(11, 0), QStringLiteral("Dérive\r\nCLICS"));
    }

    // The weapon narrows the ammunition to its calibre while the box is checked, and each change
    // clears what the previous choice filled.
    void compatibleAmmunition()
    {
        // The calibre box starts checked, so choosing a weapon both fills its fields and filters
        // the ammunition.
        TFormBalistique form;
        // Choose selects the item carrying this id, as a user choice would.
        Choose(form.ComboBoxArmes, ArmeTikka);
        // Twist and direction come from the weapon record.
        QCOMPARE(form.EditPasRayures->text(), QStringLiteral("11"));
        QCOMPARE(form.ComboBoxSensRayures->currentText(), QStringLiteral("Droite"));
        QCOMPARE(form.LabelCalibre->text(), QStringLiteral("Calibre .308 Winchester"));
        QCOMPARE(form.CalibreArme, QStringLiteral(".308 Winchester"));
        // Only the two .308 Winchester loads remain out of five.
        QCOMPARE(Items(form.ComboBoxMunitions),
                 (QStringList{"Lapua - Scenar 155  (.308 Winchester)", "Sierra - MatchKing 175  (.308 Winchester)"}));
        Choose(form.ComboBoxMunitions, MunSierra);
        // Picking a load fills its fields; the weight is checked as a witness for them all.
        QCOMPARE(form.EditPoidsBalle->text(), QStringLiteral("175"));

        // A weapon of another calibre must drop the Sierra load and everything it filled.
        Choose(form.ComboBoxArmes, ArmeAnschutz);
        QCOMPARE(form.EditPasRayures->text(), QStringLiteral("16"));
        QCOMPARE(form.ComboBoxSensRayures->currentText(), QStringLiteral("Gauche"));
        // The .22 LR weapon leaves only the one .22 LR load.
        QCOMPARE(Items(form.ComboBoxMunitions), QStringList{"Eley - Tenex  (.22 LR)"});
        // The previous load is not in the new list, so no load is selected.
        QCOMPARE(form.ComboBoxMunitions->currentIndex(), -1);
        // All five load fields are emptied with it, so no figure of the .308 load is left next to
        // a .22 weapon.
        for (QLineEdit *e : {form.EditCalibre, form.EditPoidsBalle, form.EditVitesseBalle, form.EditLongueurBalle,
                             form.EditECoefBalistique})
            QVERIFY(e->text().isEmpty());

        // A weapon without a stored twist leaves the twist empty.
        Choose(form.ComboBoxArmes, ArmeDiana);
        // A stored twist of one weapon does not survive into a weapon that has none.
        QVERIFY(form.EditPasRayures->text().isEmpty());

        // Unchecked: every ammunition again; another weapon then leaves the list alone.
        form.CheckBoxCalibre->click();
        // All five loads are back.
        QCOMPARE(form.ComboBoxMunitions->count(), 5);
        Choose(form.ComboBoxMunitions, MunEley);
        // With the filter off, changing weapon neither rebuilds the list nor drops the chosen
        // load.
        Choose(form.ComboBoxArmes, ArmeTikka);
        QCOMPARE(form.ComboBoxMunitions->count(), 5);
        QCOMPARE(form.ComboBoxMunitions->currentData().toInt(), int(MunEley));
        // 40 is the weight the Eley load filled, still there after the weapon change.
        QCOMPARE(form.EditPoidsBalle->text(), QStringLiteral("40"));
    }

    // One row per optic record: the height, unit and click each record leaves in the window.
    void sightFillIns_data()
    {
        QTest::addColumn<int>("sight");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("click");
        // The height is shown with a comma whatever the record holds.
        QTest::newRow("MRAD, 0.1") << int(OptiqueMrad) << "4,5"
                                   << "MRAD"
                                   << "0.1";
        QTest::newRow("MOA, 1/4") << int(OptiqueMoa) << "3,8"
                                  << "MOA"
                                  << "1/4";
        // No height stored; a click text that no item holds leaves no click selected.
        QTest::newRow("nothing usable") << int(OptiqueVide) << ""
                                        << "MRAD"
                                        << "";
    }
    // Each row first picks another optic, so the expected values also prove that the previous
    // optic's fields do not linger.
    void sightFillIns()
    {
        QFETCH(int, sight);
        QFETCH(QString, height);
        QFETCH(QString, unit);
        QFETCH(QString, click);
        TFormBalistique form;
        // OptiqueMoa fills "3,8", MOA and 1/4; the empty row checks that all three are replaced.
        Choose(form.ComboBoxOptics, OptiqueMoa); // something to clear first
        Choose(form.ComboBoxOptics, sight);
        // For OptiqueVide an empty height here means the MOA scope's "3,8" was cleared.
        QCOMPARE(form.EditHauteur->text(), height);
        QCOMPARE(form.ComboBoxSystMesure->currentText(), unit);
        QCOMPARE(form.ComboBoValeurClic->currentText(), click);
    }

    // Columns: the load, the five load fields in the order of the got list below, the drag model
    // and the information prompts expected.
    void ammunitionFillIns_data()
    {
        QTest::addColumn<int>("ammunition");
        QTest::addColumn<QStringList>("fields"); // diameter, velocity, weight, length, coefficient
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("messages");
        // A G7 load sets the drag model list to G7.
        QTest::newRow("G7 load") << int(MunSierra) << QStringList{"7,82", "790", "175", "31,2", "0,243"} << "G7"
                                 << QStringList();
        // A load with no stored length leaves that field empty and the model on G1.
        QTest::newRow("no length") << int(MunLapua) << QStringList{"7,82", "900", "155", "", "0,508"} << "G1"
                                   << QStringList();
        // The unknown calibre leaves the diameter empty and tells the user to type one.
        QTest::newRow("unknown calibre")
            << int(MunInconnue) << QStringList{"", "800", "160", "33", "0,6"} << "G7"
            << QStringList{"Le calibre réel en mm n'a pas été trouvé\r\nveuillez saisir un calibre en mm valide."};
        // The diabolo row expects a warning, shown as an Information prompt, that the engine is
        // not validated for these pellets.
        QTest::newRow("diabolo warning")
            << int(MunJsb) << QStringList{"4,5", "175", "8,44", "5,9", "0,021"} << "G1"
            << QStringList{"ATTENTION : les BC G1/G7 publiés pour les plombs diabolo ne sont pas fiables.\r\nLe moteur "
                           "balistique actuel (tables G1/G7) n'est pas validé pour ces munitions. Ces calibres sont "
                           "fournis pour la gestion du parc armes/munitions uniquement"};
    }
    // The load is chosen with no weapon and the filter off, so only the load record fills the
    // fields.
    void ammunitionFillIns()
    {
        QFETCH(int, ammunition);
        QFETCH(QStringList, fields);
        QFETCH(QString, model);
        QFETCH(QStringList, messages);
        // Created before the window so that every prompt it raises is recorded.
        TScriptedPrompts prompts;
        TFormBalistique form;
        // setChecked rather than click: the box's slot is not needed here, only a list holding all
        // five loads.
        form.CheckBoxCalibre->setChecked(false);
        Choose(form.ComboBoxMunitions, ammunition);
        // Listed in the column order of the data table: diameter, velocity, weight, length,
        // coefficient.
        const QStringList got = {form.EditCalibre->text(), form.EditVitesseBalle->text(), form.EditPoidsBalle->text(),
                                 form.EditLongueurBalle->text(), form.EditECoefBalistique->text()};
        QCOMPARE(got, fields);
        QCOMPARE(form.ComboBoxModeleTrainee->currentText(), model);
        // Only Information prompts are compared, so a load with no message expects an empty list.
        QCOMPARE(prompts.Texts(K::Information), messages);
    }

    // Every check names its field and gives it the focus; nothing is computed.
    void refusals_data()
    {
        // Object name of the edit or list to spoil; a combo is found first, so its row only needs
        // a placeholder text.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text"); // "" empties it; "-" unselects a list
        QTest::addColumn<QString>("message");
        // Object name expected to hold the focus afterwards; empty means the focus stays where the
        // test put it.
        QTest::addColumn<QString>("focus");
        // Shorthand for the plain "required field" rows: the control names the row, its text is
        // emptied and it receives the focus.
        const auto req = [](const char *control, const char *message) {
            QTest::newRow(control) << QString(control) << QString() << QString::fromUtf8(message) << QString(control);
        };
        // The rows follow the order the window checks its fields, one missing field per row.
        req("EditPasRayures", "Le pas de rayures est necessaire pour le calcul.");
        req("EditCalibre", "Le calibre de l'arme en mm est necessaire pour le calcul.");
        req("EditZerotage", "Le zérotage de la lunette est necessaire pour le calcul.");
        req("EditHauteur", "La hauteur de l'axe lunette/canon est necessaire pour le calcul.");
        req("EditVitesseBalle", "La vitesse de la balle est necessaire pour le calcul.");
        req("EditPoidsBalle", "Le poids de la balle en \"grains\" est necessaire pour le calcul.");
        req("EditLongueurBalle", "La longueur de la balle en mm est necessaire pour le calcul.");
        req("EditECoefBalistique", "Le coefficient balistique de la balle est necessaire pour le calcul.");
        // The drag model is a list, so its row unselects it rather than emptying a text.
        QTest::newRow("ComboBoxModeleTrainee") << "ComboBoxModeleTrainee"
                                               << "-"
                                               << "Le Modèle trainée est necessaire pour le calcul."
                                               << "ComboBoxModeleTrainee";
        req("EditDistanceD", "La distance de départ est necessaire pour le calcul.");
        req("EditDistanceF", "La distance finale est necessaire pour le calcul.");
        req("EditTemperature", "La température est necessaire pour le calcul.");
        req("EditPressionATM", "La pression atmosphérique est necessaire pour le calcul.");
        req("EditHumidite", "Le taux d'humidité est necessaire pour le calcul.");
        req("EditVent", "Le vent (mettre 0 si pas de vent) est necessaire pour le calcul.");
        req("EditVentOrientation",
            "L'orientation en degrés du vent (valeur entre 0 et 359) est necessaire pour le calcul.");
        // Blanks count as an empty field, not as a number.
        QTest::newRow("blanks only") << "EditHauteur"
                                     << "   "
                                     << "La hauteur de l'axe lunette/canon est necessaire pour le calcul."
                                     << "EditHauteur";
        // F2 pressed before the exit check ran: a lone separator is no number.
        QTest::newRow("lone separator") << "EditECoefBalistique"
                                        << ","
                                        << "Le coefficient balistique de la balle est necessaire pour le calcul."
                                        << "EditECoefBalistique";
        // A first distance of 0 gets its own message, distinct from the missing-field one.
        QTest::newRow("first distance 0") << "EditDistanceD"
                                          << "0"
                                          << "La distance de départ doit être supérieure à 0."
                                          << "EditDistanceD";
        // Equal first and final distances are refused like a first distance beyond the final.
        QTest::newRow("first equals final") << "EditDistanceD"
                                            << "600"
                                            << "La distance de départ doit être inférieure à la distance de tir."
                                            << "EditDistanceD";
        // Here the final distance is the one spoiled, 40 against a first distance of 50, yet the
        // focus goes to the first distance.
        QTest::newRow("first beyond final") << "EditDistanceF"
                                            << "40"
                                            << "La distance de départ doit être inférieure à la distance de tir."
                                            << "EditDistanceD";
        // Values out of their physical range name the field as labelled, with the range.
        QTest::newRow("humidity 150 %") << "EditHumidite"
                                        << "150"
                                        << "Humidité (%)\u00a0: la valeur doit être comprise entre 0 et 100\u00a0%."
                                        << "EditHumidite";
        // setText bypasses the key filters, as a paste would, so only the range check can refuse
        // -300.
        QTest::newRow("pasted temperature -300 °C")
            << "EditTemperature"
            << "-300"
            << "Température (°C)\u00a0: la valeur doit être comprise entre -60 et 60\u00a0°C."
            << "EditTemperature";
        // 1e300 reaches the range check as a huge weight, not as text with a letter.
        QTest::newRow("weight 1e300") << "EditPoidsBalle"
                                      << "1e300"
                                      << "Poids (grains)\u00a0: la valeur doit être comprise entre 1 et "
                                         "1\u00a0500\u00a0grains."
                                      << "EditPoidsBalle";
        QTest::newRow("wind 51 m/s") << "EditVent"
                                     << "51"
                                     << "Vent (m/s)\u00a0: la valeur doit être comprise entre 0 et 50\u00a0m/s."
                                     << "EditVent";
        // 6000 is beyond the 5 000 m upper bound given in the message.
        QTest::newRow("final distance 6000 m")
            << "EditDistanceF"
            << "6000"
            << "Distance finale (m)\u00a0: la valeur doit être comprise entre 1 et 5\u00a0000\u00a0m."
            << "EditDistanceF";
        // F2 pressed before the exit check ran: a pasted decimal distance is no distance.
        QTest::newRow("first distance 0,5") << "EditDistanceD"
                                            << "0,5"
                                            << "La distance de départ est necessaire pour le calcul."
                                            << "EditDistanceD";
        // With no optic chosen the message covers all three lists and the focus is not moved.
        QTest::newRow("no list choice") << "ComboBoxOptics"
                                        << "-"
                                        << "Le choix de l'arme, de l'optique et de la munition sont necessaires pour "
                                           "le calcul."
                                        << "";
    }
    // Each row spoils one field of an otherwise complete window, asks for a table and expects a
    // single Information prompt naming that field, no row, and the focus on it.
    void refusals()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScriptedPrompts prompts;
        // Window308 gives a window filled for a .308 load; the height is set just below so that
        // only the spoiled field is missing.
        const auto form = Window308();
        // The window must be active for focusWidget to be meaningful in the last check.
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->EditHauteur->setText(QStringLiteral("4,5"));
        // A combo of that name is unselected; any other control is an edit and receives the row's
        // text.
        if (auto *combo = form->findChild<QComboBox *>(control))
            combo->setCurrentIndex(-1);
        else
            form->findChild<QLineEdit *>(control)->setText(text);
        // The focus is parked on the close button, so a focus found elsewhere afterwards was moved
        // by the refusal.
        form->ButtonClose->setFocus();
        // Triggering the action runs the same check as F2.
        form->CalculerBalistique->trigger();
        // Exactly one prompt: the first refusal stops the checks.
        QCOMPARE(prompts.Texts(), QStringList{message});
        QCOMPARE(prompts.Shown.front().kind, K::Information);
        // The title row alone, so nothing was computed.
        QCOMPARE(form->GridBalistique->RowCount(), 1);
        // An empty focus column means the close button keeps the focus.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus.isEmpty() ? QStringLiteral("ButtonClose") : focus);
    }

    // From the sample data to a table; an engine refusal shows its message and keeps the table.
    void computesAndKeepsTheTableOnRefusal()
    {
        // Collects the prompts so the first computation can be checked to raise none.
        TScriptedPrompts prompts;
        const auto form = Window308();
        QCOMPARE(form->EditHauteur->text(), QStringLiteral("4,5"));
        // A zero at 100 m, so the second table row reads 0 cm of elevation.
        form->EditZerotage->setText(QStringLiteral("100"));
        form->CalculerBalistique->trigger();
        QVERIFY(prompts.Shown.empty());
        const QStringList table = Rows(form->GridBalistique);
        // 12 rows: 50 to 600 m in steps of 50 m.
        QCOMPARE(table.size(), 12);
        // The first row is the 50 m one, with a flight time starting 0,06 in seconds.
        QVERIFY(table.first().startsWith(QStringLiteral("50|0,06")));
        QVERIFY(table.last().startsWith(QStringLiteral("600|")));
        QVERIFY(table[1].startsWith(QStringLiteral("100|")));
        // Column 4 is the elevation in cm and row 2 the 100 m distance, where the bullet is on the
        // zero.
        QCOMPARE(form->GridBalistique->Cells(4, 2), QStringLiteral("0,0")); // zeroed at 100 m

        // Both texts parse to zero; the engine refuses them as an Error, and the earlier table
        // must stay row for row.
        for (const char *refused : {"0", "0,0"}) {
            // Cleared on each pass so each refusal is checked alone.
            prompts.Clear();
            form->EditECoefBalistique->setText(QString::fromLatin1(refused));
            form->CalculerBalistique->trigger();
            QCOMPARE(prompts.Texts(K::Error),
                     QStringList{QStringLiteral("Le coefficient balistique doit être strictement positif.")});
            QCOMPARE(Rows(form->GridBalistique), table);
        }
        // A zero of 0 passes the field checks but is refused by the engine with its own Error
        // message.
        prompts.Clear();
        form->EditECoefBalistique->setText(QStringLiteral("0,243"));
        form->EditZerotage->setText(QStringLiteral("0"));
        form->CalculerBalistique->trigger();
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("La distance de zérotage doit être strictement positive.")});
        // The refused zero leaves the 12-row table in place.
        QCOMPARE(Rows(form->GridBalistique), table);

        // A tiny coefficient (the smallest ten characters hold) used to hang: an empty table at
        // once, and the window says why there is no row.
        prompts.Clear();
        // The zero goes back to 100 m so that only the coefficient is unusual.
        form->EditZerotage->setText(QStringLiteral("100"));
        form->EditECoefBalistique->setText(QStringLiteral("0,00000001"));
        // The coefficient is accepted, but the computation stops at 0 m, giving no row.
        form->CalculerBalistique->trigger();
        const QString none = QStringLiteral("Aucune ligne calculée, calcul arrêté à 0\u00a0m\u00a0: le calcul est "
                                            "devenu instable (traînée trop forte pour le pas de calcul).");
        // The explanation is shown once as an Information prompt and kept under the table as the
        // end-of-table line.
        QCOMPARE(prompts.Texts(K::Information), QStringList{none});
        // RowCount 1 is the title row only.
        QCOMPARE(form->GridBalistique->RowCount(), 1);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelFinTable"))->text(), none);
    }

    // A table that stops before the final distance says where and why in one line under the
    // table; a complete table has no such line.
    void endOfTableLine()
    {
        // Records prompts so the stopped table can be checked to raise none.
        TScriptedPrompts prompts;
        const auto form = Window308();
        // Shown so that the label's visibility and geometry have meaning.
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto *line = form->findChild<QLabel *>(QStringLiteral("LabelFinTable"));
        QVERIFY(line);
        // No table yet, so no end-of-table line.
        QVERIFY(line->isHidden());
        // A coefficient of 0,001 at 300 m/s over 5 000 m in 10 m steps slows the bullet below 20
        // m/s well before the final distance.
        form->EditECoefBalistique->setText(QStringLiteral("0,001"));
        form->EditVitesseBalle->setText(QStringLiteral("300"));
        form->EditDistanceD->setText(QStringLiteral("10"));
        form->EditDistanceF->setText(QStringLiteral("5000"));
        form->ComboBoxPas->setCurrentText(QStringLiteral("10"));
        form->CalculerBalistique->trigger();
        // A table that stops early is not an error: no prompt.
        QVERIFY(prompts.Shown.empty());
        const QStringList rows = Rows(form->GridBalistique);
        QVERIFY(!rows.isEmpty());
        QVERIFY(!line->isHidden());
        // The capture is the distance the computation stopped at, in whole metres.
        static const QRegularExpression text(QStringLiteral(
            "^Table arrêtée à ([0-9]+)\u00a0m, avant la distance finale\u00a0: la vitesse de la balle est tombée "
            "sous 20\u00a0m/s\\.$"));
        const QRegularExpressionMatch m = text.match(line->text());
        QVERIFY2(m.hasMatch(), qPrintable(line->text()));
        // The distance of the last row, the first field before '|'.
        const int last = rows.last().section('|', 0, 0).toInt();
        // The stop distance lies in the step after the last row: at least that distance and under
        // it plus the 10 m step.
        QVERIFY(m.captured(1).toInt() >= last && m.captured(1).toInt() < last + 10);
        // Under the table.
        form->layout()->activate();
        QVERIFY(line->geometry().top() >= form->GridBalistique->geometry().bottom());

        // Realistic values over 600 m give a complete table, which hides and empties the line.
        form->EditECoefBalistique->setText(QStringLiteral("0,243"));
        form->EditVitesseBalle->setText(QStringLiteral("790"));
        form->EditDistanceF->setText(QStringLiteral("600"));
        form->CalculerBalistique->trigger();
        QVERIFY(line->isHidden());
        QVERIFY(line->text().isEmpty());

        // A refused input keeps the table on screen, and its line with it.
        form->EditECoefBalistique->setText(QStringLiteral("0,001"));
        form->EditVitesseBalle->setText(QStringLiteral("300"));
        form->EditDistanceF->setText(QStringLiteral("5000"));
        form->CalculerBalistique->trigger();
        const QString stopped = line->text();
        // 101 % is outside 0 to 100, so the next request is refused with one Information prompt.
        form->EditHumidite->setText(QStringLiteral("101"));
        form->CalculerBalistique->trigger();
        // Only that refusal raised a prompt during the whole slot.
        QCOMPARE(prompts.Texts(K::Information).size(), 1);
        QCOMPARE(line->text(), stopped);
        QVERIFY(!line->isHidden());
    }

    // A sight whose click value matches no item counts as 0.1.
    void noClickSelectionCountsAsATenth()
    {
        // Window308's optic selects 0.1, which gives the reference table.
        const auto form = Window308();
        form->CalculerBalistique->trigger();
        const QStringList tenth = Rows(form->GridBalistique);
        // Index -1 leaves no click value; the table must match the 0.1 one.
        form->ComboBoValeurClic->setCurrentIndex(-1);
        form->CalculerBalistique->trigger();
        QCOMPARE(Rows(form->GridBalistique), tenth);
        // Item 5 holds a click of 1, ten times a 0.1 click, so the click columns must change.
        form->ComboBoValeurClic->setCurrentIndex(5); // "1": ten times fewer clicks
        form->CalculerBalistique->trigger();
        QVERIFY(Rows(form->GridBalistique) != tenth);
    }

    // Each row types a string key by key into one edit and gives the text the edit keeps.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The letter, the comma and the minus are refused: the twist takes whole numbers only.
        QTest::newRow("twist takes digits only") << "EditPasRayures"
                                                 << "1a,2-"
                                                 << "12";
        // A point is turned into a comma as it is typed.
        QTest::newRow("point becomes the comma") << "EditHauteur"
                                                 << "4.5"
                                                 << "4,5";
        // After the first comma, a second comma and a point are both refused.
        QTest::newRow("one separator only") << "EditVent"
                                            << "1,,5."
                                            << "1,5";
        // A minus sign in front only, where a value below zero means something.
        QTest::newRow("minus in front of the temperature") << "EditTemperature"
                                                           << "-5,5"
                                                           << "-5,5";
        // A minus after a digit is refused.
        QTest::newRow("minus after a digit") << "EditTemperature"
                                             << "5-"
                                             << "5";
        // The second minus is refused because one is already in front.
        QTest::newRow("second minus") << "EditAngleTir"
                                      << "--12"
                                      << "-12";
        QTest::newRow("minus for the latitude") << "EditLatitude"
                                                << "-33.9"
                                                << "-33,9";
        QTest::newRow("minus for the powder") << "EditTemperaturePoudre"
                                              << "-10"
                                              << "-10";
        QTest::newRow("minus for the reference") << "EditTemperatureReference"
                                                 << "-2"
                                                 << "-2";
        QTest::newRow("minus for the sensitivity") << "EditSensibilite"
                                                   << "-0,8"
                                                   << "-0,8";
        // The azimuth and the wind refuse a minus even in front.
        QTest::newRow("no minus for the azimuth") << "EditAzimut"
                                                  << "-270"
                                                  << "270";
        QTest::newRow("no minus for the wind") << "EditVent"
                                               << "-3"
                                               << "3";
        QTest::newRow("signed field, no letters") << "EditAngleTir"
                                                  << "-5e"
                                                  << "-5";
        // The 'e' is refused, so "0,2e4" keeps "0,24" and no exponent can be typed.
        QTest::newRow("no letters") << "EditECoefBalistique"
                                    << "0,2e4"
                                    << "0,24";
        // Distances take digits only, so the comma is dropped and "1,5" becomes 15.
        QTest::newRow("first distance takes digits only") << "EditDistanceD"
                                                          << "1,5"
                                                          << "15";
        // The point and the letter are both dropped, leaving 65.
        QTest::newRow("final distance takes digits only") << "EditDistanceF"
                                                          << "6.5m"
                                                          << "65";
        // The zero distance takes decimals, unlike the table distances.
        QTest::newRow("zero distance stays decimal") << "EditZerotage"
                                                     << "99.5"
                                                     << "99,5";
        // The height holds five characters, so the sixth and seventh keys are lost.
        QTest::newRow("sight height holds five characters") << "EditHauteur"
                                                            << "1234567"
                                                            << "12345";
    }
    // The edit is emptied and focused first so the typed keys are the whole text and go through
    // the key filter.
    void keyFilters()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TFormBalistique form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *edit = form.findChild<QLineEdit *>(control);
        // Clearing first keeps a default value, such as the wind's "0", out of the result.
        edit->clear();
        edit->setFocus();
        // keyClicks sends each character as its own key event, each one filtered.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // Leaving an edit clears a text that is not a number (a paste brings anything).
    void exitChecks_data()
    {
        // Object name of the edit checked when it loses the focus.
        QTest::addColumn<QString>("control");
        // Text set with setText, as a paste would bring it, bypassing the key filter.
        QTest::addColumn<QString>("pasted");
        // What must remain once the focus leaves: the text itself or nothing.
        QTest::addColumn<QString>("kept");
        // The twist is a whole number, so a decimal is cleared on exit.
        QTest::newRow("twist, not a whole number") << "EditPasRayures"
                                                   << "10,5"
                                                   << "";
        QTest::newRow("twist, whole") << "EditPasRayures"
                                      << "10"
                                      << "10";
        // The final distance is a whole number too; 600,5 is cleared.
        QTest::newRow("final distance, decimal") << "EditDistanceF"
                                                 << "600,5"
                                                 << "";
        QTest::newRow("first distance, whole") << "EditDistanceD"
                                               << "100"
                                               << "100";
        QTest::newRow("decimal, words") << "EditHumidite"
                                        << "beaucoup"
                                        << "";
        // A lone comma is not a number and is cleared.
        QTest::newRow("decimal, lone separator") << "EditHauteur"
                                                 << ","
                                                 << "";
        QTest::newRow("decimal, a number") << "EditVitesseBalle"
                                           << "790,5"
                                           << "790,5";
    }
    // The edit receives the focus, gets the text, then loses the focus to the close button, which
    // runs its exit check.
    void exitChecks()
    {
        QFETCH(QString, control);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        TFormBalistique form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *edit = form.findChild<QLineEdit *>(control);
        // The focus must be inside the edit first, or moving it away would not count as leaving
        // the edit.
        edit->setFocus();
        edit->setText(pasted);
        form.ButtonClose->setFocus();
        QCOMPARE(edit->text(), kept);
    }

    // Each converter asks again after a wrong entry and writes "%.2f" into its edit.
    void conversions_data()
    {
        // Object name of the tool button opening the converter.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        // Answers to the input prompts in the order they are asked; an empty entry cancels.
        QTest::addColumn<QStringList>("answers"); // "" for a cancel
        QTest::addColumn<QString>("result");
        // Warning prompts expected between the answers, in order.
        QTest::addColumn<QStringList>("warnings");
        // Title expected on every input prompt of the converter; other prompts are titled
        // "Erreur".
        QTest::addColumn<QString>("caption");
        const QString ms = "Veuillez saisir une valeur numérique valide (ex: 12.5).";
        const QString other = "Veuillez saisir une valeur numérique valide.";
        // 45 km/h divided by 3,6 gives 12,5 m/s, shown with two decimals and a comma.
        QTest::newRow("45 km/h") << "SpeedBConversMS"
                                 << "EditVent" << QStringList{"45"} << "12,50" << QStringList()
                                 << "Conversion km/h -> m/s";
        // "vite" is no number, -3 is negative; each raises a warning and the question is asked
        // again, then 7.2 km/h gives 2,00 m/s.
        QTest::newRow("km/h, wrong then negative then right")
            << "SpeedBConversMS"
            << "EditVent" << QStringList{"vite", "-3", "7.2"} << "2,00"
            << QStringList{ms, "La vitesse ne peut pas être négative."} << "Conversion km/h -> m/s";
        // 11,34 g is about 175 grains at 15,43 grains per gram.
        QTest::newRow("grams") << "SpeedBConversGrains"
                               << "EditPoidsBalle" << QStringList{"11,34"} << "175,00" << QStringList()
                               << "Conversion des Grammes en Grains";
        QTest::newRow("grams, negative") << "SpeedBConversGrains"
                                         << "EditPoidsBalle" << QStringList{"-1", "1"} << "15,43"
                                         << QStringList{"La valeur ne peut pas être négative."}
                                         << "Conversion des Grammes en Grains";
        // 1,24 in times 25,4 gives 31,496 mm, rounded to 31,50.
        QTest::newRow("bullet inches") << "SpeedBConversBalleMM"
                                       << "EditLongueurBalle" << QStringList{"1.24"} << "31,50" << QStringList()
                                       << "Conversion des Pouces en Millimètres";
        // After the refused ".308x", a cancel leaves the calibre Window308 put there, 7,82.
        QTest::newRow("weapon inches, wrong then cancel")
            << "SpeedBConversArmeMM"
            << "EditCalibre" << QStringList{".308x", ""} << "7,82" << QStringList{other}
            << "Conversion des Pouces en Millimètres";
        // A number may start with its point: ,5 in gives 12,70 mm.
        QTest::newRow("weapon inches, leading point")
            << "SpeedBConversArmeMM"
            << "EditCalibre" << QStringList{".5"} << "12,70" << QStringList() << "Conversion des Pouces en Millimètres";
        // The altitude, then the sea-level pressure; the standard atmosphere gives 898,75 hPa at
        // 1 000 m and 1 013,25 hPa at sea level.
        const QString altitude = "Pression à l'altitude du stand";
        QTest::newRow("1000 m") << "SpeedBConversPression"
                                << "EditPressionATM" << QStringList{"1000", "1013,25"} << "898,75" << QStringList()
                                << altitude;
        QTest::newRow("sea level") << "SpeedBConversPression"
                                   << "EditPressionATM" << QStringList{"0", "1013.25"} << "1013,25" << QStringList()
                                   << altitude;
        // A negative altitude is accepted and gives a pressure above the sea-level one.
        QTest::newRow("below the sea") << "SpeedBConversPression"
                                       << "EditPressionATM" << QStringList{"-400", "1013,25"} << "1062,23"
                                       << QStringList() << altitude;
        // 9500 m is outside -500 to 9 000 m and is asked again; 2 500 m with 1 020 hPa at sea
        // level gives 751,80.
        QTest::newRow("altitude wrong, out of range, then right")
            << "SpeedBConversPression"
            << "EditPressionATM" << QStringList{"haut", "9500", "2500", "1020"} << "751,80"
            << QStringList{"Veuillez saisir une valeur numérique valide (ex: 850).",
                           "L'altitude doit être comprise entre -500 et 9\u00a0000\u00a0m."}
            << altitude;
        // Cancelling the second question leaves the pressure at its default 1024 even after a
        // valid altitude.
        QTest::newRow("sea-level pressure out of range, then cancelled")
            << "SpeedBConversPression"
            << "EditPressionATM" << QStringList{"850", "800", ""} << "1024"
            << QStringList{"La pression au niveau de la mer doit être comprise entre 850 et 1\u00a0100\u00a0hPa."}
            << altitude;
        // Cancelling the first question asks nothing more.
        QTest::newRow("altitude cancelled")
            << "SpeedBConversPression"
            << "EditPressionATM" << QStringList{""} << "1024" << QStringList() << altitude;
    }
    // Answers are queued before the click; the converter must use them all, write the result and
    // raise exactly the expected warnings.
    void conversions()
    {
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(QStringList, answers);
        QFETCH(QString, result);
        QFETCH(QStringList, warnings);
        QFETCH(QString, caption);
        TScriptedPrompts prompts;
        const auto form = Window308();
        // An empty entry queues a refusal, any other queues that text as the answer.
        for (const QString &a : answers)
            a.isEmpty() ? prompts.AnswerNo() : prompts.AnswerFile(a);
        form->findChild<QToolButton *>(button)->click();
        // Every queued answer was consumed, so the converter asked as many questions as expected.
        QVERIFY(prompts.AllAnswersUsed());
        QCOMPARE(form->findChild<QLineEdit *>(target)->text(), result);
        QCOMPARE(prompts.Texts(K::Warning), warnings);
        // Input prompts carry the converter's caption; every other prompt the converter raised is
        // titled "Erreur".
        for (const auto &shown : prompts.Shown)
            QCOMPARE(shown.title, shown.kind == K::Input ? caption : QStringLiteral("Erreur"));
    }

    void exportsCsvAndText()
    {
        // Records dialogs and opened files; answers are queued before each export.
        TScriptedPrompts prompts;
        // The report folder is passed to the window, and comes back as each dialog's initial
        // directory.
        const auto form = Window308(m_reports.path());
        // A table is computed first so the exports hold rows.
        form->CalculerBalistique->trigger();
        const QString csv = m_reports.filePath(QStringLiteral("Table Balistique.csv"));
        const QString txt = m_reports.filePath(QStringLiteral("Table Balistique.txt"));

        // Queues the path the save dialog returns.
        prompts.AnswerFile(csv);
        form->ActionExportBalistiqueCSV->trigger();
        // The first prompt shown is the save dialog, with the request the window built.
        const TFileDialogRequest &r = prompts.Shown.front().request;
        QCOMPARE(r.Title, QStringLiteral("Enregistrer la grille au format CSV"));
        QCOMPARE(r.Filter, QStringLiteral("Fichiers csv(*.csv),|*.csv"));
        QCOMPARE(r.DefaultExt, QStringLiteral("csv"));
        QCOMPARE(r.InitialDir, m_reports.path());
        QCOMPARE(r.FileName, QStringLiteral("Table Balistique"));
        // The CSV is saved but not opened; the text file below is opened.
        QVERIFY(prompts.Opened.isEmpty()); // the CSV is not opened
        // Bytes reads the file whole, so the checks below see every separator.
        const QByteArray bytes = Bytes(csv);
        // The file begins with three bytes the text export lacks, then the header on one line with
        // ';' separators.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "Distance mètres;Temps de vol (sec);Vitesse m/s;Energie Joules;Elévation cm;"
                                 "Elévation MRAD;Elévation MOA;Elévation CLICS;Dérive cm;Dérive MRAD;Dérive MOA;"
                                 "Dérive CLICS\r\n50;0,06"));
        QVERIFY(bytes.endsWith("\r\n"));
        // 13 CRLF pairs: one header line and 12 rows, each ending with CRLF.
        QCOMPARE(bytes.count("\r\n"), 13);
        // Every line feed belongs to a CRLF: no bare line feed.
        QCOMPARE(bytes.count("\n"), 13);
        // The three leading bytes are dropped before decoding and splitting.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // Splitting on the final CRLF leaves an empty 14th entry.
        QCOMPARE(lines.size(), 14); // the last line ends with CR LF too
        // Entry 12 is the last row; it matches the grid's last row once '|' becomes ';'.
        QCOMPARE(lines.at(12), Rows(form->GridBalistique).last().replace('|', ';'));

        prompts.Clear();
        prompts.AnswerFile(txt);
        form->ActionExportBalistiqueTXT->trigger();
        QCOMPARE(prompts.Shown.front().request.Title, QStringLiteral("Enregistrer la grille au format TEXTE"));
        QCOMPARE(prompts.Shown.front().request.Filter, QStringLiteral("Fichiers texte(*.txt),|*.txt"));
        // The text file matches the CSV bytes from the fourth byte on.
        QCOMPARE(Bytes(txt), bytes.mid(3)); // same content, no byte-order mark
        // The text file is opened once saved.
        QCOMPARE(prompts.Opened, QStringList{txt});

        // Replacing: Cancel keeps the file, Yes writes it again.
        prompts.Clear();
        // A new temperature changes the table, so a rewritten file differs from the first.
        form->EditTemperature->setText(QStringLiteral("35"));
        form->CalculerBalistique->trigger();
        // The same path is given again, so the window asks before replacing it.
        prompts.AnswerFile(csv);
        // Refusing the confirmation keeps the file byte for byte.
        prompts.AnswerNo();
        form->ActionExportBalistiqueCSV->trigger();
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("Le fichier existe déjà !\r\nRemplacer le fichier existant ?")});
        QCOMPARE(Bytes(csv), bytes);
        prompts.AnswerFile(csv);
        // Accepting rewrites the file with the new table.
        prompts.AnswerYes();
        form->ActionExportBalistiqueCSV->trigger();
        QVERIFY(Bytes(csv) != bytes);

        // A file that cannot be written.
        prompts.Clear();
        // The folder "absent" does not exist under the report folder, so the file cannot be
        // written.
        const QString nowhere = m_reports.filePath(QStringLiteral("absent/Table.txt"));
        prompts.AnswerFile(nowhere);
        form->ActionExportBalistiqueTXT->trigger();
        const QString error = QStringLiteral(
            "Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne soit pas déjà ouvert !");
        // The write failure is reported with the Error text that also covers a file left open.
        QCOMPARE(prompts.Texts(K::Error), QStringList{error});
        // A file that was not saved is not opened.
        QVERIFY(prompts.Opened.isEmpty());
    }

    // The text file is opened after saving; a failure to open it is reported like a failed save.
    void textFileThatCannotBeOpened()
    {
        // Every file the window tries to open fails to open here.
        TNoDefaultApp prompts;
        // No table is computed, so the export holds the title line only.
        const auto form = Window308(m_reports.path());
        const QString txt = m_reports.filePath(QStringLiteral("Sans application.txt"));
        prompts.AnswerFile(txt);
        form->ActionExportBalistiqueTXT->trigger();
        // The file is written before the opening fails.
        QVERIFY(QFile::exists(txt));
        // The opening failure is reported with the same text as a failed save.
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne "
                                            "soit pas déjà ouvert !")});
        // An empty table gives the title line alone.
        QCOMPARE(Bytes(txt).count("\r\n"), 1);
    }

    // Exports the computed table as a PDF, checks the file opens and reads back the header
    // information.
    void exportsPdf()
    {
        TScriptedPrompts prompts;
        const auto form = Window308(m_reports.path());
        form->CalculerBalistique->trigger();
        const QString pdf = m_reports.filePath(QStringLiteral("Table Balistique.pdf"));
        prompts.AnswerFile(pdf);
        form->ActionExportBalistiquePDF->trigger();
        // On failure the assertion prints the error texts.
        QVERIFY2(prompts.Texts(K::Error).isEmpty(), qPrintable(prompts.Texts(K::Error).join('\n')));
        QCOMPARE(prompts.Shown.front().request.Title, QStringLiteral("Enregistrer la grille au format PDF"));
        // The file starts with the PDF signature.
        QVERIFY(Bytes(pdf).startsWith("%PDF"));
        QCOMPARE(prompts.Opened, QStringList{pdf});
        // Infos gathers the header fields the PDF uses.
        const TInfosBalistique infos = form->Infos();
        // The weapon line joins the weapon's name and its calibre.
        QCOMPARE(infos.Arme, QStringLiteral("Tikka - T3x TAC A1 - Calibre .308 Winchester"));
        QCOMPARE(infos.Munition, QStringLiteral("Sierra - MatchKing 175  (.308 Winchester)"));
        QCOMPARE(infos.VitesseInitiale, QStringLiteral("790"));
        // Unite 0 is the index of the unit list; ironSights reads 1 after choosing index 1.
        QCOMPARE(infos.Unite, 0);
    }

    // The range card: the distances asked (whole metres, refused with a message otherwise), then a
    // PDF under the weapon's name whose cards hold the rows.
    void rangeCard()
    {
        // The first answer holds the distances; the second, on the valid run, the save path.
        TScriptedPrompts prompts;
        const auto form = Window308(m_reports.path());
        // One distance of the list is decimal, so the whole list is refused.
        prompts.AnswerFile(QStringLiteral("100 150,5"));
        form->ActionCarteDeTir->trigger();
        // The message quotes the offending text and gives the accepted range.
        QCOMPARE(prompts.Texts(K::Information),
                 QStringList{
                     QStringLiteral("« 150,5 » : une distance est un nombre entier de mètres entre 1 et 5\u00a0000.")});
        // Only the record of shown prompts is emptied before the second run.
        prompts.Shown.clear();
        // Distances given out of order: 600, 100, 300.
        prompts.AnswerFile(QStringLiteral("600 100 300"));
        const QString pdf = m_reports.filePath(QStringLiteral("Carte.pdf"));
        prompts.AnswerFile(pdf);
        // The first prompt is the distance question, the second the save dialog.
        form->ActionCarteDeTir->trigger();
        QVERIFY2(prompts.Texts(K::Error).isEmpty(), qPrintable(prompts.Texts(K::Error).join('\n')));
        // Shown.at(1) is the save dialog, after the distance question.
        QCOMPARE(prompts.Shown.at(1).request.Title, QStringLiteral("Enregistrer la carte de tir au format PDF"));
        // The file name proposed carries the weapon name.
        QCOMPARE(prompts.Shown.at(1).request.FileName, QStringLiteral("Carte de tir Tikka - T3x TAC A1"));
        QVERIFY(Bytes(pdf).startsWith("%PDF"));
        // pdftotext with -layout writes the page text to standard output ("-"), keeping columns
        // apart.
        const QString text = QString::fromUtf8(
            PdfProbe::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        // On failure the extracted text is printed.
        QVERIFY2(text.contains(QStringLiteral("Carte de tir")) && text.contains(QStringLiteral("Vent de gauche")) &&
                     text.contains(QStringLiteral("Corrections en clics de 0.1 MRAD")),
                 qPrintable(text));
        // Four copies of the card, rows in ascending order.
        QCOMPARE(text.count(QStringLiteral("Tikka - T3x TAC A1 - Calibre .308 Winchester")), 4);
        // Ascending order on the card: 100 comes before 300 although typed after 600.
        QVERIFY(text.indexOf(QStringLiteral(" 100 ")) < text.indexOf(QStringLiteral(" 300 ")));
    }

    // The pop-up menu: compute, PDF, CSV, TEXT, then the trajectory curve, the range card and the
    // truing; no two commands share a shortcut.
    void popupMenu()
    {
        // No prompt or logbook choice is needed: only the menu and the window's actions are read.
        TFormBalistique form;
        // Separators show as "-" so the expected list also checks where they sit.
        QStringList texts;
        for (const QAction *a : form.PopupMenuBalistique->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(texts, (QStringList{"Lancer le calcul (F2)", "-", "Exporter le résultat au format PDF",
                                     "Exporter le résultat au format CSV", "Exporter le résultat au format TEXTE", "-",
                                     "Afficher la courbe de trajectoire", "Carte de tir... (Ctrl+K)",
                                     "Ajuster la vitesse... (Ctrl+J)"}));
        QCOMPARE(form.ActionAjusterVitesse->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
        // Holds each shortcut text seen, so a repeat fails with its text printed.
        QSet<QString> shortcuts;
        // Only actions added to the window itself are checked for clashes.
        for (const QAction *a : form.actions())
            if (!a->shortcut().isEmpty()) {
                QVERIFY2(!shortcuts.contains(a->shortcut().toString()), qPrintable(a->shortcut().toString()));
                shortcuts.insert(a->shortcut().toString());
            }
        QCOMPARE(form.ActionCarteDeTir->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
        QCOMPARE(form.CalculerBalistique->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(form.ActionExportBalistiqueCSV->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(form.ActionExportBalistiquePDF->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(form.ActionExportBalistiqueTXT->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QCOMPARE(form.ActionShowConvertisseur->shortcut(), QKeySequence(QStringLiteral("Ctrl+F11")));
    }

    // The curve shows the rows of the table, against the line of sight, and saves as PNG.
    void trajectoryCurve()
    {
        // The curve is asked for before any table, then after one.
        TScriptedPrompts prompts;
        const auto form = Window308(m_reports.path());
        // With no table, the window asks the user to compute first and shows no curve.
        form->ActionShowTrajectoire->trigger();
        QCOMPARE(prompts.Texts(K::Information),
                 QStringList{QStringLiteral("Lancez d'abord le calcul de la table balistique.")});

        prompts.Clear();
        // A 100 m zero and a 5 m/s wind at 90 degrees give a curve crossing the line of sight at
        // 100 m and drifting.
        form->EditZerotage->setText(QStringLiteral("100"));
        form->EditVent->setText(QStringLiteral("5"));
        form->EditVentOrientation->setText(QStringLiteral("90"));
        form->CalculerBalistique->trigger();
        // The PNG is written in the report folder.
        const QString png = m_reports.filePath(QStringLiteral("Trajectoire.png"));
        // Set inside the timer to prove the modal curve window was really found.
        bool seen = false;
        // The curve is a modal dialog, so triggering its action blocks; a zero timer runs inside
        // that modal loop and inspects the dialog while it is shown.
        QTimer::singleShot(0, [&] {
            // qobject_cast yields null if the active modal widget is not a curve window.
            auto *curve = qobject_cast<TFormTrajectoire *>(QApplication::activeModalWidget());
            seen = curve != nullptr;
            if (!curve)
                return;
            const QList<QPointF> hauteur = curve->SerieHauteur->points();
            // One point per table row: 12 for 50 to 600 m in 50 m steps.
            QCOMPARE(hauteur.size(), 12);
            QCOMPARE(hauteur.first().x(), 50.0);
            QCOMPARE(hauteur.last().x(), 600.0);
            // Point 1 is the 100 m point, where the zero puts the bullet on the line of sight.
            QVERIFY(std::fabs(hauteur[1].y()) < 0.2); // on the line of sight at the zero
            QVERIFY(hauteur.last().y() < -100);       // far below it at 600 m
            // Wind from the right blows the bullet left: a negative drift to the right.
            QVERIFY(curve->SerieDerive->points().last().y() < -50);
            // The zero marker sits at the zero distance.
            QCOMPARE(curve->SerieZero->points().first().x(), 100.0);
            QCOMPARE(curve->AxeDistance->titleText(), QStringLiteral("Distance (m)"));
            QVERIFY(!curve->AxeCm->titleText().isEmpty());

            // The PNG path is queued for the save dialog.
            prompts.AnswerFile(png);
            // Exporting raises the save dialog first, so Shown.front() holds its request.
            curve->ActionExportTrajectoirePNG->trigger();
            const TFileDialogRequest &r = prompts.Shown.front().request;
            QCOMPARE(r.Title, QStringLiteral("Enregistrer la courbe de trajectoire au format PNG"));
            QCOMPARE(r.FileName, QStringLiteral("Trajectoire"));
            QCOMPARE(r.InitialDir, m_reports.path());
            QCOMPARE(r.Filter, QStringLiteral("Image PNG (*.png)|*.png"));
            // The image is the chart widget rendered at its on-screen size.
            QCOMPARE(QImage(png).size(), curve->ChartTrajectoire->size());
            // The PNG is opened once saved.
            QCOMPARE(prompts.Opened, QStringList{png});
            // The same path again makes the window ask before replacing the image; the refusal
            // keeps it.
            prompts.AnswerFile(png);
            prompts.AnswerNo();
            curve->ActionExportTrajectoirePNG->trigger();
            QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                     QStringList{QStringLiteral(
                         "Un graphique avec le même nom existe déjà !\r\nRemplacer le graphique existant ?")});
            // Closing the dialog ends its modal loop, so the trigger below returns.
            curve->reject();
        });
        // The timer runs while this call is inside the modal dialog.
        form->ActionShowTrajectoire->trigger();
        // Fails if the timer found no curve window.
        QVERIFY(seen);
        QVERIFY(QFile::exists(png));
    }

    // The altitude the pressure was computed for shows beside it and goes to the PDF header, as
    // long as the pressure is the one computed.
    void altitudeFollowsItsPressure()
    {
        // Records prompts; the answers are queued per step below.
        TScriptedPrompts prompts;
        const auto form = Window308();
        // 850 m then 1013,25 hPa at sea level compute the pressure and record the altitude.
        prompts.AnswerFile(QStringLiteral("850"));
        prompts.AnswerFile(QStringLiteral("1013,25"));
        form->ActionConversionPression->trigger();
        QVERIFY(prompts.AllAnswersUsed());
        // The label uses non-breaking spaces before the colon and the unit.
        QCOMPARE(form->LabelAltitude->text(), QStringLiteral("Altitude\u00a0: 850\u00a0m"));
        QCOMPARE(form->Infos().Altitude, QStringLiteral("850"));
        // Kept to compare after each later step.
        const QString computed = form->EditPressionATM->text();
        // The first question proposes the altitude last given, the second the standard pressure:
        // taking both gives the same pressure again.
        form->EditPressionATM->setText(QStringLiteral("1000"));
        // Two acceptances take both proposed answers: the altitude last given and the standard
        // pressure.
        prompts.AnswerYes();
        prompts.AnswerYes();
        form->SpeedBConversPression->click();
        // Accepting both gives the computed pressure back.
        QCOMPARE(form->EditPressionATM->text(), computed);
        QCOMPARE(form->Infos().Altitude, QStringLiteral("850"));
        // A cancel at the second question changes nothing.
        prompts.AnswerFile(QStringLiteral("2000"));
        prompts.AnswerNo();
        form->SpeedBConversPression->click();
        // Both answers were asked for, yet nothing changed.
        QVERIFY(prompts.AllAnswersUsed());
        QCOMPARE(form->EditPressionATM->text(), computed);
        QCOMPARE(form->Infos().Altitude, QStringLiteral("850"));

        // A pressure typed over it has no altitude; typing the computed one back has it again.
        form->EditPressionATM->setText(QStringLiteral("1000"));
        QVERIFY(form->LabelAltitude->text().isEmpty());
        QVERIFY(form->Infos().Altitude.isEmpty());
        // Typing the computed pressure back brings the altitude back.
        form->EditPressionATM->setText(computed);
        QCOMPARE(form->Infos().Altitude, QStringLiteral("850"));
    }

    // The optic list starts with iron sights: the height is typed, the unit chosen, no click.
    void ironSights()
    {
        // Records prompts so the iron-sight table is checked to raise none.
        TScriptedPrompts prompts;
        TFormBalistique form;
        Choose(form.ComboBoxArmes, ArmeAnschutz);
        // A scope first, so its height must be cleared when iron sights are chosen.
        Choose(form.ComboBoxOptics, OptiqueMoa);
        // Item 0 is the iron-sights entry at the head of the optic list.
        Choose(form.ComboBoxOptics, 0);
        QCOMPARE(form.ComboBoxOptics->currentText(), QStringLiteral("Organes de visée"));
        QVERIFY(form.EditHauteur->text().isEmpty()); // the scope's height is gone
        QVERIFY(form.EditHauteur->isEnabled());
        QVERIFY(form.ComboBoxSystMesure->isEnabled());
        QCOMPARE(form.ComboBoxSystMesure->currentText(), QStringLiteral("MRAD"));
        // Iron sights have no clicks: the click list is disabled and unselected.
        QVERIFY(!form.ComboBoValeurClic->isEnabled());
        QCOMPARE(form.ComboBoValeurClic->currentIndex(), -1);
        // Both the input record and the report header say iron sights.
        QVERIFY(form.Saisie().OrganesDeVisee);
        QVERIFY(form.Infos().OrganesDeVisee);

        // A .22 LR with a diopter at 50 m: a table, in MOA.
        Choose(form.ComboBoxMunitions, MunEley);
        // With iron sights the height is typed by hand.
        form.EditHauteur->setText(QStringLiteral("2,5"));
        // Index 1 of the unit list is MOA.
        form.ComboBoxSystMesure->setCurrentIndex(1);
        form.EditDistanceD->setText(QStringLiteral("10"));
        form.EditDistanceF->setText(QStringLiteral("100"));
        form.ComboBoxPas->setCurrentText(QStringLiteral("10"));
        form.CalculerBalistique->trigger();
        QVERIFY2(prompts.Shown.empty(), qPrintable(prompts.Texts().join('\n')));
        // 11 rows: the title row and 10 distances, 10 to 100 m in 10 m steps.
        QCOMPARE(form.GridBalistique->RowCount(), 11);
        // The chosen unit index is carried as Unite in both records.
        QCOMPARE(form.Saisie().Unite, 1);
        QCOMPARE(form.Infos().Unite, 1);

        // Back to a scope: its record, and its clicks again.
        Choose(form.ComboBoxOptics, OptiqueMrad);
        QVERIFY(form.ComboBoValeurClic->isEnabled());
        QCOMPARE(form.ComboBoValeurClic->currentText(), QStringLiteral("0.1"));
        QVERIFY(!form.Saisie().OrganesDeVisee);
    }

    // Each new field fills its member of the record, as typed.
    void advancedInputsFillTheRecord()
    {
        // A complete .308 window; only the advanced fields are changed.
        const auto form = Window308();
        // One text per kAdvancedFields entry, in the same order.
        const QString texts[] = {"-5", "48,8", "270", "-12,5", "21", "0,9"};
        for (size_t i = 0; i < std::size(kAdvancedFields); ++i)
            form->findChild<QLineEdit *>(kAdvancedFields[i].Edit)->setText(texts[i]);
        const TSaisieBalistique saisie = form->Saisie();
        const TInfosBalistique infos = form->Infos();
        // Members of TInfosBalistique, listed in the order of kAdvancedFields.
        const QString TInfosBalistique::*inInfos[] = {&TInfosBalistique::AngleTir,
                                                      &TInfosBalistique::Latitude,
                                                      &TInfosBalistique::Azimut,
                                                      &TInfosBalistique::TemperaturePoudre,
                                                      &TInfosBalistique::TemperatureReference,
                                                      &TInfosBalistique::Sensibilite};
        // The texts arrive unchanged in both records: no conversion of comma or sign.
        for (size_t i = 0; i < std::size(kAdvancedFields); ++i) {
            QCOMPARE(saisie.*(kAdvancedFields[i].Member), texts[i]);
            QCOMPARE(infos.*(inInfos[i]), texts[i]);
        }
        // The inputs of today are read as before.
        QCOMPARE(saisie.Zerotage, QStringLiteral("50"));
        QCOMPARE(saisie.VitesseBalle, QStringLiteral("790"));
        QVERIFY(!saisie.OrganesDeVisee);
    }

    // Opened on the weapon in hand: its default optic or iron sights, and the ammunition of its
    // latest session that names one, when the list holds it.
    void opensOnTheWeaponInHand_data()
    {
        // Id of the weapon passed to SelectionnerArme.
        QTest::addColumn<int>("weapon");
        QTest::addColumn<int>("optic");      // -1: none selected, 0: iron sights
        QTest::addColumn<int>("ammunition"); // -1: none selected
        // The weapon's default optic is selected; its most recent session names no load, so the
        // load comes from the session before it.
        QTest::newRow("scope by default, latest session's load") << int(ArmeTikka) << int(OptiqueMrad) << int(MunLapua);
        // No optic by default gives iron sights; its latest load is of another calibre and the
        // filtered list does not hold it.
        QTest::newRow("no optic, latest load of another calibre") << int(ArmeAnschutz) << 0 << -1;
        // F_optiquedefaut = -1: the weapon has an optic but no default one, and no session.
        QTest::newRow("an optic but none by default, no session") << int(ArmeDiana) << -1 << -1;
    }
    // SelectionnerArme opens the window on a weapon as a caller would; the three lists and the
    // load fields are checked.
    void opensOnTheWeaponInHand()
    {
        QFETCH(int, weapon);
        QFETCH(int, optic);
        QFETCH(int, ammunition);
        TScriptedPrompts prompts;
        TFormBalistique form;
        // Selects the weapon and applies its default optic and latest load.
        form.SelectionnerArme(weapon);
        QCOMPARE(ComboGetId(form.ComboBoxArmes), weapon);
        QCOMPARE(ComboGetId(form.ComboBoxOptics), optic);
        QCOMPARE(ComboGetId(form.ComboBoxMunitions), ammunition);
        // A load picked from a session fills the load fields like a choice by hand.
        if (ammunition > 0)
            QVERIFY(!form.EditVitesseBalle->text().isEmpty()); // filled as a choice by hand fills it
        // An optic id of 0 means iron sights; any other id does not.
        QCOMPARE(form.Saisie().OrganesDeVisee, optic == 0);

        // Unchecked, the box lists every load: the latest session's one then comes whatever its calibre.
        TFormBalistique all;
        // The filter off lists every load, so the latest session's load can be selected whatever
        // its calibre.
        all.CheckBoxCalibre->click();
        all.SelectionnerArme(ArmeAnschutz);
        QCOMPARE(ComboGetId(all.ComboBoxMunitions), int(MunSierra));

        // A weapon the logbook does not hold leaves the window as it opens.
        TFormBalistique unknown;
        // Id 99 is not in the logbook.
        unknown.SelectionnerArme(99);
        // No selection anywhere: the window stays as it opens.
        for (const QComboBox *combo : {unknown.ComboBoxArmes, unknown.ComboBoxOptics, unknown.ComboBoxMunitions})
            QCOMPARE(combo->currentIndex(), -1);
    }

    // The sight per weapon and optic, the distances, the step and the weather of the last table
    // come back at the next opening; what the optic's record gives wins.
    void remembersTheLastTable()
    {
        // Records prompts; the single Information expected comes from the refused input at the end
        // of the block.
        TScriptedPrompts prompts;
        QTemporaryDir dir;
        // The file path sits in a subfolder of a fresh directory.
        const QString file = dir.filePath(QStringLiteral("cfg/Tavelrix-Preferences.cfg"));
        {
            // The block ends this window before the second one reads the same file.
            TFormBalistique form;
            // With a preferences file the window reads and writes remembered values.
            form.SetFichierPreferences(file);
            Choose(form.ComboBoxArmes, ArmeTikka);
            Choose(form.ComboBoxMunitions, MunSierra);
            // A sight record with nothing usable: everything typed is remembered.
            Choose(form.ComboBoxOptics, OptiqueVide);
            form.EditZerotage->setText(QStringLiteral("100"));
            form.EditHauteur->setText(QStringLiteral("5,5"));
            // Unit index 1 (MOA) and click index 3 are chosen by hand.
            form.ComboBoxSystMesure->setCurrentIndex(1);
            form.ComboBoValeurClic->setCurrentIndex(3);
            form.EditDistanceD->setText(QStringLiteral("100"));
            form.EditDistanceF->setText(QStringLiteral("800"));
            form.ComboBoxPas->setCurrentText(QStringLiteral("100"));
            form.EditTemperature->setText(QStringLiteral("-5,5"));
            form.EditHumidite->setText(QStringLiteral("40"));
            form.EditVent->setText(QStringLiteral("3"));
            form.EditVentOrientation->setText(QStringLiteral("90"));
            // Two answers: altitude 850 m, sea-level pressure 1013,25 hPa.
            prompts.AnswerFile(QStringLiteral("850"));
            prompts.AnswerFile(QStringLiteral("1013,25"));
            form.ActionConversionPression->trigger();
            form.CalculerBalistique->trigger();
            // 9 rows: the title row and 8 distances, 100 to 800 m in 100 m steps.
            QCOMPARE(form.GridBalistique->RowCount(), 9);
            // The MRAD scope gives its height, unit and click: what is typed over them is not
            // what comes back.
            Choose(form.ComboBoxOptics, OptiqueMrad);
            // Typed over the MRAD scope's fields; only the zero has no record value, so only it
            // comes back.
            form.EditZerotage->setText(QStringLiteral("200"));
            form.EditHauteur->setText(QStringLiteral("7"));
            form.ComboBoxSystMesure->setCurrentIndex(1);
            form.ComboBoValeurClic->setCurrentIndex(5);
            form.CalculerBalistique->trigger();
            // Iron sights on the .22: their own zero, height and unit.
            Choose(form.ComboBoxArmes, ArmeAnschutz);
            Choose(form.ComboBoxOptics, 0);
            Choose(form.ComboBoxMunitions, MunEley);
            form.EditZerotage->setText(QStringLiteral("25"));
            form.EditHauteur->setText(QStringLiteral("2,2"));
            form.ComboBoxSystMesure->setCurrentIndex(1);
            // A final distance of 300 m, with the first at 100 m and a step of 100 m, is
            // remembered as the last table's distances.
            form.EditDistanceF->setText(QStringLiteral("300"));
            form.CalculerBalistique->trigger();
            // A refused input is not a table: nothing of it is remembered.
            form.EditDistanceF->setText(QStringLiteral("50"));
            form.CalculerBalistique->trigger();
        }
        // Exactly one Information prompt: the refusal just above.
        QCOMPARE(prompts.Texts(K::Information).size(), 1);

        TFormBalistique form;
        // A fresh window on the same file reads back what was stored.
        form.SetFichierPreferences(file);
        QCOMPARE(form.EditDistanceD->text(), QStringLiteral("100"));
        // 300 m, from the last accepted table, not the refused 50 m.
        QCOMPARE(form.EditDistanceF->text(), QStringLiteral("300"));
        QCOMPARE(form.ComboBoxPas->currentText(), QStringLiteral("100"));
        QCOMPARE(form.EditTemperature->text(), QStringLiteral("-5,5"));
        // The pressure computed from 850 m and 1013,25 hPa, with its altitude below.
        QCOMPARE(form.EditPressionATM->text(), QStringLiteral("915,22"));
        QCOMPARE(form.Infos().Altitude, QStringLiteral("850"));
        QCOMPARE(form.EditHumidite->text(), QStringLiteral("40"));
        QCOMPARE(form.EditVent->text(), QStringLiteral("3"));
        QCOMPARE(form.EditVentOrientation->text(), QStringLiteral("90"));

        Choose(form.ComboBoxArmes, ArmeTikka);
        // The weapon and optic choice brings back that pair's stored sight.
        Choose(form.ComboBoxOptics, OptiqueVide);
        QCOMPARE(form.EditZerotage->text(), QStringLiteral("100"));
        QCOMPARE(form.EditHauteur->text(), QStringLiteral("5,5"));
        // Index 1 was stored, shown as MOA.
        QCOMPARE(form.ComboBoxSystMesure->currentText(), QStringLiteral("MOA"));
        QCOMPARE(form.ComboBoValeurClic->currentIndex(), 3);

        Choose(form.ComboBoxOptics, OptiqueMrad);
        // The record holds no zero, so the typed 200 m is kept; height, unit and click come from
        // the MRAD record.
        QCOMPARE(form.EditZerotage->text(), QStringLiteral("200")); // a zero comes from no record
        QCOMPARE(form.EditHauteur->text(), QStringLiteral("4,5"));
        QCOMPARE(form.ComboBoxSystMesure->currentText(), QStringLiteral("MRAD"));
        QCOMPARE(form.ComboBoValeurClic->currentText(), QStringLiteral("0.1"));

        // Another weapon on the same optic has its own sight: none remembered, the fields stay.
        Choose(form.ComboBoxArmes, ArmeDiana);
        QCOMPARE(form.EditZerotage->text(), QStringLiteral("200"));

        Choose(form.ComboBoxArmes, ArmeAnschutz);
        // Iron sights on the Anschutz bring back their zero, height and unit, and no click.
        Choose(form.ComboBoxOptics, 0);
        QCOMPARE(form.EditZerotage->text(), QStringLiteral("25"));
        QCOMPARE(form.EditHauteur->text(), QStringLiteral("2,2"));
        QCOMPARE(form.ComboBoxSystMesure->currentText(), QStringLiteral("MOA"));
        QCOMPARE(form.ComboBoValeurClic->currentIndex(), -1);

        // A table computed with a typed pressure leaves no altitude for the next time.
        form.EditPressionATM->setText(QStringLiteral("1000"));
        // The load is chosen so the window is complete enough to compute.
        Choose(form.ComboBoxMunitions, MunEley);
        form.CalculerBalistique->trigger();
        TFormBalistique again;
        again.SetFichierPreferences(file);
        // The typed pressure is remembered, without an altitude.
        QCOMPARE(again.EditPressionATM->text(), QStringLiteral("1000"));
        QVERIFY(again.Infos().Altitude.isEmpty());
        QVERIFY(again.LabelAltitude->text().isEmpty());
    }

    // A file edited by hand: what cannot be read is left as it was, in the window and in the
    // file; the main window's own section stays.
    void rememberedValuesThatCannotBeRead()
    {
        TScriptedPrompts prompts;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Tavelrix-Preferences.cfg"));
        {
            // The file is written by hand so that values the window cannot read come from outside.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Besides a foreign section, these values are unreadable or out of range: a word, 9000
            // m, a step of 33, -80 °C, a negative zero, and a key whose middle part is not a
            // number. Only the humidity of 55 is readable.
            f.write("[Preferences]\nArmeSelectionnee=2\n\n[Balistique]\nDistanceDebut=beaucoup\nDistanceFin=9000\n"
                    "Pas=33\nTemperature=-80\nHumidite=55\nVisee_1_1\\Zerotage=-3\nVisee_1_1\\Hauteur=3.5\n"
                    "Visee_x_1\\Zerotage=10\n");
        }
        TFormBalistique form;
        form.SetFichierPreferences(file);
        // Each unreadable value leaves its default: 50, 600, 50 and 22.
        QCOMPARE(form.EditDistanceD->text(), QStringLiteral("50"));
        QCOMPARE(form.EditDistanceF->text(), QStringLiteral("600"));
        QCOMPARE(form.ComboBoxPas->currentText(), QStringLiteral("50"));
        QCOMPARE(form.EditTemperature->text(), QStringLiteral("22"));
        // The only readable value is applied.
        QCOMPARE(form.EditHumidite->text(), QStringLiteral("55"));
        Choose(form.ComboBoxArmes, ArmeTikka);
        Choose(form.ComboBoxOptics, OptiqueMrad);
        // A zero of -3 is refused and the default 50 stays.
        QCOMPARE(form.EditZerotage->text(), QStringLiteral("50"));
        // The optic record's height wins over the remembered 3.5.
        QCOMPARE(form.EditHauteur->text(), QStringLiteral("4,5")); // the record's
        Choose(form.ComboBoxMunitions, MunSierra);
        // A table is computed so the window writes its values back.
        form.CalculerBalistique->trigger();
        QVERIFY(prompts.Shown.empty());

        // The file is read back on disk through QSettings with the same INI format.
        QSettings s(file, QSettings::IniFormat);
        // The main window's section is left as it was.
        QCOMPARE(s.value(QStringLiteral("Preferences/ArmeSelectionnee")).toInt(), 2);
        // A key the window cannot read is kept in the file.
        QCOMPARE(s.value(QStringLiteral("Balistique/Visee_x_1/Zerotage")).toString(), QStringLiteral("10"));
        // The refused zero is replaced by the one used for the table.
        QCOMPARE(s.value(QStringLiteral("Balistique/Visee_1_1/Zerotage")).toDouble(), 50.0);
        QCOMPARE(s.value(QStringLiteral("Balistique/DistanceDebut")).toInt(), 50);
        QCOMPARE(s.value(QStringLiteral("Balistique/Temperature")).toDouble(), 22.0);
    }

    // Without a preferences file (a window opened by itself), nothing is read or written.
    void nothingRememberedWithoutAFile()
    {
        // Records the prompts of the windows below.
        TScriptedPrompts prompts;
        {
            // Window308 is built with no preferences file, so nothing is read or written.
            const auto form = Window308();
            form->EditZerotage->setText(QStringLiteral("300"));
            form->CalculerBalistique->trigger();
        }
        const auto form = Window308();
        // The 300 m zero was not carried over: the default 50 is shown.
        QCOMPARE(form->EditZerotage->text(), QStringLiteral("50"));
    }

    // Keyboard alone: the first list has the focus, Tab walks the form in reading order, Enter
    // computes, Escape closes.
    void keyboard()
    {
        // Records the prompts of the computation started by Enter.
        TScriptedPrompts prompts;
        const auto form = Window308();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Tab order is walked from the first list.
        form->ComboBoxArmes->setFocus();
        // The expected Tab order; it ends back on the first list, so the chain wraps round.
        const QStringList chain = {"ComboBoxArmes",
                                   "EditPasRayures",
                                   "ComboBoxSensRayures",
                                   "ComboBoxOptics",
                                   "EditZerotage",
                                   "EditHauteur",
                                   "ComboBoxSystMesure",
                                   "ComboBoValeurClic",
                                   "ComboBoxMunitions",
                                   "EditCalibre",
                                   "EditVitesseBalle",
                                   "EditPoidsBalle",
                                   "EditLongueurBalle",
                                   "EditECoefBalistique",
                                   "ComboBoxModeleTrainee",
                                   "CheckBoxCalibre",
                                   "EditDistanceD",
                                   "EditDistanceF",
                                   "ComboBoxPas",
                                   "EditTemperature",
                                   "EditPressionATM",
                                   "EditHumidite",
                                   "EditVent",
                                   "EditVentOrientation",
                                   "EditAngleTir",
                                   "EditLatitude",
                                   "EditAzimut",
                                   "EditTemperaturePoudre",
                                   "EditTemperatureReference",
                                   "EditSensibilite",
                                   "SpeedBCalculBalistique",
                                   "ButtonCarteDeTir",
                                   "ButtonAjusterVitesse",
                                   "GridBalistique",
                                   "ButtonClose",
                                   "ComboBoxArmes"};
        // Each step checks the focus, then presses Tab from wherever the focus is.
        for (const QString &name : chain) {
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        form->EditDistanceF->setFocus();
        // Return in an edit starts the computation.
        QTest::keyClick(form->EditDistanceF, Qt::Key_Return);
        // 13 rows: the title row and 12 distances, 50 to 600 m in 50 m steps.
        QCOMPARE(form->GridBalistique->RowCount(), 13);
        // Escape hides the window.
        QTest::keyClick(form->EditDistanceF, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
    }

    // The advanced conditions: Alt+A goes to their first field; Ctrl+Maj+A asks for the altitude.
    void advancedShortcuts()
    {
        // Records the altitude question.
        TScriptedPrompts prompts;
        const auto form = Window308();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // A freshly shown window puts the focus on the weapon list.
        QCOMPARE(QApplication::focusWidget(), form->ComboBoxArmes);
        // Alt+A is the mnemonic of the advanced-conditions group, which puts the focus on its
        // first field.
        QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form->EditAngleTir);
        // The queued refusal cancels the altitude question, so no second question follows.
        prompts.AnswerNo();
        // Sent to the focused field; Ctrl+Shift+A asks for the altitude of the range.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        // Exactly one prompt: the altitude question, refused at once.
        QCOMPARE(prompts.Shown.size(), size_t(1));
        QCOMPARE(prompts.Shown.front().kind, K::Input);
        QCOMPARE(prompts.Shown.front().text, QStringLiteral("Entrez l'altitude du stand en mètres :"));
    }

    // Nothing goes before a minus sign; a selection from the start can be replaced by one.
    void minusSignStaysInFront()
    {
        // Uses the angle field, which accepts a minus in front.
        TFormBalistique form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *edit = form.EditAngleTir;
        edit->setFocus();
        // Typed with the cursor at the end, giving "-5".
        QTest::keyClicks(edit, QStringLiteral("-5"));
        edit->setCursorPosition(0);
        // Both keys would go before the minus and are refused, with the hint shown.
        QTest::keyClicks(edit, QStringLiteral("3,"));
        QCOMPARE(edit->text(), QStringLiteral("-5"));
        QCOMPARE(ShownRefusedKeyHint(), QStringLiteral("Nombre décimal attendu, le signe «\u00a0-\u00a0» devant"));
        edit->setCursorPosition(1);
        // Typed after the minus, the digit is accepted.
        QTest::keyClicks(edit, QStringLiteral("1"));
        QCOMPARE(edit->text(), QStringLiteral("-15"));
        // The minus may replace a selection that starts at position 0.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-2"));
        QCOMPARE(edit->text(), QStringLiteral("-2"));
        // A selection covering the minus can be replaced by a digit, giving a positive number.
        edit->setSelection(0, 1);
        QTest::keyClicks(edit, QStringLiteral("4"));
        QCOMPARE(edit->text(), QStringLiteral("42"));
        // A lone sign is no number: it goes when the field is left.
        edit->setText(QStringLiteral("-"));
        form.EditLatitude->setFocus();
        QVERIFY(edit->text().isEmpty());
    }

    // Shown first from a fresh window: the weapon list has the focus.
    void firstFocus()
    {
        // A fresh window with no weapon chosen.
        TFormBalistique form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The weapon list gets the focus on first showing.
        QCOMPARE(QApplication::focusWidget(), form.ComboBoxArmes);
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the class.
QTEST_MAIN(TstFormBalistique)
#include "tst_formbalistique.moc"
