#include "catalogs/catalogrecords.h"

#include "app/formhelpers.h"
#include "app/numformat.h"
#include "app/prompts.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString Dashes(int count)
{
    return QString(count, QLatin1Char('-'));
}

// "0.##" style amounts: empty unless above 0.
QString Amount(const char *pattern, double value)
{
    return value > 0 ? FormatFloat(QString::fromLatin1(pattern), value) : QString();
}

QString ShortDate(const QDate &date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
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
    if (blankFirst)
        lines << QString();
    lines << Dashes(dashes) << heading << QString();
    lines << NoteLines(text);
    return lines;
}

constexpr int kPaneDashes = 52;
constexpr int kFileDashes = 60;
constexpr int kFileWidth = 24;

} // namespace

QStringList NoteLines(const QString &notes)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return notes.split(breaks);
}

// ---- optics

TOptiqueValues TOptiqueValues::FromQuery(const TSqlQuery &q)
{
    TOptiqueValues v;
    v.Marque = q.AsText("F_marque");
    v.Modele = q.AsText("F_modele");
    v.Hauteur = q.AsReal("F_hauteur");
    v.Zoom = q.AsText("F_zoom");
    v.DateAchat = q.AsDate("F_dateachat");
    v.Reticule = q.AsText("F_reticule");
    v.PlanFocal = q.AsText("F_planfocal");
    v.Illumination = static_cast<qint32>(q.AsInt("F_illumination"));
    v.TypeReglage = q.AsText("F_typereglage");
    v.ValeurReglage = q.AsText("F_valeurreglage100");
    v.Notes = q.AsText("F_notes");
    v.Image = q.AsText("F_image");
    return v;
}

QString TOptiqueValues::InsertSQL() const
{
    return QStringLiteral(
        "INSERT INTO T_OPTIQUES (F_marque, F_modele, F_hauteur, F_zoom, F_dateachat, F_reticule, F_planfocal, "
        "F_illumination, F_typereglage, F_valeurreglage100, F_notes, F_image) VALUES (:marque, :modele, :hauteur, "
        ":zoom, :dateachat, :reticule, :planfocal, :illumination, :typereglage, :valeurreglage100, :notes, :image)");
}

QString TOptiqueValues::UpdateSQL() const
{
    return QStringLiteral(
        "UPDATE T_OPTIQUES SET F_marque = :marque, F_modele = :modele, F_hauteur = :hauteur, F_zoom = :zoom, "
        "F_dateachat = :dateachat, F_reticule = :reticule, F_planfocal = :planfocal, F_illumination = :illumination, "
        "F_typereglage = :typereglage, F_valeurreglage100 = :valeurreglage100, F_notes = :notes, F_image = :image "
        "WHERE F_idx = :idx");
}

void TOptiqueValues::Bind(TSqlQuery &q) const
{
    q.BindText(":marque", Marque);
    q.BindText(":modele", Modele);
    q.BindReal(":hauteur", Hauteur);
    q.BindText(":zoom", Zoom);
    q.BindDate(":dateachat", DateAchat);
    q.BindText(":reticule", Reticule);
    q.BindText(":planfocal", PlanFocal);
    q.BindInt(":illumination", Illumination);
    q.BindText(":typereglage", TypeReglage);
    q.BindText(":valeurreglage100", ValeurReglage);
    q.BindText(":notes", Notes);
    q.BindText(":image", Image);
}

QStringList TOptiqueValues::Lines(bool forFile) const
{
    // The pane leaves a height of 0 empty; the file writes it.
    const TPairs fields = {
        {S("Marque"), Marque},
        {S("Modèle"), Modele},
        {S("Hauteur"), Hauteur > 0 || forFile ? FormatGeneral(Hauteur) : QString()},
        {S("Zoom"), Zoom},
        {S("Date d'achat"), ShortDate(DateAchat)},
        {S("Réticule"), Reticule},
        {S("Plan Focal"), PlanFocal},
        {S("Illumination"), Illumination == 1 ? S("OUI") : S("NON")},
        {S("Type de réglage"), TypeReglage},
        {S("Valeur de réglage"), ValeurReglage},
    };
    return Aligned(fields, forFile ? kFileWidth : 22)
           + TextBlock(S("Notes"), Notes, forFile ? kFileDashes : kPaneDashes);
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

TMunitionValues TMunitionValues::FromQuery(const TSqlQuery &q)
{
    TMunitionValues v;
    v.Fabriquant = q.AsText("F_fabriquant");
    v.Reference = q.AsText("F_reference");
    v.Calibre = q.AsText("F_calibre");
    v.PoidsBalle = q.AsReal("F_poidsballe");
    v.Velocite = q.AsReal("F_velocite");
    v.Balistique = q.AsReal("F_balistique");
    v.FctTrainee = q.AsText("F_fcttrainee");
    v.Energie = static_cast<qint32>(q.AsInt("F_energie"));
    v.Balle = q.AsText("F_balle");
    v.TypeBalle = q.AsText("F_typeballe");
    v.DiametreBalle = q.AsReal("F_diametreballe");
    v.LongueurBalle = q.AsReal("F_longueurballe");
    v.Amorce = q.AsText("F_amorce");
    v.Poudre = q.AsText("F_poudre");
    v.PoidsPoudre = q.AsReal("F_poidspoudre");
    v.LongueurTotale = q.AsReal("F_longueurtotale");
    v.LongueurEtui = q.AsReal("F_longueuretui");
    v.DiametreEtui = q.AsReal("F_diametreetui");
    v.DiametreCollet = q.AsReal("F_diametrecollet");
    v.PrixUnitaire = q.AsReal("F_prixunitaire");
    v.Notes = q.AsText("F_notes");
    v.Image = q.AsText("F_image");
    return v;
}

QString TMunitionValues::InsertSQL() const
{
    return QStringLiteral(
        "INSERT INTO T_MUNITIONS (F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, F_balistique, "
        "F_fcttrainee, F_energie, F_balle, F_typeballe, F_diametreballe, F_longueurballe, F_amorce, F_poudre, "
        "F_poidspoudre, F_longueurtotale, F_longueuretui, F_diametreetui, F_diametrecollet, F_prixunitaire, F_notes, "
        "F_image) VALUES (:fabriquant, :reference, :calibre, :poidsballe, :velocite, :balistique, :fcttrainee, "
        ":energie, :balle, :typeballe, :diametreballe,:longueurballe,:amorce, :poudre, :poidspoudre, "
        ":longueurtotale, :longueuretui, :diametreetui, :diametrecollet, :prixunitaire, :notes, :image)");
}

QString TMunitionValues::UpdateSQL() const
{
    return QStringLiteral(
        "UPDATE T_MUNITIONS SET F_fabriquant = :fabriquant, F_reference = :reference, F_calibre = :calibre, "
        "F_poidsballe = :poidsballe, F_velocite = :velocite, F_balistique = :balistique, F_fcttrainee = :fcttrainee, "
        "F_energie = :energie, F_balle = :balle, F_typeballe = :typeballe, F_diametreballe = :diametreballe, "
        "F_longueurballe = :longueurballe, F_amorce = :amorce, F_poudre = :poudre, F_poidspoudre = :poidspoudre, "
        "F_longueurtotale = :longueurtotale, F_longueuretui = :longueuretui, F_diametreetui = :diametreetui, "
        "F_diametrecollet = :diametrecollet, F_prixunitaire = :prixunitaire, F_notes = :notes,  F_image = :image "
        "WHERE F_idx = :idx");
}

void TMunitionValues::Bind(TSqlQuery &q) const
{
    q.BindText(":fabriquant", Fabriquant);
    q.BindText(":reference", Reference);
    q.BindText(":calibre", Calibre);
    q.BindReal(":poidsballe", PoidsBalle);
    q.BindReal(":velocite", Velocite);
    q.BindReal(":balistique", Balistique);
    q.BindText(":fcttrainee", FctTrainee);
    q.BindInt(":energie", Energie);
    q.BindText(":balle", Balle);
    q.BindText(":typeballe", TypeBalle);
    q.BindReal(":diametreballe", DiametreBalle);
    q.BindReal(":longueurballe", LongueurBalle);
    q.BindText(":amorce", Amorce);
    q.BindText(":poudre", Poudre);
    q.BindReal(":poidspoudre", PoidsPoudre);
    q.BindReal(":longueurtotale", LongueurTotale);
    q.BindReal(":longueuretui", LongueurEtui);
    q.BindReal(":diametreetui", DiametreEtui);
    q.BindReal(":diametrecollet", DiametreCollet);
    q.BindReal(":prixunitaire", PrixUnitaire);
    q.BindText(":notes", Notes);
    q.BindText(":image", Image);
}

QStringList TMunitionValues::Lines(bool forFile) const
{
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
    return Aligned(first, 24) + QStringList{Dashes(dashes)} + Aligned(second, 24)
           + TextBlock(S("Notes"), Notes, dashes);
}

QStringList TMunitionValues::DetailLines() const
{
    return Lines(false);
}

QStringList TMunitionValues::TextLines() const
{
    return Lines(true);
}

// ---- events

TEpreuveValues TEpreuveValues::FromQuery(const TSqlQuery &q)
{
    TEpreuveValues v;
    v.Epreuve = q.AsText("F_epreuve");
    v.Categorie = q.AsText("F_categorie");
    v.Distance = static_cast<qint32>(q.AsInt("F_distance"));
    v.Calibre = q.AsText("F_calibre");
    v.PositionTir = q.AsText("F_positiontir");
    v.Url = q.AsText("F_url");
    v.Descriptif = q.AsText("F_descriptif");
    v.Image = q.AsText("F_image");
    return v;
}

QString TEpreuveValues::InsertSQL() const
{
    return QStringLiteral("INSERT INTO T_EPREUVES (F_epreuve, F_categorie, F_distance, F_calibre, F_positiontir, "
                          "F_url, F_descriptif, F_image) VALUES (:epreuve, :categorie, :distance, :calibre, "
                          ":positiontir, :url, :descriptif, :image)");
}

QString TEpreuveValues::UpdateSQL() const
{
    return QStringLiteral("UPDATE T_EPREUVES SET F_epreuve = :epreuve, F_categorie = :categorie, F_distance = "
                          ":distance, F_calibre = :calibre, F_positiontir = :positiontir, F_url = :url, "
                          "F_descriptif = :descriptif, F_image = :image WHERE F_idx = :idx");
}

void TEpreuveValues::Bind(TSqlQuery &q) const
{
    q.BindText(":epreuve", Epreuve);
    q.BindText(":categorie", Categorie);
    q.BindInt(":distance", Distance);
    q.BindText(":calibre", Calibre);
    q.BindText(":positiontir", PositionTir);
    q.BindText(":url", Url);
    q.BindText(":descriptif", Descriptif);
    q.BindText(":image", Image);
}

QStringList TEpreuveValues::DetailLines() const
{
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
        {S("Nom de l'épreuve"), Epreuve},
        {S("Catégorie"), Categorie},
        {S("Distance"), QString::number(Distance)},
        {S("Calibre"), Calibre},
        {S("Position de tir"), PositionTir},
        {S("Règlement officiel"), Url},
    };
    return Aligned(fields, kFileWidth) + TextBlock(S("Descriptif"), Descriptif, kFileDashes);
}

// ---- ranges

TStandValues TStandValues::FromQuery(const TSqlQuery &q)
{
    TStandValues v;
    v.Name = q.AsText("F_name");
    v.Adresse = q.AsText("F_adresse");
    v.Departement = static_cast<qint32>(q.AsInt("F_departement"));
    v.Ville = q.AsText("F_ville");
    v.Pays = q.AsText("F_pays");
    v.Telephone = q.AsText("F_telephone");
    v.Mail = q.AsText("F_mail");
    v.Url = q.AsText("F_url");
    v.Notes = q.AsText("F_notes");
    v.Image = q.AsText("F_image");
    v.Favori = static_cast<qint32>(q.AsInt("F_favori"));
    return v;
}

QString TStandValues::InsertSQL() const
{
    return QStringLiteral("INSERT INTO T_STANDS (F_name, F_adresse, F_departement, F_ville, F_pays, F_telephone, "
                          "F_mail, F_url, F_notes, F_image, F_favori) VALUES (:name, :adresse, :departement, :ville, "
                          ":pays, :telephone, :mail, :url, :notes, :image, :favori)");
}

QString TStandValues::UpdateSQL() const
{
    return QStringLiteral("UPDATE T_STANDS SET F_name = :name, F_adresse = :adresse, F_departement = :departement, "
                          "F_ville = :ville, F_pays = :pays, F_telephone = :telephone, F_mail = :mail, F_url = :url, "
                          "F_notes = :notes, F_image = :image, F_favori = :favori WHERE F_idx = :idx");
}

QStringList TStandValues::PreStatements() const
{
    // At most one favourite: the new one takes the flag from the others.
    if (Favori == 1)
        return {QStringLiteral("UPDATE T_STANDS SET F_favori = 0")};
    return {};
}

void TStandValues::Bind(TSqlQuery &q) const
{
    q.BindText(":name", Name);
    q.BindText(":adresse", Adresse);
    q.BindInt(":departement", Departement);
    q.BindText(":ville", Ville);
    q.BindText(":pays", Pays);
    q.BindText(":telephone", Telephone);
    q.BindText(":mail", Mail);
    q.BindText(":url", Url);
    q.BindText(":notes", Notes);
    q.BindText(":image", Image);
    q.BindInt(":favori", Favori);
}

QStringList TStandValues::DetailLines() const
{
    const TPairs fields = {
        {S("Nom du stand"), Name},
        {S("Adresse"), Adresse},
        {S("Département"), QString::number(Departement)},
        {S("Ville"), Ville},
        {S("Pays"), Pays},
        {S("Téléphone"), Telephone},
        {S("Email"), Mail},
        {S("Site web"), Url},
    };
    QStringList lines = Aligned(fields, 20) + TextBlock(S("Notes"), Notes, kPaneDashes);
    if (Favori > 0)
        lines << QString() << Dashes(kPaneDashes) << S("Ce stand est classé comme favori");
    return lines;
}

QStringList TStandValues::TextLines() const
{
    const TPairs fields = {
        {S("Nom"), Name},
        {S("Adresse"), Adresse},
        {S("Code postal"), QString::number(Departement)},
        {S("Ville"), Ville},
        {S("pays"), Pays},
        {S("Téléphone"), Telephone},
        {S("Email"), Mail},
        {S("Site web"), Url},
    };
    return Aligned(fields, kFileWidth) + TextBlock(S("Notes"), Notes, kFileDashes, false);
}

// ---- writing

void ExecRecordWrite(TWriteKind kind, const ICatalogueRecord &record, qint32 idx)
{
    TDataModule1 &dm = *DataModule1;
    TSqlQuery &q = dm.SQLQuery1;
    try {
        if (kind == TWriteKind::Insert && dm.TransactionActive())
            dm.Rollback();
        dm.StartTransaction();
        for (const QString &sql : record.PreStatements()) {
            q.SetSQL(sql);
            q.ExecSQL();
        }
        q.SetSQL(kind == TWriteKind::Insert ? record.InsertSQL() : record.UpdateSQL());
        record.Bind(q);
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
        throw;
    }
}

bool WriteRecord(TWriteKind kind, const ICatalogueRecord &record, qint32 idx, const QString &errorPrefix)
{
    try {
        ExecRecordWrite(kind, record, idx);
        return true;
    } catch (const TDbError &e) {
        Prompts().Error(errorPrefix + e.Message());
        return false;
    }
}
