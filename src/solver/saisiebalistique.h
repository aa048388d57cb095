#pragma once

#include "solver/ubalistiquemoteur.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The ballistics window's inputs as the user left them, turned into the engine's records with the
// window's checks. The window and the command-line table share this one reading.

// The fields checked before a computation, in the order they are checked.
enum class TChampBalistique {
    PasRayures,
    Calibre,
    Zerotage,
    Hauteur,
    VitesseBalle,
    PoidsBalle,
    LongueurBalle,
    CoefBalistique,
    ModeleTrainee,
    DistanceDebut,
    DistanceFin,
    Temperature,
    Pression,
    Humidite,
    Vent,
    VentOrientation,
    // "Conditions avancées", after the fields above.
    AngleTir,
    Latitude,
    Azimut,
    TemperaturePoudre,
    TemperatureReference,
    Sensibilite,
};

// Texts as typed (locale decimal separator) and list indexes (-1: nothing selected).
struct TSaisieBalistique {
    QString PasRayures;
    int SensRayures = SensDroite; // 0 "Gauche", 1 "Droite"
    QString Calibre;              // bullet diameter, mm
    QString Zerotage = QStringLiteral("50");
    QString Hauteur;
    int Unite = 0;      // 0 "MRAD", 1 "MOA"
    int ValeurClic = 0; // index in ClicsBalistique()
    QString VitesseBalle;
    QString PoidsBalle;
    QString LongueurBalle;
    QString CoefBalistique;
    int ModeleTrainee = ModeleG1;
    QString DistanceDebut = QStringLiteral("50");
    QString DistanceFin = QStringLiteral("600");
    QString Pas = QStringLiteral("50");
    QString Temperature = QStringLiteral("22");
    QString Pression = QStringLiteral("1024");
    QString Humidite = QStringLiteral("66");
    QString Vent = QStringLiteral("0");
    QString VentOrientation = QStringLiteral("0");
    // Iron sights ("Organes de visée"): corrections in the unit and in cm, no clicks.
    bool OrganesDeVisee = false;
    // "Conditions avancées": empty changes nothing (an angle of 0 neither). Coriolis needs both the
    // latitude and the azimuth; an empty powder temperature is the air temperature.
    QString AngleTir;             // degrees, positive uphill
    QString Latitude;             // degrees, positive north
    QString Azimut;               // degrees from true north, clockwise
    QString TemperaturePoudre;    // °C
    QString TemperatureReference; // °C, where the muzzle velocity was measured ("Vitesse mesurée à")
    QString Sensibilite;          // m/s per °C
};

struct TEntreesBalistique {
    TParamsArme Arme;
    TParamsMunition Munition;
    TParamsOptique Optique;
    TParamsTir Tir;
};

// Why a computation cannot start: the message to show and the field to give the focus to.
struct TRefusSaisie {
    TChampBalistique Champ;
    QString Message;
};

// The click list's texts, and the angular units per click of each.
const QStringList &ClicsBalistique();
double ValeurDuClic(int index); // no selection, or an unknown one, counts as the first item (0.1)

// The message of a field that is empty, or that holds no number.
QString MessageChampRequis(TChampBalistique champ);

// The records, or the first refusal: a field that is empty or not a number (the twist and the
// first and final distances must be whole numbers), no drag model, the distance checks, then the
// physical range of each value, in the order of the fields. When the engine will refuse the
// computation (RefusCalcul), the ranges are left unchecked so that its message comes first.
struct TLectureSaisie {
    std::optional<TEntreesBalistique> Entrees;
    std::optional<TRefusSaisie> Refus;
};
TLectureSaisie LireSaisieBalistique(const TSaisieBalistique &saisie);

// The twelve column titles of the table, two lines each.
const QStringList &TitresBalistique();

// The CSV and text export: the titles on one line (line breaks as spaces), then one line per row,
// fields joined by ";" and quoted only when they hold ";" or a double quotation mark.
QStringList LignesCsvBalistique(int rowCount, const std::function<QString(int col, int row)> &cell);

// A correction cell read back as a signed number: "U" and "R" positive, "D" and "L" negative, a
// bare number as it is; nothing when the cell holds no number.
std::optional<double> ValeurCorrection(const QString &cell);
