/*
 * Tests that turn the ballistics window's text fields into the engine's records, or into one
 * refusal naming a field and a message. Remplie gives a filled input, Avec applies field changes
 * to it through Texte, and each test passes the result to LireSaisieBalistique, then checks either
 * Entrees or Refus, never both. The order of the checks matters: a required field, the distance
 * order, the engine's own refusals and then the ranges, field by field. Click values, correction
 * cells and CSV lines are read by small helpers tested on their own. The French locale is pinned
 * first, so the decimal commas of every text are read as decimals.
 */
#include "solver/saisiebalistique.h"

#include "testlogbook.h"

#include <QTest>

#include <cmath>

namespace {

// Every figure the window requires, filled.
TSaisieBalistique Remplie()
{
    // Fields not set here keep the values TSaisieBalistique starts with; records shows they read
    // as a 50 m zero, 1024 hPa and 66 % humidity.
    TSaisieBalistique s;
    // Decimal commas only read as decimals because initTestCase pins the French locale before any
    // slot runs.
    s.PasRayures = QStringLiteral("11");
    s.Calibre = QStringLiteral("7,82");
    s.Hauteur = QStringLiteral("4,5");
    s.VitesseBalle = QStringLiteral("790");
    s.PoidsBalle = QStringLiteral("175");
    s.LongueurBalle = QStringLiteral("31,2");
    s.CoefBalistique = QStringLiteral("0,243");
    return s;
}

// The text of a field, by the check that reads it.
QString &Texte(TSaisieBalistique &s, TChampBalistique champ)
{
    using C = TChampBalistique;
    // Each text field is returned by reference, so a caller can assign through it. The two cases
    // that break reach the return below, which gives the wind direction's text.
    switch (champ) {
    case C::PasRayures:
        return s.PasRayures;
    case C::Calibre:
        return s.Calibre;
    case C::Zerotage:
        return s.Zerotage;
    case C::Hauteur:
        return s.Hauteur;
    case C::VitesseBalle:
        return s.VitesseBalle;
    case C::PoidsBalle:
        return s.PoidsBalle;
    case C::LongueurBalle:
        return s.LongueurBalle;
    case C::CoefBalistique:
        return s.CoefBalistique;
    case C::DistanceDebut:
        return s.DistanceDebut;
    case C::DistanceFin:
        return s.DistanceFin;
    case C::Temperature:
        return s.Temperature;
    case C::Pression:
        return s.Pression;
    case C::Humidite:
        return s.Humidite;
    case C::Vent:
        return s.Vent;
    case C::AngleTir:
        return s.AngleTir;
    case C::Latitude:
        return s.Latitude;
    case C::Azimut:
        return s.Azimut;
    case C::TemperaturePoudre:
        return s.TemperaturePoudre;
    case C::TemperatureReference:
        return s.TemperatureReference;
    case C::Sensibilite:
        return s.Sensibilite;
    case C::ModeleTrainee:
    case C::VentOrientation:
        break;
    }
    // ModeleTrainee is a list index, not text, so it has no field of its own here and also lands
    // on this return.
    return s.VentOrientation;
}

// "Champ=texte" pairs applied to a filled input; the field is named by its enum value.
using TChanges = QList<QPair<int, QString>>;

// Changes apply in order onto a fresh filled input, so a later pair for the same field overwrites
// an earlier one.
TSaisieBalistique Avec(const TChanges &changes)
{
    TSaisieBalistique s = Remplie();
    // The int is cast back to the enum; only values of TChampBalistique are meant to be used.
    for (const auto &[champ, texte] : changes)
        Texte(s, TChampBalistique(champ)) = texte;
    return s;
}

// French numbers and units never split across lines: U+00A0 between groups and before a unit.
QString Nbsp(const char *text)
{
    // Expected messages are written with '_' where the no-break space goes; "5_000_m" becomes 5,
    // U+00A0, 000, U+00A0, m, which is how the reading's messages spell numbers and units.
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}

} // namespace

// QtTest pairs each slot ending in _data with the slot of the same name, running the test once per
// row.
class TstSaisieBalistique : public QObject
{
    Q_OBJECT
private slots:
    // This must run before any reading: both the parsing of "7,82" and the wording of the messages
    // depend on the French locale.
    void initTestCase() { TestLogbook::PinFrenchLocale(); }

    void records()
    {
        TSaisieBalistique s = Remplie();
        s.SensRayures = SensGauche;
        // Index 1 of the unit list reads as "MOA", and index 4 of the click list reads as 0.125,
        // as clickValues_data shows for "1/8".
        s.Unite = 1;
        s.ValeurClic = 4;
        s.ModeleTrainee = ModeleG7;
        s.Pas = QStringLiteral("25");
        // A leading minus is kept, so this reads as -5.5.
        s.Temperature = QStringLiteral("-5,5"); // a paste can bring a sign; the reading takes it
        s.OrganesDeVisee = true;
        const TLectureSaisie l = LireSaisieBalistique(s);
        QVERIFY(!l.Refus);
        const TEntreesBalistique &e = *l.Entrees;
        QCOMPARE(e.Arme.PasRayures, 11.0);
        QCOMPARE(e.Arme.SensRayures, SensGauche);
        QCOMPARE(e.Arme.Diametre, 7.82);
        QCOMPARE(e.Munition.ModeleTrainee, ModeleG7);
        QCOMPARE(e.Munition.LongueurBalle, 31.2);
        QCOMPARE(e.Munition.CoefBalistique, 0.243);
        QCOMPARE(e.Optique.Unite, QStringLiteral("MOA"));
        QCOMPARE(e.Optique.ValeurClic, 0.125);
        // Zerotage was never set, yet the zero lands at 50 m, so an unset zero reads as that
        // value.
        QCOMPARE(e.Optique.DistanceZero, 50.0);
        QVERIFY(e.Optique.OrganesDeVisee);
        QCOMPARE(e.Tir.Pas, 25);
        QCOMPARE(e.Tir.Temperature, -5.5);
        // Pressure and humidity come from the input's starting values, not from Remplie.
        QCOMPARE(e.Tir.Pression, 1024.0);
        QCOMPARE(e.Tir.Humidite, 66.0);
    }

    void clickValues_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        // The row's name is the list label; the index is the list's position, 0 to 5.
        QTest::newRow("0.1") << 0 << 0.1;
        QTest::newRow("0.01") << 1 << 0.01;
        QTest::newRow("1/2") << 2 << 0.5;
        QTest::newRow("1/4") << 3 << 0.25;
        QTest::newRow("1/8") << 4 << 0.125;
        QTest::newRow("1") << 5 << 1.0;
        // An index outside the list falls back to the first entry's 0.1, the same value as index
        // 0.
        QTest::newRow("no selection") << -1 << 0.1;
        QTest::newRow("out of the list") << 6 << 0.1;
    }
    void clickValues()
    {
        QFETCH(int, index);
        QFETCH(double, value);
        QCOMPARE(ValeurDuClic(index), value);
        if (index >= 0 && index < ClicsBalistique().size())
            QCOMPARE(ClicsBalistique().at(index).contains('/') ? 1.0 / ClicsBalistique().at(index).mid(2).toDouble()
                                                               : ClicsBalistique().at(index).toDouble(),
                     value);
    }

    // A step that is not a whole number falls back to 50; several empty fields name the first.
    void stepAndOrder()
    {
        TSaisieBalistique s = Remplie();
        // A step that is not a whole number does not refuse the input; it reads as 50.
        s.Pas = QStringLiteral("beaucoup");
        QCOMPARE(LireSaisieBalistique(s).Entrees->Tir.Pas, 50);
        // Three fields are emptied, but only one refusal comes back: the first in the checking
        // order, here the sight height.
        s.Hauteur.clear();
        s.CoefBalistique.clear();
        s.DistanceFin.clear();
        const TLectureSaisie l = LireSaisieBalistique(s);
        QVERIFY(!l.Entrees);
        QCOMPARE(int(l.Refus->Champ), int(TChampBalistique::Hauteur));
        // The drag model comes after the coefficient and before the first distance.
        s = Remplie();
        // -1 is no drag model chosen. With the first distance also empty, the model is named, so
        // the model is checked before the distances.
        s.ModeleTrainee = -1;
        s.DistanceDebut.clear();
        QCOMPARE(int(LireSaisieBalistique(s).Refus->Champ), int(TChampBalistique::ModeleTrainee));
        s.ModeleTrainee = ModeleG1;
        // With a valid model, a coefficient that is not a number is named instead, so the
        // coefficient is checked before the model.
        s.CoefBalistique = QStringLiteral("abc");
        QCOMPARE(int(LireSaisieBalistique(s).Refus->Champ), int(TChampBalistique::CoefBalistique));
    }

    // Values no shooter meets are refused, each with the field's label and its range; the bounds
    // themselves are accepted.
    void ranges_data()
    {
        using C = TChampBalistique;
        QTest::addColumn<TChanges>("changes");
        // Accepted rows expect -1 and an empty message; ranges checks that Entrees is set then.
        QTest::addColumn<int>("champ"); // -1: accepted
        QTest::addColumn<QString>("message");
        // A null message marks a value that should be accepted. Otherwise the refusal is expected
        // on the very field that was changed, with the message after the '_' to no-break space
        // swap.
        const auto row = [](const char *name, C champ, const QString &text, const char *message) {
            QTest::newRow(name) << TChanges{{int(champ), text}} << (message ? int(champ) : -1)
                                << (message ? Nbsp(message) : QString());
        };
        const char *calibre = "Calibre (mm)_: la valeur doit être comprise entre 2 et 25_mm.";
        row("diameter under 2 mm", C::Calibre, "1,99", calibre);
        row("diameter 2 mm", C::Calibre, "2", nullptr);
        row("diameter 25 mm", C::Calibre, "25", nullptr);
        row("diameter over 25 mm", C::Calibre, "25,01", calibre);
        const char *zero = "Zérotage (m)_: la valeur doit être comprise entre 1 et 5_000_m.";
        row("zero under 1 m", C::Zerotage, "0,5", zero);
        row("zero 1 m", C::Zerotage, "1", nullptr);
        row("zero 5000 m", C::Zerotage, "5000", nullptr);
        row("zero over 5000 m", C::Zerotage, "5000,5", zero);
        const char *hauteur = "Hauteur (cm)_: la valeur doit être comprise entre 0 et 30_cm.";
        row("sight height negative (pasted)", C::Hauteur, "-1", hauteur);
        row("sight height 0", C::Hauteur, "0", nullptr);
        row("sight height 30 cm", C::Hauteur, "30", nullptr);
        // 1e300 still reads as a number, so it is the range check that refuses it, not the parse.
        row("sight height 1e300", C::Hauteur, "1e300", hauteur);
        const char *vitesse = "Velocité (ms)_: la valeur doit être comprise entre 20 et 2_000_m/s.";
        row("velocity under 20 m/s", C::VitesseBalle, "19,9", vitesse);
        row("velocity 20 m/s", C::VitesseBalle, "20", nullptr);
        row("velocity 2000 m/s", C::VitesseBalle, "2000", nullptr);
        row("velocity over 2000 m/s", C::VitesseBalle, "2000,1", vitesse);
        const char *poids = "Poids (grains)_: la valeur doit être comprise entre 1 et 1_500_grains.";
        row("weight under 1 grain", C::PoidsBalle, "0,9", poids);
        row("weight 1 grain", C::PoidsBalle, "1", nullptr);
        row("weight 1500 grains", C::PoidsBalle, "1500", nullptr);
        row("weight 1e300", C::PoidsBalle, "1e300", poids);
        const char *longueur = "Longueur (mm)_: la valeur doit être comprise entre 2 et 100_mm.";
        row("length under 2 mm", C::LongueurBalle, "1,9", longueur);
        row("length 2 mm", C::LongueurBalle, "2", nullptr);
        row("length 100 mm", C::LongueurBalle, "100", nullptr);
        row("length over 100 mm", C::LongueurBalle, "100,1", longueur);
        const char *bc = "Coef. balistique_: la valeur doit être supérieure à 0 et inférieure ou égale à 2.";
        // The lower bound is open and has no range message here: 1e-9 passes, while 0 and below
        // are left to the engine (see engineRefusalsComeFirst).
        row("coefficient 1e-9", C::CoefBalistique, "1e-9", nullptr);
        row("coefficient 2", C::CoefBalistique, "2", nullptr);
        row("coefficient over 2", C::CoefBalistique, "2,001", bc);
        const char *temperature = "Température (°C)_: la valeur doit être comprise entre -60 et 60_°C.";
        row("temperature -60 °C", C::Temperature, "-60", nullptr);
        row("temperature 60 °C", C::Temperature, "60", nullptr);
        row("temperature under -60 °C", C::Temperature, "-60,1", temperature);
        row("temperature -300 °C", C::Temperature, "-300", temperature);
        row("temperature 1e300", C::Temperature, "1e300", temperature);
        const char *pression = "Pression ATM (hPa)_: la valeur doit être comprise entre 300 et 1_200_hPa.";
        row("pressure under 300 hPa", C::Pression, "299,9", pression);
        row("pressure 300 hPa", C::Pression, "300", nullptr);
        row("pressure 1200 hPa", C::Pression, "1200", nullptr);
        row("pressure over 1200 hPa", C::Pression, "1200,1", pression);
        const char *humidite = "Humidité (%)_: la valeur doit être comprise entre 0 et 100_%.";
        row("humidity negative (pasted)", C::Humidite, "-1", humidite);
        row("humidity 0 %", C::Humidite, "0", nullptr);
        row("humidity 100 %", C::Humidite, "100", nullptr);
        row("humidity 1e300", C::Humidite, "1e300", humidite);
        const char *vent = "Vent (m/s)_: la valeur doit être comprise entre 0 et 50_m/s.";
        row("wind 0", C::Vent, "0", nullptr);
        row("wind 50 m/s", C::Vent, "50", nullptr);
        row("wind over 50 m/s", C::Vent, "50,1", vent);
        row("wind 1e300", C::Vent, "1e300", vent);
        // The wind direction has no range check, so 720° is accepted as typed.
        row("wind direction has no range", C::VentOrientation, "720", nullptr);
        // "Conditions avancées": checked when set, each with its label; a sign is welcome.
        const char *angle = "Angle de tir (°)_: la valeur doit être comprise entre -60 et 60.";
        row("angle -60°", C::AngleTir, "-60", nullptr);
        row("angle 60°", C::AngleTir, "60", nullptr);
        row("angle under -60°", C::AngleTir, "-60,5", angle);
        row("angle over 60°", C::AngleTir, "61", angle);
        row("angle not a number", C::AngleTir, "trente", "Angle de tir (°)_: la valeur doit être un nombre.");
        // A blank advanced field is accepted and means the value is unused.
        row("angle blank", C::AngleTir, "  ", nullptr);
        const char *latitude = "Latitude (°)_: la valeur doit être comprise entre -90 et 90.";
        // Both bounds are inclusive: -90 for latitude and 360 for azimuth pass.
        QTest::newRow("latitude -90°, azimuth 360°")
            << TChanges{{int(C::Latitude), "-90"}, {int(C::Azimut), "360"}} << -1 << QString();
        QTest::newRow("latitude over 90°")
            << TChanges{{int(C::Latitude), "90,1"}, {int(C::Azimut), "10"}} << int(C::Latitude) << Nbsp(latitude);
        QTest::newRow("azimuth negative")
            << TChanges{{int(C::Latitude), "45"}, {int(C::Azimut), "-1"}} << int(C::Azimut)
            << Nbsp("Azimut du tir (°)_: la valeur doit être comprise entre 0 et 360.");
        QTest::newRow("azimuth not a number")
            << TChanges{{int(C::Latitude), "45"}, {int(C::Azimut), "est"}} << int(C::Azimut)
            << Nbsp("Azimut du tir (°)_: la valeur doit être un nombre.");
        const char *coriolis = "Latitude (°) et Azimut du tir (°)_: l'effet Coriolis demande les deux valeurs.";
        // When only one Coriolis value is given, the refusal names the missing one: the azimuth
        // here, the latitude in the next row.
        QTest::newRow("latitude without azimuth")
            << TChanges{{int(C::Latitude), "45"}} << int(C::Azimut) << Nbsp(coriolis);
        QTest::newRow("azimuth without latitude")
            << TChanges{{int(C::Azimut), "90"}} << int(C::Latitude) << Nbsp(coriolis);
        const char *poudre = "Température de la poudre (°C)_: la valeur doit être comprise entre -60 et 60_°C.";
        row("powder -60 °C", C::TemperaturePoudre, "-60", nullptr);
        row("powder over 60 °C", C::TemperaturePoudre, "60,1", poudre);
        row("reference over 60 °C", C::TemperatureReference, "75",
            "Vitesse mesurée à (°C)_: la valeur doit être comprise entre -60 et 60_°C.");
        const char *sensibilite = "Sensibilité (m/s par °C)_: la valeur doit être comprise entre -5 et 5_m/s par °C.";
        row("sensitivity -5", C::Sensibilite, "-5", nullptr);
        row("sensitivity 5,5", C::Sensibilite, "5,5", sensibilite);
        row("sensitivity not a number", C::Sensibilite, "1,2,3",
            "Sensibilité (m/s par °C)_: la valeur doit être un nombre.");
        // The empty wind, a required field, is refused before the angle "x", which is not a
        // number.
        QTest::newRow("an empty required field before an advanced one")
            << TChanges{{int(C::AngleTir), "x"}, {int(C::Vent), ""}} << int(C::Vent) << MessageChampRequis(C::Vent);
        // A velocity of 0 passes the reading, and with it the 90° angle is not range-checked, so
        // the input is accepted and the engine refuses it later.
        QTest::newRow("an engine refusal before an advanced range")
            << TChanges{{int(C::AngleTir), "90"}, {int(C::VitesseBalle), "0"}} << -1 << QString();

        const char *fin = "Distance finale (m)_: la valeur doit être comprise entre 1 et 5_000_m.";
        row("final distance 5000 m", C::DistanceFin, "5000", nullptr);
        row("final distance over 5000 m", C::DistanceFin, "5001", fin);
        // Both distances are out of range; the first distance is checked first, so it is the one
        // named.
        QTest::newRow("first distance over 5000 m")
            << TChanges{{int(C::DistanceDebut), "5001"}, {int(C::DistanceFin), "6000"}} << int(C::DistanceDebut)
            << Nbsp("Distance de départ (m)_: la valeur doit être comprise entre 1 et 5_000_m.");
        // The first and final distances are whole metres: a decimal is no distance, as a decimal
        // twist is no twist (the labels round it, so the row "2" would hold the figures of 1.5 m).
        QTest::newRow("first distance 0,5") << TChanges{{int(C::DistanceDebut), "0,5"}} << int(C::DistanceDebut)
                                            << QStringLiteral("La distance de départ est necessaire pour le calcul.");
        // A decimal distance gets the same message as an empty one, so it is read as no distance
        // at all.
        QTest::newRow("final distance 600,5") << TChanges{{int(C::DistanceFin), "600,5"}} << int(C::DistanceFin)
                                              << QStringLiteral("La distance finale est necessaire pour le calcul.");
        // The zero distance is not held to whole metres; 99,5 is accepted.
        QTest::newRow("zero distance stays decimal") << TChanges{{int(C::Zerotage), "99,5"}} << -1 << QString();

        // The checks of today come first and keep their messages.
        QTest::newRow("an empty field before an earlier range")
            << TChanges{{int(C::Calibre), "99"}, {int(C::Hauteur), ""}} << int(C::Hauteur)
            << QStringLiteral("La hauteur de l'axe lunette/canon est necessaire pour le calcul.");
        // Humidity 200 is out of range, but a first distance that is not below the final one is
        // refused first, with the message it had before any range check.
        QTest::newRow("the distance order before a range")
            << TChanges{{int(C::Humidite), "200"}, {int(C::DistanceDebut), "600"}} << int(C::DistanceDebut)
            << QStringLiteral("La distance de départ doit être inférieure à la distance de tir.");
        // 0 keeps the older "greater than 0" message instead of the 1 to 5 000 m range message.
        QTest::newRow("first distance 0 keeps its message")
            << TChanges{{int(C::DistanceDebut), "0"}} << int(C::DistanceDebut)
            << QStringLiteral("La distance de départ doit être supérieure à 0.");
        // The changes list the wind first, yet the calibre is named, because refusals follow the
        // checking order, not the order of the changes.
        QTest::newRow("two ranges: the first field in the order")
            << TChanges{{int(C::Vent), "99"}, {int(C::Calibre), "99"}} << int(C::Calibre) << Nbsp(calibre);
    }
    // A reading yields exactly one of Entrees or Refus; the refused field and the message are
    // compared only on refusal.
    void ranges()
    {
        QFETCH(TChanges, changes);
        QFETCH(int, champ);
        QFETCH(QString, message);
        const TLectureSaisie l = LireSaisieBalistique(Avec(changes));
        QCOMPARE(l.Entrees.has_value(), champ < 0);
        QCOMPARE(l.Refus.has_value(), champ >= 0);
        if (l.Refus) {
            QCOMPARE(l.Refus->Message, message);
            QCOMPARE(int(l.Refus->Champ), champ);
        }
    }

    // The advanced fields reach the records: empty is unused, Coriolis only with both values,
    // the reference temperature of the velocity is the air's when it is not given.
    void advancedRecords_data()
    {
        // The six texts go, in this order, into the advanced fields.
        QTest::addColumn<QStringList>("textes"); // angle, latitude, azimuth, powder, reference, sensitivity
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("coriolis");
        // NaN stands for "no powder temperature"; the test compares it through isnan, since NaN
        // never equals itself.
        QTest::addColumn<double>("poudre"); // NaN: none
        QTest::addColumn<double>("reference");
        QTest::addColumn<double>("sensibilite");
        const double non = std::nan("");
        // With nothing given, the angle is 0, Coriolis is off, there is no powder temperature and
        // the sensitivity is 0. The reference temperature reads as 22, the air's temperature in
        // the filled input.
        QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << 0.0 << false << non << 22.0 << 0.0;
        // Signs are kept on every advanced value, and a latitude with an azimuth turns Coriolis
        // on.
        QTest::newRow("all set, signs") << QStringList{"-12,5", "-33,9", "270", "-8", "21", "-0,7"} << -12.5 << true
                                        << -8.0 << 21.0 << -0.7;
        QTest::newRow("sensitivity alone")
            << QStringList{"", "", "", "", "", "1,1"} << 0.0 << false << non << 22.0 << 1.1;
    }
    void advancedRecords()
    {
        QFETCH(QStringList, textes);
        QFETCH(double, angle);
        QFETCH(bool, coriolis);
        QFETCH(double, poudre);
        QFETCH(double, reference);
        QFETCH(double, sensibilite);
        TSaisieBalistique s = Remplie();
        s.AngleTir = textes[0];
        s.Latitude = textes[1];
        s.Azimut = textes[2];
        s.TemperaturePoudre = textes[3];
        s.TemperatureReference = textes[4];
        s.Sensibilite = textes[5];
        const TLectureSaisie l = LireSaisieBalistique(s);
        // The message is read only when there is a refusal, so Refus is never dereferenced when
        // empty.
        QVERIFY2(!l.Refus, l.Refus ? qPrintable(l.Refus->Message) : "");
        const TEntreesBalistique &e = *l.Entrees;
        QCOMPARE(e.Tir.AngleTir, angle);
        QCOMPARE(e.Tir.Coriolis, coriolis);
        // Only the "all set, signs" row turns Coriolis on, so its latitude and azimuth are checked
        // directly.
        if (coriolis) {
            QCOMPARE(e.Tir.Latitude, -33.9);
            QCOMPARE(e.Tir.Azimut, 270.0);
        }
        // The powder temperature is optional: present exactly when the row gives a number.
        QCOMPARE(e.Tir.TemperaturePoudre.has_value(), !std::isnan(poudre));
        if (e.Tir.TemperaturePoudre)
            QCOMPARE(*e.Tir.TemperaturePoudre, poudre);
        QCOMPARE(e.Munition.TemperatureReference, reference);
        QCOMPARE(e.Munition.Sensibilite, sensibilite);
    }

    // What the engine refuses today (a coefficient, velocity or zero distance of 0 or less) is
    // left to the engine, whose message comes before any range, as it did.
    void engineRefusalsComeFirst_data()
    {
        using C = TChampBalistique;
        QTest::addColumn<int>("champ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("coefficient 0") << int(C::CoefBalistique) << "0"
                                       << "Le coefficient balistique doit être strictement positif.";
        QTest::newRow("coefficient negative") << int(C::CoefBalistique) << "-0,2"
                                              << "Le coefficient balistique doit être strictement positif.";
        QTest::newRow("velocity 0") << int(C::VitesseBalle) << "0"
                                    << "La vitesse initiale doit être strictement positive.";
        QTest::newRow("zero distance 0") << int(C::Zerotage) << "0,0"
                                         << "La distance de zérotage doit être strictement positive.";
    }
    void engineRefusalsComeFirst()
    {
        QFETCH(int, champ);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Out of range as well: humidity, temperature and wind.
        const TLectureSaisie l = LireSaisieBalistique(Avec({{int(TChampBalistique::Humidite), "200"},
                                                            {int(TChampBalistique::Temperature), "-300"},
                                                            {int(TChampBalistique::Vent), "1e300"},
                                                            {champ, text}}));
        // The refusal must come from the engine, not from the reading.
        QVERIFY(!l.Refus);
        const TEntreesBalistique &e = *l.Entrees;
        TTableTexte table;
        // CalculerTableBalistique must throw; reaching QFAIL means no error was raised.
        try {
            CalculerTableBalistique(e.Arme, e.Munition, e.Optique, e.Tir, table);
            QFAIL("no error raised");
        } catch (const TBalistiqueError &error) {
            // The engine's message is compared word for word, so its French text stays as it was.
            QCOMPARE(error.Message(), message);
        }
    }

    void csvLines()
    {
        // The first argument counts lines including the header. Row 0 is the header, and rows 1
        // onward are filled by the callback for each of the 12 columns.
        const QStringList lignes = LignesCsvBalistique(3, [](int col, int row) {
            if (row == 1)
                return QString::number(col);
            // One cell holds a semicolon and one holds quotes, both of which need quoting in a
            // semicolon-separated file.
            return col == 0 ? QStringLiteral("a;b") : col == 1 ? QStringLiteral("dit \"non\"") : QStringLiteral("x");
        });
        QCOMPARE(lignes.size(), 3);
        // Only the first two header labels are compared.
        QCOMPARE(lignes[0].section(';', 0, 1), QStringLiteral("Distance mètres;Temps de vol (sec)"));
        // The callback fills row 1 with its column numbers, so this line shows that there are 12
        // columns, 0 to 11, in order.
        QCOMPARE(lignes[1], QStringLiteral("0;1;2;3;4;5;6;7;8;9;10;11"));
        // A cell with a ';' or a '"' is put in quotes, with inner quotes doubled; "x" stays bare.
        QVERIFY(lignes[2].startsWith(QStringLiteral("\"a;b\";\"dit \"\"non\"\"\";x;")));
        // A count of 1 gives the header alone, and the callback is never needed.
        QCOMPARE(LignesCsvBalistique(1, [](int, int) { return QString(); }).size(), 1);
    }

    void correctionCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("valid");
        // U and R read as positive and D and L as negative; "D0,1" gives -0.1, and the comma is
        // the decimal sign.
        QTest::newRow("up") << "U12,5" << 12.5 << true;
        QTest::newRow("down") << "D0,1" << -0.1 << true;
        QTest::newRow("left") << "L3,25" << -3.25 << true;
        QTest::newRow("right") << "R1234,6" << 1234.6 << true;
        // A number with no letter is read as it stands.
        QTest::newRow("no letter") << "0,00" << 0.0 << true;
        // Empty text, a lone letter or an unknown letter give no value instead of 0.
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("letter alone") << "U" << 0.0 << false;
        QTest::newRow("other letter") << "X2" << 0.0 << false;
    }
    void correctionCells()
    {
        QFETCH(QString, cell);
        QFETCH(double, value);
        QFETCH(bool, valid);
        // ValeurCorrection returns an empty optional when the cell cannot be read.
        const std::optional<double> read = ValeurCorrection(cell);
        QCOMPARE(read.has_value(), valid);
        if (valid)
            QCOMPARE(*read, value);
    }
};

// QTEST_MAIN creates the application object, then runs every private slot in the order they are
// declared, each data slot just before its test.
QTEST_MAIN(TstSaisieBalistique)
#include "tst_saisiebalistique.moc"
