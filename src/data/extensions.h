#pragma once

#include <QString>

#include <vector>

class TDataModule1;

// Data beyond the logbook's ten tables lives in tables of our own beside them, "X_<NOM>" with
// "F_<nom>" columns, so that the logbook stays readable by any other program that reads the
// format: the ten tables and T_SYSTEM are never altered. X_SYSTEM records each extension's own
// version. Rows that belong to a weapon, session or ammunition are removed with it by triggers
// "X_..." on the logbook's tables, whatever program deletes.

struct TExtensionTable {
    const char *Name; // "X_..."
    // "CREATE TABLE IF NOT EXISTS X_... (...)"; keys "F_idx INTEGER PRIMARY KEY" without
    // AUTOINCREMENT, which would add SQLite's own sqlite_sequence table to the logbook.
    const char *Create;
    const char *Columns; // the columns the program reads, separated by blanks (the open check)
};

struct TExtensionTrigger {
    const char *Name;   // "X_..."
    const char *Create; // "CREATE TRIGGER IF NOT EXISTS X_... AFTER DELETE ON T_... BEGIN ... END"
};

struct TExtension {
    const char *Name; // its row in X_SYSTEM
    int Version;
    std::vector<TExtensionTable> Tables;
    std::vector<TExtensionTrigger> Triggers;
};

// Every extension of the program.
const std::vector<TExtension> &Extensions();

// Creates what is missing of `extensions` (tables, triggers, X_SYSTEM and its rows) in one
// transaction, after the open check and the automatic backup. Writes nothing when nothing is
// missing. False, with SQLite's text in `detail` and nothing changed, when the file refuses (a
// read-only logbook): the logbook is then used without them.
bool EnsureExtensions(TDataModule1 &dm, const std::vector<TExtension> &extensions, QString *detail = nullptr);
inline bool EnsureExtensions(TDataModule1 &dm, QString *detail = nullptr)
{
    return EnsureExtensions(dm, Extensions(), detail);
}

// The open check of the extension tables that exist: the first missing column, or an empty text.
// A table not created yet is no problem. Throws TDbError.
QString ExtensionProblems(TDataModule1 &dm, const std::vector<TExtension> &extensions);

// Whether the open logbook holds this table: an extension table may be missing from a logbook
// opened read-only, or never opened by a program that creates it. Throws TDbError.
bool ExtensionTableExists(TDataModule1 &dm, const char *name);

// The first table of `tables` that is absent or lacks a column, as the open check words it, or an
// empty text. Throws TDbError.
struct TLogbookTable;
QString MissingTableColumns(TDataModule1 &dm, const std::vector<TLogbookTable> &tables);

// Replaces the program's extensions while it lives, for tests of the mechanism itself.
class TExtensionsOverride
{
public:
    explicit TExtensionsOverride(std::vector<TExtension> extensions);
    ~TExtensionsOverride();
    TExtensionsOverride(const TExtensionsOverride &) = delete;
    TExtensionsOverride &operator=(const TExtensionsOverride &) = delete;

private:
    const std::vector<TExtension> *m_previous;
    std::vector<TExtension> m_extensions;
};
