#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failed statement; what() is SQLite's own error text, Code() its result code (0 when the
// failure is not SQLite's).
class TDbError : public std::runtime_error
{
public:
    explicit TDbError(const std::string &what, int code = 0) : std::runtime_error(what), m_code(code) {}
    QString Message() const { return QString::fromUtf8(what()); }
    int Code() const { return m_code; }
    // Another connection holds the file.
    bool Busy() const;

private:
    int m_code;
};

// A parameterised statement on the data module's connection: set the SQL, bind named parameters
// in their storage forms, then Open (and read fields by name) or ExecSQL.
class TSqlQuery
{
public:
    explicit TSqlQuery(sqlite3 *const &connection);
    ~TSqlQuery();
    TSqlQuery(const TSqlQuery &) = delete;
    TSqlQuery &operator=(const TSqlQuery &) = delete;

    void Close();
    void SetSQL(const QString &sql); // closes the query and forgets the bound values
    QString SQL() const { return m_sql; }

    // Names are given with their colon (":idarme") and matched without regard to case.
    void BindText(const QString &name, const QString &value);
    void BindInt(const QString &name, qint64 value);
    void BindReal(const QString &name, double value);
    void BindReal(const QString &name, const std::optional<double> &value); // NULL when empty
    void BindDate(const QString &name, const QDate &date);                  // bound as its Julian day number
    void BindNull(const QString &name);

    void Open();    // runs the statement and stands on the first row
    void ExecSQL(); // runs a statement that returns no row
    bool Active() const { return m_stmt != nullptr; }
    bool Eof() const { return m_eof; }
    void Next();

    int FieldIndex(const QString &name) const; // throws when the column does not exist
    bool IsNull(int index) const;
    QString AsText(int index) const;
    qint64 AsInt(int index) const;
    double AsReal(int index) const;
    std::optional<double> AsDateTime(int index) const; // reading rules of the schema
    QDate AsDate(int index) const;                     // invalid when there is no date

    bool IsNull(const QString &name) const { return IsNull(FieldIndex(name)); }
    QString AsText(const QString &name) const { return AsText(FieldIndex(name)); }
    qint64 AsInt(const QString &name) const { return AsInt(FieldIndex(name)); }
    double AsReal(const QString &name) const { return AsReal(FieldIndex(name)); }
    std::optional<double> AsDateTime(const QString &name) const { return AsDateTime(FieldIndex(name)); }
    QDate AsDate(const QString &name) const { return AsDate(FieldIndex(name)); }

private:
    void Prepare();
    void Step();
    [[noreturn]] void Fail(int rc);

    sqlite3 *const &m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    bool m_eof = true;
    std::vector<std::pair<QString, QVariant>> m_params;
    QHash<QString, int> m_columns; // upper-cased name -> index
};
