#pragma once

#include "data/datamodule.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The weapons' papers (X_ARMES_ADMIN, one row per weapon) and the documents with an expiry
// (X_DOCUMENTS; F_idarme 0 is the shooter's own paper).

// False when the logbook lacks the papers' tables (a read-only logbook opened without them).
bool PapersTablesPresent(TDataModule1 &dm);

// The lists of the weapon identity's fields.
QStringList CategoriesArme();  // "A1", "B", "C", "D"
QStringList TitresDetention(); // "Autorisation", "Déclaration", "Enregistrement"

struct TArmeAdmin {
    qint64 IdArme = -1;
    QString NumeroSerie;
    QString Categorie;
    QString Titre; // the kind of title: autorisation, déclaration, enregistrement
    QString NumeroTitre;
    QDate DateTitre;
    std::optional<double> PrixAchat;
    QString Vendeur;
    bool IsEmpty() const;
};

// The weapon's identity; an empty one (IdArme set) when it has none or without the tables.
// Throws TDbError.
TArmeAdmin ReadArmeAdmin(TDataModule1 &dm, qint64 idArme);
// Stores it (one row per weapon); a failure shows errorPrefix + SQLite's text. True when saved.
bool SaveArmeAdmin(TDataModule1 &dm, const TArmeAdmin &a, const QString &errorPrefix);
// Its fields for the weapon's information and sheet, as (caption, value) for each field given;
// nothing at all when none is. The title's kind, number and date share one line.
std::vector<std::pair<QString, QString>> ArmeAdminFields(const TArmeAdmin &a);
// The same as "caption : value" lines.
QStringList ArmeAdminLines(const TArmeAdmin &a);

struct TDocumentEcheance {
    qint64 Idx = -1;
    qint64 IdArme = 0; // 0: the shooter's own
    QString Libelle;
    QString Arme; // make - model; empty for the shooter's own
    QDate Expiration;
};

// The documents expired on `today` or expiring within `jours` days after it (expiry on or before
// today + jours), the soonest first. Documents without an expiry never appear. Empty without the
// tables. Throws TDbError.
std::vector<TDocumentEcheance> DocumentsAEcheance(TDataModule1 &dm, const QDate &today, int jours);

// "Expiré depuis le 12/03/2026", "Expire le 12/03/2026" (within the days given), or empty.
QString EcheanceText(const QDate &expiration, const QDate &today, int jours);
