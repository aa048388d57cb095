#pragma once

#include "core/csvimport.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class TDataModule1;

// Every session of every weapon as one CSV file: the columns of ImportFields() in order, ';'
// between fields, the locale's decimal separator, dates dd/MM/yyyy, UTF-8 with its byte-order
// mark, CR LF. Fields holding ';', a quote, a line break or blanks at either end are quoted.
namespace SessionExport {
QString CsvField(const QString &text);
// The header and one line per session, by weapon and date. Throws TDbError.
QStringList Lines(TDataModule1 &dm);
} // namespace SessionExport

enum class TImportCatalog { Arme, Stand, Epreuve, Munition, Optique };
QString ImportCatalogTitle(TImportCatalog catalog); // "Arme", "Stand"...

// A name the file uses that no catalogue entry bears. Created at the import when the user asks,
// a weapon or ammunition with the calibre the user gives (the logbook requires one).
struct TImportMissing {
    TImportCatalog Catalog = TImportCatalog::Arme;
    QString Name; // as the first row using it writes it
    int Rows = 0;
    bool Create = false;
    QString Calibre;
    bool NeedsCalibre() const { return Catalog == TImportCatalog::Arme || Catalog == TImportCatalog::Munition; }
};

enum class TImportStatus { Ready, Duplicate, Problem };

struct TImportCheck {
    TImportStatus Status = TImportStatus::Problem;
    QString Text; // the problems, or what the row matches
    // Keys in the logbook; -1 for none, -2 - i for the i-th missing name, created at the import.
    qint32 IdArme = -1, IdStand = -1, IdEpreuve = -1, IdMunition = -1, IdOptique = -1;
};

// The rows of a file matched against the logbook's catalogues and sessions, then written.
class TSessionImport
{
public:
    // Reads the catalogues and the stored sessions' keys. Throws TDbError.
    explicit TSessionImport(TDataModule1 &dm);

    // Replaces the rows; the missing names are listed again (choices kept for the same names).
    void SetRows(std::vector<TImportRow> rows);
    const std::vector<TImportRow> &Rows() const { return m_rows; }
    std::vector<TImportMissing> &Missing() { return m_missing; }

    // Matches every row with the choices made on the missing names.
    void Check();
    const std::vector<TImportCheck> &Checks() const { return m_checks; }
    int Count(TImportStatus status) const;

    // Creates the missing names chosen and inserts the ready rows, all in one transaction: on any
    // failure it is rolled back, the logbook left as it was, and TDbError thrown. The number of
    // sessions written.
    int Write();

private:
    struct TCatalogIndex {
        QHash<QString, QList<qint32>> ByName; // folded name -> keys
    };
    qint32 Resolve(TImportCatalog catalog, const QString &name, QStringList &problems) const;
    int MissingIndex(TImportCatalog catalog, const QString &folded) const;

    TDataModule1 &m_dm;
    TCatalogIndex m_catalogs[5];
    QSet<QString> m_stored; // weapon, day, shots, score of the stored sessions
    std::vector<TImportRow> m_rows;
    std::vector<TImportMissing> m_missing;
    QHash<QString, int> m_missingIndex; // catalogue and folded name -> index in m_missing
    std::vector<TImportCheck> m_checks;
};

// The duplicate rule's key: a session equals a stored one with the same weapon, day, shots and
// score (to the millionth).
QString SessionKey(qint32 idArme, const QDate &date, qint32 tirs, double score);
