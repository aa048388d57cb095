#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

// Strings of velocities read from chronograph exports, each layout as its maker writes it, and
// from typed text. No logbook here: the window shows what was read and stores what the user keeps.

enum class TSourceChrono {
    Xero,         // the CSV of the Xero C1's phone application
    LabRadar,     // the LabRadar's series report (SRxxxx Report.csv)
    MagnetoSpeed, // the LOG.CSV the MagnetoSpeed V3 writes on its card
    Colonne,      // a CSV of one column of velocities
    Saisie        // typed, one velocity per line
};
// How the window names the source, in French.
QString SourceChronoLibelle(TSourceChrono source);

enum class TUniteVitesse { MetresSeconde, PiedsSeconde };
QString UniteVitesseTexte(TUniteVitesse unite); // "m/s", "fps"

constexpr double kMetresParPied = 0.3048; // exact, by definition
constexpr qint64 kTailleMaxChrono = 64LL * 1024 * 1024;
// Velocities outside these bounds (m/s) are typing or reading errors, not shots.
constexpr double kVitesseMinChrono = 1.0;
constexpr double kVitesseMaxChrono = 3000.0;

struct TSerieChrono {
    TSourceChrono Source = TSourceChrono::Saisie;
    QString Titre;
    TUniteVitesse Unite = TUniteVitesse::MetresSeconde; // the unit the source wrote
    std::vector<int> Numeros;                           // each shot's number in the source
    std::vector<double> Vitesses;                       // m/s, one per shot
    std::vector<QTime> Heures;                          // one per shot, invalid when not given
    QDate Date;                                         // invalid: unknown, the window asks
    QTime Heure;                                        // the string's time when known
    QString DateTexte;   // the date as the file writes it, when it is there but could not be read
    QString Appareil;    // LabRadar: Device ID
    QString NumeroSerie; // LabRadar: Series No
};

struct TLectureChrono {
    std::vector<TSerieChrono> Series;
    QString Erreur; // French; set when the source is refused, and then there is no string
};

// The strings of a chronograph export, its layout recognised from its content (the file's name
// only tells the XLSX and FIT exports that are not read). `unite` is the unit of a plain column
// of numbers whose header does not give one.
TLectureChrono LireChrono(const QByteArray &bytes, const QString &nomFichier = QString(),
                          TUniteVitesse unite = TUniteVitesse::MetresSeconde);
// The same from a file, refused above kTailleMaxChrono bytes before anything is read.
TLectureChrono LireFichierChrono(const QString &chemin, TUniteVitesse unite = TUniteVitesse::MetresSeconde);
// Typed velocities, one per line, with a decimal comma or point; blank lines are skipped.
TLectureChrono LireSaisieVitesses(const QString &texte, TUniteVitesse unite);

// A date as the phone application writes it, in English, German or French, with or without its
// time ("April 6, 2024 at 1:36 PM", "JULI 02, 2024 17:08", "6 avril 2024 à 13:36"), or in the
// numeric forms yyyy-MM-dd and dd.MM.yyyy. Nothing when it cannot be read without guessing.
struct TDateHeure {
    QDate Date;
    QTime Heure; // invalid when the text gives none
};
std::optional<TDateHeure> LireDateChrono(const QString &texte);

// Whether a string read again is one already stored: the same source, the same date and the same
// velocities in the same order; for the LabRadar also the same Device ID and Series No.
bool MemeSerieChrono(const TSerieChrono &a, const TSerieChrono &b);
