#pragma once

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class TDataModule1;

// What needs doing, gathered from every source: documents that expire, weapons due for cleaning,
// ammunition at its threshold, practice about to lapse, controlled sessions short of three. Each
// source reads only its own tables and gives nothing when they are absent (a logbook opened
// read-only, or one this program never opened for writing).

enum class TRappelKind { Document, Entretien, Munition, Pratique, SeancesControlees };

struct TRappel {
    TRappelKind Kind = TRappelKind::Document;
    QString Sujet;        // the document, weapon or ammunition it is about, or the rule
    QString Texte;        // what is due, and when
    bool Depasse = false; // expired or passed, not only coming
    qint32 IdArme = -1;   // the weapon it concerns, when one does
    // "Sujet : Texte", as the list and the command line print it.
    QString Line() const { return Sujet + QStringLiteral(" : ") + Texte; }
};

struct TOptionsRappels {
    int Jours = 60;                   // how far ahead an expiry or a drop is announced
    int AlerteEntretienPourcent = 90; // cleaning counters warn from this share of their limit
    bool SeancesControlees = false;   // follow the controlled-session count
};

std::vector<TRappel> Rappels(TDataModule1 &dm, const QDate &today, const TOptionsRappels &options);

// A cleaning counter against its limit: passed beyond it, near from the warning share on (a limit
// or a share of 0 warns of nothing).
enum class TCleaningAlert { None, Near, Passed };
TCleaningAlert CleaningAlert(qint64 count, qint64 limit, int percent);
// The weapons whose counters are at or past their warning.
QSet<qint32> WeaponsDueForCleaning(TDataModule1 &dm, int percent);

// The sources, each on its own.
std::vector<TRappel> RappelsDocuments(TDataModule1 &dm, const QDate &today, int jours);
std::vector<TRappel> RappelsEntretien(TDataModule1 &dm, int percent);
std::vector<TRappel> RappelsPratique(TDataModule1 &dm, const QDate &today);
std::vector<TRappel> RappelsSeancesControlees(TDataModule1 &dm, const QDate &today, int jours);

// An ammunition whose stock is followed, as the stock module computes it.
struct TNiveauMunition {
    QString Nom;
    qint64 Stock = 0;
    std::optional<qint64> Seuil;
};
std::vector<TRappel> RappelsMunitions(const std::vector<TNiveauMunition> &niveaux);
// The followed ammunition and their stock today.
std::vector<TNiveauMunition> NiveauxMunitions(TDataModule1 &dm, const QDate &today);

// The day of the latest session of any weapon up to today; invalid when there is none.
QDate LastSessionDay(TDataModule1 &dm, const QDate &today);
