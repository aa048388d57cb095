/*
 * A dialog to add or edit one shooting session of the weapon given to the constructor. The
 * constructor builds the group boxes, wires the handlers through Guard and fills the stand, event,
 * ammunition and optic lists from their tables through ReadRows on the shared query. The caller
 * then calls PrepareNewSession or PrepareLike for a new session, or LoadValues for a stored one;
 * after accept it reads the form back with ReadValues. TSessionValues carries a session between a
 * T_SESSIONS row (FromQuery) and the INSERT or UPDATE statements (Bind). The "+" buttons open the
 * catalogue dialogs, insert the new record, refill the list and select the new key. An event
 * filter applies the typing and leave-field rules to the numeric, weather and date edits, and
 * accept applies the same leave rule before it checks the required fields and the group grid.
 */
#include "editors/formaddsessions.h"

#include "catalogs/catalogrecords.h"
#include "catalogs/formaddepreuve.h"
#include "catalogs/formaddmunitions.h"
#include "catalogs/formaddoptic.h"
#include "catalogs/formaddstands.h"
#include "charts/formcalculscore.h"
#include "core/clock.h"
#include "core/numformat.h"
#include "core/photopath.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "tools/formconvertisseur.h"
#include "widgets/dateedit.h"
#include "widgets/editrules.h"
#include "widgets/formhelpers.h"
#include "widgets/photolink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

// Bind fills every parameter but :idarme, so whoever runs this insert binds the weapon key
// separately.
const char *const TSessionValues::kInsertSQL =
    "INSERT INTO T_SESSIONS (F_date, F_idarme, F_idmunition, F_idstand, F_idepreuve, F_tirs, F_mds, F_idoptique, "
    "F_decuivrant, F_decarbonnant, F_cleanemds, F_entretien, F_meteo, F_temperature, F_vent, F_pressionatm, "
    "F_humidite, F_score, F_vitesse_moyenne, F_vitesse_sd, F_vitesse_es, F_energie_moyenne, F_notes, F_image) "
    "VALUES (:date, :idarme, :idmunition, :idstand, :idepreuve, :tirs, :mds, :idoptique, :decuivrant, "
    ":decarbonnant, :cleanemds, :entretien, :meteo, :temperature, :vent, :pressionatm, :humidite, :score, "
    ":vitesse_moyenne, :vitesse_sd, :vitesse_es, :energie_moyenne, :notes, :image)";

// F_idarme is not in the SET list: an edited session stays with its weapon. :idx, the row to
// change, is bound apart from Bind.
const char *const TSessionValues::kUpdateSQL =
    "UPDATE T_SESSIONS SET F_date = :date, F_idmunition = :idmunition, F_idstand = :idstand, F_idepreuve = "
    ":idepreuve, F_tirs = :tirs, F_mds = :mds, F_idoptique = :idoptique, F_decuivrant = :decuivrant, "
    "F_decarbonnant = :decarbonnant, F_cleanemds = :cleanemds, F_entretien = :entretien, F_meteo = :meteo, "
    "F_temperature = :temperature, F_vent = :vent, F_pressionatm = :pressionatm, F_humidite = :humidite, F_score "
    "= :score, F_vitesse_moyenne = :vitesse_moyenne, F_vitesse_sd = :vitesse_sd, F_vitesse_es = :vitesse_es, "
    "F_energie_moyenne = :energie_moyenne, F_notes = :notes, F_image =:image WHERE F_idx = :idx";

// Reads the current row of a query whose columns carry the T_SESSIONS names; integer columns are
// narrowed to qint32 and the flags keep their stored integer.
TSessionValues TSessionValues::FromQuery(const TSqlQuery &q)
{
    const auto i32 = [&q](const char *name) { return static_cast<qint32>(q.AsInt(QString::fromLatin1(name))); };
    const auto real = [&q](const char *name) { return q.AsReal(QString::fromLatin1(name)); };
    TSessionValues v;
    v.Date = q.AsDate(QStringLiteral("F_date"));
    v.IdStand = i32("F_idstand");
    v.IdEpreuve = i32("F_idepreuve");
    v.IdMunition = i32("F_idmunition");
    v.IdOptique = i32("F_idoptique");
    v.Tirs = i32("F_tirs");
    v.Mds = i32("F_mds");
    v.Decuivrant = i32("F_decuivrant");
    v.Decarbonnant = i32("F_decarbonnant");
    v.CleaneMds = i32("F_cleanemds");
    v.Entretien = i32("F_entretien");
    v.Score = real("F_score");
    v.Temperature = real("F_temperature");
    v.Vent = real("F_vent");
    v.Pressionatm = i32("F_pressionatm");
    v.Humidite = i32("F_humidite");
    v.VitesseMoyenne = real("F_vitesse_moyenne");
    v.VitesseSD = real("F_vitesse_sd");
    v.VitesseES = real("F_vitesse_es");
    v.EnergieMoyenne = real("F_energie_moyenne");
    v.Meteo = q.AsText(QStringLiteral("F_meteo"));
    v.Notes = q.AsText(QStringLiteral("F_notes"));
    v.Image = q.AsText(QStringLiteral("F_image"));
    return v;
}

// Binds by name, so the order does not matter; the same call serves both statements because they
// share these parameter names.
void TSessionValues::Bind(TSqlQuery &q) const
{
    q.BindDate(QStringLiteral(":date"), Date);
    q.BindInt(QStringLiteral(":idmunition"), IdMunition);
    q.BindInt(QStringLiteral(":idstand"), IdStand);
    q.BindInt(QStringLiteral(":idepreuve"), IdEpreuve);
    q.BindInt(QStringLiteral(":tirs"), Tirs);
    q.BindInt(QStringLiteral(":mds"), Mds);
    q.BindInt(QStringLiteral(":idoptique"), IdOptique);
    q.BindInt(QStringLiteral(":decuivrant"), Decuivrant);
    q.BindInt(QStringLiteral(":decarbonnant"), Decarbonnant);
    q.BindInt(QStringLiteral(":cleanemds"), CleaneMds);
    q.BindInt(QStringLiteral(":entretien"), Entretien);
    q.BindText(QStringLiteral(":meteo"), Meteo);
    q.BindReal(QStringLiteral(":temperature"), Temperature);
    q.BindReal(QStringLiteral(":vent"), Vent);
    q.BindInt(QStringLiteral(":pressionatm"), Pressionatm);
    q.BindInt(QStringLiteral(":humidite"), Humidite);
    q.BindReal(QStringLiteral(":score"), Score);
    q.BindReal(QStringLiteral(":vitesse_moyenne"), VitesseMoyenne);
    q.BindReal(QStringLiteral(":vitesse_sd"), VitesseSD);
    q.BindReal(QStringLiteral(":vitesse_es"), VitesseES);
    q.BindReal(QStringLiteral(":energie_moyenne"), EnergieMoyenne);
    q.BindText(QStringLiteral(":notes"), Notes);
    q.BindText(QStringLiteral(":image"), Image);
}

namespace {

// Not editable, so currentText is either an item's text or empty; the required-field checks rely
// on that.
QComboBox *MakeList(const char *name, int visibleItems, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->setMaxVisibleItems(visibleItems);
    return combo;
}

QToolButton *MakeFlatButton(const char *name, const QString &glyph, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(glyph);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // a helper of the field beside it, not a stop of its own
    return button;
}

QCheckBox *MakeCheck(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void SetBold(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// Zero or a negative value shows an empty field: 2.5 shows through FormatGeneral, 0 shows nothing.
QString PositiveGeneral(double value)
{
    return value > 0 ? FormatGeneral(value) : QString();
}

QString PositiveInteger(qint32 value)
{
    return value > 0 ? QString::number(value) : QString();
}

// Runs a statement that fills a list; the shared query is closed again in every case.
void ReadRows(const QString &sql, const std::function<void(TSqlQuery &)> &bind,
              const std::function<void(const TSqlQuery &)> &row)
{
    // Without a connected data module the list stays as the caller left it, usually just cleared.
    if (!DataModule1 || !DataModule1->Connected())
        return;
    TSqlQuery &q = DataModule1->SQLQuery1;
    try {
        q.SetSQL(sql);
        if (bind)
            bind(q);
        q.Open();
        while (!q.Eof()) {
            row(q);
            q.Next();
        }
        q.Close();
    } catch (...) {
        q.Close();
        throw;
    }
}

} // namespace

TFormAddSessions::TFormAddSessions(const TIdARM &arme, QWidget *parent) : QDialog(parent), m_arme(arme)
{
    setObjectName(QStringLiteral("FormAddSessions"));
    setWindowTitle(AddCaption());

    // The title strip exists before the boxes; SetTitleArm gives it a neutral grey until the
    // caller sets the weapon's name and colour.
    PanelTitleArm = new QLabel(this);
    PanelTitleArm->setObjectName(QStringLiteral("PanelTitleArm"));
    PanelTitleArm->setAlignment(Qt::AlignCenter);
    PanelTitleArm->setAutoFillBackground(true);
    PanelTitleArm->setMinimumHeight(30);
    SetBold(PanelTitleArm);
    SetTitleArm(QString(), 0x5C5C5C);

    // Order matters: BuildPhotoAndButtons turns off auto-default on ButtonCalculScore, created by
    // BuildGeneralBox, and BuildLayout places every box, so it comes last.
    BuildGeneralBox();
    BuildConditionsBox();
    BuildChronoBox();
    BuildCleaningBox();
    BuildControlBox();
    BuildPhotoAndButtons();
    BuildGroupsBox();
    BuildPicturesBox();
    BuildLayout();

    // These edits go through eventFilter: their key filters while typing and their leave rules on
    // FocusOut. The date widget is watched through its inner line edit, which is what gets the
    // focus.
    for (QWidget *w :
         {EditScore, EditTemperature, EditVent, EditVitesseMoyenne, EditVitesseSD, EditVitesseES, EditEnergieMoyenne,
          LabeledEditTirs, EditPressionatm, EditHumidite, EditMeteo, DateEditSession->LineEdit()})
        w->installEventFilter(this);

    // The handlers are connected before FormCreate fills the lists and sets the date.
    ConnectHandlers();
    ConnectGroupsAndPictures();

    FormCreate();
}

// Date, range, event, ammunition, optic, shots, score and notes.
void TFormAddSessions::BuildGeneralBox()
{
    GroupBoxGeneral = new QGroupBox(QStringLiteral("Général"), this);
    GroupBoxGeneral->setObjectName(QStringLiteral("GroupBoxGeneral"));
    QWidget *g = GroupBoxGeneral;
    DateEditSession = new TDateEdit(g);
    DateEditSession->setObjectName(QStringLiteral("DateEditSession"));
    ComboBoxStands = MakeList("ComboBoxStands", 20, g);
    SpeedBAddStand =
        MakeFlatButton("SpeedBAddStand", QStringLiteral("+"), QStringLiteral("Ajouter un stand de tir"), g);
    ComboBoxEpreuves = MakeList("ComboBoxEpreuves", 25, g);
    SpeedBAddEpreuve =
        MakeFlatButton("SpeedBAddEpreuve", QStringLiteral("+"), QStringLiteral("Ajouter une épreuve de tir"), g);
    CheckBoxCalibre = MakeCheck("CheckBoxCalibre", QStringLiteral("Afficher uniquement les munitions compatibles"), g);
    // Checked by default: FillMunitions then lists only the ammunition of the weapon's calibre,
    // when the weapon has one.
    CheckBoxCalibre->setChecked(true);
    ComboBoxMunitions = MakeList("ComboBoxMunitions", 25, g);
    SpeedBAddMunitions =
        MakeFlatButton("SpeedBAddMunitions", QStringLiteral("+"), QStringLiteral("Ajouter une munition"), g);
    ComboBoxOptics = MakeList("ComboBoxOptics", 20, g);
    SpeedBAddOptique =
        MakeFlatButton("SpeedBAddOptique", QStringLiteral("+"), QStringLiteral("Ajouter une optique de visée"), g);
    LabeledEditTirs = MakeEdit("LabeledEditTirs", 10, g);
    SetBold(LabeledEditTirs);
    CheckBoxMDS = MakeCheck("CheckBoxMDS", QStringLiteral("Utilisation du modérateur de son (MDS)"), g);
    SetBold(CheckBoxMDS);
    EditScore = MakeEdit("EditScore", 10, g);
    SetBold(EditScore);
    ButtonCalculScore = new QPushButton(QStringLiteral("&Calculer"), g);
    ButtonCalculScore->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ButtonCalculScore->setObjectName(QStringLiteral("ButtonCalculScore"));
    MemoNotes = new QPlainTextEdit(g);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setTabChangesFocus(true);
    MemoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *grid = new QGridLayout(GroupBoxGeneral);
    grid->setVerticalSpacing(4);
    grid->addLayout(Labelled(QStringLiteral("Date de la session *"), DateEditSession), 0, 0);
    grid->addLayout(Labelled(QStringLiteral("Stand ou lieu de tir *"), ComboBoxStands, SpeedBAddStand), 0, 1);
    grid->addLayout(Labelled(QStringLiteral("Epreuve de tir *"), ComboBoxEpreuves, SpeedBAddEpreuve), 1, 0, 1, 2);
    grid->addWidget(CheckBoxCalibre, 2, 0, 1, 2);
    grid->addLayout(Labelled(QStringLiteral("Munition *"), ComboBoxMunitions, SpeedBAddMunitions), 3, 0, 1, 2);
    grid->addLayout(Labelled(QStringLiteral("Optique"), ComboBoxOptics, SpeedBAddOptique), 4, 0, 1, 2);
    QLabel *tirsLabel = nullptr;
    // Labelled hands back the label it built, so the caption can be made bold like its field.
    grid->addLayout(Labelled(QStringLiteral("Nombre de Tirs *"), LabeledEditTirs, nullptr, &tirsLabel), 5, 0);
    SetBold(tirsLabel);
    grid->addWidget(CheckBoxMDS, 6, 0, 1, 2);
    auto *score = Labelled(QStringLiteral("Score"), EditScore, nullptr, &LabelScore);
    LabelScore->setObjectName(QStringLiteral("LabelScore"));
    SetBold(LabelScore);
    grid->addLayout(score, 7, 0);
    grid->addWidget(ButtonCalculScore, 7, 1, Qt::AlignBottom | Qt::AlignLeft);
    grid->addLayout(Labelled(QStringLiteral("Notes"), MemoNotes, nullptr, &LabelNote), 8, 0, 1, 2);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    // The notes row takes the extra height of the box.
    grid->setRowStretch(8, 1);
}

// Shooting conditions.
void TFormAddSessions::BuildConditionsBox()
{
    GroupBoxConditions = new QGroupBox(QStringLiteral("Conditions de tir"), this);
    GroupBoxConditions->setObjectName(QStringLiteral("GroupBoxConditions"));
    QWidget *c = GroupBoxConditions;
    EditMeteo = MakeEdit("EditMeteo", 40, c);
    EditTemperature = MakeEdit("EditTemperature", 8, c);
    EditVent = MakeEdit("EditVent", 8, c);
    SpeedBConversMS =
        MakeFlatButton("SpeedBConversMS", QStringLiteral("km/h"), QStringLiteral("Convertir km/h en m/s"), c);
    EditPressionatm = MakeEdit("EditPressionatm", 8, c);
    EditHumidite = MakeEdit("EditHumidite", 8, c);
    auto *grid = new QGridLayout(GroupBoxConditions);
    grid->setVerticalSpacing(4);
    grid->addLayout(Labelled(QStringLiteral("Météo (beau, nuageux, orageux, brouillard, pluie, ...)"), EditMeteo), 0, 0,
                    1, 2);
    grid->addLayout(Labelled(QStringLiteral("Température (°)"), EditTemperature), 1, 0);
    auto *vent = Labelled(QStringLiteral("Vent (m/s)"), EditVent, SpeedBConversMS);
    grid->addLayout(vent, 1, 1);
    grid->addLayout(Labelled(QStringLiteral("Pression HPA"), EditPressionatm), 2, 0);
    grid->addLayout(Labelled(QStringLiteral("Taux d'humidité (%)"), EditHumidite), 2, 1);
}

// Chronograph figures, as the chronograph gave them.
void TFormAddSessions::BuildChronoBox()
{
    GroupBoxChrono = new QGroupBox(QStringLiteral("Chronographe"), this);
    GroupBoxChrono->setObjectName(QStringLiteral("GroupBoxChrono"));
    QWidget *h = GroupBoxChrono;
    EditVitesseMoyenne = MakeEdit("EditVitesseMoyenne", 10, h);
    EditVitesseSD = MakeEdit("EditVitesseSD", 10, h);
    EditVitesseES = MakeEdit("EditVitesseES", 10, h);
    EditEnergieMoyenne = MakeEdit("EditEnergieMoyenne", 10, h);
    auto *grid = new QGridLayout(GroupBoxChrono);
    grid->setVerticalSpacing(4);
    grid->addLayout(Labelled(QStringLiteral("Vitesse moyenne"), EditVitesseMoyenne), 0, 0);
    grid->addLayout(Labelled(QStringLiteral("Vitesse écart type (SD)"), EditVitesseSD), 0, 1);
    grid->addLayout(Labelled(QStringLiteral("Vitesse écart maximal (ES)"), EditVitesseES), 1, 0);
    grid->addLayout(Labelled(QStringLiteral("Energie moyenne"), EditEnergieMoyenne), 1, 1);
}

// Cleaning done after the session.
void TFormAddSessions::BuildCleaningBox()
{
    GroupBoxEntretien = new QGroupBox(QStringLiteral("Entretien après la session"), this);
    GroupBoxEntretien->setObjectName(QStringLiteral("GroupBoxEntretien"));
    QWidget *e = GroupBoxEntretien;
    CheckBoxDecuivrant =
        MakeCheck("CheckBoxDecuivrant", QStringLiteral("Nettoyage du canon - Décuivrant/ Déplombant"), e);
    CheckBoxDecarbonant = MakeCheck("CheckBoxDecarbonant", QStringLiteral("Nettoyage du canon - Décarbonant"), e);
    CheckBoxNettoyageMds = MakeCheck("CheckBoxNettoyageMds", QStringLiteral("Nettoyage du modérateur de son (MDS)"), e);
    CheckBoxGrandEntretien = MakeCheck("CheckBoxGrandEntretien", QStringLiteral("Grand entretien"), e);
    auto *box = new QVBoxLayout(GroupBoxEntretien);
    box->setSpacing(2);
    for (QCheckBox *b : {CheckBoxDecuivrant, CheckBoxDecarbonant, CheckBoxNettoyageMds, CheckBoxGrandEntretien})
        box->addWidget(b);
}

// A session a club official or an instructor validated counts for a first request of a
// category B authorisation, or for a club's own rule.
void TFormAddSessions::BuildControlBox()
{
    GroupBoxControle = new QGroupBox(QStringLiteral("Contrôle"), this);
    GroupBoxControle->setObjectName(QStringLiteral("GroupBoxControle"));
    CheckBoxSeanceControlee =
        MakeCheck("CheckBoxSeanceControlee", QStringLiteral("Séance contrôlée (première demande ou règle du club)"),
                  GroupBoxControle);
    EditValidePar = MakeEdit("EditValidePar", 60, GroupBoxControle);
    EditValidePar->setEnabled(false);
    // The name of the person who validated the session can be typed only while the box is checked.
    connect(CheckBoxSeanceControlee, &QCheckBox::toggled, EditValidePar, &QWidget::setEnabled);
    auto *box = new QVBoxLayout(GroupBoxControle);
    box->setSpacing(2);
    box->addWidget(CheckBoxSeanceControlee);
    box->addLayout(Labelled(QStringLiteral("Validée par"), EditValidePar));
}

// A present validePar checks the box, even when empty, and through the toggled connection enables
// the name field. With available false the whole box is disabled and a tooltip tells why.
void TFormAddSessions::SetControl(bool available, const std::optional<QString> &validePar)
{
    CheckBoxSeanceControlee->setChecked(validePar.has_value());
    EditValidePar->setText(validePar.value_or(QString()));
    GroupBoxControle->setEnabled(available);
    GroupBoxControle->setToolTip(available ? QString()
                                           : QStringLiteral("Le carnet est ouvert sans ses tables complémentaires : "
                                                            "la séance ne peut pas être marquée."));
}

std::optional<QString> TFormAddSessions::ReadControl() const
{
    if (!CheckBoxSeanceControlee->isChecked())
        return std::nullopt;
    // Example: "  Jean   Dupont " reads back as "Jean Dupont"; a checked box with an empty name
    // gives an empty string, not nullopt.
    return EditValidePar->text().simplified();
}

// The photo row and the dialog's buttons.
void TFormAddSessions::BuildPhotoAndButtons()
{
    const TPhotoLink photoLink = MakePhotoLink(this);
    LabeledEditDirPhotos = photoLink.Name;
    ButtonRechercherPhoto = photoLink.Choose;
    ButtonSupprimerPhotos = photoLink.Unlink;
    ButtonOpenImg = new QPushButton(QStringLiteral("Ouvrir"), this);
    ButtonOpenImg->setObjectName(QStringLiteral("ButtonOpenImg"));
    ButtonOpenImg->setToolTip(QStringLiteral("Ouvrir l'image avec l'application dédiée"));
    ButtonCalculatrice = new QPushButton(QStringLiteral("Calc&ulatrice"), this);
    ButtonCalculatrice->setObjectName(QStringLiteral("ButtonCalculatrice"));
    ButtonCalculatrice->setEnabled(false);
    ButtonConvertisseur = new QPushButton(QStringLiteral("Conver&tisseur"), this);
    ButtonConvertisseur->setObjectName(QStringLiteral("ButtonConvertisseur"));
    ButtonConvertisseur->setToolTip(QStringLiteral("Afficher le convertisseur de mesures"));
    ButtonOk = new QPushButton(QStringLiteral("&Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Enter confirms from anywhere; only OK is a default button.
    for (QPushButton *b : {ButtonCalculScore, ButtonRechercherPhoto, ButtonSupprimerPhotos, ButtonOpenImg,
                           ButtonCalculatrice, ButtonConvertisseur, ButtonCancel})
        b->setAutoDefault(false);
}

void TFormAddSessions::BuildLayout()
{
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBoxConditions);
    right->addWidget(GroupBoxChrono);
    right->addWidget(GroupBoxEntretien);
    right->addWidget(GroupBoxControle);
    right->addStretch();

    // The evidence of the session: its groups and target pictures.
    auto *third = new QVBoxLayout;
    third->addWidget(GroupBoxGroupes, 1);
    third->addWidget(GroupBoxPhotos, 1);

    auto *columns = new QHBoxLayout;
    columns->addWidget(GroupBoxGeneral, 5);
    columns->addLayout(right, 5);
    columns->addLayout(third, 6);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCalculatrice);
    buttons->addWidget(ButtonConvertisseur);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("Seules les zones (*) sont obligatoires"), this));
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PanelTitleArm);
    layout->addLayout(columns, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The fixed size suits the three columns at 5, 5 and 6 parts of the width.
    setFixedSize(1200, 700);
}

void TFormAddSessions::ConnectHandlers()
{
    // Every handler here runs inside Guard; OK and Cancel connect straight to accept and reject
    // instead.
    const auto on = [this](auto *sender, auto signal, void (TFormAddSessions::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    on(CheckBoxCalibre, &QCheckBox::clicked, &TFormAddSessions::CheckBoxCalibreClick);
    on(SpeedBAddStand, &QToolButton::clicked, &TFormAddSessions::SpeedBAddStandClick);
    on(SpeedBAddEpreuve, &QToolButton::clicked, &TFormAddSessions::SpeedBAddEpreuveClick);
    on(SpeedBAddMunitions, &QToolButton::clicked, &TFormAddSessions::SpeedBAddMunitionsClick);
    on(SpeedBAddOptique, &QToolButton::clicked, &TFormAddSessions::SpeedBAddOptiqueClick);
    on(SpeedBConversMS, &QToolButton::clicked, &TFormAddSessions::SpeedBConversMSClick);
    on(ButtonCalculScore, &QPushButton::clicked, &TFormAddSessions::ButtonCalculScoreClick);
    on(ButtonCalculatrice, &QPushButton::clicked, &TFormAddSessions::ButtonCalculatriceClick);
    on(ButtonConvertisseur, &QPushButton::clicked, &TFormAddSessions::ButtonConvertisseurClick);
    on(ButtonRechercherPhoto, &QPushButton::clicked, &TFormAddSessions::ButtonRechercherPhotoClick);
    on(ButtonSupprimerPhotos, &QPushButton::clicked, &TFormAddSessions::ButtonSupprimerPhotosClick);
    on(ButtonOpenImg, &QPushButton::clicked, &TFormAddSessions::ButtonOpenImgClick);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormAddSessions::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormAddSessions::reject);
}

TFormAddSessions::~TFormAddSessions()
{
    FormDestroy();
}

QString TFormAddSessions::AddCaption()
{
    return QStringLiteral("Ajouter une session de tir");
}

QString TFormAddSessions::EditCaption()
{
    return QStringLiteral("Modifier une session de tir");
}

QString TFormAddSessions::RequiredMessage()
{
    return QStringLiteral(
        "Les champs \"Date\", \"Lieu\", \"Epreuve\", \"Munition\" et \"Nombre de Tirs\" sont obligatoires");
}

void TFormAddSessions::SetTitleArm(const QString &text, int bgrColor)
{
    // The value is read as 0xBBGGRR: the low byte is red. Example: 0x0000FF gives pure red; the
    // default 0x5C5C5C is the same grey in either order.
    const QColor back(bgrColor & 0xFF, (bgrColor >> 8) & 0xFF, (bgrColor >> 16) & 0xFF);
    QPalette p = PanelTitleArm->palette();
    p.setColor(QPalette::Window, back);
    // The weapon's colour may be light or dark: keep the name readable on it.
    p.setColor(QPalette::WindowText, back.lightness() > 140 ? Qt::black : Qt::white);
    PanelTitleArm->setPalette(p);
    PanelTitleArm->setText(text);
}

void TFormAddSessions::SetCataloguePhotoFolders(const QString &stands, const QString &epreuves,
                                                const QString &munitions, const QString &optics)
{
    m_standsFolder = stands;
    m_epreuvesFolder = epreuves;
    m_munitionsFolder = munitions;
    m_opticsFolder = optics;
}

void TFormAddSessions::SetCalculatorOpener(std::function<void(QWidget *)> opener)
{
    m_calculatorOpener = std::move(opener);
    // The calculator button is enabled only while an opener is set; an empty function disables it
    // again.
    ButtonCalculatrice->setEnabled(static_cast<bool>(m_calculatorOpener));
}

// Every handler connected in ConnectHandlers goes through here to GuardHandler.
void TFormAddSessions::Guard(const std::function<void()> &handler)
{
    GuardHandler(handler);
}

void TFormAddSessions::FormCreate()
{
    // A new dialog starts on today; LoadValues or the leave rule of the date may replace it.
    DateEditSession->SetDate(Clock::Today());
    FillStands();
    FillEpreuves();
    FillMunitions();
    FillOptics();
}

void TFormAddSessions::FormDestroy()
{
    // Each list is checked for null before it is cleared.
    for (QComboBox *combo : {ComboBoxStands, ComboBoxEpreuves, ComboBoxMunitions, ComboBoxOptics})
        if (combo)
            combo->clear();
}

void TFormAddSessions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the application asked for, such as exec(), runs FormShow; a spontaneous one from
    // the window system, such as restoring a minimised window, leaves the focus where it was.
    if (!event->spontaneous())
        FormShow();
}

void TFormAddSessions::FormShow()
{
    // Made default only once shown, so Enter in any field confirms through OK.
    ButtonOk->setDefault(true);
    if (QWidget *first = TabOrderFromLayout(this))
        first->setFocus();
}

void TFormAddSessions::FillStands()
{
    ComboBoxStands->clear();
    // -1 leaves no range selected when none is marked favourite.
    int favourite = -1;
    ReadRows(QStringLiteral("SELECT F_idx, F_name, F_favori FROM T_STANDS ORDER BY F_name"), nullptr,
             [&](const TSqlQuery &q) {
                 // Old data may mark several ranges: the last one in name order wins.
                 if (q.AsInt(QStringLiteral("F_favori")) == 1)
                     favourite = ComboBoxStands->count();
                 ComboBoxStands->addItem(q.AsText(QStringLiteral("F_name")),
                                         static_cast<int>(q.AsInt(QStringLiteral("F_idx"))));
             });
    ComboBoxStands->setCurrentIndex(favourite);
}

void TFormAddSessions::FillEpreuves()
{
    ComboBoxEpreuves->clear();
    ReadRows(QStringLiteral("SELECT F_idx, F_epreuve FROM T_EPREUVES ORDER BY F_epreuve"), nullptr,
             [this](const TSqlQuery &q) {
                 ComboBoxEpreuves->addItem(q.AsText(QStringLiteral("F_epreuve")),
                                           static_cast<int>(q.AsInt(QStringLiteral("F_idx"))));
             });
    // No event is preselected: one must be picked, it is required.
    ComboBoxEpreuves->setCurrentIndex(-1);
}

void TFormAddSessions::FillMunitions()
{
    ComboBoxMunitions->clear();
    // A weapon without a calibre shows all the ammunition, whatever the box says.
    const bool filtered = CheckBoxCalibre->isChecked() && !m_arme.Calibre.isEmpty();
    const QString sql =
        filtered ? QStringLiteral("SELECT F_idx, F_fabriquant || ' - ' || F_reference AS Munition, F_calibre FROM "
                                  "T_MUNITIONS WHERE F_calibre =:calibrearme ORDER BY F_fabriquant, F_calibre, "
                                  "F_reference")
                 : QStringLiteral("SELECT F_idx, F_fabriquant || ' - ' || F_reference AS Munition, F_calibre FROM "
                                  "T_MUNITIONS ORDER BY F_fabriquant, F_calibre, F_reference");
    ReadRows(
        sql,
        [&](TSqlQuery &q) {
            if (filtered)
                q.BindText(QStringLiteral(":calibrearme"), m_arme.Calibre);
        },
        [this](const TSqlQuery &q) {
            // Example item: "Maker - Ref  (9 mm)", with the ammunition key as its data.
            ComboBoxMunitions->addItem(q.AsText(QStringLiteral("Munition")) + QStringLiteral("  (") +
                                           q.AsText(QStringLiteral("F_calibre")) + QLatin1Char(')'),
                                       static_cast<int>(q.AsInt(QStringLiteral("F_idx"))));
        });
    ComboBoxMunitions->setCurrentIndex(-1);
}

void TFormAddSessions::FillOptics()
{
    ComboBoxOptics->clear();
    ReadRows(QStringLiteral("SELECT F_idx, F_marque || ' - ' || F_modele AS Optique FROM T_OPTIQUES ORDER BY "
                            "F_marque, F_modele"),
             nullptr, [this](const TSqlQuery &q) {
                 // An empty first item, without key, to choose "no optic".
                 if (ComboBoxOptics->count() == 0)
                     ComboBoxOptics->addItem(QString());
                 ComboBoxOptics->addItem(q.AsText(QStringLiteral("Optique")),
                                         static_cast<int>(q.AsInt(QStringLiteral("F_idx"))));
             });
    // Nothing selected, not even the blank line, until PrepareNewSession, PrepareLike or
    // LoadValues picks one.
    ComboBoxOptics->setCurrentIndex(-1);
}

void TFormAddSessions::PrepareNewSession()
{
    // -1 means the weapon has no default optic, and the list keeps no selection.
    if (m_arme.OptiqueDefaut >= 0)
        ComboSetId(ComboBoxOptics, m_arme.OptiqueDefaut);
    // The shot count starts at "0", so the required shots field is filled from the start.
    LabeledEditTirs->setText(QStringLiteral("0"));
}

void TFormAddSessions::LoadValues(const TSessionValues &v)
{
    DateEditSession->SetDate(v.Date);
    ComboSetId(ComboBoxStands, v.IdStand);
    ComboSetId(ComboBoxEpreuves, v.IdEpreuve);
    // The stored ammunition shows even of another calibre, so OK keeps it as it is.
    SelectMunition(v.IdMunition);
    ComboSetId(ComboBoxOptics, v.IdOptique);
    LabeledEditTirs->setText(QString::number(v.Tirs));
    // A score of 0 shows an empty field; SetStoredNumber also gets the stored value.
    SetStoredNumber(EditScore, v.Score, v.Score > 0 ? FormatFloat(QStringLiteral("0.##"), v.Score) : QString());
    SetMemoText(MemoNotes, v.Notes);
    // A blank F_image gives no picture; otherwise that name becomes the only picture.
    SetPictures(m_photosAvailable, v.Image.trimmed().isEmpty() ? std::vector<TPhotoSeance>{}
                                                               : std::vector<TPhotoSeance>{{v.Image, QString()}});
    EditMeteo->setText(v.Meteo);
    CheckBoxMDS->setChecked(v.Mds == 1);
    CheckBoxDecuivrant->setChecked(v.Decuivrant == 1);
    CheckBoxDecarbonant->setChecked(v.Decarbonnant == 1);
    CheckBoxNettoyageMds->setChecked(v.CleaneMds == 1);
    CheckBoxGrandEntretien->setChecked(v.Entretien == 1);
    // A temperature below zero is a real reading: shown, and so saved back unchanged.
    SetStoredNumber(EditTemperature, v.Temperature, v.Temperature != 0 ? FormatGeneral(v.Temperature) : QString());
    // Wind, chronograph, pressure and humidity show empty when 0 or below, as in PositiveGeneral
    // and PositiveInteger.
    SetStoredNumber(EditVent, v.Vent, PositiveGeneral(v.Vent));
    SetStoredNumber(EditVitesseMoyenne, v.VitesseMoyenne, PositiveGeneral(v.VitesseMoyenne));
    SetStoredNumber(EditVitesseSD, v.VitesseSD, PositiveGeneral(v.VitesseSD));
    SetStoredNumber(EditVitesseES, v.VitesseES, PositiveGeneral(v.VitesseES));
    SetStoredNumber(EditEnergieMoyenne, v.EnergieMoyenne, PositiveGeneral(v.EnergieMoyenne));
    SetStoredNumber(EditPressionatm, v.Pressionatm, PositiveInteger(v.Pressionatm));
    SetStoredNumber(EditHumidite, v.Humidite, PositiveInteger(v.Humidite));
}

TSessionValues TFormAddSessions::ReadValues() const
{
    TSessionValues v;
    v.Date = DateEditSession->Date();
    v.IdStand = ComboGetId(ComboBoxStands);
    v.IdEpreuve = ComboGetId(ComboBoxEpreuves);
    v.IdMunition = ComboGetId(ComboBoxMunitions);
    v.IdOptique = ComboGetId(ComboBoxOptics);
    // The shot count is read with EditToInteger, the other figures with the Stored variants that
    // also get what LoadValues stored.
    v.Tirs = EditToInteger(LabeledEditTirs, 0);
    v.Pressionatm = EditToStoredInteger(EditPressionatm, 0);
    v.Humidite = EditToStoredInteger(EditHumidite, 0);
    v.Score = EditToStoredFloat(EditScore, 0);
    v.Temperature = EditToStoredFloat(EditTemperature, 0);
    v.Vent = EditToStoredFloat(EditVent, 0);
    v.VitesseMoyenne = EditToStoredFloat(EditVitesseMoyenne, 0);
    v.VitesseSD = EditToStoredFloat(EditVitesseSD, 0);
    v.VitesseES = EditToStoredFloat(EditVitesseES, 0);
    v.EnergieMoyenne = EditToStoredFloat(EditEnergieMoyenne, 0);
    // Checkboxes are stored as 1 or 0, the values FromQuery reads and the "== 1" tests expect.
    v.Mds = CheckBoxMDS->isChecked() ? 1 : 0;
    v.Decuivrant = CheckBoxDecuivrant->isChecked() ? 1 : 0;
    v.Decarbonnant = CheckBoxDecarbonant->isChecked() ? 1 : 0;
    v.CleaneMds = CheckBoxNettoyageMds->isChecked() ? 1 : 0;
    v.Entretien = CheckBoxGrandEntretien->isChecked() ? 1 : 0;
    v.Meteo = EditMeteo->text();
    v.Notes = MemoText(MemoNotes);
    // The first picture stays the one other readers of the logbook see.
    v.Image = m_photos.empty() ? QString() : m_photos.front().Image;
    return v;
}

bool TFormAddSessions::HasRequiredFields() const
{
    // A date text that does not read as a date would store no date at all: treat it as missing.
    return !DateEditSession->IsEmpty() && DateEditSession->Date().isValid() &&
           !ComboBoxStands->currentText().isEmpty() && !ComboBoxEpreuves->currentText().isEmpty() &&
           !ComboBoxMunitions->currentText().isEmpty() && !LabeledEditTirs->text().isEmpty();
}

QWidget *TFormAddSessions::FirstMissingField() const
{
    // Order of the checks: date, range, event, ammunition, shots; the first one missing gets the
    // focus, and nullptr means all are present.
    if (DateEditSession->IsEmpty() || !DateEditSession->Date().isValid())
        return DateEditSession->LineEdit();
    for (QComboBox *list : {ComboBoxStands, ComboBoxEpreuves, ComboBoxMunitions})
        if (list->currentText().isEmpty())
            return list;
    return LabeledEditTirs->text().isEmpty() ? LabeledEditTirs : nullptr;
}

void TFormAddSessions::PrepareLike(const TSessionValues &earlier)
{
    // The new defaults come first, then the range, event, ammunition, optic and moderator of the
    // earlier session replace them; date, shots and score keep the new session's values.
    PrepareNewSession();
    ComboSetId(ComboBoxStands, earlier.IdStand);
    ComboSetId(ComboBoxEpreuves, earlier.IdEpreuve);
    SelectMunition(earlier.IdMunition);
    // No optic then is no optic now, whatever the weapon's default.
    ComboSetId(ComboBoxOptics, earlier.IdOptique);
    CheckBoxMDS->setChecked(earlier.Mds == 1);
}

void TFormAddSessions::SelectMunition(qint32 key)
{
    // A key of 0 or less means no ammunition: the list is left as it is.
    if (key <= 0)
        return;
    // Example: a .308 weapon with a stored .223 ammunition: the key is not in the filtered list,
    // so the filter is turned off and the full list refilled. When the filter is already off, a
    // key not found leaves the selection as it is.
    if (!ComboSetId(ComboBoxMunitions, key) && CheckBoxCalibre->isChecked()) {
        CheckBoxCalibre->setChecked(false);
        FillMunitions();
        // Deleted since: nothing to show, the filter comes back.
        if (!ComboSetId(ComboBoxMunitions, key)) {
            CheckBoxCalibre->setChecked(true);
            FillMunitions();
        }
    }
}

void TFormAddSessions::SelectInserted(QComboBox *list, const QString &table)
{
    qint32 key = -1;
    // When no key can be read, or it is not positive, the refilled list keeps its own default
    // selection.
    if (!DataModule1->LastInsertId(table, key) || key <= 0)
        return;
    // Ammunition goes through SelectMunition: a new one of another calibre, or none since the
    // calibre may be left empty here, makes the filter drop so it can show.
    if (list == ComboBoxMunitions)
        SelectMunition(key);
    else
        ComboSetId(list, key);
}

void TFormAddSessions::DateEditSessionExit()
{
    DateEditSession->EditExit();
    // A date cleared and left behind comes back to today, so the required date is never left
    // empty.
    if (DateEditSession->IsEmpty())
        DateEditSession->SetDate(Clock::Today());
}

void TFormAddSessions::CheckBoxCalibreClick()
{
    FillMunitions();
}

void TFormAddSessions::SpeedBAddStandClick()
{
    TFormAddStands dialog(this);
    dialog.setWindowTitle(TFormAddStands::Texts().AddCaption);
    dialog.SetPhotoFolder(m_standsFolder);
    dialog.SetNewDefaults();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TStandValues v = dialog.ReadValues();
    if (!v.HasRequiredFields()) {
        Prompts().Information(TFormAddStands::Texts().Required);
        return;
    }
    // The write happens only after the required fields are checked; the list is then refilled so
    // the new key exists in it.
    ExecRecordWrite(TWriteKind::Insert, v);
    // The new range is selected, marked favourite or not.
    FillStands();
    SelectInserted(ComboBoxStands, QStringLiteral("T_STANDS"));
}

void TFormAddSessions::SpeedBAddEpreuveClick()
{
    TFormAddEpreuve dialog(this);
    dialog.setWindowTitle(TFormAddEpreuve::Texts().AddCaption);
    dialog.SetPhotoFolder(m_epreuvesFolder);
    dialog.SetNewDefaults();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TEpreuveValues v = dialog.ReadValues();
    if (!v.HasRequiredFields()) {
        Prompts().Information(TFormAddEpreuve::Texts().Required);
        return;
    }
    ExecRecordWrite(TWriteKind::Insert, v);
    FillEpreuves();
    SelectInserted(ComboBoxEpreuves, QStringLiteral("T_EPREUVES"));
}

void TFormAddSessions::SpeedBAddMunitionsClick()
{
    TFormAddMunitions dialog(this);
    dialog.setWindowTitle(TFormAddMunitions::Texts().AddCaption);
    // The quick form may leave the calibre empty, like HasRequiredFields(false) below.
    dialog.SetCalibreRequired(false);
    dialog.SetPhotoFolder(m_munitionsFolder);
    dialog.SetNewDefaults();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TMunitionValues v = dialog.ReadValues();
    // Unlike the catalogue, the calibre may stay empty here.
    if (!v.HasRequiredFields(false)) {
        Prompts().Information(TFormAddMunitions::QuickRequiredMessage());
        return;
    }
    ExecRecordWrite(TWriteKind::Insert, v);
    FillMunitions();
    SelectInserted(ComboBoxMunitions, QStringLiteral("T_MUNITIONS"));
}

void TFormAddSessions::SpeedBAddOptiqueClick()
{
    TFormAddOptic dialog(this);
    dialog.setWindowTitle(TFormAddOptic::Texts().AddCaption);
    dialog.SetPhotoFolder(m_opticsFolder);
    dialog.SetNewDefaults();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TOptiqueValues v = dialog.ReadValues();
    if (!v.HasRequiredFields()) {
        Prompts().Information(TFormAddOptic::Texts().Required);
        return;
    }
    ExecRecordWrite(TWriteKind::Insert, v);
    FillOptics();
    SelectInserted(ComboBoxOptics, QStringLiteral("T_OPTIQUES"));
}

void TFormAddSessions::ButtonCalculScoreClick()
{
    const QString score = RunScoreCalculator(this, m_calculatorOpener);
    if (!score.isEmpty())
        EditScore->setText(score);
}

void TFormAddSessions::ButtonCalculatriceClick()
{
    if (m_calculatorOpener)
        m_calculatorOpener(this);
}

void TFormAddSessions::ButtonConvertisseurClick()
{
    TFormConvertisseur converter(this);
    converter.exec();
}

void TFormAddSessions::SpeedBConversMSClick()
{
    const QString error = QStringLiteral("Erreur");
    QString answer;
    // The prompt repeats until a valid speed or a cancel; `answer` keeps the last text, so a wrong
    // entry comes back to be corrected.
    for (;;) {
        const std::optional<QString> typed = Prompts().InputText(
            QStringLiteral("Conversion km/h -> m/s"), QStringLiteral("Entrez la vitesse en km/h (ex: 45) :"), answer);
        if (!typed)
            return;
        answer = *typed;
        QString text = answer;
        // A '.' becomes the locale's separator, so "12.5" reads even where the separator is ','.
        text.replace(QLatin1Char('.'), DecimalSeparator());
        double kmh = 0;
        // A reading that is not finite is refused like text that is not a number.
        if (!TryStrToFloat(text, kmh) || !qIsFinite(kmh)) {
            Prompts().Warning(QStringLiteral("Veuillez saisir une valeur numérique valide (ex: 12.5)."), error);
            continue;
        }
        if (kmh < 0) {
            Prompts().Warning(QStringLiteral("La vitesse ne peut pas être négative."), error);
            continue;
        }
        // Example: 45 km/h gives 45 / 3.6 = 12.5 m/s, written by Format2f.
        const QString ms = Format2f(kmh / 3.6);
        // The edit would cut a longer text to its 8 characters and so store another speed.
        if (ms.size() > EditVent->maxLength()) {
            Prompts().Warning(QStringLiteral("Veuillez saisir une valeur numérique valide (ex: 12.5)."), error);
            continue;
        }
        EditVent->setText(ms);
        return;
    }
}

void TFormAddSessions::ButtonRechercherPhotoClick()
{
    const QString chosen = ChoosePhotoName(m_photoFolder);
    if (chosen.isEmpty())
        return;
    // Without the pictures' table a session keeps one picture: the new one replaces it.
    if (!m_photosAvailable)
        m_photos.clear();
    // The new picture goes to the end of the list and is selected.
    m_photos.push_back({chosen, QString()});
    FillPictureList(static_cast<int>(m_photos.size()) - 1);
}

void TFormAddSessions::ButtonSupprimerPhotosClick()
{
    if (!ConfirmPhotoUnlink(LabeledEditDirPhotos->text()))
        return;
    // Example: with three pictures, removing row 2 selects row 1; removing the only one gives
    // min(0, -1) = -1, no selection. With no row selected only the name field is cleared.
    const int row = ListPhotos->currentRow();
    if (row >= 0 && row < static_cast<int>(m_photos.size())) {
        m_photos.erase(m_photos.begin() + row);
        FillPictureList(std::min(row, static_cast<int>(m_photos.size()) - 1));
    } else {
        LabeledEditDirPhotos->clear();
    }
}

void TFormAddSessions::ButtonOpenImgClick()
{
    // The stored name comes from the file: only a bare name inside the photo folder is opened.
    const QString path = PhotoPathInFolder(m_photoFolder, LabeledEditDirPhotos->text());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    OpenOrSay(path, TMessageKind::Warning,
              QStringLiteral("Tavelrix n'a pas trouvé d'application par défaut pour ouvrir cette image ?"));
}

void TFormAddSessions::EditMeteoExit()
{
    UppercaseFirstLetterExit(EditMeteo);
}

bool TFormAddSessions::EditScoreKeyPress(QLineEdit *edit, const QString &typed)
{
    // Only one-character texts go to the decimal rule; the result goes back through eventFilter,
    // where true keeps the key from the edit.
    return typed.size() == 1 && DecimalKeyPress(edit, typed[0]);
}

bool TFormAddSessions::LabeledEditTirsKeyPress(QLineEdit *edit, const QString &typed)
{
    return typed.size() == 1 && IntegerKeyPress(edit, typed[0]);
}

void TFormAddSessions::EditScoreExit(QLineEdit *edit)
{
    DecimalExit(edit, TPastedBlanks::Trim);
}

void TFormAddSessions::LabeledEditTirsExit(QLineEdit *edit)
{
    IntegerExit(edit);
}

bool TFormAddSessions::IsDecimalEdit(const QObject *o) const
{
    return o && (o == EditScore || o == EditTemperature || o == EditVent || o == EditVitesseMoyenne ||
                 o == EditVitesseSD || o == EditVitesseES || o == EditEnergieMoyenne);
}

bool TFormAddSessions::IsIntegerEdit(const QObject *o) const
{
    return o && (o == LabeledEditTirs || o == EditPressionatm || o == EditHumidite);
}

void TFormAddSessions::RunExitRule(QObject *o)
{
    // All the decimal edits share the score's leave rule and all the integer edits the shots'
    // leave rule.
    if (IsDecimalEdit(o))
        EditScoreExit(static_cast<QLineEdit *>(o));
    else if (IsIntegerEdit(o))
        LabeledEditTirsExit(static_cast<QLineEdit *>(o));
    else if (o == EditMeteo)
        EditMeteoExit();
    else if (o && o == DateEditSession->LineEdit())
        DateEditSessionExit();
}

void TFormAddSessions::accept()
{
    // Enter confirms without leaving the edit: what is read back is what leaving it would leave.
    RunExitRule(focusWidget());
    // A missing required field keeps the dialog open; RefuseMissingField is given that field and
    // the message.
    if (RefuseMissingField(FirstMissingField(), RequiredMessage()))
        return;
    // A cell being typed in counts as typed.
    if (QWidget *focus = QApplication::focusWidget(); focus && GridGroupes->isAncestorOf(focus))
        GridGroupes->setFocus();
    int row = -1, column = -1;
    // CheckGroups returns a message and the cell at fault; that cell is selected and focused so it
    // can be corrected at once.
    if (const QString wrong = CheckGroups(&row, &column); !wrong.isEmpty()) {
        Prompts().Warning(wrong);
        GridGroupes->setCurrentCell(row, column);
        GridGroupes->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Closes the dialog only once the required fields and the groups have passed.
    QDialog::accept();
}

bool TFormAddSessions::eventFilter(QObject *watched, QEvent *event)
{
    // A focus loss on any watched widget applies its leave rule; the event then still goes on to
    // the base class.
    if (event->type() == QEvent::FocusOut) {
        RunExitRule(watched);
    } else if (event->type() == QEvent::KeyPress && (IsDecimalEdit(watched) || IsIntegerEdit(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys that type no character, such as arrows or Backspace, skip the filters and go on to
        // the edit.
        const bool typed = IsTypedCharacter(key);
        if (typed) {
            if (IsDecimalEdit(watched))
                return EditScoreKeyPress(static_cast<QLineEdit *>(watched), text);
            return LabeledEditTirsKeyPress(static_cast<QLineEdit *>(watched), text);
        }
    }
    return QDialog::eventFilter(watched, event);
}
