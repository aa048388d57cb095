/*
 * Owns the one SQLite connection to a logbook and the transaction that reads and writes share,
 * with two queries bound to that connection. Connect opens a file without ever creating it,
 * hardens the connection and sets a short busy wait. OpenDatabaseFile chains Connect, a
 * transaction, the schema version check and LogbookProblems. On any failure it rolls back,
 * disconnects, records why and shows a French message. Write wraps one statement in the
 * transaction rule of its kind and commits it, and SummarizeLogbookFile runs the same checks on a
 * separate, temporary instance so that the open logbook is untouched.
 */
#include "data/datamodule.h"

#include "core/busy.h"
#include "core/prompts.h"
#include "core/settings.h"
#include "data/extensions.h"
#include "data/sqlitefailure.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

// Only the first instance constructed sets this pointer; later instances, such as the probe in
// SummarizeLogbookFile, leave it as it is.
TDataModule1 *DataModule1 = nullptr;

namespace {
// A short wait lets a brief lock by another program pass before a statement fails.
constexpr int kBusyTimeoutMs = 1000;

} // namespace

const std::vector<TLogbookTable> &LogbookTables()
{
    // Built once, on the first call. MissingTableColumns splits each column list on single blanks,
    // so names must be separated by exactly one blank: a doubled blank would give an empty name,
    // reported as missing.
    static const std::vector<TLogbookTable> tables = {
        {"T_SYSTEM", "F_versiondatabase F_datecompress"},
        {"T_ARMES", "F_idx F_marque F_modele F_type F_calibre F_dateachat F_longueurcanon F_pasrayures F_sensrayures "
                    "F_optique F_optiquedefaut F_mds F_maxtirdecuivrant F_maxtirdecarbonant F_maxtirmoderateur "
                    "F_maxtirentretien F_rang F_Color F_notes F_image"},
        {"T_SESSIONS", "F_idx F_date F_idarme F_idmunition F_idstand F_idepreuve F_tirs F_mds F_idoptique F_decuivrant "
                       "F_decarbonnant F_cleanemds F_entretien F_meteo F_temperature F_vent F_pressionatm F_humidite "
                       "F_score F_notes F_image F_vitesse_moyenne F_vitesse_sd F_vitesse_es F_energie_moyenne"},
        {"T_OPTIQUES", "F_idx F_marque F_modele F_hauteur F_zoom F_dateachat F_reticule F_planfocal F_illumination "
                       "F_typereglage F_valeurreglage100 F_notes F_image"},
        {"T_MUNITIONS",
         "F_idx F_fabriquant F_reference F_calibre F_poidsballe F_velocite F_balistique F_fcttrainee F_energie F_balle "
         "F_typeballe F_diametreballe F_longueurballe F_amorce F_poudre F_poidspoudre F_longueurtotale F_longueuretui "
         "F_diametreetui F_diametrecollet F_prixunitaire F_notes F_image"},
        {"T_EPREUVES", "F_idx F_epreuve F_categorie F_distance F_calibre F_positiontir F_url F_descriptif F_image"},
        {"T_STANDS",
         "F_idx F_name F_adresse F_departement F_ville F_pays F_telephone F_mail F_url F_notes F_image F_favori"},
        {"T_NOTES", "F_idx F_name F_note F_epingle F_date F_categorie F_image"},
        {"T_CATEPREUVES", "F_idx F_name"},
        {"T_CATNOTES", "F_idx F_name"},
    };
    return tables;
}

int HardenLogbookConnection(sqlite3 *db)
{
    const struct {
        int Option;
        int Value;
    } settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
    };
    // Options are applied in order, and the function returns at the first one refused, leaving the
    // earlier ones set.
    for (const auto &s : settings) {
        // It starts at -1, so a call that writes nothing back is counted as a refusal.
        int now = -1;
        const int rc = sqlite3_db_config(db, s.Option, s.Value, &now);
        if (rc != SQLITE_OK)
            return rc;
        // A library built without the option answers OK and leaves it as it was.
        if (now != s.Value)
            return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

TDataModule1::TDataModule1() : SQLQuery1(m_db), SQLQueryUpdater(m_db)
{
    if (!DataModule1)
        DataModule1 = this;
}

// Disconnect rolls back any open transaction, so destroying the module never commits pending work.
// The global is cleared only when it points at this instance.
TDataModule1::~TDataModule1()
{
    Disconnect();
    if (DataModule1 == this)
        DataModule1 = nullptr;
}

TReadOnlyOpen ReadOnlyOpenOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TReadOnlyOpen::Plain; // the open that follows says why
    const QByteArray header = file.read(20);
    // A file shorter than 20 bytes, or without the SQLite prefix, is opened plainly and left for
    // sqlite3_open_v2 to reject. A SQLite file whose byte 18 is not 2 uses a rollback journal and
    // is also Plain.
    if (header.size() < 20 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")) || header.at(18) != 2)
        return TReadOnlyOpen::Plain;
    // Only the -wal file's presence is tested; its content is not read.
    return QFile::exists(fileName + QStringLiteral("-wal")) ? TReadOnlyOpen::WalInUse : TReadOnlyOpen::Immutable;
}

QByteArray ImmutableUri(const QString &fileName)
{
    // "file://" and an absolute path: an empty authority, so a path beginning with "//" stays a path.
    const QByteArray path = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    return QByteArrayLiteral("file://") + path.toPercentEncoding("/") + QByteArrayLiteral("?immutable=1");
}

void TDataModule1::Connect(const QString &fileName, bool readOnly)
{
    // Any previous connection is closed first, which rolls back its uncommitted work.
    Disconnect();
    // Never create a file here: a new logbook is always a copy of the template.
    QByteArray name = QFile::encodeName(fileName);
    // SQLITE_OPEN_CREATE is never added, so a missing file fails instead of becoming an empty
    // database.
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (readOnly) {
        switch (ReadOnlyOpenOf(fileName)) {
        case TReadOnlyOpen::Plain:
            break;
        case TReadOnlyOpen::Immutable:
            name = ImmutableUri(fileName);
            flags |= SQLITE_OPEN_URI;
            break;
        case TReadOnlyOpen::WalInUse:
            // Thrown with SQLITE_BUSY, the code of a file held by another program.
            throw TDbError("database is being written by another program (its -wal file exists)", SQLITE_BUSY);
        }
    }
    sqlite3 *db = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, which is why db is closed on
    // every error path below.
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = HardenLogbookConnection(db);
    if (rc != SQLITE_OK) {
        // After a refused setting the connection holds no error of its own: the code says it.
        const bool own = db && sqlite3_errcode(db) != SQLITE_OK;
        const QString message = own ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // The extended code keeps the detail of the failure; callers that need only the primary
        // class mask it with 0xff.
        const int code = own ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        throw TDbError(message.toStdString(), code);
    }
    // The busy wait, handle and file name are stored only after every check has passed, so a
    // failed Connect leaves the module disconnected.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    m_db = db;
    m_fileName = fileName;
}

void TDataModule1::Disconnect()
{
    // Both queries are closed before the rollback and close, so no open statement of theirs stays
    // on the connection.
    SQLQuery1.Close();
    SQLQueryUpdater.Close();
    if (m_db) {
        if (TransactionActive())
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool TDataModule1::TransactionActive() const
{
    // SQLite's autocommit flag is 0 exactly while an explicit transaction is open; without a
    // connection there is no transaction.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void TDataModule1::ExecuteDirect(const QString &sql)
{
    if (!m_db)
        throw TDbError("Database not connected");
    char *err = nullptr;
    // sqlite3_exec runs every statement in the text, with no parameters.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message filled in by sqlite3_exec is preferred over the connection's own, and it is
        // freed before the throw.
        const std::string message = err ? err : sqlite3_errmsg(m_db);
        sqlite3_free(err);
        throw TDbError(message, sqlite3_extended_errcode(m_db));
    }
}

void TDataModule1::StartTransaction()
{
    // When a transaction is already open, that transaction is kept, so callers may call this
    // without checking first.
    if (!TransactionActive())
        ExecuteDirect(QStringLiteral("BEGIN TRANSACTION"));
}

void TDataModule1::Commit()
{
    // The shared query is closed first, so that none of its statements outlives the transaction it
    // read in.
    SQLQuery1.Close();
    if (TransactionActive())
        ExecuteDirect(QStringLiteral("COMMIT"));
}

void TDataModule1::Rollback()
{
    SQLQuery1.Close();
    if (TransactionActive())
        ExecuteDirect(QStringLiteral("ROLLBACK"));
}

// A failed rollback is swallowed: its callers are about to disconnect, or to report an error of
// their own.
void TDataModule1::EndTransaction()
{
    if (TransactionActive()) {
        try {
            Rollback();
        } catch (const TDbError &) {
            // Nothing more can be done: the connection is closed next anyway.
        }
    }
}

bool TDataModule1::CheckSchemaVersion(QString &version)
{
    version.clear();
    // Only the first row of T_SYSTEM is read. An empty table gives an empty version and false, and
    // a stored ' 1.4 ' is trimmed to '1.4' before it is compared.
    SQLQuery1.SetSQL(QStringLiteral("SELECT F_versiondatabase FROM T_SYSTEM LIMIT 1"));
    SQLQuery1.Open();
    bool ok = false;
    if (!SQLQuery1.Eof()) {
        version = SQLQuery1.AsText(QStringLiteral("F_versiondatabase")).trimmed();
        ok = version == QLatin1String(kSchemaVersion);
    }
    SQLQuery1.Close();
    return ok;
}

bool TDataModule1::OpenDatabaseFile(const QString &fileName)
{
    // Reset first, so that a successful open leaves None.
    m_openFailure = TOpenFailure::None;
    const QString name = QFileInfo(fileName).fileName();
    // Every failure path goes through this: close the query, roll back, disconnect, record the
    // reason, then show the text as a warning or an error. It always returns false, so each branch
    // can return its result directly.
    auto refuse = [&](TOpenFailure failure, const QString &text, bool warning) {
        SQLQuery1.Close();
        EndTransaction();
        Disconnect();
        m_openFailure = failure;
        if (warning)
            Prompts().Warning(text);
        else
            Prompts().Error(text);
        return false;
    };
    auto locked = [&] {
        return refuse(TOpenFailure::Locked,
                      QStringLiteral("La base de données « ") + name +
                          QStringLiteral(" » est utilisée par un autre programme. Fermez-le puis réessayez."),
                      false);
    };
    auto damaged = [&](const QString &detail) {
        return refuse(
            TOpenFailure::Damaged,
            QStringLiteral("Le carnet « ") + name + QStringLiteral(" » est endommagé ou incomplet : ") + detail, false);
    };
    // SQLite failed to read it: what happened comes from the result code, in French.
    auto unreadable = [&](const TDbError &e) {
        return refuse(TOpenFailure::Damaged,
                      QStringLiteral("Le carnet « ") + name + QStringLiteral(" » ne peut pas être ouvert : ") +
                          SqliteFailureText(e.Code(), e.Message()),
                      false);
    };

    QString version;
    bool versionOk = false;
    try {
        // The previous logbook's transaction is rolled back and its connection closed before the
        // new file is opened.
        EndTransaction();
        Disconnect();
        Connect(fileName);
        // The version is read inside the transaction that stays open after a successful open.
        StartTransaction();
        versionOk = CheckSchemaVersion(version);
    } catch (const TDbError &e) {
        // The corruption test masks the extended code with 0xff, so any extended corruption code
        // counts as SQLITE_CORRUPT. Every other failure, such as a file that is not a database or
        // has no T_SYSTEM, is reported as not a logbook.
        if (e.Busy())
            return locked();
        // A SQLite file whose pages are broken is a damaged logbook, not a foreign file.
        if ((e.Code() & 0xff) == SQLITE_CORRUPT)
            return unreadable(e);
        return refuse(TOpenFailure::NotLogbook, QStringLiteral("Erreur ouverture de la base de données"), false);
    }
    if (!versionOk) {
        const QString crlf = QStringLiteral("\r\n");
        const QString text = QStringLiteral("Mise à jour nécessaire !") + crlf + crlf +
                             QStringLiteral("La base de données \"") + name + QStringLiteral("\" n'est pas à jour.") +
                             crlf + crlf + QStringLiteral("Version de la base : ") + version + crlf +
                             QStringLiteral("Version attendue : ") + QLatin1String(kSchemaVersion) + crlf + crlf +
                             QStringLiteral("Vous devez mettre à jour cette base de données avant de continuer.") +
                             crlf + crlf + QStringLiteral("Pour cela, utilisez le menu :") + crlf +
                             QStringLiteral("Outils → Outils de mise à jour de la base de données");
        // A version mismatch is shown as a warning, while the other failures are shown as errors.
        return refuse(TOpenFailure::OldVersion, text, true);
    }
    // Only a current logbook is checked: an older one lacks columns that the upgrader adds.
    try {
        const QString detail = LogbookProblems();
        if (!detail.isEmpty())
            return damaged(detail);
    } catch (const TDbError &e) {
        if (e.Busy())
            return locked();
        return unreadable(e);
    }
    return true;
}

QString TDataModule1::LogbookProblems()
{
    SQLQuery1.SetSQL(QStringLiteral("PRAGMA quick_check"));
    SQLQuery1.Open();
    QStringList rows;
    // At most three rows of quick_check are kept. A healthy file answers the single row 'ok';
    // otherwise the kept rows are joined, so 'a', 'b', 'c' become 'a ; b ; c'.
    for (; !SQLQuery1.Eof() && rows.size() < 3; SQLQuery1.Next())
        rows << SQLQuery1.AsText(0);
    SQLQuery1.Close();
    if (rows != QStringList{QStringLiteral("ok")})
        return rows.join(QStringLiteral(" ; "));

    const QString view = TableReplacedByView();
    if (!view.isEmpty())
        return view;
    const QString missing = MissingTableColumns(*this, LogbookTables());
    if (!missing.isEmpty())
        return missing;
    return ExtensionProblems(*this, Extensions());
}

QString TDataModule1::TableReplacedByView()
{
    // A view answers PRAGMA table_info like a table, but shows whatever rows its author chose and
    // takes no write: the program's tables must be tables.
    QSet<QString> ours;
    // The names are stored as written, all upper case in the lists shown, so they can be compared
    // directly with the uppercased view names.
    for (const TLogbookTable &t : LogbookTables())
        ours.insert(QLatin1String(t.Name));
    ours.insert(QStringLiteral("X_SYSTEM"));
    for (const TExtension &e : Extensions())
        for (const TExtensionTable &t : e.Tables)
            ours.insert(QLatin1String(t.Name));
    SQLQuery1.SetSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"));
    SQLQuery1.Open();
    QString found;
    // Stops at the first matching view, in name order.
    for (; !SQLQuery1.Eof() && found.isEmpty(); SQLQuery1.Next()) {
        const QString name = SQLQuery1.AsText(0).toUpper();
        if (ours.contains(name))
            found = name;
    }
    SQLQuery1.Close();
    return found.isEmpty() ? QString() : QStringLiteral("table ") + found + QStringLiteral(" remplacée par une vue");
}

void TDataModule1::EndRead()
{
    // sqlite3_txn_state with a null schema gives the highest state over all attached databases, so
    // any write keeps the transaction open.
    SQLQuery1.Close();
    // A transaction that only read holds a shared lock until it ends; one that wrote is left to
    // its own commit or rollback.
    if (m_db && TransactionActive() && sqlite3_txn_state(m_db, nullptr) != SQLITE_TXN_WRITE)
        EndTransaction();
}

bool TDataModule1::LastInsertId(const QString &table, qint32 &key)
{
    // An open transaction is rolled back first, discarding uncommitted work. last_insert_rowid
    // belongs to the connection and survives the rollback and the BEGIN. The table only supplies
    // rows: DISTINCT folds one copy per row into a single value, and an empty table gives no row,
    // leaving key at -1. True is returned in every case that does not throw.
    key = -1;
    if (TransactionActive())
        Rollback();
    StartTransaction();
    SQLQuery1.SetSQL(QStringLiteral("SELECT DISTINCT last_insert_rowid() AS F_lastid FROM ") + table);
    SQLQuery1.Open();
    if (!SQLQuery1.Eof())
        key = static_cast<qint32>(SQLQuery1.AsInt(QStringLiteral("F_lastid")));
    SQLQuery1.Close();
    Commit();
    return true;
}

bool TDataModule1::CompactDatabase()
{
    TBusyScope busy;
    SQLQuery1.Close();
    // VACUUM cannot run inside a transaction, so an open one is first ended; "End Transaction" is
    // SQLite's synonym for COMMIT.
    try {
        // Reads here run outside a transaction, so there may be none to end.
        if (TransactionActive())
            ExecuteDirect(QStringLiteral("End Transaction"));
        ExecuteDirect(QStringLiteral("Vacuum"));
        // For the write of the optimisation date that follows, which commits it.
        ExecuteDirect(QStringLiteral("Begin Transaction"));
    } catch (const TDbError &) {
        // No transaction after a failure: nothing would end it, and the next view read would take
        // a lock that keeps every other program from writing while the logbook sits idle.
        if (TransactionActive())
            EndTransaction();
        return false;
    }
    return true;
}

QString TDataModule1::ReportFolderOf(TInfoKind kind) const
{
    // Without settings, or for a kind that is not listed, the folder is an empty text.
    if (!m_settings)
        return QString();
    switch (kind) {
    case TInfoKind::Arme:
        return m_settings->Rapports_Armes;
    case TInfoKind::Epreuve:
        return m_settings->Rapports_Epreuves;
    case TInfoKind::Munition:
        return m_settings->Rapports_Munitions;
    case TInfoKind::Optique:
        return m_settings->Rapports_Optiques;
    case TInfoKind::Session:
        return m_settings->Rapports_Sessions;
    case TInfoKind::Stand:
        return m_settings->Rapports_Stands;
    case TInfoKind::Statistiques:
        return m_settings->Rapports_Statistiques;
    case TInfoKind::Balistique:
        return m_settings->Rapports_Balistiques;
    }
    return QString();
}

bool TDataModule1::Write(TWriteKind kind, const QString &sql, const std::function<void(TSqlQuery &)> &bind,
                         const QString &errorPrefix)
{
    try {
        // Insert discards pending work before its statement, while Update and Delete join it.
        // Every kind then commits after its one statement, so work pending before an Update or a
        // Delete is committed along with it.
        switch (kind) {
        case TWriteKind::Insert:
            if (TransactionActive())
                Rollback();
            StartTransaction();
            break;
        case TWriteKind::Update:
        case TWriteKind::Delete:
            // A delete runs in the current transaction; after a commit there is none, and a
            // write outside a transaction could not be rolled back.
            StartTransaction();
            break;
        }
        SQLQuery1.SetSQL(sql);
        // An empty bind suits a statement without parameters.
        if (bind)
            bind(SQLQuery1);
        SQLQuery1.ExecSQL();
        Commit();
        return true;
    } catch (const TDbError &e) {
        try {
            // A failed rollback is ignored, so that the error shown is the original one.
            Rollback();
        } catch (const TDbError &) {
        }
        Prompts().Error(errorPrefix + e.Message());
        return false;
    }
}

TLogbookFileSummary SummarizeLogbookFile(const QString &path, bool check)
{
    TLogbookFileSummary summary;
    // A second instance on the stack opens the file on its own connection. Its destructor closes
    // that connection on every return, and it never replaces the global DataModule1.
    TDataModule1 probe;
    try {
        probe.Connect(path);
        probe.StartTransaction();
        QString version;
        if (!probe.CheckSchemaVersion(version)) {
            // For example, a file recording '1.2' gives "version 1.2 au lieu de " followed by the
            // expected version, and a missing version reads 'inconnue'.
            summary.Problem = QStringLiteral("version ") + (version.isEmpty() ? QStringLiteral("inconnue") : version) +
                              QStringLiteral(" au lieu de ") + QLatin1String(TDataModule1::kSchemaVersion);
            return summary;
        }
        // Without check, quick_check and the table and column checks are skipped.
        if (check) {
            summary.Problem = probe.LogbookProblems();
            if (!summary.Problem.isEmpty())
                return summary;
        }
        auto count = [&probe](const char *sql) {
            probe.SQLQuery1.SetSQL(QLatin1String(sql));
            probe.SQLQuery1.Open();
            // A count that returns no row is taken as 0.
            const int n = probe.SQLQuery1.Eof() ? 0 : int(probe.SQLQuery1.AsInt(0));
            probe.SQLQuery1.Close();
            return n;
        };
        summary.Weapons = count("SELECT COUNT(*) FROM T_ARMES");
        summary.Sessions = count("SELECT COUNT(*) FROM T_SESSIONS");
    } catch (const TDbError &e) {
        // Any SQLite failure, including one on a file that is not a logbook, becomes French text
        // and marks the file unreadable. Counts not yet reached stay at -1.
        summary.Problem = SqliteFailureText(e.Code(), e.Message());
        summary.Unreadable = true;
    }
    return summary;
}
