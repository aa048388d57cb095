#pragma once

#include "data/sqlquery.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct TAppSettings;

// Information kinds whose report folder the information viewer needs.
enum class TInfoKind { Arme = 0, Epreuve, Munition, Optique, Session, Stand, Statistiques, Balistique };

// How a write statement handles the transaction.
enum class TWriteKind {
    Insert, // roll back an active transaction, then start a new one
    Update, // start the transaction only when none is active
    Delete  // run inside the current transaction
};

// Why the last OpenDatabaseFile failed.
enum class TOpenFailure {
    None,
    NotLogbook, // not a SQLite file, no T_SYSTEM, unreadable
    OldVersion, // another schema version
    Damaged,    // quick_check failed, or a table or column is missing
    Locked      // another program holds the file
};

// The tables of a current logbook and the columns the program reads.
struct TLogbookTable {
    const char *Name;
    const char *Columns; // separated by blanks
};
const std::vector<TLogbookTable> &LogbookTables();

// Every connection to a logbook gets these before its first statement, since a logbook may come
// from anyone: defensive mode (no writable schema, no direct write to the schema's pages), an
// untrusted schema (its views, triggers and defaults may use no virtual table nor any function
// with side effects) and no extension loading. SQLITE_OK when all three are in force.
int HardenLogbookConnection(sqlite3 *db);

// The one object through which every window reaches the open logbook: one connection, one
// transaction, the shared query.
class TDataModule1
{
    // Declared first: the queries hold a reference to it.
    sqlite3 *m_db = nullptr;

public:
    static constexpr const char *kSchemaVersion = "1.5";

    TDataModule1();
    ~TDataModule1();
    TDataModule1(const TDataModule1 &) = delete;
    TDataModule1 &operator=(const TDataModule1 &) = delete;

    // Connection and transaction.
    bool Connected() const { return m_db != nullptr; }
    QString DatabaseName() const { return m_fileName; }
    // `readOnly`: SQLite never writes the file, nor anything beside it, through this connection
    // (see ReadOnlyOpenOf); a logbook in WAL mode that another program is writing is refused.
    void Connect(const QString &fileName, bool readOnly = false); // throws TDbError
    void Disconnect();                                            // uncommitted work is rolled back
    bool TransactionActive() const;
    void StartTransaction();
    void Commit();
    void Rollback();
    void EndTransaction(); // ends without commit: rolls back
    void ExecuteDirect(const QString &sql);

    // Connection routines.
    // After the version check, a current logbook must also pass quick_check and hold every table
    // and column; a damaged or locked file gets its own message. LastOpenFailure() says why it
    // failed.
    bool OpenDatabaseFile(const QString &fileName);
    TOpenFailure LastOpenFailure() const { return m_openFailure; }
    // The first problem of the open logbook (quick_check, then a table held as a view, then tables
    // and columns), or an empty text.
    QString LogbookProblems(); // throws TDbError
    // Ends a read-only transaction so that no lock stays on the file while the program is idle.
    void EndRead();
    bool CheckSchemaVersion(QString &version);
    bool LastInsertId(const QString &table, qint32 &key);
    bool CompactDatabase();
    QString ReportFolderOf(TInfoKind kind) const;

    // The write pattern: transaction per kind, set SQL, bind, execute, commit. On failure rolls
    // back and shows errorPrefix + SQLite's text; returns false.
    bool Write(TWriteKind kind, const QString &sql, const std::function<void(TSqlQuery &)> &bind,
               const QString &errorPrefix);

    // Settings of the main window, for the report folders.
    void SetSettings(const TAppSettings *settings) { m_settings = settings; }

    TSqlQuery SQLQuery1;
    TSqlQuery SQLQueryUpdater;

private:
    // The first of the program's tables that the logbook holds as a view, or an empty text.
    QString TableReplacedByView(); // throws TDbError

    QString m_fileName;
    TOpenFailure m_openFailure = TOpenFailure::None;
    const TAppSettings *m_settings = nullptr;
};

// How a connection that must write nothing, not even beside the file, opens a logbook.
enum class TReadOnlyOpen {
    Plain,     // rollback journal: a read-only connection writes nothing
    Immutable, // WAL without its "-wal" file: a read-only connection would create "-wal" and "-shm"
    WalInUse   // WAL with its "-wal" file: another program is writing it, and an immutable
               // connection would not see the rows committed there
};
// From the file's header: byte 18 is 2 for WAL.
TReadOnlyOpen ReadOnlyOpenOf(const QString &fileName);
// "file:" and the percent-encoded absolute path, with "?immutable=1": SQLite then takes no lock
// and creates no file.
QByteArray ImmutableUri(const QString &fileName);

// What a logbook file that is not open holds (a backup, before it is restored): an empty Problem
// when it is a current logbook that passes the open check (with `check`), else the detail the open
// check would give.
struct TLogbookFileSummary {
    QString Problem;
    bool Unreadable = false; // SQLite failed to read it: Problem says why in French
    int Weapons = -1;
    int Sessions = -1;
};
TLogbookFileSummary SummarizeLogbookFile(const QString &path, bool check);

// The single instance, created at start before the main window.
extern TDataModule1 *DataModule1;
