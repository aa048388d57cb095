/*
 * Gathers the reminders from five sources: documents, cleaning counters, ammunition stock, regular
 * practice and controlled sessions. Each source turns what it finds into TRappel records holding a
 * subject, a text and whether the matter is already overdue. Rappels calls the sources in a fixed
 * order and appends their results, so that order is the order of the printed list. The database
 * sources share the data module's SQLQuery1, which a TCloser closes on every exit.
 * RappelsMunitions works only on the levels handed to it, which NiveauxMunitions reads from the
 * stock module.
 */
#include "data/reminders.h"

#include "core/dates.h"
#include "core/practice.h"
#include "data/controlledsessions.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/stock.h"
#include "data/weaponqueries.h"

#include <QLocale>
#include <QStringList>

namespace {
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

// Moves the elements of from onto the end of to, keeping their order.
void Append(std::vector<TRappel> &to, std::vector<TRappel> &&from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}
} // namespace

// With limit 150 and percent 90, 134 shots give None and 135 give Near, since 13500 >= 13500. A
// count of 150 still gives Near, and 151 gives Passed. The products are computed in 64 bits.
TCleaningAlert CleaningAlert(qint64 count, qint64 limit, int percent)
{
    if (limit <= 0)
        return TCleaningAlert::None;
    if (count > limit)
        return TCleaningAlert::Passed;
    if (percent > 0 && count * 100 >= limit * percent)
        return TCleaningAlert::Near;
    return TCleaningAlert::None;
}

std::vector<TRappel> RappelsDocuments(TDataModule1 &dm, const QDate &today, int jours)
{
    std::vector<TRappel> list;
    // Without X_DOCUMENTS this source adds nothing instead of failing.
    if (!ExtensionTableExists(dm, "X_DOCUMENTS"))
        return list;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // The expiry is compared and sorted through the day expression SessionDay builds. Only an
    // upper limit of today + jours is set, so every expired document stays listed whatever its
    // age.
    const QString expiry = WeaponQueries::SessionDay(QStringLiteral("D.F_dateexpiration"));
    q.SetSQL(
        QStringLiteral("SELECT D.F_libelle, D.F_numero, D.F_dateexpiration, D.F_idarme, A.F_marque || ' - ' || "
                       "A.F_modele AS Arme FROM X_DOCUMENTS D LEFT JOIN T_ARMES A ON A.F_idx = D.F_idarme WHERE ") +
        expiry + QStringLiteral(" <= :limite ORDER BY ") + expiry + QStringLiteral(", D.F_libelle"));
    q.BindDate(QStringLiteral(":limite"), today.addDays(jours));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QDate expires = q.AsDate(2);
        if (!expires.isValid())
            continue;
        TRappel r;
        r.Kind = TRappelKind::Document;
        // The subject is the label with its white space collapsed, or "Document" when that is
        // blank. " n° " and the number follow when a number is given. The weapon's make and model
        // follow in parentheses when the document belongs to a weapon the join found.
        r.Sujet = q.AsText(0).simplified();
        if (r.Sujet.isEmpty())
            r.Sujet = QStringLiteral("Document");
        if (const QString number = q.AsText(1).simplified(); !number.isEmpty())
            r.Sujet += QStringLiteral(" n° ") + number;
        r.IdArme = static_cast<qint32>(q.AsInt(3));
        if (r.IdArme > 0 && !q.IsNull(4))
            r.Sujet += QStringLiteral(" (") + q.AsText(4) + QLatin1Char(')');
        // There are three wordings: before today it has expired, on today it expires today, later
        // it gives its date. Only the first sets Depasse.
        r.Depasse = expires < today;
        if (r.Depasse)
            r.Texte = QStringLiteral("expiré depuis le ") + DateToStr(expires);
        else if (expires == today)
            r.Texte = QStringLiteral("expire aujourd'hui");
        else
            r.Texte = QStringLiteral("expire le ") + DateToStr(expires);
        list.push_back(r);
    }
    return list;
}

std::vector<TRappel> RappelsEntretien(TDataModule1 &dm, int percent)
{
    std::vector<WeaponQueries::TWeaponRow> weapons;
    // The weapons are collected first, and Maintenance is asked for each one only after
    // ForEachWeapon has returned.
    WeaponQueries::ForEachWeapon(dm, [&weapons](const WeaponQueries::TWeaponRow &w) { weapons.push_back(w); });
    std::vector<TRappel> list;
    for (const auto &w : weapons) {
        const auto m = WeaponQueries::Maintenance(dm, w.Idx);
        // Each counter pairs the shots since its last cleaning with the weapon's limit for that
        // cleaning. A limit of 0 never warns.
        const struct {
            const char *Name;
            qint64 Count;
            qint32 Limit;
        } counters[] = {{"décuivrant", m.DepuisDecuivrant, w.MaxDecuivrant},
                        {"décarbonant", m.DepuisDecarbonnant, w.MaxDecarbonant},
                        {"nettoyage MDS", m.DepuisCleanMDS, w.MaxModerateur},
                        {"grand entretien", m.DepuisEntretien, w.MaxEntretien}};
        QStringList due;
        bool passed = false;
        for (const auto &c : counters) {
            const TCleaningAlert alert = CleaningAlert(c.Count, c.Limit, percent);
            if (alert == TCleaningAlert::None)
                continue;
            // One passed counter is enough to mark the weapon's whole reminder overdue; near ones
            // only add their part.
            passed = passed || alert == TCleaningAlert::Passed;
            // Each counter that is due adds a part such as "décuivrant (160 tirs sur 150)". The
            // parts are joined with commas into one reminder per weapon.
            due << QString::fromUtf8(c.Name) + QStringLiteral(" (%1 tirs sur %2)").arg(c.Count).arg(c.Limit);
        }
        if (due.isEmpty())
            continue;
        TRappel r;
        r.Kind = TRappelKind::Entretien;
        r.Sujet = w.Arme;
        r.IdArme = w.Idx;
        r.Depasse = passed;
        r.Texte = QStringLiteral("entretien à faire : ") + due.join(QStringLiteral(", "));
        list.push_back(r);
    }
    return list;
}

QSet<qint32> WeaponsDueForCleaning(TDataModule1 &dm, int percent)
{
    QSet<qint32> due;
    // Every weapon with a reminder, near or passed, lands in the set, since RappelsEntretien skips
    // only weapons whose counters all give None.
    for (const TRappel &r : RappelsEntretien(dm, percent))
        due.insert(r.IdArme);
    return due;
}

QDate LastSessionDay(TDataModule1 &dm, const QDate &today)
{
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // The same day expression serves both MAX and the filter, so sessions dated after today are
    // ignored.
    const QString day = WeaponQueries::SessionDay(QStringLiteral("F_date"));
    q.SetSQL(QStringLiteral("SELECT MAX(") + day + QStringLiteral(") FROM T_SESSIONS WHERE ") + day +
             QStringLiteral(" <= :jour"));
    q.BindDate(QStringLiteral(":jour"), today);
    q.Open();
    return q.Eof() ? QDate() : q.AsDate(0);
}

std::vector<TRappel> RappelsPratique(TDataModule1 &dm, const QDate &today)
{
    // PracticeState decides from the latest session day whether to remind at all; when it does
    // not, this source adds nothing.
    const TPracticeState state = PracticeState(LastSessionDay(dm, today), today);
    if (!state.Remind)
        return {};
    TRappel r;
    r.Kind = TRappelKind::Pratique;
    r.Sujet = QStringLiteral("Pratique régulière");
    r.Texte = PracticeText(state);
    r.Depasse = state.Lapsed;
    return {r};
}

std::vector<TRappel> RappelsSeancesControlees(TDataModule1 &dm, const QDate &today, int jours)
{
    if (!ControlledSessions::Available(dm))
        return {};
    const TControlledState state = ControlledSessionsState(ControlledSessions::Dates(dm), today);
    // A reminder is made when fewer than kControlledSessionsNeeded sessions are counted. It is
    // also made when the count is enough but holds only until a day before today + jours. Only the
    // first case is overdue.
    const bool short3 = state.Count < kControlledSessionsNeeded;
    if (!short3 && state.HoldsUntil >= today.addDays(jours))
        return {};
    TRappel r;
    r.Kind = TRappelKind::SeancesControlees;
    r.Sujet = QStringLiteral("Séances contrôlées");
    r.Texte = ControlledText(state, today);
    r.Depasse = short3;
    return {r};
}

std::vector<TRappel> RappelsMunitions(const std::vector<TNiveauMunition> &niveaux)
{
    std::vector<TRappel> list;
    for (const TNiveauMunition &n : niveaux) {
        // Ammunition without a threshold is skipped, and a stock equal to its threshold is
        // reminded. Stock 250 with threshold 250 gives a reminder that is not overdue; a stock of
        // 0 or less is overdue.
        if (!n.Seuil || n.Stock > *n.Seuil)
            continue;
        TRappel r;
        r.Kind = TRappelKind::Munition;
        r.Sujet = n.Nom;
        r.Depasse = n.Stock <= 0;
        r.Texte = QStringLiteral("stock de %1, seuil d'alerte %2").arg(n.Stock).arg(*n.Seuil);
        list.push_back(r);
    }
    return list;
}

std::vector<TNiveauMunition> NiveauxMunitions(TDataModule1 &dm, const QDate &today)
{
    std::vector<TNiveauMunition> niveaux;
    for (const TStockMunition &m : StockDesMunitions(dm, today))
        niveaux.push_back({m.Nom, m.Stock, m.Seuil});
    return niveaux;
}

std::vector<TRappel> Rappels(TDataModule1 &dm, const QDate &today, const TOptionsRappels &options)
{
    std::vector<TRappel> list;
    Append(list, RappelsDocuments(dm, today, options.Jours));
    Append(list, RappelsEntretien(dm, options.AlerteEntretienPourcent));
    Append(list, RappelsMunitions(NiveauxMunitions(dm, today)));
    Append(list, RappelsPratique(dm, today));
    // Controlled sessions are the only source an option switches off. Documents and controlled
    // sessions share the same Jours window.
    if (options.SeancesControlees)
        Append(list, RappelsSeancesControlees(dm, today, options.Jours));
    return list;
}
