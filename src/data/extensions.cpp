#include "data/extensions.h"

#include "data/datamodule.h"

#include <QSet>
#include <QStringList>

namespace {
const char *const kSystemCreate =
    "CREATE TABLE IF NOT EXISTS X_SYSTEM (F_nom TEXT PRIMARY KEY, F_version INTEGER NOT NULL DEFAULT 1)";

// The program's own extensions; each feature that keeps data of its own adds its entry here.
const std::vector<TExtension> kExtensions = {};

const std::vector<TExtension> *g_current = &kExtensions;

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
        if (statements.isEmpty())
            return true;
        dm.SQLQuery1.Close();
        dm.StartTransaction();
        try {
            for (const QString &sql : statements)
                dm.ExecuteDirect(sql);
            dm.Commit();
        } catch (const TDbError &) {
            dm.EndTransaction();
            throw;
        }
    } catch (const TDbError &e) {
        if (detail)
            *detail = e.Message();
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
    if (tables.contains(QStringLiteral("X_SYSTEM")))
        present.push_back({"X_SYSTEM", "F_nom F_version"});
    for (const TExtension &e : extensions)
        for (const TExtensionTable &t : e.Tables)
            if (tables.contains(QString::fromLatin1(t.Name).toUpper()))
                present.push_back({t.Name, t.Columns});
    return MissingTableColumns(dm, present);
}

QString MissingTableColumns(TDataModule1 &dm, const std::vector<TLogbookTable> &tables)
{
    TSqlQuery &q = dm.SQLQuery1;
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
    g_current = &m_extensions;
}

TExtensionsOverride::~TExtensionsOverride()
{
    g_current = m_previous;
}
