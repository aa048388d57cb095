/*
 * Fits a muzzle velocity to field observations, each a distance, the elevation correction that
 * hit, and optional conditions of the day. The observations live in m_lignes, where each line
 * holds the record, whether it is kept for the fit, and its residual after a fit. Remplir redraws
 * the grid from m_lignes, Charger puts one line into the editor, and Lire reads the editor back
 * into a record. Conditions runs a record's conditions through the window's own input parser. When
 * m_conserve is set, each add, change or delete goes through BallisticRecords first, and the list
 * changes only if that write succeeds. Every change calls Invalider, so Appliquer can only write
 * the velocity from a fit of the current list.
 */
#include "ballistics/formajustervitesse.h"

#include "core/clock.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "solver/ubalistiquemoteur.h"
#include "widgets/dateedit.h"
#include "widgets/editrules.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

// No-break space between a number and its unit, so the two never wrap apart.
const QChar Insecable(0x00A0);
const QString Titre = QStringLiteral("Ajuster la vitesse");
const QString ErreurEcriture = QStringLiteral("Le relevé n'a pas pu être enregistré dans le carnet\u00a0: ");

// Grid column indices. Colonnes is the column count and sizes the per-column arrays.
enum Colonne {
    ColCalcul,
    ColDate,
    ColDistance,
    ColCorrection,
    ColConditions,
    ColNotes,
    ColEcart,
    ColEcartCm,
    Colonnes
};

// For example, 1.23456 gives "1.235", 2.5 gives "2.5" and 0.125 stays "0.125".
QString Nombre(double value)
{
    // Three decimals hold an eighth of a MOA; FormatGeneral drops the zeros that follow.
    return FormatGeneral(std::round(value * 1000.0) / 1000.0);
}

// A correction as the table writes it, U up and D down, with every decimal kept.
QString TexteCorrection(double value)
{
    // Rounding comes first, so a value under half a thousandth is written "0" rather than "U0" or
    // "D0". For example, -0.12 gives "D" followed by 0.12.
    const double arrondi = std::round(value * 1000.0) / 1000.0;
    if (arrondi == 0)
        return QStringLiteral("0");
    return (arrondi > 0 ? QStringLiteral("U") : QStringLiteral("D")) + Nombre(std::fabs(arrondi));
}

// Only the conditions that the record sets, joined by commas. When none are set, the cell is empty
// and the window's values apply.
QString TexteConditions(const TReleveEnregistre &r)
{
    QStringList parts;
    if (r.Temperature)
        parts << Nombre(*r.Temperature) + Insecable + QStringLiteral("°C");
    if (r.Pression)
        parts << Nombre(*r.Pression) + Insecable + QStringLiteral("hPa");
    if (r.Humidite)
        parts << Nombre(*r.Humidite) + Insecable + QStringLiteral("%");
    if (r.TemperaturePoudre)
        parts << QStringLiteral("poudre ") + Nombre(*r.TemperaturePoudre) + Insecable + QStringLiteral("°C");
    if (r.Angle)
        parts << QStringLiteral("angle ") + Nombre(*r.Angle) + QStringLiteral("°");
    return parts.join(QStringLiteral(", "));
}

QString Metres(double distance)
{
    return Nombre(distance) + Insecable + QStringLiteral("m");
}

// Auto-default is off, so Enter never presses the focused button. Only Calculer is the default
// button.
QPushButton *Bouton(const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// vitesse may be null. Appliquer then never becomes enabled.
TFormAjusterVitesse::TFormAjusterVitesse(const TContexteAjustement &contexte, QLineEdit *vitesse, QWidget *parent)
    : QDialog(parent), m_contexte(contexte), m_cible(vitesse)
{
    setObjectName(QStringLiteral("FormAjusterVitesse"));
    setWindowTitle(Titre);
    resize(900, 600);

    // Observations are kept in the logbook only when both keys are positive, the data module is
    // connected and BallisticRecords reports the store as available.
    m_conserve = m_contexte.IdArme > 0 && m_contexte.IdMunition > 0 && DataModule1 && DataModule1->Connected() &&
                 BallisticRecords::Available(*DataModule1);

    auto *entete = new QLabel(m_contexte.Arme + QStringLiteral("  —  ") + m_contexte.Munition);
    entete->setObjectName(QStringLiteral("LabelArmeMunition"));
    QFont gras = entete->font();
    gras.setBold(true);
    entete->setFont(gras);
    LabelExplication = new QLabel(TexteExplication());
    LabelExplication->setObjectName(QStringLiteral("LabelExplication"));
    LabelExplication->setWordWrap(true);
    LabelConservation = new QLabel;
    LabelConservation->setObjectName(QStringLiteral("LabelConservation"));
    LabelConservation->setWordWrap(true);
    if (!m_conserve) {
        // A key that is not positive means the weapon or the ammunition is outside the logbook.
        // Otherwise the message gives read-only as the reason.
        const bool horsCarnet = m_contexte.IdArme <= 0 || m_contexte.IdMunition <= 0;
        LabelConservation->setText(
            (horsCarnet ? QStringLiteral("L'arme ou la munition ne vient pas du carnet")
                        : QStringLiteral("Le carnet est ouvert en lecture seule")) +
            QStringLiteral("\u00a0: les relevés servent au calcul mais ne peuvent pas être conservés."));
    }
    LabelConservation->setVisible(!m_conserve);

    // The observations.
    GridReleves = new TStringGrid;
    GridReleves->setObjectName(QStringLiteral("GridReleves"));
    GridReleves->SetFixedRows(1);
    GridReleves->SetColCount(Colonnes);
    // The residual column's title carries the current angular unit.
    const QString titres[Colonnes] = {QStringLiteral("Calcul"),
                                      QStringLiteral("Date"),
                                      QStringLiteral("Distance (m)"),
                                      QStringLiteral("Correction"),
                                      QStringLiteral("Conditions du jour"),
                                      QStringLiteral("Notes"),
                                      QStringLiteral("Écart (") + Unite() + QStringLiteral(")"),
                                      QStringLiteral("Écart (cm)")};
    const int largeurs[Colonnes] = {55, 85, 85, 110, 220, 150, 85, 80};
    for (int col = 0; col < Colonnes; ++col) {
        GridReleves->SetCells(col, 0, titres[col]);
        GridReleves->SetColWidths(col, largeurs[col]);
        TStringGrid::TColumnStyle style;
        if (col == ColCalcul || col == ColDistance || col == ColCorrection || col == ColEcart || col == ColEcartCm)
            style.Alignment = Qt::AlignCenter;
        GridReleves->SetColumnStyle(col, style);
    }
    GridReleves->horizontalHeader()->setStretchLastSection(true);
    // Tab navigation is off so that Tab leaves the grid along the tab order set below. Space and
    // Delete are caught by eventFilter.
    GridReleves->setTabKeyNavigation(false);
    GridReleves->installEventFilter(this);
    GridReleves->setToolTip(QStringLiteral("Espace\u00a0: retenir ou écarter le relevé du calcul\u00a0; Suppr\u00a0: "
                                           "le supprimer"));
    auto *labelGrille = new QLabel(QStringLiteral("Re&levés (✓\u00a0: retenus pour le calcul)"));
    labelGrille->setBuddy(GridReleves);
    ButtonRetenir = Bouton("ButtonRetenir", QStringLiteral("&Retenir ou écarter"));
    ButtonSupprimer = Bouton("ButtonSupprimer", QStringLiteral("&Supprimer"));
    auto *actionsListe = new QHBoxLayout;
    actionsListe->addWidget(ButtonRetenir);
    actionsListe->addWidget(ButtonSupprimer);
    actionsListe->addStretch(1);

    // The editor of one observation.
    auto *editeur = new QGroupBox;
    editeur->setObjectName(QStringLiteral("GroupBoxReleve"));
    LabelEditeur = new QLabel;
    LabelEditeur->setObjectName(QStringLiteral("LabelEditeur"));
    LabelEditeur->setFont(gras);
    EditDate = new TDateEdit;
    EditDate->setObjectName(QStringLiteral("EditDate"));
    EditDistance = Edit("EditDistance", 10);
    EditCorrection = Edit("EditCorrection", 12);
    EditCorrection->setToolTip(QStringLiteral("Nombre signé, positif vers le haut, ou comme la table l'écrit\u00a0: "
                                              "U5,58, D0,12"));
    EditTemperature = Edit("EditTemperature", 10);
    EditPression = Edit("EditPression", 10);
    EditHumidite = Edit("EditHumidite", 10);
    EditTemperaturePoudre = Edit("EditTemperaturePoudre", 10);
    EditAngle = Edit("EditAngle", 10);
    EditNotes = Edit("EditNotes", 200);
    // An empty condition field takes the window's value for that observation.
    for (QLineEdit *e : {EditTemperature, EditPression, EditHumidite, EditTemperaturePoudre, EditAngle})
        e->setPlaceholderText(QStringLiteral("comme la fenêtre"));
    auto *ge = new QGridLayout(editeur);
    ge->addWidget(LabelEditeur, 0, 0, 1, 5);
    ge->addLayout(Labelled(QStringLiteral("&Date"), EditDate), 1, 0);
    ge->addLayout(Labelled(QStringLiteral("D&istance (m)"), EditDistance), 1, 1);
    // This label has no text yet. Charger sets it for each record, since it includes the record's
    // unit.
    ge->addLayout(Labelled(QString(), EditCorrection, nullptr, &LabelCorrection), 1, 2);
    ge->addLayout(Labelled(QStringLiteral("&Notes"), EditNotes), 1, 3, 1, 2);
    ge->addLayout(Labelled(QStringLiteral("&Température (°C)"), EditTemperature), 2, 0);
    ge->addLayout(Labelled(QStringLiteral("Pr&ession (hPa)"), EditPression), 2, 1);
    ge->addLayout(Labelled(QStringLiteral("&Humidité (%)"), EditHumidite), 2, 2);
    ge->addLayout(Labelled(QStringLiteral("Température de la po&udre (°C)"), EditTemperaturePoudre), 2, 3);
    ge->addLayout(Labelled(QStringLiteral("An&gle de tir (°)"), EditAngle), 2, 4);
    for (int col = 0; col < 5; ++col)
        ge->setColumnStretch(col, 1);
    ButtonAjouter = Bouton("ButtonAjouter", QStringLiteral("&Ajouter"));
    ButtonModifier = Bouton("ButtonModifier", QStringLiteral("&Modifier"));
    ButtonNouveau = Bouton("ButtonNouveau", QStringLiteral("Nou&veau"));
    ButtonAjouter->setToolTip(QStringLiteral("Ajouter ce relevé à la liste"));
    ButtonModifier->setToolTip(QStringLiteral("Remplacer le relevé sélectionné par celui-ci"));
    ButtonNouveau->setToolTip(QStringLiteral("Vider les champs pour un nouveau relevé"));
    auto *actionsEditeur = new QHBoxLayout;
    actionsEditeur->addWidget(ButtonAjouter);
    actionsEditeur->addWidget(ButtonModifier);
    actionsEditeur->addWidget(ButtonNouveau);
    actionsEditeur->addStretch(1);
    ge->addLayout(actionsEditeur, 3, 0, 1, 5);

    // The fit.
    LabelResultat = new QLabel;
    LabelResultat->setObjectName(QStringLiteral("LabelResultat"));
    LabelResultat->setWordWrap(true);
    LabelResultat->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonCalculer = Bouton("ButtonCalculer", QStringLiteral("&Calculer"));
    ButtonCalculer->setDefault(true); // Enter computes
    ButtonAppliquer = Bouton("ButtonAppliquer", QStringLiteral("A&ppliquer"));
    ButtonAppliquer->setToolTip(QStringLiteral("Mettre la vitesse ajustée dans le champ «\u00a0Velocité\u00a0» du "
                                               "module balistique"));
    ButtonAppliquer->setEnabled(false);
    ButtonFermer = Bouton("ButtonFermer", QStringLiteral("&Fermer"));
    auto *bas = new QHBoxLayout;
    bas->addWidget(ButtonCalculer);
    bas->addWidget(ButtonAppliquer);
    bas->addStretch(1);
    bas->addWidget(ButtonFermer);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(entete);
    layout->addWidget(LabelExplication);
    layout->addWidget(LabelConservation);
    layout->addWidget(labelGrille);
    layout->addWidget(GridReleves, 1);
    layout->addLayout(actionsListe);
    layout->addWidget(editeur);
    layout->addWidget(LabelResultat);
    layout->addLayout(bas);

    const QList<QWidget *> ordre = {
        GridReleves,   ButtonRetenir,   ButtonSupprimer, EditDate->LineEdit(), EditDistance,          EditCorrection,
        EditNotes,     EditTemperature, EditPression,    EditHumidite,         EditTemperaturePoudre, EditAngle,
        ButtonAjouter, ButtonModifier,  ButtonNouveau,   ButtonCalculer,       ButtonAppliquer,       ButtonFermer};
    for (int i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);

    // Every button and grid handler runs through GuardHandler.
    auto guard = [this](void (TFormAjusterVitesse::*handler)()) {
        return [this, handler] { GuardHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(GridReleves, &TStringGrid::Click, this, guard(&TFormAjusterVitesse::GridRelevesClick));
    connect(ButtonRetenir, &QPushButton::clicked, this, guard(&TFormAjusterVitesse::ButtonRetenirClick));
    connect(ButtonSupprimer, &QPushButton::clicked, this, guard(&TFormAjusterVitesse::ButtonSupprimerClick));
    connect(ButtonAjouter, &QPushButton::clicked, this, guard(&TFormAjusterVitesse::ButtonAjouterClick));
    connect(ButtonModifier, &QPushButton::clicked, this, guard(&TFormAjusterVitesse::ButtonModifierClick));
    connect(ButtonNouveau, &QPushButton::clicked, this, guard(&TFormAjusterVitesse::ButtonNouveauClick));
    connect(ButtonCalculer, &QPushButton::clicked, this, guard(&TFormAjusterVitesse::ButtonCalculerClick));
    connect(ButtonAppliquer, &QPushButton::clicked, this, guard(&TFormAjusterVitesse::ButtonAppliquerClick));
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::reject);

    // Saved observations are loaded only when they can be kept. Each starts kept and without a
    // residual.
    GuardHandler([this] {
        if (m_conserve)
            for (const TReleveEnregistre &r :
                 BallisticRecords::Of(*DataModule1, m_contexte.IdArme, m_contexte.IdMunition))
                m_lignes.push_back({r, true, std::nullopt});
    });
    // Selects and loads the first observation, or shows a blank editor when there is none.
    Remplir(m_lignes.empty() ? -1 : 0);
    Charger(m_lignes.empty() ? -1 : 0);
}

// The reference temperature comes from the window's ammunition. The middle clause depends on
// whether "Vitesse mesurée à" is blank, and the last on whether the sensitivity is zero.
QString TFormAjusterVitesse::TexteExplication() const
{
    const TParamsMunition &m = m_contexte.Entrees.Munition;
    const QString temperature = Nombre(m.TemperatureReference) + Insecable + QStringLiteral("°C");
    QString texte = QStringLiteral("Chaque relevé est calculé dans ses conditions (celles de la fenêtre là où un champ "
                                   "est vide) et la vitesse qui les reproduit le mieux est cherchée. C'est la vitesse "
                                   "initiale à ") +
                    temperature;
    texte +=
        m_contexte.Saisie.TemperatureReference.trimmed().isEmpty()
            ? QStringLiteral(", la température de l'air de la fenêtre, puisque «\u00a0Vitesse mesurée à\u00a0» est "
                             "vide\u00a0: ")
            : QStringLiteral(" («\u00a0Vitesse mesurée à\u00a0»)\u00a0: ");
    texte += QStringLiteral("celle que le champ «\u00a0Velocité\u00a0» de la fenêtre donne. ");
    texte += m.Sensibilite == 0
                 ? QStringLiteral("Sans sensibilité, elle ne change pas avec la température de la poudre.")
                 : QStringLiteral("Un jour plus chaud ou plus froid, elle change de ") + Nombre(m.Sensibilite) +
                       Insecable + QStringLiteral("m/s par °C de poudre.");
    return texte;
}

// Every editor made here goes through eventFilter for its keys and focus loss.
QLineEdit *TFormAjusterVitesse::Edit(const char *name, int maxLength)
{
    QLineEdit *edit = MakeEdit(name, maxLength, nullptr);
    edit->installEventFilter(this);
    return edit;
}

// Focus is set only on a show asked for by the program, not on a spontaneous one from the window
// system.
void TFormAjusterVitesse::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The list when there is one, else the distance of a first observation.
    if (m_lignes.empty())
        EditDistance->setFocus();
    else
        GridReleves->setFocus();
}

// In the grid, Space toggles the kept flag and Delete removes the line, both without modifier, and
// the key is consumed. Correction and notes are excluded from decimal filtering, since they take
// letters. Temperatures and angle accept a sign; distance, pressure and humidity do not.
bool TFormAjusterVitesse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GridReleves && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            GuardHandler([this] { ButtonRetenirClick(); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            GuardHandler([this] { ButtonSupprimerClick(); });
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || edit == EditCorrection || edit == EditNotes)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        DecimalExit(edit, TPastedBlanks::Keep);
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsTypedCharacter(key)) {
            const QChar typed = key->text().at(0);
            const bool signe = edit == EditTemperature || edit == EditTemperaturePoudre || edit == EditAngle;
            return signe ? SignedDecimalKeyPress(edit, typed) : DecimalKeyPress(edit, typed);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Rebuilds the whole grid. Grid row = index + 1, because of the header. A residual is also shown
// in centimetres at the record's distance. MRAD divides by 1000; any other unit is taken as MOA,
// π/10800 rad. For example, 0.5 MOA at 300 m gives 4.4 cm, and 0.2 MRAD at 300 m gives 6.0 cm.
void TFormAjusterVitesse::Remplir(int selection)
{
    GridReleves->BeginFill(int(m_lignes.size()));
    for (const TLigne &l : m_lignes) {
        const TReleveEnregistre &r = l.Releve;
        std::vector<QString> cells(Colonnes);
        cells[ColCalcul] = l.Retenu ? QStringLiteral("✓") : QString();
        cells[ColDate] = DateToStr(r.Date);
        cells[ColDistance] = Nombre(r.Distance);
        cells[ColCorrection] = TexteCorrection(r.Correction) + Insecable + r.Unite;
        cells[ColConditions] = TexteConditions(r);
        cells[ColNotes] = r.Notes;
        if (l.Residu) {
            cells[ColEcart] = FormatDecimales(*l.Residu, 2);
            const double radians =
                Unite() == QLatin1String("MRAD") ? *l.Residu / 1000.0 : *l.Residu * std::numbers::pi / 10800.0;
            cells[ColEcartCm] = FormatDecimales(radians * r.Distance * 100.0, 1);
        }
        GridReleves->AppendRow(std::move(cells));
    }
    GridReleves->EndFill();
    if (selection >= 0 && selection < int(m_lignes.size()))
        GridReleves->SetRow(selection + 1);
    // Retenir and Supprimer stay enabled only while a data row is selected.
    const bool ligne = Selection() >= 0;
    ButtonRetenir->setEnabled(ligne);
    ButtonSupprimer->setEnabled(ligne);
}

// Maps the grid row to an index in m_lignes; -1 for the header or no row.
int TFormAjusterVitesse::Selection() const
{
    const int row = GridReleves->Row();
    return row >= 1 && row <= int(m_lignes.size()) ? row - 1 : -1;
}

void TFormAjusterVitesse::GridRelevesClick()
{
    const int index = Selection();
    if (index >= 0)
        Charger(index);
}

// A negative index loads a blank new record dated today, in the current unit. m_edite remembers
// the line that Modifier replaces. m_charges records each field's text and exact value as loaded.
// For a new record the values are empty, so Lire always parses the typed text.
void TFormAjusterVitesse::Charger(int index)
{
    const bool nouveau = index < 0;
    m_edite = nouveau ? -1 : index;
    // « Modifier » replaces the observation the editor shows, never another one.
    ButtonModifier->setEnabled(!nouveau);
    TReleveEnregistre r;
    r.Unite = Unite();
    r.Date = Clock::Today();
    if (!nouveau)
        r = m_lignes[size_t(index)].Releve;
    LabelEditeur->setText(nouveau ? QStringLiteral("Nouveau relevé")
                                  : QStringLiteral("Relevé sélectionné, à ") + Metres(r.Distance));
    LabelCorrection->setText(QStringLiteral("C&orrection qui a touché (") + r.Unite + QStringLiteral(")"));
    EditDate->SetDate(r.Date);
    m_charges.clear();
    auto charger = [this, nouveau](QLineEdit *edit, std::optional<double> valeur) {
        // The text may be a rounded form of the value, which is why the exact value is kept beside
        // it.
        const QString texte = valeur && !nouveau ? FormatGeneral(*valeur) : QString();
        edit->setText(texte);
        m_charges.push_back({edit, {texte, nouveau ? std::nullopt : valeur}});
    };
    charger(EditDistance, r.Distance);
    charger(EditTemperature, r.Temperature);
    charger(EditPression, r.Pression);
    charger(EditHumidite, r.Humidite);
    charger(EditTemperaturePoudre, r.TemperaturePoudre);
    charger(EditAngle, r.Angle);
    EditCorrection->setText(nouveau ? QString() : TexteCorrection(r.Correction));
    // Recorded after setText, so the stored text is exactly what the field shows.
    m_charges.push_back(
        {EditCorrection, {EditCorrection->text(), nouveau ? std::nullopt : std::optional(r.Correction)}});
    EditNotes->setText(r.Notes);
}

// Maps a refused field to its editor. Fields that this dialog lacks give null, and the caller then
// falls back to the distance editor.
QLineEdit *TFormAjusterVitesse::ChampDe(TChampBalistique champ) const
{
    switch (champ) {
    case TChampBalistique::Temperature:
        return EditTemperature;
    case TChampBalistique::Pression:
        return EditPression;
    case TChampBalistique::Humidite:
        return EditHumidite;
    case TChampBalistique::TemperaturePoudre:
        return EditTemperaturePoudre;
    case TChampBalistique::AngleTir:
        return EditAngle;
    default:
        return nullptr;
    }
}

// Starts from the window's typed input and overwrites, as text, only the fields the record sets.
// It then runs the window's parser, so ranges and refusals match the window's. A refusal goes to
// refus when one is given.
std::optional<TParamsTir> TFormAjusterVitesse::Conditions(const TReleveEnregistre &r, TRefusSaisie *refus) const
{
    TSaisieBalistique s = m_contexte.Saisie;
    // References into the record and into the copy s, so the loop below writes straight into s.
    const std::pair<const std::optional<double> &, QString &> champs[] = {{r.Temperature, s.Temperature},
                                                                          {r.Pression, s.Pression},
                                                                          {r.Humidite, s.Humidite},
                                                                          {r.TemperaturePoudre, s.TemperaturePoudre},
                                                                          {r.Angle, s.AngleTir}};
    for (const auto &[valeur, texte] : champs)
        if (valeur)
            texte = FormatGeneral(*valeur);
    const TLectureSaisie lecture = LireSaisieBalistique(s);
    if (lecture.Refus) {
        if (refus)
            *refus = *lecture.Refus;
        return std::nullopt;
    }
    // The ammunition stays the window's: only the day changes.
    return lecture.Entrees->Tir;
}

// Starts from base, so Idx, keys and unit are kept. Any refusal shows its message, focuses the
// field and returns nothing, so callers change nothing.
std::optional<TReleveEnregistre> TFormAjusterVitesse::Lire(const TReleveEnregistre &base)
{
    TReleveEnregistre r = base;
    auto refuser = [](QWidget *champ, const QString &message) {
        Prompts().Information(message, Titre);
        champ->setFocus();
        return std::nullopt;
    };
    // An untouched field gives back exactly what was stored, not its rounded text.
    auto charge = [this](QLineEdit *edit) -> const TChargement * {
        for (const auto &[e, c] : m_charges)
            if (e == edit && c.Valeur && edit->text() == c.Texte)
                return &c;
        return nullptr;
    };
    // An empty field gives no value and succeeds, meaning the window's value. A dot is turned into
    // the locale separator. A non-finite number is refused.
    auto nombre = [&charge](QLineEdit *edit, std::optional<double> &valeur) {
        if (const TChargement *c = charge(edit)) {
            valeur = c->Valeur;
            return true;
        }
        QString texte = edit->text().trimmed();
        valeur.reset();
        if (texte.isEmpty())
            return true;
        texte.replace(QLatin1Char('.'), DecimalSeparator());
        double v = 0.0;
        if (!TryStrToFloat(texte, v) || !std::isfinite(v))
            return false;
        valeur = v;
        return true;
    };

    // Commits the typed date text before it is read.
    EditDate->EditExit();
    r.Date = EditDate->Date();
    std::optional<double> distance;
    // The distance is required and must be positive. NaN also fails !(> 0).
    if (!nombre(EditDistance, distance) || !distance || !(*distance > 0))
        return refuser(EditDistance, QStringLiteral("Indiquez la distance du relevé, en mètres."));
    r.Distance = *distance;
    if (const TChargement *c = charge(EditCorrection)) {
        r.Correction = *c->Valeur;
    } else {
        // Both dot and comma become the locale separator. L and R prefixes are refused because
        // they are windage. Anything else goes to ValeurCorrection, and an empty or non-finite
        // result is refused.
        QString texte = EditCorrection->text().trimmed().toUpper();
        texte.replace(QLatin1Char('.'), DecimalSeparator());
        texte.replace(QLatin1Char(','), DecimalSeparator());
        // Left and right are no elevation.
        const std::optional<double> correction =
            texte.startsWith(QLatin1Char('L')) || texte.startsWith(QLatin1Char('R')) ? std::nullopt
                                                                                     : ValeurCorrection(texte);
        if (!correction || !std::isfinite(*correction))
            return refuser(EditCorrection,
                           QStringLiteral("Indiquez la correction d'élévation qui a touché, en ") + r.Unite +
                               QStringLiteral("\u00a0: un nombre signé (positif vers le haut) ou comme la table "
                                              "l'écrit (U5,58, D0,12)."));
        r.Correction = *correction;
    }
    const std::pair<QLineEdit *, std::optional<double> *> conditions[] = {{EditTemperature, &r.Temperature},
                                                                          {EditPression, &r.Pression},
                                                                          {EditHumidite, &r.Humidite},
                                                                          {EditTemperaturePoudre, &r.TemperaturePoudre},
                                                                          {EditAngle, &r.Angle}};
    for (const auto &[edit, valeur] : conditions)
        if (!nombre(edit, *valeur))
            return refuser(edit, QStringLiteral("Ce champ attend un nombre, ou rien pour reprendre la valeur de la "
                                                "fenêtre."));
    // The conditions go through the window's own checks and ranges.
    TRefusSaisie refus;
    if (!Conditions(r, &refus)) {
        QWidget *champ = ChampDe(refus.Champ);
        return refuser(champ ? champ : static_cast<QWidget *>(EditDistance), refus.Message);
    }
    QString notes = EditNotes->text().trimmed();
    r.Notes = notes;
    return r;
}

// The record is written before the list changes, so a failed write leaves everything as it was.
// The new line is kept and selected, and the editor is cleared for the next observation.
void TFormAjusterVitesse::ButtonAjouterClick()
{
    TReleveEnregistre base;
    base.IdArme = m_contexte.IdArme;
    base.IdMunition = m_contexte.IdMunition;
    base.Unite = Unite();
    std::optional<TReleveEnregistre> r = Lire(base);
    if (!r)
        return;
    if (m_conserve && !BallisticRecords::Save(*DataModule1, *r, ErreurEcriture))
        return;
    m_lignes.push_back({*r, true, std::nullopt});
    Invalider();
    Remplir(int(m_lignes.size()) - 1);
    Charger(-1);
    EditDistance->setFocus();
}

// Replaces the line held in m_edite, the one the editor shows. Reading from that line's record
// keeps its Idx for the write.
void TFormAjusterVitesse::ButtonModifierClick()
{
    const int index = m_edite;
    if (index < 0 || index >= int(m_lignes.size()))
        return;
    TLigne &ligne = m_lignes[size_t(index)];
    std::optional<TReleveEnregistre> r = Lire(ligne.Releve);
    if (!r)
        return;
    if (m_conserve && !BallisticRecords::Save(*DataModule1, *r, ErreurEcriture))
        return;
    ligne.Releve = *r;
    Invalider();
    Remplir(index);
    Charger(index);
    GridReleves->setFocus();
}

// Uses the grid selection. The date appears in the question only when valid. Afterwards the same
// index is selected, or the new last line. For example, deleting index 2 of 3 selects index 1.
// Once the list is empty, -1 gives a blank editor.
void TFormAjusterVitesse::ButtonSupprimerClick()
{
    const int index = Selection();
    if (index < 0)
        return;
    const TReleveEnregistre &r = m_lignes[size_t(index)].Releve;
    QString question = QStringLiteral("Supprimer le relevé à ") + Metres(r.Distance);
    if (r.Date.isValid())
        question += QStringLiteral(" du ") + DateToStr(r.Date);
    if (!Prompts().ConfirmYesCancel(question + QStringLiteral("\u00a0?"), Titre))
        return;
    if (m_conserve && !BallisticRecords::Delete(*DataModule1, r.Idx, ErreurEcriture))
        return;
    m_lignes.erase(m_lignes.begin() + index);
    Invalider();
    const int suivante = std::min(index, int(m_lignes.size()) - 1);
    Remplir(suivante);
    Charger(suivante);
    if (m_lignes.empty())
        EditDistance->setFocus();
    else
        GridReleves->setFocus();
}

void TFormAjusterVitesse::ButtonNouveauClick()
{
    Charger(-1);
    EditDistance->setFocus();
}

// The kept flag only changes the fit and is not written to the logbook.
void TFormAjusterVitesse::ButtonRetenirClick()
{
    const int index = Selection();
    if (index < 0)
        return;
    m_lignes[size_t(index)].Retenu = !m_lignes[size_t(index)].Retenu;
    Invalider();
    Remplir(index);
}

// Drops the fitted velocity and every residual, and disables Appliquer, so a velocity from an
// earlier list can never be applied.
void TFormAjusterVitesse::Invalider()
{
    m_vitesse.reset();
    for (TLigne &l : m_lignes)
        l.Residu.reset();
    LabelResultat->clear();
    ButtonAppliquer->setEnabled(false);
}

// The selection is read before anything is redrawn. releves and indices run in parallel, so
// Residus[k] goes back to m_lignes[indices[k]]. The first kept observation that is refused stops
// the fit with its message. Each correction is converted into the window's unit, since a record
// may hold another.
void TFormAjusterVitesse::ButtonCalculerClick()
{
    const int selection = Selection();
    Invalider();
    std::vector<TReleveBalistique> releves;
    std::vector<size_t> indices;
    for (size_t i = 0; i < m_lignes.size(); ++i) {
        if (!m_lignes[i].Retenu)
            continue;
        const TReleveEnregistre &r = m_lignes[i].Releve;
        TRefusSaisie refus;
        const std::optional<TParamsTir> tir = Conditions(r, &refus);
        if (!tir) {
            LabelResultat->setText(QStringLiteral("Relevé à ") + Metres(r.Distance) + QStringLiteral("\u00a0: ") +
                                   refus.Message);
            Remplir(selection);
            return;
        }
        releves.push_back({r.Distance, CorrectionEnUnite(r, Unite()), *tir});
        indices.push_back(i);
    }
    const TEntreesBalistique &e = m_contexte.Entrees;
    const TAjustementVitesse ajustement = AjusterVitesse(e.Arme, e.Munition, e.Optique, releves);
    if (!ajustement.Vitesse) {
        LabelResultat->setText(ajustement.Refus);
        Remplir(selection);
        return;
    }
    m_vitesse = *ajustement.Vitesse;
    for (size_t k = 0; k < indices.size(); ++k)
        m_lignes[indices[k]].Residu = ajustement.Residus[k];
    LabelResultat->setText(
        QStringLiteral("Vitesse ajustée\u00a0: ") + FormatDecimales(*m_vitesse, 1) + Insecable +
        QStringLiteral("m/s à ") + Nombre(e.Munition.TemperatureReference) + Insecable +
        QStringLiteral("°C (la fenêtre indique ") + FormatGeneral(e.Munition.VitesseInitiale) + Insecable +
        QStringLiteral("m/s). Écart de chaque relevé\u00a0: la correction qui a touché moins celle calculée avec "
                       "cette vitesse, positif quand il a fallu viser plus haut que le calcul."));
    // Enabled only when there is a field to write to.
    ButtonAppliquer->setEnabled(m_cible != nullptr);
    Remplir(selection);
}

// Writes the velocity with one decimal after confirmation and closes the dialog as accepted.
void TFormAjusterVitesse::ButtonAppliquerClick()
{
    if (!m_vitesse || !m_cible)
        return;
    const QString vitesse = FormatDecimales(*m_vitesse, 1);
    if (!Prompts().ConfirmYesCancel(QStringLiteral("Remplacer la vitesse du module balistique (") + m_cible->text() +
                                        Insecable + QStringLiteral("m/s) par la vitesse ajustée, ") + vitesse +
                                        Insecable + QStringLiteral("m/s\u00a0?"),
                                    Titre))
        return;
    m_cible->setText(vitesse);
    accept();
}
