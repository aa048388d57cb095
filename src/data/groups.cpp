/*
 * Turns a group's size and distance into an angle, turns the texts typed in the session editor
 * into a checked TGroupe, and reads and writes groups in the X_GROUPES extension table.
 * ReadGroupeSaisie produces the groups that ReplaceOfSession stores; OfSession, BestMoa and
 * BestMoaBySession read them back and rank them by angle. The reading functions check Available
 * first, so a logbook without the table gives empty results. All database work goes through the
 * data module's shared queries, SQLQuery1 for reading and SQLQueryUpdater for writing, closed on
 * every exit by TCloser.
 */
#include "data/groups.h"

#include "core/numformat.h"
#include "data/datamodule.h"
#include "data/extensions.h"

#include <cmath>
#include <numbers>

namespace {
const char *const kTable = "X_GROUPES";

// Closes the shared query when the scope ends, including when a statement throws TDbError, so the
// next user of the data module's query finds it closed.
struct TCloser {
    TSqlQuery &q;
    ~TCloser() { q.Close(); }
};

// Full angle as 2·atan(half the size / distance), with mm turned into m and halved by dividing by
// 2000. The negated comparisons also reject NaN, because any comparison with NaN is false.
std::optional<double> AngleRad(double tailleMm, double distanceM)
{
    if (!(distanceM > 0) || !(tailleMm >= 0) || !std::isfinite(tailleMm) || !std::isfinite(distanceM))
        return std::nullopt;
    return 2.0 * std::atan(tailleMm / 2000.0 / distanceM);
}

} // namespace

std::optional<double> GroupeMoa(double tailleMm, double distanceM)
{
    const std::optional<double> a = AngleRad(tailleMm, distanceM);
    if (!a)
        return std::nullopt;
    // Radians to degrees, then to minutes. Example: 29.09 mm at 100 m gives 2·atan(29.09/2000/100)
    // ≈ 0.0002909 rad, which is ×180/π ≈ 0.016667° and ×60 ≈ 1.00 MOA.
    return *a * 180.0 / std::numbers::pi * 60.0;
}

std::optional<double> GroupeMrad(double tailleMm, double distanceM)
{
    const std::optional<double> a = AngleRad(tailleMm, distanceM);
    if (!a)
        return std::nullopt;
    // Example: 100 mm at 100 m gives 2·atan(0.0005) ≈ 0.001 rad, which is 1.0 MRAD.
    return *a * 1000.0;
}

bool TGroupeSaisie::IsEmpty() const
{
    // Text made only of blanks counts as empty, so a row left blank in the editor is not a group.
    for (const QString *t : {&Distance, &Tirs, &Taille, &DecalageHaut, &DecalageDroite, &Notes})
        if (!t->trimmed().isEmpty())
            return false;
    return true;
}

namespace {
// A decimal typed with either separator; nothing when it does not read as a finite number.
std::optional<double> ReadNumber(const QString &text)
{
    QString t = text.trimmed();
    // Both separators become the user's own, so "18.5" and "18,5" read the same in any locale.
    t.replace(QLatin1Char('.'), DecimalSeparator());
    t.replace(QLatin1Char(','), DecimalSeparator());
    double v = 0;
    // The finiteness test rejects infinities or NaN in case TryStrToFloat accepts them.
    if (t.isEmpty() || !TryStrToFloat(t, v) || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

std::optional<TGroupe> ReadGroupeSaisie(const TGroupeSaisie &s, QString &error)
{
    error.clear();
    TGroupe g;
    // Tested before parsing, so a missing value gets a different message from a malformed one.
    if (s.Distance.trimmed().isEmpty()) {
        error = QStringLiteral("la distance (m) est obligatoire.");
        return std::nullopt;
    }
    const std::optional<double> distance = ReadNumber(s.Distance);
    if (!distance || *distance <= 0 || *distance > 3000) {
        error = QStringLiteral("la distance doit être un nombre de mètres supérieur à 0 et d'au plus 3000 "
                               "(ex. : 100).");
        return std::nullopt;
    }
    g.Distance = *distance;
    if (s.Tirs.trimmed().isEmpty()) {
        error = QStringLiteral("le nombre de tirs est obligatoire.");
        return std::nullopt;
    }
    qint32 tirs = 0;
    if (!TryStrToInt(s.Tirs.trimmed(), tirs) || tirs < 1 || tirs > 1000) {
        error = QStringLiteral("le nombre de tirs doit être un nombre entier de 1 à 1000 (ex. : 5).");
        return std::nullopt;
    }
    g.Tirs = tirs;
    if (s.Taille.trimmed().isEmpty()) {
        error = QStringLiteral("la taille du groupe (mm) est obligatoire.");
        return std::nullopt;
    }
    const std::optional<double> taille = ReadNumber(s.Taille);
    if (!taille || *taille < 0 || *taille > 10000) {
        error = QStringLiteral("la taille du groupe doit être un nombre de millimètres de 0 à 10000 (ex. : 18,5).");
        return std::nullopt;
    }
    g.Taille = *taille;
    // Ties each offset's text to its field in `g` by reference, so the loop writes straight into
    // the result; an empty text leaves that offset without a value.
    const struct {
        const QString &Text;
        std::optional<double> &Value;
        const char *Message;
    } offsets[] = {
        {s.DecalageHaut, g.DecalageHaut,
         "le décalage vers le haut doit être un nombre de millimètres de -10000 à 10000, négatif vers le bas "
         "(ex. : -12,5), ou rester vide."},
        {s.DecalageDroite, g.DecalageDroite,
         "le décalage vers la droite doit être un nombre de millimètres de -10000 à 10000, négatif vers la gauche "
         "(ex. : 7), ou rester vide."},
    };
    for (const auto &o : offsets) {
        if (o.Text.trimmed().isEmpty())
            continue;
        const std::optional<double> v = ReadNumber(o.Text);
        if (!v || std::abs(*v) > 10000) {
            error = QString::fromUtf8(o.Message);
            return std::nullopt;
        }
        // -0.0 compares equal to 0, so "-0" is stored as 0.0.
        o.Value = *v == 0 ? 0.0 : *v; // no "-0" stored
    }
    g.Notes = s.Notes.trimmed();
    return g;
}

namespace Groups {

bool Available(TDataModule1 &dm)
{
    return ExtensionTableExists(dm, kTable);
}

std::vector<TGroupe> OfSession(TDataModule1 &dm, qint32 idSession)
{
    std::vector<TGroupe> groupes;
    if (!Available(dm))
        return groupes;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    q.SetSQL(QStringLiteral("SELECT F_idx, F_idsession, F_distance, F_tirs, F_taille, F_decalagehaut, "
                            "F_decalagedroite, F_notes FROM X_GROUPES WHERE F_idsession = :idsession ORDER BY F_idx"));
    q.BindInt(QStringLiteral(":idsession"), idSession);
    q.Open();
    // F_decalagehaut and F_decalagedroite may be NULL; a NULL leaves the optional empty instead of
    // reading 0.
    for (; !q.Eof(); q.Next()) {
        TGroupe g;
        g.Idx = q.AsInt(0);
        g.IdSession = static_cast<qint32>(q.AsInt(1));
        g.Distance = q.AsReal(2);
        g.Tirs = static_cast<qint32>(q.AsInt(3));
        g.Taille = q.AsReal(4);
        if (!q.IsNull(5))
            g.DecalageHaut = q.AsReal(5);
        if (!q.IsNull(6))
            g.DecalageDroite = q.AsReal(6);
        g.Notes = q.AsText(7);
        groupes.push_back(g);
    }
    return groupes;
}

// Groups whose angle cannot be computed are skipped; an empty list gives nothing, and of two equal
// angles the first is kept.
std::optional<double> BestMoa(const std::vector<TGroupe> &groupes)
{
    std::optional<double> best;
    for (const TGroupe &g : groupes)
        if (const std::optional<double> moa = GroupeMoa(g.Taille, g.Distance); moa && (!best || *moa < *best))
            best = moa;
    return best;
}

QHash<qint32, double> BestMoaBySession(TDataModule1 &dm, qint32 idArme)
{
    QHash<qint32, double> best;
    if (!Available(dm))
        return best;
    TSqlQuery &q = dm.SQLQuery1;
    TCloser closer{q};
    // Only a positive idArme filters by weapon, through a join with T_SESSIONS; 0 or a negative
    // value reads the groups of every session.
    if (idArme > 0) {
        q.SetSQL(QStringLiteral("SELECT G.F_idsession, G.F_taille, G.F_distance FROM X_GROUPES G JOIN T_SESSIONS S "
                                "ON S.F_idx = G.F_idsession WHERE S.F_idarme = :idarme"));
        q.BindInt(QStringLiteral(":idarme"), idArme);
    } else {
        q.SetSQL(QStringLiteral("SELECT F_idsession, F_taille, F_distance FROM X_GROUPES"));
    }
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const std::optional<double> moa = GroupeMoa(q.AsReal(1), q.AsReal(2));
        if (!moa)
            continue;
        const qint32 session = static_cast<qint32>(q.AsInt(0));
        const auto it = best.constFind(session);
        // Keeps the smallest angle per session; insert overwrites the previous value for that key.
        if (it == best.constEnd() || *moa < *it)
            best.insert(session, *moa);
    }
    return best;
}

// Unlike the reading functions, does not test Available: with no X_GROUPES table the DELETE fails
// and throws TDbError.
void ReplaceOfSession(TDataModule1 &dm, qint32 idSession, const std::vector<TGroupe> &groupes)
{
    TSqlQuery &q = dm.SQLQueryUpdater;
    TCloser closer{q};
    // Deletes every group of the session, then inserts the new list. F_idx is not bound, so SQLite
    // gives each row a new key and stored Idx values change on every save.
    q.SetSQL(QStringLiteral("DELETE FROM X_GROUPES WHERE F_idsession = :idsession"));
    q.BindInt(QStringLiteral(":idsession"), idSession);
    q.ExecSQL();
    for (const TGroupe &g : groupes) {
        q.SetSQL(QStringLiteral("INSERT INTO X_GROUPES (F_idsession, F_distance, F_tirs, F_taille, F_decalagehaut, "
                                "F_decalagedroite, F_notes) VALUES (:idsession, :distance, :tirs, :taille, :haut, "
                                ":droite, :notes)"));
        q.BindInt(QStringLiteral(":idsession"), idSession);
        q.BindReal(QStringLiteral(":distance"), g.Distance);
        q.BindInt(QStringLiteral(":tirs"), g.Tirs);
        q.BindReal(QStringLiteral(":taille"), g.Taille);
        q.BindReal(QStringLiteral(":haut"), g.DecalageHaut);
        q.BindReal(QStringLiteral(":droite"), g.DecalageDroite);
        q.BindText(QStringLiteral(":notes"), g.Notes);
        q.ExecSQL();
    }
}

} // namespace Groups
