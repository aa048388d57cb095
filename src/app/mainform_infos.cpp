// Information commands: everything known about the selected weapon, session and its catalogues.
#include "app/formmultiinfos.h"
#include "app/mainform.h"
#include "core/dates.h"
#include "core/numformat.h"
#include "core/photopath.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "data/controlledsessions.h"
#include "data/datamodule.h"
#include "data/groups.h"
#include "data/papers.h"
#include "data/rowids.h"
#include "data/sessionphotos.h"
#include "data/weaponqueries.h"
#include "widgets/stringgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

namespace {
// The separator line that Rule appends: 52 dashes.
const QString kRule(52, QLatin1Char('-'));

// Takes a FormatFloat pattern as a C string, for example "0.##" for at most two decimals.
QString Fmt(const char *pattern, double value)
{
    return FormatFloat(QLatin1String(pattern), value);
}

// Appends label-and-value lines at one width.
struct TLines {
    QStringList Lines;
    // The label width is read at each Add. Changing it part-way through, as the weapon view does,
    // only affects lines added after the change.
    int Width = 24;
    void Add(const QString &label, const QString &value) { AddTextLine(Lines, label, value, Width); }
    void Text(const QString &text) { Lines << text; }
    void Empty() { Lines << QString(); }
    void Rule() { Lines << kRule; }
    // Stored texts may hold line breaks: one viewer line each.
    void Block(const QString &text)
    {
        QString t = text;
        // "\r\n" is turned into "\n" first so that no line keeps a trailing "\r". A lone "\r" is
        // left as it is. An empty text still adds one empty line, because splitting an empty
        // string yields one element.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Lines << t.split(QLatin1Char('\n'));
    }
};

// Reads one row with "SELECT * ... WHERE F_idx = :idx" and hands the query to `read`.
bool ReadRow(const QString &sql, qint32 key, const std::function<void(TSqlQuery &)> &read)
{
    // Every call uses the one shared DataModule1->SQLQuery1 and replaces its SQL. `read` must
    // therefore not call ReadRow itself; callers chain their reads one after another instead. Only
    // the first row is handed over, and `read` is not called when no row matches.
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(sql);
    q.BindInt(QStringLiteral(":idx"), key);
    q.Open();
    const bool found = !q.Eof();
    if (found)
        read(q);
    q.Close();
    return found;
}

// "1. 100 m, 5 tirs : 18,50 mm = 0,64 MOA = 0,19 MRAD", then the offset and the notes when there
// are any.
QStringList GroupeLines(int number, const TGroupe &g)
{
    const auto two = [](double v) { return FormatFloat(QStringLiteral("0.00"), v); };
    QString line = QStringLiteral("%1. %2 m, %3 tirs : %4 mm")
                       .arg(number)
                       .arg(FormatGeneral(g.Distance))
                       .arg(g.Tirs)
                       .arg(two(g.Taille));
    // Both conversions are optional. If either one is empty, the line ends at the size in mm.
    const auto moa = GroupeMoa(g.Taille, g.Distance);
    const auto mrad = GroupeMrad(g.Taille, g.Distance);
    if (moa && mrad)
        line += QStringLiteral(" = %1 MOA = %2 MRAD").arg(two(*moa), two(*mrad));
    QStringList lines{line};
    // Each offset is shown only when it is present. A present zero counts as upward. For example,
    // DecalageHaut = -3.2 is shown as its absolute value with two decimals followed by " mm vers
    // le bas".
    if (g.DecalageHaut || g.DecalageDroite) {
        QStringList parts;
        if (g.DecalageHaut)
            parts << two(std::abs(*g.DecalageHaut)) +
                         (*g.DecalageHaut < 0 ? QStringLiteral(" mm vers le bas") : QStringLiteral(" mm vers le haut"));
        if (g.DecalageDroite)
            parts << two(std::abs(*g.DecalageDroite)) + (*g.DecalageDroite < 0 ? QStringLiteral(" mm vers la gauche")
                                                                               : QStringLiteral(" mm vers la droite"));
        lines << QStringLiteral("   Centre du groupe : ") + parts.join(QStringLiteral(", "));
    }
    if (!g.Notes.isEmpty())
        lines << QStringLiteral("   ") + g.Notes.simplified();
    return lines;
}

QString YesNo(qint64 flag)
{
    // Only exactly 1 gives OUI, so 2 or -1 show as NON.
    return flag == 1 ? QStringLiteral("OUI") : QStringLiteral("NON");
}
} // namespace

void TMainForm::ShowInfos(TInfoKind kind, const QString &caption, const QString &title, const QStringList &lines,
                          const std::vector<TPdfPicture> &pictures)
{
    // The viewer is modal. exec() returns only once it is closed, so the lines and pictures it was
    // given stay valid for its whole life.
    TFormMultiInfos viewer(this);
    viewer.SetKind(kind);
    viewer.setWindowTitle(caption);
    viewer.SetTitle(title);
    viewer.SetLines(lines);
    viewer.SetSizeNotes(m_settings.SizeNotes);
    viewer.SetPictures(pictures);
    viewer.exec();
}

const TIdSESSION *TMainForm::SelectedSession() const
{
    // A row with no object, or whose object has Idx 0 or less, counts as no session. Every session
    // command then does nothing.
    const auto *s = GridSessions->ObjectAs<TIdSESSION>(GridSessions->Row());
    return s && s->Idx > 0 ? s : nullptr;
}

void TMainForm::ActionShowArmesInfosExecute()
{
    if (!DatabaseOpen)
        return;
    const TIdARM *arme = SelectedWeapon();
    if (!arme)
        return;
    const qint32 key = arme->Idx;
    TLines l;
    QString title, notes;
    qint64 optiqueDefaut = -1, maxEntretien = 0;
    // The administrative fields are read before the weapon row. When the list is empty, the FICHE
    // ADMINISTRATIVE section is left out.
    const auto papers = ArmeAdminFields(ReadArmeAdmin(*DataModule1, key));
    bool found = ReadRow(QStringLiteral("SELECT * FROM T_ARMES WHERE F_idx = :idx"), key, [&](TSqlQuery &q) {
        title = q.AsText(QStringLiteral("F_marque")) + QStringLiteral(" - ") + q.AsText(QStringLiteral("F_modele"));
        // -1 stands for "no default optic". The test further down is >= 0.
        optiqueDefaut = q.IsNull(QStringLiteral("F_optiquedefaut")) ? -1 : q.AsInt(QStringLiteral("F_optiquedefaut"));
        maxEntretien = q.AsInt(QStringLiteral("F_maxtirentretien"));
        notes = q.AsText(QStringLiteral("F_notes"));
        // Width 28 must match the width used further down to find the optic line again.
        l.Width = 28;
        l.Text(QStringLiteral("CARACTÉRISTIQUES"));
        l.Add(QStringLiteral("Marque"), q.AsText(QStringLiteral("F_marque")));
        l.Add(QStringLiteral("Modèle"), q.AsText(QStringLiteral("F_modele")));
        l.Add(QStringLiteral("Type"), q.AsText(QStringLiteral("F_type")));
        l.Add(QStringLiteral("Calibre"), q.AsText(QStringLiteral("F_calibre")));
        l.Add(QStringLiteral("Date d'achat"), DateToStr(q.AsDate(QStringLiteral("F_dateachat"))));
        l.Add(QStringLiteral("Longueur du canon"), QString::number(q.AsInt(QStringLiteral("F_longueurcanon"))));
        l.Add(QStringLiteral("Pas de rayures"),
              QStringLiteral("1/") + QString::number(q.AsInt(QStringLiteral("F_pasrayures"))));
        l.Add(QStringLiteral("Sens de rotation"),
              q.AsInt(QStringLiteral("F_sensrayures")) != 0 ? QStringLiteral("Droite") : QStringLiteral("Gauche"));
        // The optic text is read after this row: keep the place.
        l.Add(QStringLiteral("Optique de visée"),
              q.AsInt(QStringLiteral("F_optique")) == 1 ? QStringLiteral("OUI") : QStringLiteral("NON"));
        l.Add(QStringLiteral("Modérateur de son"), YesNo(q.AsInt(QStringLiteral("F_mds"))));
        l.Empty();
        l.Rule();
        if (!papers.empty()) {
            l.Text(QStringLiteral("FICHE ADMINISTRATIVE"));
            for (const auto &[caption, value] : papers)
                l.Add(caption, value);
            l.Empty();
            l.Rule();
        }
        l.Text(QStringLiteral("PARAMÈTRES D'ENTRETIEN"));
        l.Add(QStringLiteral("Tirs avant décuivrant/déplombant"),
              QString::number(q.AsInt(QStringLiteral("F_maxtirdecuivrant"))));
        l.Add(QStringLiteral("Tirs avant décarbonant"),
              QString::number(q.AsInt(QStringLiteral("F_maxtirdecarbonant"))));
        l.Add(QStringLiteral("Tirs avant nettoyage du modérateur"),
              QString::number(q.AsInt(QStringLiteral("F_maxtirmoderateur"))));
        l.Add(QStringLiteral("Tirs avant un grand entretien"), QString::number(maxEntretien));
        l.Empty();
        l.Rule();
    });
    // With no row for the key, only a message is shown and no viewer opens.
    if (!found) {
        Prompts().Information(QStringLiteral("Aucune arme trouvée"));
        return;
    }
    // "OUI" gets the default optic's name.
    if (optiqueDefaut >= 0) {
        QString optique;
        ReadRow(QStringLiteral("SELECT F_idx, F_marque, F_modele FROM T_OPTIQUES WHERE F_idx = :idx"),
                static_cast<qint32>(optiqueDefaut), [&](TSqlQuery &q) {
                    optique = QStringLiteral(" (") + q.AsText(QStringLiteral("F_marque")) + QStringLiteral(" - ") +
                              q.AsText(QStringLiteral("F_modele")) + QStringLiteral(")");
                });
        // The optic line is rebuilt at width 28 and searched for by exact text. If F_optique is
        // not 1, the line reads NON and is not found, so no optic name is appended. The name is
        // also empty when the optic row does not exist.
        const QString yes = InfoLine(QStringLiteral("Optique de visée"), QStringLiteral("OUI"), 28);
        const int at = static_cast<int>(l.Lines.indexOf(yes));
        if (at >= 0)
            l.Lines[at] += optique;
    }
    std::optional<WeaponQueries::TLastService> service;
    // The last major service is looked up only when a maximum number of shots is set. Otherwise
    // the DERNIER GRAND ENTRETIEN section is left out.
    if (maxEntretien > 0)
        service = WeaponQueries::LastService(*DataModule1, key);
    const auto cleanings = WeaponQueries::LastCleanings(*DataModule1, key);
    // Width 42 fits the longer maintenance labels. The lines above keep width 28.
    l.Width = 42;
    if (cleanings.Decuivrant.isValid() || cleanings.Decarbonnant.isValid() || cleanings.NettoyageMDS.isValid()) {
        l.Text(QStringLiteral("DERNIERS ENTRETIENS"));
        if (cleanings.Decuivrant.isValid()) {
            l.Add(QStringLiteral("Date du dernier décuivrant/déplombant"), DateToStr(cleanings.Decuivrant));
            // The counts come from column 1 of GridEntretien, rows 0 to 3. The maintenance grid
            // must already show this weapon.
            l.Add(QStringLiteral("Nb. de tirs depuis décuivrant/déplombant"), GridEntretien->Cells(1, 0));
        }
        if (cleanings.Decarbonnant.isValid()) {
            l.Add(QStringLiteral("Date du dernier décarbonant"), DateToStr(cleanings.Decarbonnant));
            l.Add(QStringLiteral("Nb. de tirs depuis décarbonant"), GridEntretien->Cells(1, 1));
        }
        if (cleanings.NettoyageMDS.isValid()) {
            l.Add(QStringLiteral("Date du dernier nettoyage du modérateur"), DateToStr(cleanings.NettoyageMDS));
            l.Add(QStringLiteral("Nb. de tirs depuis nettoyage MDS"), GridEntretien->Cells(1, 2));
        }
        l.Rule();
        l.Empty();
    }
    if (service) {
        l.Text(QStringLiteral("DERNIER GRAND ENTRETIEN"));
        l.Add(QStringLiteral("Date du dernier grand entretien"), DateToStr(service->Date));
        l.Add(QStringLiteral("Nb. tirs au dernier grand entretien"), QString::number(service->TotalTirs));
        l.Add(QStringLiteral("Nb. tirs depuis le grand entretien"), GridEntretien->Cells(1, 3));
        l.Rule();
        l.Empty();
    }
    l.Text(QStringLiteral("Notes"));
    l.Empty();
    // The notes are added last, one viewer line per stored line.
    l.Block(notes);
    ShowInfos(TInfoKind::Arme, QStringLiteral("Informations Arme"), title, l.Lines);
}

void TMainForm::ActionShowLineSessionExecute()
{
    if (!DatabaseOpen || !SelectedWeapon())
        return;
    const TIdSESSION *session = SelectedSession();
    if (!session)
        return;
    const int row = GridSessions->Row();
    double vitesse = 0, sd = 0, es = 0, energie = 0;
    // The ReadRow result is ignored. With no row, all four values stay 0 and are hidden by the > 0
    // test below.
    ReadRow(QStringLiteral("SELECT F_vitesse_moyenne, F_vitesse_sd, F_vitesse_es, F_energie_moyenne FROM T_SESSIONS "
                           "WHERE F_idx = :idx"),
            session->Idx, [&](TSqlQuery &q) {
                vitesse = q.AsReal(QStringLiteral("F_vitesse_moyenne"));
                sd = q.AsReal(QStringLiteral("F_vitesse_sd"));
                es = q.AsReal(QStringLiteral("F_vitesse_es"));
                energie = q.AsReal(QStringLiteral("F_energie_moyenne"));
            });
    // Reads the selected row of GridSessions by column, so the view reflects what the grid
    // currently shows rather than the database.
    const auto cell = [this, row](int col) { return GridSessions->Cells(col, row); };
    TLines l;
    l.Add(QStringLiteral("Session du"), cell(0));
    // The weapon, optic, weather and notes are taken from the main form's current widgets, not
    // from the database.
    l.Add(QStringLiteral("Arme"), GridArmes->Cells(0, GridArmes->Row()));
    l.Add(QStringLiteral("Optique"), EditOptique->text());
    l.Add(QStringLiteral("Stand de tir"), cell(1));
    l.Add(QStringLiteral("Epreuve"), cell(2));
    l.Add(QStringLiteral("Munition"), cell(3));
    l.Add(QStringLiteral("Nombre de tirs"), cell(4));
    l.Add(QStringLiteral("Score"), cell(5));
    l.Add(QStringLiteral("Modérateur de son"), cell(6));
    // MarkOf gives no value for an uncontrolled session. An empty mark shows as a plain "oui".
    if (const auto mark = ControlledSessions::MarkOf(*DataModule1, session->Idx))
        l.Add(QStringLiteral("Séance contrôlée"),
              mark->isEmpty() ? QStringLiteral("oui") : QStringLiteral("oui, validée par ") + *mark);
    l.Rule();
    // The session cost is taken from cell (3, 4) of GridStats.
    l.Add(QStringLiteral("Coût de la session"), GridStats->Cells(3, 4));
    l.Rule();
    l.Text(QStringLiteral("Entretien"));
    l.Empty();
    l.Add(QStringLiteral("Décuivrant"), cell(7));
    l.Add(QStringLiteral("Décarbonnant"), cell(8));
    l.Add(QStringLiteral("Nettoyage MDS"), cell(9));
    l.Rule();
    l.Text(QStringLiteral("Conditions de tir"));
    l.Empty();
    l.Text(EditMeteo->text());
    l.Rule();
    l.Text(QStringLiteral("Données du chronographe"));
    l.Empty();
    const std::pair<const char *, double> chrono[] = {
        {"Vitesse moyenne", vitesse}, {"Ecart type", sd}, {"Ecart maximal", es}, {"Energie moyenne", energie}};
    // Only positive readings are listed. A value of 0 means it was not recorded.
    for (const auto &[label, value] : chrono)
        if (value > 0)
            l.Add(QString::fromUtf8(label), Fmt("0.##", value));
    l.Rule();
    const std::vector<TGroupe> groupes = Groups::OfSession(*DataModule1, session->Idx);
    if (!groupes.empty()) {
        l.Text(QStringLiteral("Groupements"));
        l.Empty();
        // Groups are numbered from 1, and each one can span up to three lines: size, offset and
        // notes.
        for (size_t i = 0; i < groupes.size(); ++i)
            for (const QString &line : GroupeLines(static_cast<int>(i) + 1, groupes[i]))
                l.Text(line);
        l.Rule();
    }
    const std::vector<TPhotoSeance> photos = SessionPhotos::OfSession(*DataModule1, session->Idx, session->Image);
    std::vector<TPdfPicture> pictures;
    if (!photos.empty()) {
        l.Text(QStringLiteral("Photos de cible"));
        l.Empty();
        for (size_t i = 0; i < photos.size(); ++i) {
            // The photo lines use the same order and numbering as the pictures vector, so line n
            // describes pictures[n-1].
            l.Text(QStringLiteral("%1. ").arg(i + 1) + photos[i].Image +
                   (photos[i].Legende.isEmpty() ? QString() : QStringLiteral(" : ") + photos[i].Legende.simplified()));
            // A name that would leave the photo folder is a missing picture.
            pictures.push_back({PhotoPathInFolder(m_settings.Photos_Sessions, photos[i].Image), photos[i].Legende});
        }
        l.Rule();
    }
    l.Text(QStringLiteral("Notes"));
    l.Block(MemoNotes->toPlainText());
    ShowInfos(TInfoKind::Session, QStringLiteral("Informations de la session sélectionnée"),
              QStringLiteral("Session du ") + cell(0), l.Lines, pictures);
}

// Two reads run one after another on the shared query. The first gets the selected session's
// reference in `column`, and the second gets that row of `table`. Both names are pasted into the
// SQL text, so callers pass fixed literals. A null reference becomes -1, which skips the second
// query and shows `notFound`. The result is true only when the viewer was shown.
bool TMainForm::ShowCatalogueInfos(const char *column, const char *table, const QString &notFound,
                                   const std::function<void(TSqlQuery &, TLinesOut &)> &fill, TInfoKind kind,
                                   const QString &caption)
{
    if (!DatabaseOpen)
        return false;
    const TIdSESSION *session = SelectedSession();
    if (!session)
        return false;
    qint64 ref = -1;
    ReadRow(QStringLiteral("SELECT %1 FROM T_SESSIONS WHERE F_idx = :idx").arg(QLatin1String(column)), session->Idx,
            [&](TSqlQuery &q) { ref = q.IsNull(0) ? -1 : q.AsInt(0); });
    TLinesOut out;
    const bool found =
        ref != -1 && ReadRow(QStringLiteral("SELECT * FROM %1 WHERE F_idx = :idx").arg(QLatin1String(table)),
                             static_cast<qint32>(ref), [&](TSqlQuery &q) { fill(q, out); });
    if (!found) {
        Prompts().Information(notFound);
        return false;
    }
    ShowInfos(kind, caption, out.Title, out.Lines);
    return true;
}

void TMainForm::ActionShowOptiquesInfosExecute()
{
    // Uses label width 22. Every field is read as stored, with no unit added.
    ShowCatalogueInfos(
        "F_idoptique", "T_OPTIQUES", QStringLiteral("Aucune optique trouvée"),
        [](TSqlQuery &q, TLinesOut &out) {
            TLines l;
            l.Width = 22;
            const auto t = [&q](const char *c) { return q.AsText(QLatin1String(c)); };
            out.Title = t("F_marque") + QStringLiteral(" - ") + t("F_modele");
            l.Add(QStringLiteral("Marque"), t("F_marque"));
            l.Add(QStringLiteral("Modèle"), t("F_modele"));
            l.Add(QStringLiteral("Hauteur"), FormatGeneral(q.AsReal(QStringLiteral("F_hauteur"))));
            l.Add(QStringLiteral("Zoom"), t("F_zoom"));
            l.Add(QStringLiteral("Date d'achat"), DateToStr(q.AsDate(QStringLiteral("F_dateachat"))));
            l.Add(QStringLiteral("Réticule"), t("F_reticule"));
            l.Add(QStringLiteral("Plan Focal"), t("F_planfocal"));
            l.Add(QStringLiteral("Illumination"), YesNo(q.AsInt(QStringLiteral("F_illumination"))));
            l.Add(QStringLiteral("Type de réglage"), t("F_typereglage"));
            l.Add(QStringLiteral("Valeur de réglage"), t("F_valeurreglage100"));
            l.Empty();
            l.Rule();
            l.Text(QStringLiteral("Notes"));
            l.Block(t("F_notes"));
            out.Lines = l.Lines;
        },
        TInfoKind::Optique, QStringLiteral("Informations Optique"));
}

void TMainForm::ActionShowMunitionsInfosExecute()
{
    // Keeps the default width 24. The measures use "0.##", the ballistic value uses three decimals
    // and the unit price uses two.
    ShowCatalogueInfos(
        "F_idmunition", "T_MUNITIONS", QStringLiteral("Aucune munition trouvée"),
        [](TSqlQuery &q, TLinesOut &out) {
            TLines l;
            const auto t = [&q](const char *c) { return q.AsText(QLatin1String(c)); };
            const auto r = [&q](const char *c) { return q.AsReal(QLatin1String(c)); };
            out.Title = t("F_fabriquant") + QStringLiteral(" - ") + t("F_reference");
            l.Add(QStringLiteral("Fabriquant"), t("F_fabriquant"));
            l.Add(QStringLiteral("Référence"), t("F_reference"));
            l.Add(QStringLiteral("Calibre"), t("F_calibre"));
            l.Add(QStringLiteral("Poids de la balle"), Fmt("0.##", r("F_poidsballe")));
            l.Add(QStringLiteral("Vélocité"), Fmt("0.##", r("F_velocite")));
            l.Add(QStringLiteral("Balistique"), Fmt("0.000", r("F_balistique")));
            l.Add(QStringLiteral("Fonction trainée"), t("F_fcttrainee"));
            l.Add(QStringLiteral("Energie"), QString::number(q.AsInt(QStringLiteral("F_energie"))));
            l.Rule();
            l.Add(QStringLiteral("Nom de la balle"), t("F_balle"));
            l.Add(QStringLiteral("Type de balle"), t("F_typeballe"));
            l.Add(QStringLiteral("Diamètre de balle"), Fmt("0.##", r("F_diametreballe")));
            l.Add(QStringLiteral("Longueur de balle"), Fmt("0.##", r("F_longueurballe")));
            l.Add(QStringLiteral("Nom de l'amorce"), t("F_amorce"));
            l.Add(QStringLiteral("Nom de la poudre"), t("F_poudre"));
            l.Add(QStringLiteral("Poids de la poudre"), Fmt("0.##", r("F_poidspoudre")));
            l.Add(QStringLiteral("Longueur totale"), Fmt("0.##", r("F_longueurtotale")));
            l.Add(QStringLiteral("Longueur de l'étui"), Fmt("0.##", r("F_longueuretui")));
            l.Add(QStringLiteral("Diamètre de l'étui"), Fmt("0.##", r("F_diametreetui")));
            l.Add(QStringLiteral("Diamètre du collet"), Fmt("0.##", r("F_diametrecollet")));
            l.Add(QStringLiteral("Prix unitaire"), Fmt("0.00", r("F_prixunitaire")));
            l.Empty();
            l.Rule();
            l.Text(QStringLiteral("Notes"));
            l.Block(t("F_notes"));
            out.Lines = l.Lines;
        },
        TInfoKind::Munition, QStringLiteral("Informations Munition"));
}

void TMainForm::ActionShowEpreuvesInfosExecute()
{
    // The row's F_epreuve text also serves as the viewer title.
    ShowCatalogueInfos(
        "F_idepreuve", "T_EPREUVES", QStringLiteral("Aucune épreuve trouvée"),
        [](TSqlQuery &q, TLinesOut &out) {
            TLines l;
            const auto t = [&q](const char *c) { return q.AsText(QLatin1String(c)); };
            out.Title = t("F_epreuve");
            l.Add(QStringLiteral("Epreuve"), t("F_epreuve"));
            l.Add(QStringLiteral("Catégorie"), t("F_categorie"));
            l.Add(QStringLiteral("Distance"), QString::number(q.AsInt(QStringLiteral("F_distance"))));
            l.Add(QStringLiteral("Calibre"), t("F_calibre"));
            l.Add(QStringLiteral("Position de tir"), t("F_positiontir"));
            l.Add(QStringLiteral("Règlement officiel"), t("F_url"));
            l.Rule();
            l.Text(QStringLiteral("Descriptif"));
            l.Block(t("F_descriptif"));
            out.Lines = l.Lines;
        },
        TInfoKind::Epreuve, QStringLiteral("Informations Epreuve"));
}

void TMainForm::ActionShowStandsInfosExecute()
{
    // Uses label width 20. F_favori above 0 adds a closing line after the notes.
    ShowCatalogueInfos(
        "F_idstand", "T_STANDS", QStringLiteral("Aucun stand de tir trouvé"),
        [](TSqlQuery &q, TLinesOut &out) {
            TLines l;
            l.Width = 20;
            const auto t = [&q](const char *c) { return q.AsText(QLatin1String(c)); };
            out.Title = t("F_name");
            l.Add(QStringLiteral("Nom du stand"), t("F_name"));
            l.Add(QStringLiteral("Adresse"), t("F_adresse"));
            l.Add(QStringLiteral("Département"), QString::number(q.AsInt(QStringLiteral("F_departement"))));
            l.Add(QStringLiteral("Ville"), t("F_ville"));
            l.Add(QStringLiteral("Pays"), t("F_pays"));
            l.Add(QStringLiteral("Téléphone"), t("F_telephone"));
            l.Add(QStringLiteral("Email"), t("F_mail"));
            l.Add(QStringLiteral("Site web"), t("F_url"));
            l.Empty();
            l.Rule();
            l.Text(QStringLiteral("Notes"));
            l.Empty();
            l.Block(t("F_notes"));
            if (q.AsInt(QStringLiteral("F_favori")) > 0) {
                l.Empty();
                l.Rule();
                l.Text(QStringLiteral("Ce stand est classé comme favori"));
            }
            out.Lines = l.Lines;
        },
        TInfoKind::Stand, QStringLiteral("Informations Stand de tir"));
}
