#pragma once

#include "data/datamodule.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The ammunition stock. It is never stored: it is worked out from the stock movements
// (X_STOCK_MOUVEMENTS) and the sessions, so a session edited or deleted corrects it by itself.

// F_type of a stock movement.
enum class TStockType { Achat = 0, Inventaire = 1, Correction = 2 };
// "Achat", "Inventaire", "Correction"; an unknown type gives its number.
QString StockTypeName(int type);

struct TStockMouvement {
    qint64 Idx = -1; // 0 or less: not stored yet
    qint64 IdMunition = -1;
    int Type = int(TStockType::Achat);
    QDate Date;
    qint64 Quantite = 0;             // bought, counted, or the signed correction
    std::optional<double> PrixTotal; // purchases only
    QString Notes;
};

// One followed ammunition (one that has at least one movement), as it stands on `today`.
struct TStockMunition {
    qint64 IdMunition = -1;
    QString Nom; // maker - reference
    qint64 Stock = 0;
    std::optional<qint64> Seuil; // the alert threshold, when one is set
    double PrixMoyen = 0;        // Σ total price / Σ quantity of the priced purchases; 0 without any
    qint64 Utilisees12Mois = 0;  // shots of the sessions of the last 12 months (the views' period)
    double Cout12Mois = 0;       // those shots at the current unit price, as the session costs
    QString Calibre;
    double PrixUnitaire = 0;
    // Where the count starts: the day of the last inventory (counted at the end of that day), or
    // the day of the first movement (counted from its start).
    QDate Depart;
    bool DepartInventaire = false;
    // At or below its threshold.
    bool SousSeuil() const { return Seuil && Stock <= *Seuil; }
};

// False when the logbook lacks the stock tables (a read-only logbook opened without them).
bool StockTablesPresent(TDataModule1 &dm);

// The stock of every followed ammunition on `today`, by maker and reference. Movements and
// sessions dated after `today` are not counted yet. The stock starts from the last inventory
// (its count at the end of its day) or, without one, from 0 at the start of the first movement's
// day; purchases and corrections dated after that start are added, the shots of the sessions with
// that ammunition dated after it taken off. Empty without the stock tables. Throws TDbError.
std::vector<TStockMunition> StockDesMunitions(TDataModule1 &dm, const QDate &today);

// The movements of one ammunition, newest first. Throws TDbError.
std::vector<TStockMouvement> MouvementsDeMunition(TDataModule1 &dm, qint64 idMunition);

// The ammunition that have no movement yet, as (key, maker - reference - calibre), for starting a
// stock. Throws TDbError.
std::vector<std::pair<qint64, QString>> MunitionsNonSuivies(TDataModule1 &dm);

// The writes, each in its own transaction; a failure shows errorPrefix + SQLite's text and
// returns false. SaveMouvement inserts when m.Idx is 0 or less and updates otherwise.
bool SaveMouvement(TDataModule1 &dm, const TStockMouvement &m, const QString &errorPrefix);
bool DeleteMouvement(TDataModule1 &dm, qint64 idx, const QString &errorPrefix);
// No threshold removes it.
bool SaveSeuil(TDataModule1 &dm, qint64 idMunition, std::optional<qint64> seuil, const QString &errorPrefix);
bool SavePrixUnitaire(TDataModule1 &dm, qint64 idMunition, double prix, const QString &errorPrefix);
