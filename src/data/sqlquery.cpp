/*
 * Wraps one SQLite prepared statement at a time. The SQL and the named values are stored first;
 * Open or ExecSQL then prepares, binds and steps, and Close finalizes. Because m_db refers to the
 * connection pointer itself, each Prepare uses whatever connection the owner holds at that moment.
 * A failure closes the statement before TDbError is thrown with SQLite's message and extended
 * code. Once the rows run out, the readers return empty text, 0 or no date.
 */
#include "data/sqlquery.h"

#include "core/juliandate.h"

#include <sqlite3.h>

TSqlQuery::TSqlQuery(sqlite3 *const &connection) : m_db(connection)
{
}

TSqlQuery::~TSqlQuery()
{
    Close();
}

void TSqlQuery::Close()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_eof = true;
    m_columns.clear();
}

void TSqlQuery::SetSQL(const QString &sql)
{
    Close();
    m_sql = sql;
    m_params.clear();
}

void TSqlQuery::BindText(const QString &name, const QString &value)
{
    m_params.emplace_back(name, QVariant(value.isNull() ? QString(QLatin1String("")) : value));
}

void TSqlQuery::BindInt(const QString &name, qint64 value)
{
    m_params.emplace_back(name, QVariant(value));
}

void TSqlQuery::BindReal(const QString &name, double value)
{
    m_params.emplace_back(name, QVariant(value));
}

void TSqlQuery::BindReal(const QString &name, const std::optional<double> &value)
{
    if (value)
        BindReal(name, *value);
    else
        BindNull(name);
}

void TSqlQuery::BindDate(const QString &name, const QDate &date)
{
    if (!date.isValid()) {
        BindNull(name);
        return;
    }
    m_params.emplace_back(name, QVariant(JulianDate::FromDate(date)));
}

void TSqlQuery::BindNull(const QString &name)
{
    m_params.emplace_back(name, QVariant());
}

bool TDbError::Busy() const
{
    // The low byte is the primary code, so extended forms such as SQLITE_BUSY_SNAPSHOT count as
    // busy too; a code of 0 never does.
    const int primary = m_code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void TSqlQuery::Fail(int rc)
{
    // The message and code are read before Close, since finalizing runs on the same connection.
    // With no connection, SQLite's generic text for rc is used instead.
    QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
    Close();
    throw TDbError(message.toStdString(), code);
}

void TSqlQuery::Prepare()
{
    Close();
    if (!m_db)
        throw TDbError("Database not connected");
    const QByteArray utf8 = m_sql.toUtf8();
    // Only the first statement in the SQL is compiled, because no tail pointer is asked for.
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
    // SQLite gives no statement, and no error, for SQL holding only blanks or comments.
    if (!m_stmt)
        throw TDbError("Empty statement");

    // The statement's parameter names read once: an import binds 23 of them for each of
    // thousands of rows.
    const int count = sqlite3_bind_parameter_count(m_stmt);
    QHash<QString, int> indexes;
    indexes.reserve(count);
    for (int i = 1; i <= count; ++i)
        if (const char *n = sqlite3_bind_parameter_name(m_stmt, i)) {
            const QString key = QString::fromUtf8(n).toCaseFolded();
            if (!indexes.contains(key)) // the first of a name wins
                indexes.insert(key, i);
        }
    // Values are bound in the order they were given; binding a name a second time replaces its
    // earlier value in the statement.
    for (const auto &[name, value] : m_params) {
        const int index = indexes.value(name.toCaseFolded(), 0);
        if (index == 0) {
            Close();
            throw TDbError(QStringLiteral("Parameter \"%1\" not found").arg(name).toStdString());
        }
        // A name used twice in the statement is one parameter for SQLite: binding it once is enough.
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the QByteArray
            // is destroyed at the end of this case.
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        // An invalid QVariant, as left by BindNull, lands here and is bound as NULL.
        default:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        }
        if (rc != SQLITE_OK)
            Fail(rc);
    }
}

void TSqlQuery::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
    } else if (rc == SQLITE_DONE) {
        m_eof = true;
    } else {
        Fail(rc);
    }
}

void TSqlQuery::Open()
{
    Prepare();
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        // For each upper-cased name, the first column wins, so a join repeating a name reads its
        // leftmost column by that name. Close clears the map, so it is rebuilt for each statement.
        const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i)).toUpper();
        if (!m_columns.contains(name))
            m_columns.insert(name, i);
    }
    Step();
}

void TSqlQuery::ExecSQL()
{
    Prepare();
    Step();
    Close();
}

void TSqlQuery::Next()
{
    if (!m_stmt || m_eof)
        return;
    Step();
}

int TSqlQuery::FieldIndex(const QString &name) const
{
    const auto it = m_columns.constFind(name.toUpper());
    if (it == m_columns.constEnd())
        throw TDbError(QStringLiteral("Field not found : \"%1\"").arg(name).toStdString());
    return it.value();
}

bool TSqlQuery::IsNull(int index) const
{
    // Past the last row, every column reads as NULL, which gives empty text, 0 or no date in the
    // readers below.
    return m_eof || sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

QString TSqlQuery::AsText(int index) const
{
    if (IsNull(index))
        return QString();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index));
}

qint64 TSqlQuery::AsInt(int index) const
{
    if (IsNull(index))
        return 0;
    // A REAL value is rounded, so 2.6 gives 3, where sqlite3_column_int64 would truncate it to 2.
    if (sqlite3_column_type(m_stmt, index) == SQLITE_FLOAT)
        return qRound64(sqlite3_column_double(m_stmt, index));
    return sqlite3_column_int64(m_stmt, index);
}

double TSqlQuery::AsReal(int index) const
{
    if (IsNull(index))
        return 0.0;
    return sqlite3_column_double(m_stmt, index);
}

std::optional<double> TSqlQuery::AsDateTime(int index) const
{
    if (m_eof)
        return std::nullopt;
    // Text goes through JulianDate's text reader, INTEGER and REAL values through
    // DateTimeFromReal, and a blob gives no date.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_TEXT:
        return JulianDate::DateTimeFromText(AsText(index));
    case SQLITE_BLOB:
        return std::nullopt;
    default:
        return JulianDate::DateTimeFromReal(sqlite3_column_double(m_stmt, index));
    }
}

QDate TSqlQuery::AsDate(int index) const
{
    const auto value = AsDateTime(index);
    return value ? JulianDate::FromDateTimeValue(*value) : QDate();
}
