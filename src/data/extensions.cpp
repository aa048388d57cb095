/*
 * Keeps the program's own tables and triggers inside a logbook, grouped into named, versioned
 * extensions, without changing the logbook's original tables. EnsureExtensions reads which tables,
 * triggers and recorded versions the file already holds, collects only the statements that are
 * missing, and runs them in one transaction. ExtensionProblems and MissingTableColumns check the
 * columns of tables that are present, and ExtensionTableExists tests for a single table. All of
 * them share the data module's SQLQuery1. Extensions() serves the built-in list unless a
 * TExtensionsOverride in scope has put another in its place.
 */
#include "data/extensions.h"

#include "data/datamodule.h"
#include "data/sqlitefailure.h"

#include <QSet>
#include <QStringList>

namespace {
// Holds one version per extension name; EnsureExtensions creates it only when it is absent.
const char *const kSystemCreate =
    "CREATE TABLE IF NOT EXISTS X_SYSTEM (F_nom TEXT PRIMARY KEY, F_version INTEGER NOT NULL DEFAULT 1)";

// The program's own extensions; each feature that keeps data of its own adds its entry here.
// Dates are Julian days (REAL) as in the logbook's tables; an F_idarme of 0 in X_DOCUMENTS is the
// shooter's own paper.
const std::vector<TExtension> kExtensions = {
    {"papiers",
     1,
     {{"X_ARMES_ADMIN",
       "CREATE TABLE IF NOT EXISTS X_ARMES_ADMIN (F_idx INTEGER PRIMARY KEY, F_idarme INTEGER NOT NULL UNIQUE, "
       "F_numeroserie TEXT, F_categorie TEXT, F_titre TEXT, F_numerotitre TEXT, F_datetitre REAL, F_prixachat REAL, "
       "F_vendeur TEXT)",
       "F_idx F_idarme F_numeroserie F_categorie F_titre F_numerotitre F_datetitre F_prixachat F_vendeur"},
      {"X_DOCUMENTS",
       "CREATE TABLE IF NOT EXISTS X_DOCUMENTS (F_idx INTEGER PRIMARY KEY, F_idarme INTEGER NOT NULL DEFAULT 0, "
       "F_libelle TEXT, F_numero TEXT, F_datedebut REAL, F_dateexpiration REAL, F_notes TEXT, F_image TEXT)",
       "F_idx F_idarme F_libelle F_numero F_datedebut F_dateexpiration F_notes F_image"}},
     {{"X_ARMES_ADMIN_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_ARMES_ADMIN_SUPPR AFTER DELETE ON T_ARMES BEGIN "
                              "DELETE FROM X_ARMES_ADMIN WHERE F_idarme = OLD.F_idx; "
                              "DELETE FROM X_DOCUMENTS WHERE F_idarme = OLD.F_idx; END"}}},
    {"seances_controlees",
     1,
     {{"X_SEANCES_CONTROLEES",
       "CREATE TABLE IF NOT EXISTS X_SEANCES_CONTROLEES (F_idx INTEGER PRIMARY KEY, F_idsession INTEGER NOT NULL "
       "UNIQUE, F_validepar TEXT)",
       "F_idx F_idsession F_validepar"}},
     {{"X_SEANCES_CONTROLEES_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_SEANCES_CONTROLEES_SUPPR AFTER DELETE ON "
                                     "T_SESSIONS BEGIN DELETE FROM X_SEANCES_CONTROLEES WHERE F_idsession = "
                                     "OLD.F_idx; END"}}},
    {"stock",
     1,
     // F_type: 0 purchase, 1 inventory (the count at the end of that day), 2 correction (signed).
     {{"X_STOCK_MOUVEMENTS",
       "CREATE TABLE IF NOT EXISTS X_STOCK_MOUVEMENTS (F_idx INTEGER PRIMARY KEY, F_idmunition INTEGER NOT NULL, "
       "F_type INTEGER NOT NULL, F_date REAL NOT NULL, F_quantite INTEGER NOT NULL DEFAULT 0, F_prixtotal REAL, "
       "F_notes TEXT)",
       "F_idx F_idmunition F_type F_date F_quantite F_prixtotal F_notes"},
      {"X_STOCK_SEUILS",
       "CREATE TABLE IF NOT EXISTS X_STOCK_SEUILS (F_idx INTEGER PRIMARY KEY, F_idmunition INTEGER NOT NULL UNIQUE, "
       "F_seuil INTEGER)",
       "F_idx F_idmunition F_seuil"}},
     {{"X_STOCK_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_STOCK_SUPPR AFTER DELETE ON T_MUNITIONS BEGIN "
                        "DELETE FROM X_STOCK_MOUVEMENTS WHERE F_idmunition = OLD.F_idx; "
                        "DELETE FROM X_STOCK_SEUILS WHERE F_idmunition = OLD.F_idx; END"}}},
    {"releves_balistiques",
     1,
     // An observed correction (signed, positive up, in F_unite "MRAD" or "MOA") at a distance along
     // the line of sight, with the day's conditions; NULL conditions are those of the computation.
     {{"X_RELEVES_BALISTIQUES",
       "CREATE TABLE IF NOT EXISTS X_RELEVES_BALISTIQUES (F_idx INTEGER PRIMARY KEY, F_idarme INTEGER NOT NULL, "
       "F_idmunition INTEGER NOT NULL, F_date REAL, F_distance REAL NOT NULL, F_correction REAL NOT NULL, "
       "F_unite TEXT NOT NULL DEFAULT 'MRAD', F_temperature REAL, F_pression REAL, F_humidite REAL, "
       "F_temperaturepoudre REAL, F_angle REAL, F_notes TEXT)",
       "F_idx F_idarme F_idmunition F_date F_distance F_correction F_unite F_temperature F_pression F_humidite "
       "F_temperaturepoudre F_angle F_notes"}},
     {{"X_RELEVES_ARME_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_RELEVES_ARME_SUPPR AFTER DELETE ON T_ARMES BEGIN "
                               "DELETE FROM X_RELEVES_BALISTIQUES WHERE F_idarme = OLD.F_idx; END"},
      {"X_RELEVES_MUNITION_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_RELEVES_MUNITION_SUPPR AFTER DELETE ON "
                                   "T_MUNITIONS BEGIN DELETE FROM X_RELEVES_BALISTIQUES WHERE F_idmunition = "
                                   "OLD.F_idx; END"}}},
    {"groupes",
     1,
     // A group shot in a session: extreme spread centre to centre and the offset of its centre
     // from the point aimed at (positive up and right), all in mm, at F_distance m.
     {{"X_GROUPES",
       "CREATE TABLE IF NOT EXISTS X_GROUPES (F_idx INTEGER PRIMARY KEY, F_idsession INTEGER NOT NULL, "
       "F_distance REAL NOT NULL, F_tirs INTEGER NOT NULL DEFAULT 0, F_taille REAL NOT NULL, F_decalagehaut REAL, "
       "F_decalagedroite REAL, F_notes TEXT)",
       "F_idx F_idsession F_distance F_tirs F_taille F_decalagehaut F_decalagedroite F_notes"}},
     {{"X_GROUPES_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_GROUPES_SUPPR AFTER DELETE ON T_SESSIONS BEGIN "
                          "DELETE FROM X_GROUPES WHERE F_idsession = OLD.F_idx; END"}}},
    {"photos_seances",
     1,
     // A session's target pictures after the first one, which stays in T_SESSIONS.F_image so that
     // other readers of the logbook still see it; F_rang orders them (1, 2, ...). The first
     // picture's caption is a row of F_rang 0 whose F_image names that same file: when another
     // program changes F_image, the row no longer matches and is ignored (and dropped at the next
     // save of the session).
     {{"X_PHOTOS_SESSIONS",
       "CREATE TABLE IF NOT EXISTS X_PHOTOS_SESSIONS (F_idx INTEGER PRIMARY KEY, F_idsession INTEGER NOT NULL, "
       "F_image TEXT NOT NULL, F_legende TEXT, F_rang INTEGER NOT NULL DEFAULT 0)",
       "F_idx F_idsession F_image F_legende F_rang"}},
     {{"X_PHOTOS_SESSIONS_SUPPR", "CREATE TRIGGER IF NOT EXISTS X_PHOTOS_SESSIONS_SUPPR AFTER DELETE ON T_SESSIONS "
                                  "BEGIN DELETE FROM X_PHOTOS_SESSIONS WHERE F_idsession = OLD.F_idx; END"}}},
};

// Points at kExtensions unless a TExtensionsOverride is alive. Each override restores the pointer
// it replaced, so nested overrides must end in reverse order.
const std::vector<TExtension> *g_current = &kExtensions;

// The names from sqlite_master are uppercased, so callers can compare them with uppercased
// extension names however the file spells them.
QSet<QString> SchemaNames(TDataModule1 &dm, const char *type)
{
    TSqlQuery &q = dm.SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = :type"));
    q.BindText(QStringLiteral(":type"), QLatin1String(type));
    q.Open();
    QSet<QString> names;
    for (; !q.Eof(); q.Next())
        names.insert(q.AsText(0).toUpper());
    q.Close();
    return names;
}

// Version recorded per extension; empty when X_SYSTEM does not exist yet.
QHash<QString, qint64> RecordedVersions(TDataModule1 &dm)
{
    // Callers must first check that X_SYSTEM exists; names keep their stored case.
    QHash<QString, qint64> versions;
    TSqlQuery &q = dm.SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT F_nom, F_version FROM X_SYSTEM"));
    q.Open();
    for (; !q.Eof(); q.Next())
        versions.insert(q.AsText(0), q.AsInt(1));
    q.Close();
    return versions;
}
} // namespace

const std::vector<TExtension> &Extensions()
{
    return *g_current;
}

bool EnsureExtensions(TDataModule1 &dm, const std::vector<TExtension> &extensions, QString *detail)
{
    // An empty list does nothing, not even create X_SYSTEM.
    if (extensions.empty())
        return true;
    try {
        const QSet<QString> tables = SchemaNames(dm, "table");
        const QSet<QString> triggers = SchemaNames(dm, "trigger");
        const QHash<QString, qint64> versions =
            tables.contains(QStringLiteral("X_SYSTEM")) ? RecordedVersions(dm) : QHash<QString, qint64>();
        QStringList statements;
        if (!tables.contains(QStringLiteral("X_SYSTEM")))
            statements << QLatin1String(kSystemCreate);
        // Statements are collected in order: X_SYSTEM first, then for each extension its tables,
        // its triggers and its version row. A missing version row counts as 0, so version 1 with
        // no row gets an INSERT OR REPLACE, while a recorded 1 adds nothing.
        for (const TExtension &e : extensions) {
            for (const TExtensionTable &t : e.Tables)
                if (!tables.contains(QString::fromLatin1(t.Name).toUpper()))
                    statements << QLatin1String(t.Create);
            for (const TExtensionTrigger &t : e.Triggers)
                if (!triggers.contains(QString::fromLatin1(t.Name).toUpper()))
                    statements << QLatin1String(t.Create);
            // A version written by a later program stays as it is.
            if (versions.value(QLatin1String(e.Name), 0) < e.Version)
                statements << QStringLiteral("INSERT OR REPLACE INTO X_SYSTEM (F_nom, F_version) VALUES ('%1', %2)")
                                  .arg(QLatin1String(e.Name))
                                  .arg(e.Version);
        }
        // When nothing is missing, nothing is written and no transaction starts.
        if (statements.isEmpty())
            return true;
        dm.SQLQuery1.Close();
        // An already open transaction is joined, and the Commit below then commits its pending
        // work together with these statements.
        dm.StartTransaction();
        try {
            for (const QString &sql : statements)
                dm.ExecuteDirect(sql);
            dm.Commit();
        } catch (const TDbError &) {
            // A failed statement rolls everything back, so no extension is left half created, and
            // the error then goes on to the outer handler.
            dm.EndTransaction();
            throw;
        }
    } catch (const TDbError &e) {
        // detail is optional; the return value alone says whether it succeeded.
        if (detail)
            *detail = SqliteFailureText(e.Code(), e.Message());
        return false;
    }
    return true;
}

QString ExtensionProblems(TDataModule1 &dm, const std::vector<TExtension> &extensions)
{
    if (extensions.empty())
        return QString();
    const QSet<QString> tables = SchemaNames(dm, "table");
    std::vector<TLogbookTable> present;
    // Only tables that exist are checked. An absent extension table is left for EnsureExtensions
    // to create, but a present one lacking a column is reported.
    if (tables.contains(QStringLiteral("X_SYSTEM")))
        present.push_back({"X_SYSTEM", "F_nom F_version"});
    for (const TExtension &e : extensions)
        for (const TExtensionTable &t : e.Tables)
            if (tables.contains(QString::fromLatin1(t.Name).toUpper()))
                present.push_back({t.Name, t.Columns});
    return MissingTableColumns(dm, present);
}

bool ExtensionTableExists(TDataModule1 &dm, const char *name)
{
    TSqlQuery &q = dm.SQLQuery1;
    // COLLATE NOCASE makes the match ignore case, so 'x_groupes' finds X_GROUPES.
    q.SetSQL(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE"));
    q.BindText(QStringLiteral(":name"), QLatin1String(name));
    q.Open();
    const bool exists = !q.Eof();
    q.Close();
    return exists;
}

QString MissingTableColumns(TDataModule1 &dm, const std::vector<TLogbookTable> &tables)
{
    TSqlQuery &q = dm.SQLQuery1;
    // Returns at the first table with a problem, in list order.
    for (const TLogbookTable &table : tables) {
        q.SetSQL(QStringLiteral("PRAGMA table_info(") + QLatin1String(table.Name) + QLatin1Char(')'));
        q.Open();
        QSet<QString> present;
        for (; !q.Eof(); q.Next())
            present.insert(q.AsText(QStringLiteral("name")).toUpper());
        q.Close();
        if (present.isEmpty())
            return QStringLiteral("table ") + QLatin1String(table.Name) + QStringLiteral(" absente");
        QStringList missing;
        // The columns are matched without case and reported in list order. For example, T_NOTES
        // lacking F_epingle and F_date gives 'colonnes absentes de T_NOTES : F_epingle, F_date'.
        for (const QString &column : QString::fromLatin1(table.Columns).split(QLatin1Char(' ')))
            if (!present.contains(column.toUpper()))
                missing << column;
        if (!missing.isEmpty())
            return (missing.size() == 1 ? QStringLiteral("colonne absente de ")
                                        : QStringLiteral("colonnes absentes de ")) +
                   QLatin1String(table.Name) + QStringLiteral(" : ") + missing.join(QStringLiteral(", "));
    }
    return QString();
}

TExtensionsOverride::TExtensionsOverride(std::vector<TExtension> extensions)
    : m_previous(g_current), m_extensions(std::move(extensions))
{
    // The override owns the replacement list, so the pointer stays valid for the override's
    // lifetime.
    g_current = &m_extensions;
}

TExtensionsOverride::~TExtensionsOverride()
{
    g_current = m_previous;
}
