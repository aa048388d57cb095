/*
 * Reads and writes a weapon's papers in X_ARMES_ADMIN and lists the documents of X_DOCUMENTS that
 * are expired or near their expiry, all through the data module's shared SQLQuery1. Each reader
 * first asks PapersTablesPresent whether both tables exist and returns an empty result otherwise.
 * A TCloser then closes the shared query on any exit. ArmeAdminFields turns a record into
 * captioned values and ArmeAdminLines flattens them. EcheanceText words one expiry against a day
 * window like the one DocumentsAEcheance selects with.
 */
#include "data/papers.h"

#include "core/dates.h"
#include "core/numformat.h"

namespace {
// Closes the shared query in its destructor, so the query is closed on every return and also when
// a call in between throws.
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

} // namespace

bool PapersTablesPresent(TDataModule1 &dm)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND UPPER(name) IN "
                            "('X_ARMES_ADMIN', 'X_DOCUMENTS')"));
    q.Open();
    // Both names are compared in upper case, so the count reaches 2 only when each table exists
    // whatever the case of its name; with one table missing the count is 1 or 0 and the answer is
    // false.
    return !q.Eof() && q.AsInt(0) == 2;
}

QStringList CategoriesArme()
{
    return {QStringLiteral("A1"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
}

QStringList TitresDetention()
{
    return {QStringLiteral("Autorisation"), QStringLiteral("Déclaration"), QStringLiteral("Enregistrement")};
}

bool TArmeAdmin::IsEmpty() const
{
    return NumeroSerie.trimmed().isEmpty() && Categorie.trimmed().isEmpty() && Titre.trimmed().isEmpty() &&
           NumeroTitre.trimmed().isEmpty() && !DateTitre.isValid() && !PrixAchat && Vendeur.trimmed().isEmpty();
}

TArmeAdmin ReadArmeAdmin(TDataModule1 &dm, qint64 idArme)
{
    TArmeAdmin a;
    // IdArme is set before anything is read, so the record returned without the tables or without
    // a row still names its weapon.
    a.IdArme = idArme;
    if (!PapersTablesPresent(dm))
        return a;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT * FROM X_ARMES_ADMIN WHERE F_idarme = :idarme"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    if (q.Eof())
        return a;
    a.NumeroSerie = q.AsText(QStringLiteral("F_numeroserie"));
    a.Categorie = q.AsText(QStringLiteral("F_categorie"));
    a.Titre = q.AsText(QStringLiteral("F_titre"));
    a.NumeroTitre = q.AsText(QStringLiteral("F_numerotitre"));
    a.DateTitre = q.AsDate(QStringLiteral("F_datetitre"));
    // A NULL price leaves PrixAchat empty, which keeps an unknown price apart from a stored price
    // of 0.
    if (!q.IsNull(QStringLiteral("F_prixachat")))
        a.PrixAchat = q.AsReal(QStringLiteral("F_prixachat"));
    a.Vendeur = q.AsText(QStringLiteral("F_vendeur"));
    return a;
}

bool SaveArmeAdmin(TDataModule1 &dm, const TArmeAdmin &a, const QString &errorPrefix)
{
    // An upsert keyed on F_idarme: a first save inserts the row and a later one rewrites every
    // column of it, so each weapon keeps a single row. SQLite accepts this ON CONFLICT target only
    // when F_idarme carries a unique index or key.
    return dm.Write(
        TWriteKind::Update,
        QStringLiteral(
            "INSERT INTO X_ARMES_ADMIN (F_idarme, F_numeroserie, F_categorie, F_titre, F_numerotitre, F_datetitre, "
            "F_prixachat, F_vendeur) VALUES (:idarme, :numeroserie, :categorie, :titre, :numerotitre, :datetitre, "
            ":prixachat, :vendeur) ON CONFLICT(F_idarme) DO UPDATE SET F_numeroserie = excluded.F_numeroserie, "
            "F_categorie = excluded.F_categorie, F_titre = excluded.F_titre, F_numerotitre = excluded.F_numerotitre, "
            "F_datetitre = excluded.F_datetitre, F_prixachat = excluded.F_prixachat, F_vendeur = excluded.F_vendeur"),
        [&a](TSqlQuery &q) {
            q.BindInt(QStringLiteral(":idarme"), a.IdArme);
            q.BindText(QStringLiteral(":numeroserie"), a.NumeroSerie);
            q.BindText(QStringLiteral(":categorie"), a.Categorie);
            q.BindText(QStringLiteral(":titre"), a.Titre);
            q.BindText(QStringLiteral(":numerotitre"), a.NumeroTitre);
            q.BindDate(QStringLiteral(":datetitre"), a.DateTitre);
            q.BindReal(QStringLiteral(":prixachat"), a.PrixAchat);
            q.BindText(QStringLiteral(":vendeur"), a.Vendeur);
        },
        errorPrefix);
}

std::vector<std::pair<QString, QString>> ArmeAdminFields(const TArmeAdmin &a)
{
    std::vector<std::pair<QString, QString>> fields;
    // Blank values are dropped after trimming, which is why a record with nothing filled in gives
    // no pair at all.
    const auto add = [&fields](const QString &caption, const QString &value) {
        if (!value.trimmed().isEmpty())
            fields.emplace_back(caption, value.trimmed());
    };
    add(QStringLiteral("Numéro de série"), a.NumeroSerie);
    add(QStringLiteral("Catégorie"), a.Categorie);
    // The kind, the number and the date are joined by single spaces. "Déclaration", number "D-1"
    // and a valid date give "Déclaration n° D-1 du " followed by the date. With only the number
    // the line is "n° D-1".
    QString titre = a.Titre.trimmed();
    if (!a.NumeroTitre.trimmed().isEmpty())
        titre += (titre.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("n° ") + a.NumeroTitre.trimmed();
    if (a.DateTitre.isValid())
        titre += (titre.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("du ") + DateToStr(a.DateTitre);
    add(QStringLiteral("Titre de détention"), titre);
    // The price appears only when one is stored, with two decimals and the euro sign.
    if (a.PrixAchat)
        add(QStringLiteral("Prix d'achat"), Format2f(*a.PrixAchat) + QStringLiteral(" €"));
    add(QStringLiteral("Vendeur"), a.Vendeur);
    return fields;
}

QStringList ArmeAdminLines(const TArmeAdmin &a)
{
    QStringList lines;
    for (const auto &[caption, value] : ArmeAdminFields(a))
        lines << caption + QStringLiteral(" : ") + value;
    return lines;
}

std::vector<TDocumentEcheance> DocumentsAEcheance(TDataModule1 &dm, const QDate &today, int jours)
{
    std::vector<TDocumentEcheance> result;
    if (!PapersTablesPresent(dm))
        return result;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // Dates written by another program as ISO text compare by their day too.
    q.SetSQL(QStringLiteral(
        "SELECT D.F_idx, D.F_idarme, D.F_libelle, D.F_dateexpiration, A.F_marque || ' - ' || A.F_modele AS Arme "
        "FROM X_DOCUMENTS D LEFT JOIN T_ARMES A ON A.F_idx = D.F_idarme AND D.F_idarme > 0 WHERE "
        "D.F_dateexpiration IS NOT NULL AND julianday(D.F_dateexpiration) < :limite "
        "ORDER BY julianday(D.F_dateexpiration), D.F_libelle, D.F_idx"));
    // The limit is today plus max(0, jours) plus one day, and the SQL compares strictly below it,
    // so an expiry on today + jours still counts. On 1 March with jours 60 the limit is 1 May, and
    // a document expiring on 30 April is listed. A negative jours counts as 0, and the qint64
    // keeps jours + 1 from overflowing.
    q.BindDate(QStringLiteral(":limite"), today.addDays(qint64(std::max(0, jours)) + 1));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        TDocumentEcheance d;
        d.Idx = q.AsInt(0);
        d.IdArme = q.AsInt(1);
        d.Libelle = q.AsText(2);
        d.Expiration = q.AsDate(3);
        // The join also requires F_idarme > 0, so a shooter's own document (F_idarme 0) finds no
        // weapon and its Arme comes back empty.
        d.Arme = q.AsText(4);
        // A row whose expiry cannot be read as a date is dropped here, although the SQL already
        // selected it.
        if (d.Expiration.isValid())
            result.push_back(d);
    }
    return result;
}

QString EcheanceText(const QDate &expiration, const QDate &today, int jours)
{
    if (!expiration.isValid())
        return QString();
    // Only a day strictly before today counts as expired; an expiry on today itself reads "Expire
    // le".
    if (expiration < today)
        return QStringLiteral("Expiré depuis le ") + DateToStr(expiration);
    // Unlike DocumentsAEcheance, jours is not clamped here. With a negative count only expired
    // dates give a text.
    if (expiration <= today.addDays(jours))
        return QStringLiteral("Expire le ") + DateToStr(expiration);
    return QString();
}
