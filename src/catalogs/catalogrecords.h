#pragma once

#include "data/datamodule.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The records of the four catalogues as their windows, edit dialogs and exports see them: reading
// a "SELECT *" row, binding the INSERT and UPDATE parameters, and the lines of the details pane
// and of the text export. No widget here: the session editor's quick creation uses the same
// records and statements.

class ICatalogueRecord
{
public:
    virtual ~ICatalogueRecord() = default;

    virtual QString InsertSQL() const = 0;
    virtual QString UpdateSQL() const = 0; // with ":idx"
    // Statements run first, in the same transaction (the favourite range clears the others).
    virtual QStringList PreStatements() const { return {}; }
    virtual void Bind(TSqlQuery &q) const = 0;

    // Lines of the details pane and of the text export (a record of notes ends each).
    virtual QStringList DetailLines() const = 0;
    virtual QStringList TextLines() const = 0;
    // The name proposed for the text export, before SafeFileName.
    virtual QString ExportName() const = 0;
};

struct TOptiqueValues : ICatalogueRecord {
    QString Marque, Modele, Zoom, Reticule;
    QString PlanFocal = QStringLiteral("FFP");
    QString TypeReglage = QStringLiteral("MRAD");
    QString ValeurReglage = QStringLiteral("0.1");
    QString Notes, Image;
    double Hauteur = 0.0;
    QDate DateAchat; // invalid: no date
    qint32 Illumination = 0;

    static TOptiqueValues FromQuery(const TSqlQuery &q);
    QString InsertSQL() const override;
    QString UpdateSQL() const override;
    void Bind(TSqlQuery &q) const override;
    QStringList DetailLines() const override;
    QStringList TextLines() const override;
    QString ExportName() const override { return Marque + QStringLiteral(" - ") + Modele; }

private:
    QStringList Lines(bool forFile) const;
};

struct TMunitionValues : ICatalogueRecord {
    QString Fabriquant, Reference, Calibre;
    QString FctTrainee = QStringLiteral("G1");
    QString Balle, TypeBalle, Amorce, Poudre, Notes, Image;
    double PoidsBalle = 0, Velocite = 0, Balistique = 0, DiametreBalle = 0, LongueurBalle = 0, PoidsPoudre = 0,
           LongueurTotale = 0, LongueurEtui = 0, DiametreEtui = 0, DiametreCollet = 0, PrixUnitaire = 0;
    qint32 Energie = 0;

    static TMunitionValues FromQuery(const TSqlQuery &q);
    QString InsertSQL() const override;
    QString UpdateSQL() const override;
    void Bind(TSqlQuery &q) const override;
    QStringList DetailLines() const override;
    QStringList TextLines() const override;
    QString ExportName() const override { return Fabriquant + QStringLiteral(" - ") + Reference; }

private:
    QStringList Lines(bool forFile) const;
};

struct TEpreuveValues : ICatalogueRecord {
    QString Epreuve, Categorie, Calibre, PositionTir, Url, Descriptif, Image;
    qint32 Distance = 0;

    static TEpreuveValues FromQuery(const TSqlQuery &q);
    QString InsertSQL() const override;
    QString UpdateSQL() const override;
    void Bind(TSqlQuery &q) const override;
    QStringList DetailLines() const override;
    QStringList TextLines() const override;
    QString ExportName() const override { return Epreuve; }
};

struct TStandValues : ICatalogueRecord {
    QString Name, Adresse, Ville, Pays, Telephone, Mail, Url, Notes, Image;
    qint32 Departement = 0; // the postal code as a number
    qint32 Favori = 0;

    static TStandValues FromQuery(const TSqlQuery &q);
    QString InsertSQL() const override;
    QString UpdateSQL() const override;
    QStringList PreStatements() const override;
    void Bind(TSqlQuery &q) const override;
    QStringList DetailLines() const override;
    QStringList TextLines() const override;
    QString ExportName() const override { return Name; }
};

// Runs the record's statements in one transaction and commits: an insert first rolls back a
// pending transaction and starts its own, an update starts one when none is active. Throws
// TDbError, after rolling back, when a statement or the commit fails; nothing of the record is
// then kept (nor the favourite flags cleared before it).
void ExecRecordWrite(TWriteKind kind, const ICatalogueRecord &record, qint32 idx = -1);

// The same, reporting a failure as errorPrefix + SQLite's text. True when committed.
bool WriteRecord(TWriteKind kind, const ICatalogueRecord &record, qint32 idx, const QString &errorPrefix);

// Line breaks of stored notes (CR LF, LF or CR) as separate lines.
QStringList NoteLines(const QString &notes);
