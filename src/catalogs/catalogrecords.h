#pragma once

#include "core/textutil.h" // TrimText

#include "data/datamodule.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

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

    // Lines of the details pane and of the text export (each ends with its notes block).
    virtual QStringList DetailLines() const = 0;
    virtual QStringList TextLines() const = 0;
    // The name proposed for the text export, before SafeFileName.
    virtual QString ExportName() const = 0;
};

// One column of a record: its name ("F_marque", bound as ":marque") and the member holding it,
// whose type gives the storage form (text, real, integer, date).
template <class T> struct TRecordColumn {
    const char *Name;
    std::variant<QString T::*, double T::*, qint32 T::*, QDate T::*> Member;
};

// Reading and binding from the record's column table T::Columns() and statements T::kInsertSQL,
// T::kUpdateSQL.
template <class T> class TCatalogueRecordOf : public ICatalogueRecord
{
public:
    static T FromQuery(const TSqlQuery &q)
    {
        T v;
        for (const TRecordColumn<T> &c : T::Columns()) {
            const QString name = QString::fromLatin1(c.Name);
            std::visit(
                [&](auto member) {
                    using M = std::remove_reference_t<decltype(v.*member)>;
                    if constexpr (std::is_same_v<M, QString>)
                        v.*member = q.AsText(name);
                    else if constexpr (std::is_same_v<M, double>)
                        v.*member = q.AsReal(name);
                    else if constexpr (std::is_same_v<M, qint32>)
                        v.*member = static_cast<qint32>(q.AsInt(name));
                    else
                        v.*member = q.AsDate(name);
                },
                c.Member);
        }
        return v;
    }

    void Bind(TSqlQuery &q) const override
    {
        const T &v = static_cast<const T &>(*this);
        for (const TRecordColumn<T> &c : T::Columns()) {
            const QString parameter = QLatin1Char(':') + QString::fromLatin1(c.Name).mid(2);
            std::visit(
                [&](auto member) {
                    using M = std::remove_cv_t<std::remove_reference_t<decltype(v.*member)>>;
                    if constexpr (std::is_same_v<M, QString>)
                        q.BindText(parameter, v.*member);
                    else if constexpr (std::is_same_v<M, double>)
                        q.BindReal(parameter, v.*member);
                    else if constexpr (std::is_same_v<M, qint32>)
                        q.BindInt(parameter, v.*member);
                    else
                        q.BindDate(parameter, v.*member);
                },
                c.Member);
        }
    }

    QString InsertSQL() const override { return QString::fromUtf8(T::kInsertSQL); }
    QString UpdateSQL() const override { return QString::fromUtf8(T::kUpdateSQL); }
};

class TOptiqueValues : public TCatalogueRecordOf<TOptiqueValues>
{
public:
    QString Marque, Modele, Zoom, Reticule;
    QString PlanFocal = QStringLiteral("FFP");
    QString TypeReglage = QStringLiteral("MRAD");
    QString ValeurReglage = QStringLiteral("0.1");
    QString Notes, Image;
    double Hauteur = 0.0;
    QDate DateAchat; // invalid: no date
    qint32 Illumination = 0;

    // Brand and model are required.
    bool HasRequiredFields() const;

    static const char *const kInsertSQL;
    static const char *const kUpdateSQL;
    static const std::vector<TRecordColumn<TOptiqueValues>> &Columns();
    QStringList DetailLines() const override;
    QStringList TextLines() const override;
    QString ExportName() const override { return Marque + QStringLiteral(" - ") + Modele; }

private:
    QStringList Lines(bool forFile) const;
};

class TMunitionValues : public TCatalogueRecordOf<TMunitionValues>
{
public:
    QString Fabriquant, Reference, Calibre;
    QString FctTrainee = QStringLiteral("G1");
    QString Balle, TypeBalle, Amorce, Poudre, Notes, Image;
    double PoidsBalle = 0, Velocite = 0, Balistique = 0, DiametreBalle = 0, LongueurBalle = 0, PoidsPoudre = 0,
           LongueurTotale = 0, LongueurEtui = 0, DiametreEtui = 0, DiametreCollet = 0, PrixUnitaire = 0;
    qint32 Energie = 0;

    // Maker and reference are always required; the catalogue requires the calibre too, the
    // session editor's quick creation does not.
    bool HasRequiredFields(bool calibreRequired = true) const;

    static const char *const kInsertSQL;
    static const char *const kUpdateSQL;
    static const std::vector<TRecordColumn<TMunitionValues>> &Columns();
    QStringList DetailLines() const override { return Lines(false); }
    QStringList TextLines() const override { return Lines(true); }
    QString ExportName() const override { return Fabriquant + QStringLiteral(" - ") + Reference; }

private:
    QStringList Lines(bool forFile) const;
};

class TEpreuveValues : public TCatalogueRecordOf<TEpreuveValues>
{
public:
    QString Epreuve, Categorie, Calibre, PositionTir, Url, Descriptif, Image;
    qint32 Distance = 0;

    bool HasRequiredFields() const;

    static const char *const kInsertSQL;
    static const char *const kUpdateSQL;
    static const std::vector<TRecordColumn<TEpreuveValues>> &Columns();
    QStringList DetailLines() const override;
    QStringList TextLines() const override;
    QString ExportName() const override { return Epreuve; }
};

class TStandValues : public TCatalogueRecordOf<TStandValues>
{
public:
    QString Name, Adresse, Ville, Pays, Telephone, Mail, Url, Notes, Image;
    qint32 Departement = 0; // the postal code as a number
    qint32 Favori = 0;

    bool HasRequiredFields() const;
    // A favourite first takes the flag from every other range.
    QStringList PreStatements() const override;

    static const char *const kInsertSQL;
    static const char *const kUpdateSQL;
    static const std::vector<TRecordColumn<TStandValues>> &Columns();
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

// The filter entry that lists every record, first in the filter lists.
extern const QString kAllEntries; // "TOUTES"
// Moves "TOUTES" to the front of a filter's names; false when the logbook has none.
bool PutAllEntriesFirst(QStringList &names);

// The names of a category table (T_CATEPREUVES, T_CATNOTES) in name order.
QStringList CategoryNames(const QString &table);
