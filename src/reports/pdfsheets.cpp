/*
 * Builds the one-page PDF record sheets, plus the text sheet and the statistics sheet. A
 * TSheetLayout names the query, the title columns, the groups of labelled fields and the notes
 * column. ReadSheet runs that query through ReadRecord on the shared DataModule1->SQLQuery1 and
 * turns each field into text with Value. The result is a TSheetData whose Values match the layout
 * group by group and field by field, and BuildSheet prints the labels beside those values. The
 * weapon sheet adds the total shots, the default optic's name, the weapon's papers and its photo,
 * each read after the previous read has closed the shared query. PdfTexte and PdfStatistiques draw
 * straight onto a TRecordSheet.
 */
#include "reports/pdfsheets.h"

#include "core/dates.h"
#include "core/numformat.h"
#include "core/photopath.h"
#include "data/datamodule.h"
#include "data/papers.h"
#include "data/weaponqueries.h"
#include "reports/pdfengine.h"
#include "widgets/stringgrid.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>

#include <vector>

namespace {

// Chooses, for each field, which accessor of the query Value uses and what an empty or
// non-positive value prints as.
enum class TForm {
    Text,      // as stored, null -> ""
    Integer,   // digits, 0 -> "0"
    Amount,    // pattern, empty when 0 or less
    Plain,     // shortest decimal form, always printed
    Date,      // short date form
    YesNo,     // "OUI" when 1
    Inches,    // "51 pouces (1295 mm)", empty when 0 or less
    Twist,     // "1/11 (1 tour en 11 pouces)", empty when 0 or less
    Direction, // "Droite" unless 0
    Optic      // weapon's sight, completed after the weapon's query
};

// One printed row: Label is shown at the left, Column is the record field read for it, and Pattern
// is used only by the Amount form.
struct TField {
    const char *Label;
    const char *Column;
    TForm Form = TForm::Text;
    const char *Pattern = nullptr;
};

// Width goes to TRecordSheet::Row with every label of the group; the weapon's counters group sets
// 28 instead of 23.
struct TGroup {
    std::vector<TField> Fields;
    int Width = 23;
};

// Sql must bind :idx, because ReadRecord binds the key under that name. A null NotesColumn means
// no notes are read, and a null NotesHeading means BuildSheet prints no notes block.
struct TSheetLayout {
    const char *Sql;
    std::vector<const char *> TitleColumns; // joined by " - "
    std::vector<TGroup> Groups;
    const char *NotesHeading = nullptr;
    const char *NotesColumn = nullptr;
};

// Values is sized from the layout before the record is read, so it holds one string per field even
// when no row is found.
struct TSheetData {
    QString Title;
    std::vector<std::vector<QString>> Values; // per group, per field
    QString Notes;
    qint32 DefaultOptic = -1; // weapon sheet: the optic to look up
    // Set only when the weapon's optic field equals 1; PdfArme looks the optic up only when this
    // holds and DefaultOptic is not negative.
    bool HasOptic = false;
};

// Labels, columns and patterns are UTF-8 literals such as "Modèle", so they go through fromUtf8.
QString U(const char *text)
{
    return QString::fromUtf8(text);
}

QString Value(const TSqlQuery &q, const TField &f)
{
    const QString column = U(f.Column);
    switch (f.Form) {
    case TForm::Text:
        return q.AsText(column);
    case TForm::Integer:
        return QString::number(q.AsInt(column));
    case TForm::Amount: {
        const double v = q.AsReal(column);
        // A value of 0 or less prints nothing, so an unset measure leaves a blank cell instead of
        // a zero.
        return v <= 0 ? QString() : FormatFloat(U(f.Pattern), v);
    }
    case TForm::Plain:
        return FormatGeneral(q.AsReal(column));
    case TForm::Date:
        return DateToStr(q.AsDate(column));
    case TForm::YesNo:
        return q.AsInt(column) == 1 ? QStringLiteral("OUI") : QStringLiteral("NON");
    case TForm::Inches: {
        // T_ARMES stores whole inches, as the weapon window asks for them.
        const qint64 v = q.AsInt(column);
        if (v <= 0)
            return QString();
        // Example: 26 gives 26 × 25.4 = 660.4, rounded to 660, so "26 pouces (660 mm)"; 1 gives "1
        // pouce (25 mm)".
        return QStringLiteral("%1 %2 (%3 mm)")
            .arg(v)
            .arg(v > 1 ? QStringLiteral("pouces") : QStringLiteral("pouce"))
            .arg(std::llround(v * 25.4));
    }
    case TForm::Twist: {
        const qint64 v = q.AsInt(column);
        if (v <= 0)
            return QString();
        // Both %1 markers take the same argument, because arg fills every occurrence of the lowest
        // marker: 8 gives "1/8 (1 tour en 8 pouces)".
        return QStringLiteral("1/%1 (1 tour en %1 %2)")
            .arg(v)
            .arg(v > 1 ? QStringLiteral("pouces") : QStringLiteral("pouce"));
    }
    case TForm::Direction:
        return q.AsInt(column) != 0 ? QStringLiteral("Droite") : QStringLiteral("Gauche");
    // Prints like YesNo; ReadSheet tests the same column again to decide whether the optic's name
    // is added.
    case TForm::Optic:
        return q.AsInt(column) == 1 ? QStringLiteral("OUI") : QStringLiteral("NON");
    }
    // Reached only if Form holds a value outside the enum; it keeps a return on every path.
    return QString();
}

// Closes the shared query whatever happens while a record is read.
struct TQueryCloser {
    // Refers to DataModule1->SQLQuery1, which outlives the closer.
    TSqlQuery &Query;
    ~TQueryCloser() { Query.Close(); }
};

// Runs `sql` with :idx = key on the shared query; `read` sees the row when there is one.
template <class F> bool ReadRecord(const QString &sql, qint32 key, F read)
{
    // Every read in this file uses this one query, so reads must not nest: each one closes the
    // query before the next one opens it.
    TSqlQuery &q = DataModule1->SQLQuery1;
    // Declared before SetSQL so that the query is closed both on the early return at Eof and if
    // `read` throws.
    TQueryCloser closer{q};
    q.SetSQL(sql);
    q.BindInt(QStringLiteral(":idx"), key);
    q.Open();
    // Only the first row is read; a key with no match returns false without calling `read`.
    if (q.Eof())
        return false;
    read(q);
    return true;
}

// A key that matches no record gives the sheet with its labels and empty values.
TSheetData ReadSheet(const TSheetLayout &layout, qint32 key)
{
    TSheetData data;
    // One empty string per field, so BuildSheet can index Values[g][f] for every field of the
    // layout.
    for (const TGroup &g : layout.Groups)
        data.Values.emplace_back(g.Fields.size());
    ReadRecord(U(layout.Sql), key, [&](const TSqlQuery &q) {
        QStringList title;
        for (const char *column : layout.TitleColumns)
            title << q.AsText(U(column));
        // With two title columns the title reads "<first> - <second>"; an empty column still
        // leaves its separator.
        data.Title = title.join(QStringLiteral(" - "));
        for (size_t g = 0; g < layout.Groups.size(); ++g)
            for (size_t f = 0; f < layout.Groups[g].Fields.size(); ++f) {
                const TField &field = layout.Groups[g].Fields[f];
                data.Values[g][f] = Value(q, field);
                // The row of a weapon with a sight holds only the default optic's key; PdfArme
                // fetches the optic's name afterwards.
                if (field.Form == TForm::Optic && q.AsInt(U(field.Column)) == 1) {
                    data.HasOptic = true;
                    data.DefaultOptic = static_cast<qint32>(q.AsInt(QStringLiteral("F_optiquedefaut")));
                }
            }
        if (layout.NotesColumn)
            data.Notes = q.AsText(U(layout.NotesColumn));
    });
    return data;
}

// A picture read for a thumbnail: turned as its orientation says, at most 1200 pixels a side so
// that the report stays small; a null picture when there is no file or it cannot be read.
QImage Thumbnail(const QString &path)
{
    // A missing path or a directory gives the null image, which PdfTexte prints as "Photo
    // introuvable".
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a portrait photo is not printed on its side.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    constexpr int kMax = 1200;
    // Scaling while decoding keeps a large photo from being loaded at full size: 4000 × 3000 is
    // read as 1200 × 900.
    if (size.isValid() && (size.width() > kMax || size.height() > kMax))
        reader.setScaledSize(size.scaled(kMax, kMax, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // A second check catches a picture whose size the reader could not report before reading.
    if (!image.isNull() && (image.width() > kMax || image.height() > kMax))
        image = image.scaled(kMax, kMax, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// `extra`: one more group of (caption, value) rows before the notes, when not empty. `picture`:
// printed in the top right corner, beside the first group.
bool BuildSheet(const TSheetLayout &layout, const TSheetData &data, const QString &fileName,
                const std::vector<std::pair<QString, QString>> &extra = {}, const QImage &picture = {})
{
    TPdfDocument doc(TPdfFontSet::Monospace);
    TRecordSheet sheet(doc);
    sheet.Title({data.Title});
    // A 55 × 28 box at x 135, raised 5 above the Y reached after the title so that it sits beside
    // the first group.
    doc.DrawPicture(135, sheet.Y() - 5, 55, 28, picture);
    // Values must have the same shape as layout.Groups, which ReadSheet ensures; PdfArme keeps
    // this by adding to both Groups[2] and Values[2].
    for (size_t g = 0; g < layout.Groups.size(); ++g) {
        const TGroup &group = layout.Groups[g];
        for (size_t f = 0; f < group.Fields.size(); ++f)
            sheet.Row(U(group.Fields[f].Label), data.Values[g][f], group.Width);
        sheet.EndGroup();
    }
    // The extra group uses width 23 and is skipped when empty, so a weapon with no papers gets no
    // empty group.
    if (!extra.empty()) {
        for (const auto &[caption, value] : extra)
            sheet.Row(caption, value, 23);
        sheet.EndGroup();
    }
    if (layout.NotesHeading)
        sheet.Notes(U(layout.NotesHeading), data.Notes);
    sheet.Footer();
    // Only the save's result is returned; the drawing calls give none.
    return doc.SaveToFile(fileName);
}

// Built once on first use and shared between calls. Group 1 field 3 is the optic and group 2 holds
// the counters; PdfArme relies on these positions.
const TSheetLayout &ArmeSpec()
{
    static const TSheetLayout layout{"SELECT * FROM T_ARMES WHERE F_idx = :idx",
                                     {"F_marque", "F_modele"},
                                     {
                                         {{{"Marque", "F_marque"},
                                           {"Modèle", "F_modele"},
                                           {"Type", "F_type"},
                                           {"Calibre", "F_calibre"},
                                           {"Date d'achat", "F_dateachat", TForm::Date}}},
                                         {{{"Longueur du canon", "F_longueurcanon", TForm::Inches},
                                           {"Pas de rayures", "F_pasrayures", TForm::Twist},
                                           {"Sens de rotation", "F_sensrayures", TForm::Direction},
                                           {"Optique de visée", "F_optique", TForm::Optic},
                                           {"Modérateur de son", "F_mds", TForm::YesNo}}},
                                         {{{"Tirs avant décuivrant", "F_maxtirdecuivrant", TForm::Integer},
                                           {"Tirs avant Décarbonant", "F_maxtirdecarbonant", TForm::Integer},
                                           {"Tirs avant Nettoyage MDS", "F_maxtirmoderateur", TForm::Integer},
                                           {"Tirs avant Grand Entretien", "F_maxtirentretien", TForm::Integer}},
                                          28},
                                     },
                                     "Notes",
                                     "F_notes"};
    return layout;
}

// Amounts print through their pattern and stay blank at 0 or less; Energie is an Integer, so 0
// prints as "0".
const TSheetLayout &MunitionSpec()
{
    static const TSheetLayout layout{"SELECT * FROM T_MUNITIONS WHERE F_idx = :idx",
                                     {"F_fabriquant", "F_reference"},
                                     {
                                         {{{"Fabriquant", "F_fabriquant"},
                                           {"Référence", "F_reference"},
                                           {"Calibre", "F_calibre"},
                                           {"Poids de la balle", "F_poidsballe", TForm::Amount, "0.##"},
                                           {"Vélocité", "F_velocite", TForm::Amount, "0.##"},
                                           {"Balistique", "F_balistique", TForm::Amount, "0.000"},
                                           {"Fonction de trainée", "F_fcttrainee"},
                                           {"Energie", "F_energie", TForm::Integer}}},
                                         {{{"Nom  de la balle", "F_balle"},
                                           {"Type de balle", "F_typeballe"},
                                           {"Diamètre de la balle", "F_diametreballe", TForm::Amount, "0.##"},
                                           {"Longueur de la balle", "F_longueurballe", TForm::Amount, "0.##"},
                                           {"Nom de l'Amorce", "F_amorce"},
                                           {"Nom de la poudre", "F_poudre"},
                                           {"Poids de la poudre", "F_poidspoudre", TForm::Amount, "0.##"},
                                           {"Longueur totale", "F_longueurtotale", TForm::Amount, "0.##"},
                                           {"Longueur de l'étui", "F_longueuretui", TForm::Amount, "0.##"},
                                           {"Diamètre de l'étui", "F_diametreetui", TForm::Amount, "0.##"},
                                           {"Diamètre du collet", "F_diametrecollet", TForm::Amount, "0.##"},
                                           {"Prix unitaire", "F_prixunitaire", TForm::Amount, "0.00"}}},
                                     },
                                     "Notes",
                                     "F_notes"};
    return layout;
}

// Hauteur uses Plain, so a height of 0 still prints; the click value is shown as stored text.
const TSheetLayout &OptiqueSpec()
{
    static const TSheetLayout layout{"SELECT * FROM T_OPTIQUES WHERE F_idx = :idx",
                                     {"F_marque", "F_modele"},
                                     {
                                         {{{"Marque", "F_marque"},
                                           {"Modèle", "F_modele"},
                                           {"Hauteur", "F_hauteur", TForm::Plain},
                                           {"Zoom", "F_zoom"},
                                           {"Date d'achat", "F_dateachat", TForm::Date}}},
                                         {{{"Réticule", "F_reticule"},
                                           {"Plan focal", "F_planfocal"},
                                           {"Illumination réticule", "F_illumination", TForm::YesNo},
                                           {"Système de mesure", "F_typereglage"},
                                           {"Valeur de clic", "F_valeurreglage100"}}},
                                     },
                                     "Notes",
                                     "F_notes"};
    return layout;
}

// The title comes from F_name alone; Département is an Integer, so a 0 prints as "0".
const TSheetLayout &StandSpec()
{
    static const TSheetLayout layout{"SELECT * FROM T_STANDS WHERE F_idx = :idx",
                                     {"F_name"},
                                     {
                                         {{{"Nom du stand", "F_name"},
                                           {"Adresse", "F_adresse"},
                                           {"Département", "F_departement", TForm::Integer},
                                           {"Ville", "F_ville"},
                                           {"Pays", "F_pays"},
                                           {"Téléphone", "F_telephone"},
                                           {"Email", "F_mail"},
                                           {"Site web", "F_url"}}},
                                     },
                                     "Notes",
                                     "F_notes"};
    return layout;
}

// The descriptive text goes under the heading "Descriptif" rather than "Notes".
const TSheetLayout &EpreuveSpec()
{
    static const TSheetLayout layout{"SELECT * FROM T_EPREUVES WHERE F_idx = :idx",
                                     {"F_epreuve"},
                                     {
                                         {{{"Nom de l'épreuve", "F_epreuve"},
                                           {"Catégorie", "F_categorie"},
                                           {"Distance", "F_distance", TForm::Integer},
                                           {"Calibre", "F_calibre"},
                                           {"Position de tir", "F_positiontir"},
                                           {"Règlement officiel", "F_url"}}},
                                     },
                                     "Descriptif",
                                     "F_descriptif"};
    return layout;
}

// The four sheets with nothing added: no extra group and no picture.
bool RecordSheet(const TSheetLayout &layout, qint32 key, const QString &fileName)
{
    return BuildSheet(layout, ReadSheet(layout, key), fileName);
}

} // namespace

bool PdfArme(qint32 key, const QString &fileName, const QString &photoFolder)
{
    // A copy, so the field added below leaves the shared layout unchanged for later calls.
    TSheetLayout layout = ArmeSpec();
    // Reads the record with the unmodified layout. The total-shots field is added afterwards, so
    // Value never reads its F_idx column, and Values[2] receives the matching text by hand so that
    // both lists keep the same length.
    TSheetData data = ReadSheet(layout, key);
    // The photo's stored name is read as column 0 of its own query, after ReadSheet has closed the
    // shared one.
    QString image;
    ReadRecord(QStringLiteral("SELECT F_image FROM T_ARMES WHERE F_idx = :idx"), key,
               [&](const TSqlQuery &q) { image = q.AsText(0); });
    // The counters' group ends with the shots the weapon has fired, every session counted.
    layout.Groups[2].Fields.push_back({"Total des tirs", "F_idx"});
    const double total = WeaponQueries::WeaponTotals(*DataModule1, key).TotalTirs;
    // Pattern "0" prints the total with no decimals.
    data.Values[2].push_back(FormatFloat(QStringLiteral("0"), total));
    if (data.HasOptic && data.DefaultOptic >= 0) {
        // Same shared query, now that the weapon's statement is closed.
        QString optic;
        ReadRecord(QStringLiteral("SELECT F_idx, F_marque, F_modele FROM T_OPTIQUES WHERE F_idx = :idx"),
                   data.DefaultOptic, [&](const TSqlQuery &q) {
                       optic = QStringLiteral(" (") + q.AsText(QStringLiteral("F_marque")) + QStringLiteral(" - ") +
                               q.AsText(QStringLiteral("F_modele")) + QStringLiteral(")");
                   });
        // Appended to the "OUI" of the optic row, giving "OUI (<marque> - <modele>)"; a key that
        // matches no optic leaves just "OUI".
        data.Values[1][3] += optic;
    }
    // The weapon's papers, when it has any.
    // A stored name that would leave the photo folder is no photo.
    return BuildSheet(layout, data, fileName, ArmeAdminFields(ReadArmeAdmin(*DataModule1, key)),
                      Thumbnail(PhotoPathInFolder(photoFolder, image)));
}

bool PdfMunition(qint32 key, const QString &fileName)
{
    return RecordSheet(MunitionSpec(), key, fileName);
}

bool PdfOptique(qint32 key, const QString &fileName)
{
    return RecordSheet(OptiqueSpec(), key, fileName);
}

bool PdfStand(qint32 key, const QString &fileName)
{
    return RecordSheet(StandSpec(), key, fileName);
}

bool PdfEpreuve(qint32 key, const QString &fileName)
{
    return RecordSheet(EpreuveSpec(), key, fileName);
}

bool PdfTexte(const QString &title, const QString &text, const QString &fileName,
              const std::vector<TPdfPicture> &pictures)
{
    TPdfDocument doc(TPdfFontSet::Monospace);
    TRecordSheet sheet(doc);
    sheet.Title({title});
    sheet.Text(text);
    sheet.Footer();
    // Two columns of three thumbnails, each 80 x 58 mm with two caption lines under it.
    constexpr int kPerPage = 6;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Example: the eighth picture (i = 7) has slot 1 on the second photo page, in the right
        // column of the top row: x = 20 + 90 = 110, y = 50.
        const int slot = static_cast<int>(i % kPerPage);
        // Every sixth picture opens a TRecordSheet titled with the sheet's title and "Photos de
        // cible", with its footer, before any frame on that page is drawn.
        if (slot == 0) {
            TRecordSheet page(doc);
            page.Title({title, QStringLiteral("Photos de cible")});
            page.Footer();
        }
        // Columns sit at x 20 and 110 and rows at y 50, 124 and 198; the last frame ends at 256,
        // with its caption lines at 261 and 265.5.
        const double x = 20 + (slot % 2) * 90;
        const double y = 50 + (slot / 2) * 74;
        const QImage thumbnail = Thumbnail(pictures[i].Path);
        // Four thin lines draw the frame; the picture goes 1 inside it on every side so the frame
        // stays visible.
        doc.DrawLine(x, y, x + 80, y, 0.3);
        doc.DrawLine(x + 80, y, x + 80, y + 58, 0.3);
        doc.DrawLine(x + 80, y + 58, x, y + 58, 0.3);
        doc.DrawLine(x, y + 58, x, y, 0.3);
        doc.SetFont(TPdfFace::Regular, 9);
        // Set before either branch, so the missing-photo text and the captions use regular 9.
        if (thumbnail.isNull())
            doc.WriteText(x + 22, y + 30, QStringLiteral("Photo introuvable"));
        else
            doc.DrawPicture(x + 1, y + 1, 78, 56, thumbnail);
        // Numbers run from 1 across all pages; simplified turns a multi-line caption into one line
        // before it is wrapped.
        const QString caption = QStringLiteral("%1. ").arg(i + 1) + pictures[i].Caption.simplified();
        // Two lines under the frame; a longer caption ends with "...".
        const QStringList lines = WrapTextBlock(caption, 44);
        // The first wrapped line of at most 44 characters is written as is; the remaining lines
        // are joined and cut to the frame's width of 80.
        if (!lines.isEmpty())
            doc.WriteText(x, y + 63, lines.constFirst());
        if (lines.size() > 1)
            doc.WriteText(x, y + 67.5, CutToWidth(lines.mid(1).join(QLatin1Char(' ')), 80));
    }
    return doc.SaveToFile(fileName);
}

bool PdfStatistiques(const QString &title, const QString &subtitle, const QString &fileName, const TStringGrid *grid)
{
    TPdfDocument doc(TPdfFontSet::Monospace);
    TRecordSheet sheet(doc);
    sheet.Title({title, subtitle});
    // A null grid gives empty cells instead of a dereference.
    const auto cell = [grid](int col, int row) { return grid ? grid->Cells(col, row) : QString(); };
    // Columns 0 and 1 fill the first group's six rows and columns 2 and 3 the second group's, each
    // at width 34.
    for (int row = 0; row < 6; ++row)
        sheet.Row(cell(0, row), cell(1, row), 34);
    sheet.EndGroup();
    for (int row = 0; row < 6; ++row)
        sheet.Row(cell(2, row), cell(3, row), 34);
    sheet.Footer();
    return doc.SaveToFile(fileName);
}
