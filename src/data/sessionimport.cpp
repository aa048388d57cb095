/*
 * Matches imported session rows against the logbook's five catalogues and writes the ready rows as
 * new sessions. It also turns the stored sessions into semicolon-separated lines. The
 * TSessionImport constructor loads every catalogue name, folded, and a key for every stored
 * session. SetRows lists the names found in no catalogue, keeping the create choice and calibre
 * from the previous list. Check resolves each row to ids and marks it Problem, Duplicate or Ready,
 * and Write inserts the needed entries and the ready sessions in one transaction. An id of -2 or
 * below stands for the missing entry at index -2 - id, and all queries share the data module's
 * SQLQuery1.
 */
#include "data/sessionimport.h"

#include "core/numformat.h"
#include "data/datamodule.h"
#include "data/groups.h"
#include "data/weaponqueries.h"

#include <cmath>

namespace {

// Closes the shared query on every way out of the scope, including an exception, so the next
// SetSQL starts from a closed query.
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

// The catalogues' names as the windows show them, and how an entry is created from a name.
struct TCatalogSql {
    // The constructor reads column 0 as the key and folds column 1 into the name lookup.
    const char *Select; // F_idx, then the shown name
    // Only the weapon and ammunition inserts contain :calibre, and Write binds it only when the
    // missing entry's NeedsCalibre() is true.
    const char *Insert; // :a, :b (the name split at " - " for two-part names), :calibre
    // When true, Write splits the name at its first " - " into :a and :b; a name without that
    // separator goes whole into :a and :b stays empty.
    bool TwoParts;
};
// Indexed by int(TImportCatalog) in both the constructor's loop and Write, so the order must stay
// Arme, Stand, Epreuve, Munition, Optique. Two-part names are built as "marque - modele", which is
// the form Write's split takes apart again.
const TCatalogSql kCatalogs[5] = {
    {"SELECT F_idx, COALESCE(F_marque, '') || ' - ' || COALESCE(F_modele, '') FROM T_ARMES",
     "INSERT INTO T_ARMES (F_marque, F_modele, F_type, F_calibre, F_rang, F_notes, F_image) VALUES (:a, :b, '', "
     ":calibre, '', '', '')",
     true},
    {"SELECT F_idx, COALESCE(F_name, '') FROM T_STANDS",
     "INSERT INTO T_STANDS (F_name, F_adresse, F_ville, F_pays, F_telephone, F_mail, F_url, F_notes, F_image) VALUES "
     "(:a, '', '', '', '', '', '', '', '')",
     false},
    {"SELECT F_idx, COALESCE(F_epreuve, '') FROM T_EPREUVES",
     "INSERT INTO T_EPREUVES (F_epreuve, F_categorie, F_calibre, F_positiontir, F_url, F_descriptif, F_image) VALUES "
     "(:a, '', '', '', '', '', '')",
     false},
    {"SELECT F_idx, COALESCE(F_fabriquant, '') || ' - ' || COALESCE(F_reference, '') FROM T_MUNITIONS",
     "INSERT INTO T_MUNITIONS (F_fabriquant, F_reference, F_calibre, F_notes, F_image) VALUES (:a, :b, :calibre, '', "
     "'')",
     true},
    {"SELECT F_idx, COALESCE(F_marque, '') || ' - ' || COALESCE(F_modele, '') FROM T_OPTIQUES",
     "INSERT INTO T_OPTIQUES (F_marque, F_modele, F_notes, F_image) VALUES (:a, :b, '', '')", true},
};

// Every imported session gets an empty F_image; the other columns are bound one by one in Write.
const char *const kInsertSession =
    "INSERT INTO T_SESSIONS (F_date, F_idarme, F_idmunition, F_idstand, F_idepreuve, F_tirs, F_mds, F_idoptique, "
    "F_decuivrant, F_decarbonnant, F_cleanemds, F_entretien, F_meteo, F_temperature, F_vent, F_pressionatm, "
    "F_humidite, F_score, F_vitesse_moyenne, F_vitesse_sd, F_vitesse_es, F_energie_moyenne, F_notes, F_image) "
    "VALUES (:date, :idarme, :idmunition, :idstand, :idepreuve, :tirs, :mds, :idoptique, :decuivrant, "
    ":decarbonnant, :cleanemds, :entretien, :meteo, :temperature, :vent, :pressionatm, :humidite, :score, "
    ":vitesse_moyenne, :vitesse_sd, :vitesse_es, :energie_moyenne, :notes, '')";

QString Number(double value)
{
    return FormatGeneral(value);
}

// A NULL column gives an empty cell rather than a formatted zero.
QString Optional(const TSqlQuery &q, int column)
{
    return q.IsNull(column) ? QString() : Number(q.AsReal(column));
}

// Only the value 1 gives "x"; any other value gives an empty cell.
QString Flag(const TSqlQuery &q, int column)
{
    return q.AsInt(column) == 1 ? QStringLiteral("x") : QString();
}

// Optique leaves the switch and reaches the final return, so every path returns a reference into
// the row. The result is valid only while the row lives.
const QString &CatalogName(TImportCatalog catalog, const TImportRow &row)
{
    switch (catalog) {
    case TImportCatalog::Arme:
        return row.Arme;
    case TImportCatalog::Stand:
        return row.Stand;
    case TImportCatalog::Epreuve:
        return row.Epreuve;
    case TImportCatalog::Munition:
        return row.Munition;
    case TImportCatalog::Optique:
        break;
    }
    return row.Optique;
}

// This order sets the order of missing entries within a row and the order of the "à créer" list in
// Check.
constexpr TImportCatalog kAllCatalogs[] = {TImportCatalog::Arme, TImportCatalog::Stand, TImportCatalog::Epreuve,
                                           TImportCatalog::Munition, TImportCatalog::Optique};

} // namespace

namespace SessionExport {

// Quotes a field that holds ';', '"', a line break, or leading or trailing whitespace, and doubles
// inner quotes. For example, a"b;c becomes "a""b;c", while an empty text stays empty and unquoted.
QString CsvField(const QString &text)
{
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The header comes from ImportFields(), so the cells built per session must stay in the same order
// as those titles.
QStringList Lines(TDataModule1 &dm)
{
    // Keyed by session index; a session absent from the hash gets an empty cell.
    const QHash<qint32, double> best = Groups::BestMoaBySession(dm, 0);
    QStringList lines;
    QStringList cells;
    for (const TImportFieldInfo &f : ImportFields())
        cells << CsvField(QString::fromUtf8(f.Title));
    lines << cells.join(QLatin1Char(';'));

    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // The inner JOIN drops sessions whose weapon row is missing, while the LEFT JOINs keep
    // sessions without a range, event, ammunition or optic. Rows are sorted by weapon, then by
    // day, then by index.
    q.SetSQL(QStringLiteral("SELECT S.F_idx, S.F_date, COALESCE(A.F_marque, '') || ' - ' || COALESCE(A.F_modele, ''), "
                            "ST.F_name, EP.F_epreuve, "
                            "MU.F_fabriquant || ' - ' || MU.F_reference, OP.F_marque || ' - ' || OP.F_modele, "
                            "S.F_tirs, S.F_mds, S.F_score, S.F_meteo, S.F_temperature, S.F_vent, S.F_pressionatm, "
                            "S.F_humidite, S.F_vitesse_moyenne, S.F_vitesse_sd, S.F_vitesse_es, S.F_energie_moyenne, "
                            "MU.F_prixunitaire, S.F_decuivrant, S.F_decarbonnant, S.F_cleanemds, S.F_entretien, "
                            "S.F_notes FROM T_SESSIONS S JOIN T_ARMES A ON A.F_idx = S.F_idarme LEFT JOIN T_STANDS ST "
                            "ON ST.F_idx = S.F_idstand LEFT JOIN T_EPREUVES EP ON EP.F_idx = S.F_idepreuve LEFT JOIN "
                            "T_MUNITIONS MU ON MU.F_idx = S.F_idmunition LEFT JOIN T_OPTIQUES OP ON OP.F_idx = "
                            "S.F_idoptique ORDER BY A.F_marque, A.F_modele, A.F_idx, ") +
             WeaponQueries::SessionDay(QStringLiteral("S.F_date")) + QStringLiteral(", S.F_idx"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const qint32 idx = static_cast<qint32>(q.AsInt(0));
        const QDate date = q.AsDate(1);
        // Kept as a number because the cost cell below multiplies it by the unit price.
        const qint64 tirs = q.AsInt(7);
        cells.clear();
        // An invalid or empty date gives an empty cell. Pressure and humidity are written as
        // integers, and columns 15 to 18 may be NULL.
        cells << (date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString()) << q.AsText(2)
              << q.AsText(3) << q.AsText(4) << q.AsText(5) << q.AsText(6) << QString::number(tirs) << Flag(q, 8)
              << Number(q.AsReal(9)) << q.AsText(10) << Number(q.AsReal(11)) << Number(q.AsReal(12))
              << QString::number(q.AsInt(13)) << QString::number(q.AsInt(14)) << Optional(q, 15) << Optional(q, 16)
              << Optional(q, 17)
              << Optional(q, 18)
              // The cost as the main window gives it: shots times the ammunition's unit price.
              << FormatFloat(QStringLiteral("#.##"), double(tirs) * q.AsReal(19)) << Flag(q, 20) << Flag(q, 21)
              << Flag(q, 22) << Flag(q, 23);
        const auto it = best.constFind(idx);
        // Formatted with two decimals, for example 1.234 becomes "1.23".
        cells << (it == best.constEnd() ? QString() : FormatFloat(QStringLiteral("0.00"), *it));
        cells << q.AsText(24);
        // Escaping runs once over all the cells here, after the raw values are collected.
        for (QString &cell : cells)
            cell = CsvField(cell);
        lines << cells.join(QLatin1Char(';'));
    }
    return lines;
}

} // namespace SessionExport

// Used in the problem messages, and in lower case in Check's list of entries to create.
QString ImportCatalogTitle(TImportCatalog catalog)
{
    switch (catalog) {
    case TImportCatalog::Arme:
        return QStringLiteral("Arme");
    case TImportCatalog::Stand:
        return QStringLiteral("Stand");
    case TImportCatalog::Epreuve:
        return QStringLiteral("Épreuve");
    case TImportCatalog::Munition:
        return QStringLiteral("Munition");
    case TImportCatalog::Optique:
        break;
    }
    return QStringLiteral("Optique");
}

// The score is rounded to millionths so that small floating-point differences give the same key.
// For example, weapon 3, Julian day J, 10 shots and score 95.5 give "3|J|10|95500000".
QString SessionKey(qint32 idArme, const QDate &date, qint32 tirs, double score)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(idArme)
        .arg(date.toJulianDay())
        .arg(tirs)
        .arg(static_cast<qint64>(std::llround(score * 1e6)));
}

// ByName keeps every id under a folded name, so Resolve can report names shared by several
// entries. The stored-session keys are read only once, here.
TSessionImport::TSessionImport(TDataModule1 &dm) : m_dm(dm)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    for (int c = 0; c < 5; ++c) {
        q.SetSQL(QString::fromLatin1(kCatalogs[c].Select));
        q.Open();
        for (; !q.Eof(); q.Next())
            m_catalogs[c].ByName[FoldName(q.AsText(1))].append(static_cast<qint32>(q.AsInt(0)));
        // Closed before the next catalogue's SetSQL replaces the statement.
        q.Close();
    }
    q.SetSQL(QStringLiteral("SELECT F_idarme, F_date, F_tirs, F_score FROM T_SESSIONS"));
    q.Open();
    for (; !q.Eof(); q.Next())
        m_stored.insert(
            SessionKey(static_cast<qint32>(q.AsInt(0)), q.AsDate(1), static_cast<qint32>(q.AsInt(2)), q.AsReal(3)));
}

namespace {
// Puts the catalogue number in front, so the same name missing from two catalogues gives two
// separate entries.
QString MissingKey(TImportCatalog catalog, const QString &folded)
{
    return QString::number(int(catalog)) + QLatin1Char('|') + folded;
}
} // namespace

// Returns -1 when the name is not in the current missing list.
int TSessionImport::MissingIndex(TImportCatalog catalog, const QString &folded) const
{
    return m_missingIndex.value(MissingKey(catalog, folded), -1);
}

// Rebuilds the missing list from scratch for the new rows. Each entry counts how many row fields
// use its name.
void TSessionImport::SetRows(std::vector<TImportRow> rows)
{
    m_rows = std::move(rows);
    // Keeps the old list so that a create choice and calibre already entered survive a reload of
    // rows.
    std::vector<TImportMissing> previous = std::move(m_missing);
    m_missing.clear();
    m_missingIndex.clear();
    for (const TImportRow &row : m_rows) {
        for (TImportCatalog catalog : kAllCatalogs) {
            const QString &name = CatalogName(catalog, row);
            const QString folded = FoldName(name);
            // Empty names, and names already in the catalogue (even when ambiguous), never become
            // missing entries.
            if (folded.isEmpty() || m_catalogs[int(catalog)].ByName.contains(folded))
                continue;
            const QString key = MissingKey(catalog, folded);
            if (const auto it = m_missingIndex.constFind(key); it != m_missingIndex.constEnd()) {
                ++m_missing[*it].Rows;
                continue;
            }
            TImportMissing m;
            m.Catalog = catalog;
            m.Name = name;
            m.Rows = 1;
            // The loop does not stop at the first match, so the last matching previous entry
            // supplies the values.
            for (const TImportMissing &p : previous)
                if (p.Catalog == catalog && FoldName(p.Name) == folded) {
                    m.Create = p.Create;
                    m.Calibre = p.Calibre;
                }
            // The index is taken before push_back, so it is the new entry's position.
            m_missingIndex.insert(key, int(m_missing.size()));
            m_missing.push_back(m);
        }
    }
    // Clearing the checks makes their size differ from the rows when there are any, so Write runs
    // Check again.
    m_checks.clear();
}

// Returns an existing id when exactly one entry matches. It returns -2 - i for missing entry i
// when that entry is to be created, so i = 0 gives -2 and i = 3 gives -5. Otherwise it returns -1,
// adding a problem except when the name is empty.
qint32 TSessionImport::Resolve(TImportCatalog catalog, const QString &name, QStringList &problems) const
{
    const QString folded = FoldName(name);
    if (folded.isEmpty())
        return -1;
    const auto it = m_catalogs[int(catalog)].ByName.constFind(folded);
    const QString title = ImportCatalogTitle(catalog);
    if (it != m_catalogs[int(catalog)].ByName.constEnd()) {
        if (it->size() == 1)
            return it->front();
        problems << QStringLiteral("%1 : plusieurs fiches portent le nom « %2 »").arg(title, name);
        return -1;
    }
    const int i = MissingIndex(catalog, folded);
    // Create is not set here; it is only carried over by SetRows from an earlier list.
    if (i >= 0 && m_missing[i].Create) {
        if (m_missing[i].NeedsCalibre() && m_missing[i].Calibre.trimmed().isEmpty()) {
            problems << QStringLiteral("%1 : « %2 » sera créée si vous donnez son calibre").arg(title, name);
            return -1;
        }
        return -2 - i;
    }
    problems << QStringLiteral("%1 : « %2 » n'existe pas dans le carnet").arg(title, name);
    return -1;
}

// Starts from the row's own Problems, so a row that already has problems stays a Problem even when
// every name resolves.
void TSessionImport::Check()
{
    m_checks.assign(m_rows.size(), TImportCheck());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const TImportRow &row = m_rows[r];
        TImportCheck &c = m_checks[r];
        QStringList problems = row.Problems;
        c.IdArme = row.Arme.isEmpty() ? -1 : Resolve(TImportCatalog::Arme, row.Arme, problems);
        c.IdStand = Resolve(TImportCatalog::Stand, row.Stand, problems);
        c.IdEpreuve = Resolve(TImportCatalog::Epreuve, row.Epreuve, problems);
        c.IdMunition = Resolve(TImportCatalog::Munition, row.Munition, problems);
        c.IdOptique = Resolve(TImportCatalog::Optique, row.Optique, problems);
        if (!problems.isEmpty()) {
            c.Status = TImportStatus::Problem;
            c.Text = problems.join(QStringLiteral(" ; "));
        } else if (c.IdArme >= 0 && m_stored.contains(SessionKey(c.IdArme, row.Date, row.Tirs, row.Score))) {
            c.Status = TImportStatus::Duplicate;
            c.Text = QStringLiteral("Déjà enregistrée (même arme, date, nombre de tirs et score) : ignorée");
        } else {
            c.Status = TImportStatus::Ready;
            QStringList created;
            for (TImportCatalog catalog : kAllCatalogs) {
                const qint32 id = catalog == TImportCatalog::Arme       ? c.IdArme
                                  : catalog == TImportCatalog::Stand    ? c.IdStand
                                  : catalog == TImportCatalog::Epreuve  ? c.IdEpreuve
                                  : catalog == TImportCatalog::Munition ? c.IdMunition
                                                                        : c.IdOptique;
                // Ids of -2 or below mark entries that Write will create for this row.
                if (id <= -2)
                    created << ImportCatalogTitle(catalog).toLower();
            }
            c.Text = created.isEmpty() ? QStringLiteral("Prête")
                                       : QStringLiteral("Prête (à créer : %1)").arg(created.join(QStringLiteral(", ")));
        }
    }
}

// Counts over the last Check; it returns 0 after SetRows clears the checks.
int TSessionImport::Count(TImportStatus status) const
{
    int n = 0;
    for (const TImportCheck &c : m_checks)
        n += c.Status == status ? 1 : 0;
    return n;
}

// Returns the number of sessions inserted. Any transaction already open on the data module is
// rolled back first, discarding its uncommitted changes.
int TSessionImport::Write()
{
    if (m_checks.size() != m_rows.size())
        Check();
    TDataModule1 &dm = m_dm;
    TSqlQuery &q = dm.SQLQuery1;
    if (dm.TransactionActive())
        dm.Rollback();
    dm.StartTransaction();
    int written = 0;
    try {
        // Only the names some ready row uses are created.
        std::vector<bool> used(m_missing.size(), false);
        for (const TImportCheck &c : m_checks)
            if (c.Status == TImportStatus::Ready)
                for (qint32 id : {c.IdArme, c.IdStand, c.IdEpreuve, c.IdMunition, c.IdOptique})
                    if (id <= -2)
                        used[size_t(-2 - id)] = true;
        std::vector<qint32> created(m_missing.size(), -1);
        for (size_t i = 0; i < m_missing.size(); ++i) {
            if (!used[i])
                continue;
            const TImportMissing &m = m_missing[i];
            const TCatalogSql &sql = kCatalogs[int(m.Catalog)];
            QString a = m.Name, b;
            if (sql.TwoParts) {
                // Splits at the first separator, so "A - B - C" gives a = "A" and b = "B - C".
                const int dash = m.Name.indexOf(QLatin1String(" - "));
                if (dash >= 0) {
                    a = m.Name.left(dash).trimmed();
                    b = m.Name.mid(dash + 3).trimmed();
                }
            }
            q.SetSQL(QString::fromLatin1(sql.Insert));
            q.BindText(QStringLiteral(":a"), a);
            if (sql.TwoParts)
                q.BindText(QStringLiteral(":b"), b);
            if (m.NeedsCalibre())
                q.BindText(QStringLiteral(":calibre"), m.Calibre.trimmed());
            q.ExecSQL();
            // SQLite's last_insert_rowid() gives the rowid of the insert just run on this
            // connection, which becomes the new entry's id.
            q.SetSQL(QStringLiteral("SELECT last_insert_rowid()"));
            q.Open();
            created[i] = static_cast<qint32>(q.AsInt(0));
            q.Close();
        }
        // Maps -2 - i to the id created for entry i, so -3 becomes created[1]. Existing ids and -1
        // pass through unchanged.
        const auto key = [&created](qint32 id) { return id <= -2 ? created[size_t(-2 - id)] : id; };
        const QString insert = QString::fromLatin1(kInsertSession);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const TImportCheck &c = m_checks[r];
            if (c.Status != TImportStatus::Ready)
                continue;
            const TImportRow &row = m_rows[r];
            q.SetSQL(insert);
            q.BindDate(QStringLiteral(":date"), row.Date);
            q.BindInt(QStringLiteral(":idarme"), key(c.IdArme));
            q.BindInt(QStringLiteral(":idmunition"), key(c.IdMunition));
            q.BindInt(QStringLiteral(":idstand"), key(c.IdStand));
            q.BindInt(QStringLiteral(":idepreuve"), key(c.IdEpreuve));
            q.BindInt(QStringLiteral(":tirs"), row.Tirs);
            // Booleans are stored as 1 or 0, the values that Flag reads back on export.
            q.BindInt(QStringLiteral(":mds"), row.Mds ? 1 : 0);
            q.BindInt(QStringLiteral(":idoptique"), key(c.IdOptique));
            q.BindInt(QStringLiteral(":decuivrant"), row.Decuivrant ? 1 : 0);
            q.BindInt(QStringLiteral(":decarbonnant"), row.Decarbonnant ? 1 : 0);
            q.BindInt(QStringLiteral(":cleanemds"), row.NettoyageMds ? 1 : 0);
            q.BindInt(QStringLiteral(":entretien"), row.Entretien ? 1 : 0);
            q.BindText(QStringLiteral(":meteo"), row.Meteo);
            q.BindReal(QStringLiteral(":temperature"), row.Temperature);
            q.BindReal(QStringLiteral(":vent"), row.Vent);
            q.BindInt(QStringLiteral(":pressionatm"), row.Pression);
            q.BindInt(QStringLiteral(":humidite"), row.Humidite);
            q.BindReal(QStringLiteral(":score"), row.Score);
            q.BindReal(QStringLiteral(":vitesse_moyenne"), row.VitesseMoyenne);
            q.BindReal(QStringLiteral(":vitesse_sd"), row.VitesseSD);
            q.BindReal(QStringLiteral(":vitesse_es"), row.VitesseES);
            q.BindReal(QStringLiteral(":energie_moyenne"), row.EnergieMoyenne);
            q.BindText(QStringLiteral(":notes"), row.Notes);
            q.ExecSQL();
            ++written;
        }
        dm.Commit();
    } catch (...) {
        // Closes the query, rolls back every catalogue entry and session inserted so far, and
        // rethrows, so a failure leaves the logbook unchanged.
        q.Close();
        dm.Rollback();
        throw;
    }
    return written;
}
