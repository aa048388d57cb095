/*
 * Defines the column tables and SQL of the four catalogue records, their required-field checks and
 * the label/value lines of the details pane and the text export. It also defines the transactional
 * write and the filter-list helpers. Each Columns() table drives the generic FromQuery and Bind: a
 * column name must match a field of the SELECT row, and, with its "F_" prefix dropped, a parameter
 * of both statements. WriteRecord wraps ExecRecordWrite, turning a TDbError into an error prompt
 * and false. CategoryNames and PutAllEntriesFirst build the names shown in filter lists.
 */
#include "catalogs/catalogrecords.h"

#include "core/dates.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString S(const char *utf8)
{
    // The labels hold accented letters written as UTF-8 literals; decoding them as UTF-8 keeps
    // "Modèle" intact.
    return QString::fromUtf8(utf8);
}

QString Dashes(int count)
{
    return QString(count, QLatin1Char('-'));
}

// "0.##" style amounts: empty unless above 0.
QString Amount(const char *pattern, double value)
{
    // Zero or a negative value shows a blank, so an amount never entered reads as empty rather
    // than "0".
    return value > 0 ? FormatFloat(QString::fromLatin1(pattern), value) : QString();
}

// Label and value pairs become aligned lines.
using TPairs = std::vector<std::pair<QString, QString>>;

QStringList Aligned(const TPairs &pairs, int width)
{
    QStringList lines;
    for (const auto &[label, value] : pairs)
        AddTextLine(lines, label, value, width);
    return lines;
}

// The block that ends the pane and the file: a blank line (unless told otherwise), the rule,
// the heading, a blank line and the text.
QStringList TextBlock(const QString &heading, const QString &text, int dashes, bool blankFirst = true)
{
    QStringList lines;
    // Only the stand's text export passes false; every other caller gets the blank line before the
    // rule.
    if (blankFirst)
        lines << QString();
    lines << Dashes(dashes) << heading << QString();
    // Empty notes still add one empty line, since splitting an empty string yields one empty part.
    lines << NoteLines(text);
    return lines;
}

constexpr int kPaneDashes = 52;
constexpr int kFileDashes = 60;
constexpr int kFileWidth = 24;

} // namespace

QStringList NoteLines(const QString &notes)
{
    // "\r\n" is tried before the single characters, so "a\r\nb" gives ["a", "b"] and not ["a", "",
    // "b"].
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return notes.split(breaks);
}

// ---- columns and statements

const char *const TOptiqueValues::kInsertSQL =
    "INSERT INTO T_OPTIQUES (F_marque, F_modele, F_hauteur, F_zoom, F_dateachat, F_reticule, F_planfocal, "
    "F_illumination, F_typereglage, F_valeurreglage100, F_notes, F_image) VALUES (:marque, :modele, :hauteur, :zoom, "
    ":dateachat, :reticule, :planfocal, :illumination, :typereglage, :valeurreglage100, :notes, :image)";
// Same parameters as the insert plus ":idx", which ExecRecordWrite binds after Bind for updates
// only.
const char *const TOptiqueValues::kUpdateSQL =
    "UPDATE T_OPTIQUES SET F_marque = :marque, F_modele = :modele, F_hauteur = :hauteur, F_zoom = :zoom, "
    "F_dateachat = :dateachat, F_reticule = :reticule, F_planfocal = :planfocal, F_illumination = :illumination, "
    "F_typereglage = :typereglage, F_valeurreglage100 = :valeurreglage100, F_notes = :notes, F_image = :image "
    "WHERE F_idx = :idx";

const std::vector<TRecordColumn<TOptiqueValues>> &TOptiqueValues::Columns()
{
    using V = TOptiqueValues;
    // Built once on first call and shared. Bind derives each parameter by dropping the first two
    // characters, so "F_valeurreglage100" binds ":valeurreglage100", and that name must appear in
    // both statements.
    static const std::vector<TRecordColumn<V>> columns = {
        {"F_marque", &V::Marque},
        {"F_modele", &V::Modele},
        {"F_hauteur", &V::Hauteur},
        {"F_zoom", &V::Zoom},
        {"F_dateachat", &V::DateAchat},
        {"F_reticule", &V::Reticule},
        {"F_planfocal", &V::PlanFocal},
        {"F_illumination", &V::Illumination},
        {"F_typereglage", &V::TypeReglage},
        {"F_valeurreglage100", &V::ValeurReglage},
        {"F_notes", &V::Notes},
        {"F_image", &V::Image},
    };
    return columns;
}

const char *const TMunitionValues::kInsertSQL =
    "INSERT INTO T_MUNITIONS (F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, F_balistique, "
    "F_fcttrainee, F_energie, F_balle, F_typeballe, F_diametreballe, F_longueurballe, F_amorce, F_poudre, "
    "F_poidspoudre, F_longueurtotale, F_longueuretui, F_diametreetui, F_diametrecollet, F_prixunitaire, F_notes, "
    "F_image) VALUES (:fabriquant, :reference, :calibre, :poidsballe, :velocite, :balistique, :fcttrainee, :energie, "
    ":balle, :typeballe, :diametreballe,:longueurballe,:amorce, :poudre, :poidspoudre, :longueurtotale, "
    ":longueuretui, :diametreetui, :diametrecollet, :prixunitaire, :notes, :image)";
const char *const TMunitionValues::kUpdateSQL =
    "UPDATE T_MUNITIONS SET F_fabriquant = :fabriquant, F_reference = :reference, F_calibre = :calibre, "
    "F_poidsballe = :poidsballe, F_velocite = :velocite, F_balistique = :balistique, F_fcttrainee = :fcttrainee, "
    "F_energie = :energie, F_balle = :balle, F_typeballe = :typeballe, F_diametreballe = :diametreballe, "
    "F_longueurballe = :longueurballe, F_amorce = :amorce, F_poudre = :poudre, F_poidspoudre = :poidspoudre, "
    "F_longueurtotale = :longueurtotale, F_longueuretui = :longueuretui, F_diametreetui = :diametreetui, "
    "F_diametrecollet = :diametrecollet, F_prixunitaire = :prixunitaire, F_notes = :notes,  F_image = :image "
    "WHERE F_idx = :idx";

const std::vector<TRecordColumn<TMunitionValues>> &TMunitionValues::Columns()
{
    using V = TMunitionValues;
    // Same rule as for optics: "F_fabriquant" binds ":fabriquant", and the type of the member
    // chosen here decides whether the column is read and bound as text, real, integer or date.
    static const std::vector<TRecordColumn<V>> columns = {
        {"F_fabriquant", &V::Fabriquant},
        {"F_reference", &V::Reference},
        {"F_calibre", &V::Calibre},
        {"F_poidsballe", &V::PoidsBalle},
        {"F_velocite", &V::Velocite},
        {"F_balistique", &V::Balistique},
        {"F_fcttrainee", &V::FctTrainee},
        {"F_energie", &V::Energie},
        {"F_balle", &V::Balle},
        {"F_typeballe", &V::TypeBalle},
        {"F_diametreballe", &V::DiametreBalle},
        {"F_longueurballe", &V::LongueurBalle},
        {"F_amorce", &V::Amorce},
        {"F_poudre", &V::Poudre},
        {"F_poidspoudre", &V::PoidsPoudre},
        {"F_longueurtotale", &V::LongueurTotale},
        {"F_longueuretui", &V::LongueurEtui},
        {"F_diametreetui", &V::DiametreEtui},
        {"F_diametrecollet", &V::DiametreCollet},
        {"F_prixunitaire", &V::PrixUnitaire},
        {"F_notes", &V::Notes},
        {"F_image", &V::Image},
    };
    return columns;
}

const char *const TEpreuveValues::kInsertSQL =
    "INSERT INTO T_EPREUVES (F_epreuve, F_categorie, F_distance, F_calibre, F_positiontir, F_url, F_descriptif, "
    "F_image) VALUES (:epreuve, :categorie, :distance, :calibre, :positiontir, :url, :descriptif, :image)";
const char *const TEpreuveValues::kUpdateSQL =
    "UPDATE T_EPREUVES SET F_epreuve = :epreuve, F_categorie = :categorie, F_distance = :distance, F_calibre = "
    ":calibre, F_positiontir = :positiontir, F_url = :url, F_descriptif = :descriptif, F_image = :image WHERE F_idx "
    "= :idx";

const std::vector<TRecordColumn<TEpreuveValues>> &TEpreuveValues::Columns()
{
    using V = TEpreuveValues;
    static const std::vector<TRecordColumn<V>> columns = {
        {"F_epreuve", &V::Epreuve},         {"F_categorie", &V::Categorie},
        {"F_distance", &V::Distance},       {"F_calibre", &V::Calibre},
        {"F_positiontir", &V::PositionTir}, {"F_url", &V::Url},
        {"F_descriptif", &V::Descriptif},   {"F_image", &V::Image},
    };
    return columns;
}

const char *const TStandValues::kInsertSQL =
    "INSERT INTO T_STANDS (F_name, F_adresse, F_departement, F_ville, F_pays, F_telephone, F_mail, F_url, F_notes, "
    "F_image, F_favori) VALUES (:name, :adresse, :departement, :ville, :pays, :telephone, :mail, :url, :notes, "
    ":image, :favori)";
const char *const TStandValues::kUpdateSQL =
    "UPDATE T_STANDS SET F_name = :name, F_adresse = :adresse, F_departement = :departement, F_ville = :ville, "
    "F_pays = :pays, F_telephone = :telephone, F_mail = :mail, F_url = :url, F_notes = :notes, F_image = :image, "
    "F_favori = :favori WHERE F_idx = :idx";

const std::vector<TRecordColumn<TStandValues>> &TStandValues::Columns()
{
    using V = TStandValues;
    static const std::vector<TRecordColumn<V>> columns = {
        {"F_name", &V::Name},   {"F_adresse", &V::Adresse}, {"F_departement", &V::Departement},
        {"F_ville", &V::Ville}, {"F_pays", &V::Pays},       {"F_telephone", &V::Telephone},
        {"F_mail", &V::Mail},   {"F_url", &V::Url},         {"F_notes", &V::Notes},
        {"F_image", &V::Image}, {"F_favori", &V::Favori},
    };
    return columns;
}

// ---- required fields

bool TOptiqueValues::HasRequiredFields() const
{
    // The test is on the text after TrimText, not the raw field.
    return !TrimText(Marque).isEmpty() && !TrimText(Modele).isEmpty();
}

bool TMunitionValues::HasRequiredFields(bool calibreRequired) const
{
    // With calibreRequired false the calibre is not looked at; maker and reference are checked
    // either way.
    return !TrimText(Fabriquant).isEmpty() && !TrimText(Reference).isEmpty() &&
           (!calibreRequired || !TrimText(Calibre).isEmpty());
}

bool TEpreuveValues::HasRequiredFields() const
{
    return !TrimText(Epreuve).isEmpty();
}

bool TStandValues::HasRequiredFields() const
{
    return !TrimText(Name).isEmpty();
}

// ---- optics

QStringList TOptiqueValues::Lines(bool forFile) const
{
    // The pane leaves a height of 0 empty; the file writes it.
    const TPairs fields = {
        {S("Marque"), Marque},
        {S("Modèle"), Modele},
        {S("Hauteur"), Hauteur > 0 || forFile ? FormatGeneral(Hauteur) : QString()},
        {S("Zoom"), Zoom},
        {S("Date d'achat"), DateToStr(DateAchat)},
        {S("Réticule"), Reticule},
        {S("Plan Focal"), PlanFocal},
        {S("Illumination"), Illumination == 1 ? S("OUI") : S("NON")},
        {S("Type de réglage"), TypeReglage},
        {S("Valeur de réglage"), ValeurReglage},
    };
    // The pane aligns labels at width 22 and rules at 52 dashes; the file uses 24 and 60. Only
    // Illumination equal to 1 prints "OUI", and any other stored value prints "NON".
    return Aligned(fields, forFile ? kFileWidth : 22) +
           TextBlock(S("Notes"), Notes, forFile ? kFileDashes : kPaneDashes);
}

QStringList TOptiqueValues::DetailLines() const
{
    return Lines(false);
}

QStringList TOptiqueValues::TextLines() const
{
    return Lines(true);
}

// ---- ammunition

QStringList TMunitionValues::Lines(bool forFile) const
{
    // One width serves both the rule between the two groups and the rule of the notes block, so
    // pane and file each stay consistent.
    const int dashes = forFile ? kFileDashes : kPaneDashes;
    const TPairs first = {
        {S("Fabriquant"), Fabriquant},
        {S("Référence"), Reference},
        {S("Calibre"), Calibre},
        {S("Poids de la balle"), Amount("0.##", PoidsBalle)},
        {S("Vélocité"), Amount("0.##", Velocite)},
        {S("Balistique"), Amount("0.000", Balistique)},
        {S("Fonction trainée"), FctTrainee},
        {S("Energie"), QString::number(Energie)},
    };
    const TPairs second = {
        {S("Nom de la balle"), Balle},
        {S("Type de balle"), TypeBalle},
        {S("Diamètre de balle"), Amount("0.##", DiametreBalle)},
        {S("Longueur de balle"), Amount("0.##", LongueurBalle)},
        {S("Nom de l'amorce"), Amorce},
        {S("Nom de la poudre"), Poudre},
        {S("Poids de la poudre"), Amount("0.##", PoidsPoudre)},
        {S("Longueur totale"), Amount("0.##", LongueurTotale)},
        {S("Longueur de l'étui"), Amount("0.##", LongueurEtui)},
        {S("Diamètre de l'étui"), Amount("0.##", DiametreEtui)},
        {S("Diamètre du collet"), Amount("0.##", DiametreCollet)},
        {S("Prix unitaire"), Amount("0.00", PrixUnitaire)},
    };
    // Both groups are aligned at 24 in the pane and in the file. Energie is printed even when 0,
    // unlike the amounts, which go through Amount.
    return Aligned(first, 24) + QStringList{Dashes(dashes)} + Aligned(second, 24) +
           TextBlock(S("Notes"), Notes, dashes);
}

// ---- events

QStringList TEpreuveValues::DetailLines() const
{
    // The pane leaves a distance below 1 blank, while TextLines prints it as is, so an unset
    // distance exports as "0".
    const TPairs fields = {
        {S("Nom de l'épreuve"), Epreuve},
        {S("Catégorie"), Categorie},
        {S("Distance de tir"), Distance >= 1 ? QString::number(Distance) : QString()},
        {S("Calibre"), Calibre},
        {S("Position de tir"), PositionTir},
        {S("Règlement officiel"), Url},
    };
    return Aligned(fields, 24) + TextBlock(S("Descriptif"), Descriptif, kPaneDashes);
}

QStringList TEpreuveValues::TextLines() const
{
    const TPairs fields = {
        {S("Nom de l'épreuve"), Epreuve},           {S("Catégorie"), Categorie},
        {S("Distance"), QString::number(Distance)}, {S("Calibre"), Calibre},
        {S("Position de tir"), PositionTir},        {S("Règlement officiel"), Url},
    };
    return Aligned(fields, kFileWidth) + TextBlock(S("Descriptif"), Descriptif, kFileDashes);
}

// ---- ranges

QStringList TStandValues::PreStatements() const
{
    // At most one favourite: the new one takes the flag from the others.
    if (Favori == 1)
        return {QStringLiteral("UPDATE T_STANDS SET F_favori = 0")};
    // Only Favori equal to 1 clears the others; any other value runs nothing first.
    return {};
}

QStringList TStandValues::DetailLines() const
{
    const TPairs fields = {
        {S("Nom du stand"), Name}, {S("Adresse"), Adresse}, {S("Département"), QString::number(Departement)},
        {S("Ville"), Ville},       {S("Pays"), Pays},       {S("Téléphone"), Telephone},
        {S("Email"), Mail},        {S("Site web"), Url},
    };
    QStringList lines = Aligned(fields, 20) + TextBlock(S("Notes"), Notes, kPaneDashes);
    // The favourite notice comes after the notes block and appears in the pane only; TextLines
    // writes no such line.
    if (Favori > 0)
        lines << QString() << Dashes(kPaneDashes) << S("Ce stand est classé comme favori");
    return lines;
}

QStringList TStandValues::TextLines() const
{
    const TPairs fields = {
        {S("Nom"), Name},    {S("Adresse"), Adresse}, {S("Code postal"), QString::number(Departement)},
        {S("Ville"), Ville}, {S("pays"), Pays},       {S("Téléphone"), Telephone},
        {S("Email"), Mail},  {S("Site web"), Url},
    };
    // Passing false drops the blank line before the rule, so the notes rule follows the "Site web"
    // line directly.
    return Aligned(fields, kFileWidth) + TextBlock(S("Notes"), Notes, kFileDashes, false);
}

// ---- writing

void ExecRecordWrite(TWriteKind kind, const ICatalogueRecord &record, qint32 idx)
{
    // DataModule1 must exist here; unlike CategoryNames, this function does not check it or its
    // connection.
    TDataModule1 &dm = *DataModule1;
    TSqlQuery &q = dm.SQLQuery1;
    try {
        if (kind == TWriteKind::Insert && dm.TransactionActive())
            dm.Rollback();
        dm.StartTransaction();
        // The one shared query is reused: each SetSQL replaces the previous text, so the
        // statements run in list order, before the record's own.
        for (const QString &sql : record.PreStatements()) {
            q.SetSQL(sql);
            q.ExecSQL();
        }
        q.SetSQL(kind == TWriteKind::Insert ? record.InsertSQL() : record.UpdateSQL());
        record.Bind(q);
        // Bind covers only the record's columns; ":idx" exists only in the update statement, so it
        // is bound here and only for updates.
        if (kind != TWriteKind::Insert)
            q.BindInt(":idx", idx);
        q.ExecSQL();
        dm.Commit();
    } catch (const TDbError &) {
        try {
            dm.Rollback();
        } catch (const TDbError &) {
            // The first error is the one worth reporting.
        }
        // A bare throw rethrows the original TDbError, so the caller reports the failing
        // statement's message even when the rollback also failed.
        throw;
    }
}

bool WriteRecord(TWriteKind kind, const ICatalogueRecord &record, qint32 idx, const QString &errorPrefix)
{
    try {
        ExecRecordWrite(kind, record, idx);
        return true;
    } catch (const TDbError &e) {
        // The prompt shows the caller's prefix followed by the database error text; the record is
        // not kept.
        Prompts().Error(errorPrefix + e.Message());
        return false;
    }
}

const QString kAllEntries = QStringLiteral("TOUTES");

bool PutAllEntriesFirst(QStringList &names)
{
    // removeOne takes out only the first "TOUTES". When there is none the list is left unchanged;
    // for example, ["A", "TOUTES", "B"] becomes ["TOUTES", "A", "B"].
    if (!names.removeOne(kAllEntries))
        return false;
    names.prepend(kAllEntries);
    return true;
}

QStringList CategoryNames(const QString &table)
{
    QStringList names;
    // Without a module or a connection this returns an empty list and runs no query.
    if (!DataModule1 || !DataModule1->Connected())
        return names;
    TSqlQuery &q = DataModule1->SQLQuery1;
    try {
        // A table name cannot be a bound parameter, so it goes into the statement text; the table
        // must have an F_name column.
        q.SetSQL(QStringLiteral("SELECT * FROM %1 ORDER BY F_name").arg(table));
        q.Open();
        while (!q.Eof()) {
            names << q.AsText("F_name");
            q.Next();
        }
        q.Close();
    } catch (...) {
        // Closing before rethrowing keeps the shared SQLQuery1 from staying open for the next
        // caller.
        q.Close();
        throw;
    }
    return names;
}
