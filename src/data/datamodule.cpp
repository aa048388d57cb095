#include "data/datamodule.h"

#include "core/busy.h"
#include "core/prompts.h"
#include "core/settings.h"

#include <QFileInfo>

#include <sqlite3.h>

TDataModule1 *DataModule1 = nullptr;

namespace {
// A short wait lets a brief lock by another program pass before a statement fails.
constexpr int kBusyTimeoutMs = 1000;

} // namespace

TDataModule1::TDataModule1() : SQLQuery1(m_db), SQLQueryUpdater(m_db)
{
    if (!DataModule1)
        DataModule1 = this;
}

TDataModule1::~TDataModule1()
{
    Disconnect();
    if (DataModule1 == this)
        DataModule1 = nullptr;
}

void TDataModule1::Connect(const QString &fileName)
{
    Disconnect();
    // Never create a file here: a new logbook is always a copy of the template.
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw TDbError(message.toStdString());
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    m_db = db;
    m_fileName = fileName;
}

void TDataModule1::Disconnect()
{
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
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void TDataModule1::ExecuteDirect(const QString &sql)
{
    if (!m_db)
        throw TDbError("Database not connected");
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err ? err : sqlite3_errmsg(m_db);
        sqlite3_free(err);
        throw TDbError(message);
    }
}

void TDataModule1::StartTransaction()
{
    if (!TransactionActive())
        ExecuteDirect(QStringLiteral("BEGIN TRANSACTION"));
}

void TDataModule1::Commit()
{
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
    QString version;
    bool versionOk = false;
    try {
        EndTransaction();
        Disconnect();
        Connect(fileName);
        StartTransaction();
        versionOk = CheckSchemaVersion(version);
    } catch (const TDbError &) {
        SQLQuery1.Close();
        EndTransaction();
        Disconnect();
        Prompts().Error(QStringLiteral("Erreur ouverture de la base de données"));
        return false;
    }
    if (versionOk)
        return true;

    EndTransaction();
    Disconnect();
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QStringLiteral("Mise à jour nécessaire !") + crlf + crlf +
                         QStringLiteral("La base de données \"") + QFileInfo(fileName).fileName() +
                         QStringLiteral("\" n'est pas à jour.") + crlf + crlf +
                         QStringLiteral("Version de la base : ") + version + crlf +
                         QStringLiteral("Version attendue : ") + QLatin1String(kSchemaVersion) + crlf + crlf +
                         QStringLiteral("Vous devez mettre à jour cette base de données avant de continuer.") + crlf +
                         crlf + QStringLiteral("Pour cela, utilisez le menu :") + crlf +
                         QStringLiteral("Outils → Outils de mise à jour de la base de données");
    Prompts().Warning(text);
    return false;
}

bool TDataModule1::LastInsertId(const QString &table, qint32 &key)
{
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
    try {
        // Reads here run outside a transaction, so there may be none to end.
        if (TransactionActive())
            ExecuteDirect(QStringLiteral("End Transaction"));
        ExecuteDirect(QStringLiteral("Vacuum"));
        ExecuteDirect(QStringLiteral("Begin Transaction"));
    } catch (const TDbError &) {
        try {
            ExecuteDirect(QStringLiteral("Begin Transaction"));
        } catch (const TDbError &) {
            // Left without a transaction: the next write starts one.
        }
        return false;
    }
    return true;
}

QString TDataModule1::ReportFolderOf(TInfoKind kind) const
{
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
        if (bind)
            bind(SQLQuery1);
        SQLQuery1.ExecSQL();
        Commit();
        return true;
    } catch (const TDbError &e) {
        try {
            Rollback();
        } catch (const TDbError &) {
        }
        Prompts().Error(errorPrefix + e.Message());
        return false;
    }
}
