/*
 * The ballistics window: it builds the dialog, fills the weapon, optic and ammunition pick lists
 * from the database, copies a chosen record's values into the fields, and turns the checked fields
 * into a table in the grid, a firing card or a velocity truing. Each selection handler runs one
 * lookup on the shared DataModule1->SQLQuery1 and closes it before anything else can reuse it.
 * Remembered sight settings and conditions (m_memoire) fill fields on load and on selection, and
 * are saved again after each successful computation. m_opticGives, m_altitude with
 * m_pressionDeLAltitude, and m_zeroCalcule carry state between handlers. The constructor builds
 * the actions before the buttons, because the buttons only trigger them.
 */
#include "ballistics/formbalistique.h"

#include "core/dates.h"
#include "solver/cartedetir.h"

#include "core/clock.h"

#include "reports/cartedetirpdf.h"

#include "ballistics/formajustervitesse.h"
#include "ballistics/formtrajectoire.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "reports/exportflow.h"
#include "reports/pdftables.h"
#include "reports/tableexports.h"
#include "solver/ucalibres.h"
#include "tools/formconvertisseur.h"
#include "widgets/editrules.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// Shown both when the export file cannot be opened and when writing it fails.
const QString SaveError =
    QStringLiteral("Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne soit pas déjà ouvert !");

// A combo box with its items, a starting index (-1 leaves it empty) and the number of rows its
// drop-down shows before scrolling.
QComboBox *PickList(const char *name, const QStringList &items, int current, int visible = 10)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(current);
    combo->setMaxVisibleItems(visible);
    return combo;
}

// A flat tool button with a tooltip; the converters and export buttons of the window are made with
// it.
QToolButton *ToolButton(const char *name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // flat buttons take no focus
    return button;
}

// The standard atmosphere: the pressure at an altitude from the pressure at sea level.
double PressionAltitude(double pressionMer, double altitude)
{
    // At altitude 0 the result equals the sea-level pressure. At 850 m with 1013.25 hPa: 1 −
    // 2.25577e-5 × 850 = 0.980826, raised to 5.25588 gives about 0.90325, so about 915.22 hPa. Its
    // only caller keeps the altitude within -500 to 9000 m and the sea-level pressure within 850
    // to 1100 hPa.
    return pressionMer * std::pow(1.0 - 2.25577e-5 * altitude, 5.25588);
}

} // namespace

const QString TFormBalistique::OrganesDeVisee = QStringLiteral("Organes de visée");

// One unit conversion offered by a tool button: the input box's title and prompt, the field the
// result goes to, and the two warnings for text that is not a number and for a value below zero.
struct TFormBalistique::TConversion {
    QString Caption;
    QString Prompt;
    double Factor; // the result is value × Factor
    QLineEdit *Target;
    QString Invalid;
    QString Negative;
};

TFormBalistique::TFormBalistique(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBalistique"));
    setWindowTitle(QStringLiteral("Module balistique  "));
    resize(1280, 820);

    // The actions come first: the toolbar, the compute column and the grid's menu connect their
    // buttons and entries to these actions, so they must already exist.
    BuildActions();
    BuildToolBar();
    BuildWeaponBox();
    BuildAmmunitionBox();
    BuildConditionsBox();
    BuildAdvancedBox();
    QVBoxLayout *side = BuildComputeColumn();
    BuildGrid();

    // The advanced conditions under the three groups; the compute column beside them all keeps
    // room for more commands.
    auto *inputs = new QGridLayout;
    inputs->addWidget(GroupBox1, 0, 0);
    inputs->addWidget(GroupBox3, 0, 1);
    inputs->addWidget(Conditions, 0, 2);
    inputs->addWidget(GroupBoxAvancees, 1, 0, 1, 3);
    inputs->addLayout(side, 0, 3, 2, 1);
    // Columns 0 to 2 stretch 3 each and the compute column 1, so the compute column gets a tenth
    // of any extra width.
    for (int col = 0; col < 3; ++col)
        inputs->setColumnStretch(col, 3);
    inputs->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PanelToolBar);
    layout->addLayout(inputs);
    layout->addWidget(GridBalistique, 1);
    layout->addWidget(LabelFinTable);

    SetFocusChain();
    ConnectHandlers();

    // The lists are filled only once every widget exists, since filling them touches the grid and
    // the combo boxes built above.
    GuardHandler([this] { FormCreate(); });
    ComboBoxArmes->setFocus();
}

void TFormBalistique::BuildActions()
{
    // Each action is a window-wide shortcut added to the dialog; `handler` is a member-function
    // pointer, called through GuardHandler when the action fires from its shortcut, a button or
    // the grid's menu.
    auto action = [this](const char *name, const QString &caption, const QKeySequence &shortcut, auto handler) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        // WindowShortcut: the key works anywhere in this window, including while a line edit or
        // the grid has focus.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setProperty("category", QStringLiteral("Balistique"));
        addAction(a);
        connect(a, &QAction::triggered, this,
                [this, handler] { GuardHandler([this, handler] { (this->*handler)(); }); });
        return a;
    };
    CalculerBalistique = action("CalculerBalistique", QStringLiteral("Lancer le calcul (F2)"), QKeySequence(Qt::Key_F2),
                                &TFormBalistique::CalculerBalistiqueExecute);
    ActionExportBalistiqueCSV =
        action("ActionExportBalistiqueCSV", QStringLiteral("Exporter le résultat au format CSV"),
               QKeySequence(Qt::CTRL | Qt::Key_S), &TFormBalistique::ActionExportBalistiqueCSVExecute);
    ActionExportBalistiquePDF =
        action("ActionExportBalistiquePDF", QStringLiteral("Exporter le résultat au format PDF"),
               QKeySequence(Qt::CTRL | Qt::Key_P), &TFormBalistique::ActionExportBalistiquePDFExecute);
    ActionExportBalistiqueTXT =
        action("ActionExportBalistiqueTXT", QStringLiteral("Exporter le résultat au format TEXTE"),
               QKeySequence(Qt::CTRL | Qt::Key_T), &TFormBalistique::ActionExportBalistiqueTXTExecute);
    ActionShowConvertisseur =
        action("ActionShowConvertisseur", QStringLiteral("Afficher le convertisseur de mesures"),
               QKeySequence(Qt::CTRL | Qt::Key_F11), &TFormBalistique::ActionShowConvertisseurExecute);
    ActionShowTrajectoire = action("ActionShowTrajectoire", QStringLiteral("Afficher la courbe de trajectoire"), {},
                                   &TFormBalistique::ActionShowTrajectoireExecute);
    ActionConversionPression =
        action("ActionConversionPression", QStringLiteral("Calculer la pression depuis l'altitude (Ctrl+Maj+A)"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), &TFormBalistique::SpeedBConversPressionClick);
    ActionCarteDeTir = action("ActionCarteDeTir", QStringLiteral("Carte de tir... (Ctrl+K)"),
                              QKeySequence(Qt::CTRL | Qt::Key_K), &TFormBalistique::ActionCarteDeTirExecute);
    ActionAjusterVitesse = action("ActionAjusterVitesse", QStringLiteral("Ajuster la vitesse... (Ctrl+J)"),
                                  QKeySequence(Qt::CTRL | Qt::Key_J), &TFormBalistique::ActionAjusterVitesseExecute);
}

void TFormBalistique::BuildToolBar()
{
    PanelToolBar = new QFrame;
    PanelToolBar->setObjectName(QStringLiteral("PanelToolBar"));
    PanelToolBar->setFrameShape(QFrame::StyledPanel);
    SpeedBSavePDF =
        ToolButton("SpeedBSavePDF", QStringLiteral("PDF"), QStringLiteral("Exporter le résultat dans un fichier PDF"));
    SpeedBSaveCSV =
        ToolButton("SpeedBSaveCSV", QStringLiteral("CSV"), QStringLiteral("Exporter le résultat dans un fichier CSV"));
    SpeedBSaveText = ToolButton("SpeedBSaveText", QStringLiteral("TXT"),
                                QStringLiteral("Exporter le résultat dans un fichier TEXTE"));
    SpeedBSaveText1 =
        ToolButton("SpeedBSaveText1", QStringLiteral("CONV"), QStringLiteral("Afficher le convertisseur de mesures"));
    // The tool buttons only trigger the actions, so a click and its keyboard shortcut take the
    // same guarded path.
    connect(SpeedBSavePDF, &QToolButton::clicked, ActionExportBalistiquePDF, &QAction::trigger);
    connect(SpeedBSaveCSV, &QToolButton::clicked, ActionExportBalistiqueCSV, &QAction::trigger);
    connect(SpeedBSaveText, &QToolButton::clicked, ActionExportBalistiqueTXT, &QAction::trigger);
    connect(SpeedBSaveText1, &QToolButton::clicked, ActionShowConvertisseur, &QAction::trigger);
    auto *titre = new QLabel(QStringLiteral("Module Balistique de TAVELRIX"));
    QFont bold = titre->font();
    bold.setBold(true);
    titre->setFont(bold);
    ButtonClose = new QPushButton(QStringLiteral("&Fermer le module balistique"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    // Not auto-default, so Enter keeps computing even when this button has focus.
    ButtonClose->setAutoDefault(false);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = new QHBoxLayout(PanelToolBar);
    bar->setContentsMargins(6, 2, 6, 2);
    for (QToolButton *b : {SpeedBSavePDF, SpeedBSaveCSV, SpeedBSaveText, SpeedBSaveText1})
        bar->addWidget(b);
    bar->addSpacing(20);
    bar->addWidget(titre);
    bar->addStretch(1);
    bar->addWidget(ButtonClose);
}

// Weapon and sight, in the focus order.
void TFormBalistique::BuildWeaponBox()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Paramètres de l'arme et de l'optique de visée"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBoxArmes = PickList("ComboBoxArmes", {}, -1, 30);
    EditPasRayures = Edit("EditPasRayures", 10);
    // Index 1 is « Droite », the same twist ComboBoxArmesChange falls back to when a weapon gives
    // none.
    ComboBoxSensRayures = PickList("ComboBoxSensRayures", {QStringLiteral("Gauche"), QStringLiteral("Droite")}, 1);
    LabelCalibre = new QLabel(QStringLiteral("Calibre"));
    LabelCalibre->setObjectName(QStringLiteral("LabelCalibre"));
    ComboBoxOptics = PickList("ComboBoxOptics", {}, -1, 30);
    EditZerotage = Edit("EditZerotage", 10, QStringLiteral("50"));
    EditHauteur = Edit("EditHauteur", 5);
    ComboBoxSystMesure = PickList("ComboBoxSystMesure", {QStringLiteral("MRAD"), QStringLiteral("MOA")}, 0);
    // The click values come from ClicsBalistique(); ComboBoxOpticsChange and the memory look an
    // optic's value up in this list by its exact text or by its index.
    ComboBoValeurClic = PickList("ComboBoValeurClic", ClicsBalistique(), 0);
    auto *g1 = new QGridLayout(GroupBox1);
    g1->addLayout(Labelled(QStringLiteral("Arme"), ComboBoxArmes), 0, 0, 1, 3);
    g1->addLayout(Labelled(QStringLiteral("Pas de rayures 1/..."), EditPasRayures), 1, 0);
    g1->addLayout(Labelled(QStringLiteral("Rotation"), ComboBoxSensRayures), 1, 1);
    g1->addWidget(LabelCalibre, 1, 2, Qt::AlignBottom);
    g1->addLayout(Labelled(QStringLiteral("Optique"), ComboBoxOptics), 2, 0, 1, 3);
    g1->addLayout(Labelled(QStringLiteral("Zérotage (m)"), EditZerotage), 3, 0);
    g1->addLayout(Labelled(QStringLiteral("Hauteur (cm)"), EditHauteur), 3, 1);
    g1->addLayout(Labelled(QStringLiteral("Mesure angulaire"), ComboBoxSystMesure), 4, 0);
    g1->addLayout(Labelled(QStringLiteral("Valeur du clic"), ComboBoValeurClic), 4, 1);
    g1->setRowStretch(5, 1);
    // The weapon's calibre must not push the fields about when it is filled in.
    LabelCalibre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The calibre label ignores its own width, so column 2 keeps a fixed 130 pixels however long
    // the calibre text is.
    g1->setColumnMinimumWidth(2, 130);
    g1->setColumnStretch(0, 1);
    g1->setColumnStretch(1, 1);
}

void TFormBalistique::BuildAmmunitionBox()
{
    GroupBox3 = new QGroupBox(QStringLiteral("Paramètres de la munition"));
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    ComboBoxMunitions = PickList("ComboBoxMunitions", {}, -1, 45);
    EditCalibre = Edit("EditCalibre", 10);
    SpeedBConversArmeMM =
        ToolButton("SpeedBConversArmeMM", QStringLiteral("po→mm"), QStringLiteral("Convertir des Pouces en Mm"));
    EditVitesseBalle = Edit("EditVitesseBalle", 10);
    EditPoidsBalle = Edit("EditPoidsBalle", 10);
    SpeedBConversGrains =
        ToolButton("SpeedBConversGrains", QStringLiteral("g→gr"), QStringLiteral("Convertir des Grammes en Grains"));
    EditLongueurBalle = Edit("EditLongueurBalle", 10);
    SpeedBConversBalleMM =
        ToolButton("SpeedBConversBalleMM", QStringLiteral("po→mm"), QStringLiteral("Convertir des Pouces en Mm"));
    EditECoefBalistique = Edit("EditECoefBalistique", 10);
    ComboBoxModeleTrainee = PickList("ComboBoxModeleTrainee", {QStringLiteral("G1"), QStringLiteral("G7")}, 0);
    CheckBoxCalibre = new QCheckBox(QStringLiteral("Munitions compatibles"));
    CheckBoxCalibre->setObjectName(QStringLiteral("CheckBoxCalibre"));
    // Checked by default: the ammunition list then holds only rounds of the chosen weapon's
    // calibre (see FillMunitions).
    CheckBoxCalibre->setChecked(true);
    auto *g3 = new QGridLayout(GroupBox3);
    g3->addLayout(Labelled(QStringLiteral("Munition"), ComboBoxMunitions), 0, 0, 1, 2);
    g3->addLayout(Labelled(QStringLiteral("Calibre (mm)"), EditCalibre, SpeedBConversArmeMM), 1, 0);
    g3->addLayout(Labelled(QStringLiteral("Velocité (ms)"), EditVitesseBalle), 1, 1);
    g3->addLayout(Labelled(QStringLiteral("Poids (grains)"), EditPoidsBalle, SpeedBConversGrains), 2, 0);
    g3->addLayout(Labelled(QStringLiteral("Longueur (mm)"), EditLongueurBalle, SpeedBConversBalleMM), 2, 1);
    g3->addLayout(Labelled(QStringLiteral("Coef. balistique"), EditECoefBalistique), 3, 0);
    g3->addLayout(Labelled(QStringLiteral("Modèle (G1,...)"), ComboBoxModeleTrainee), 3, 1);
    g3->addWidget(CheckBoxCalibre, 4, 0, 1, 2);
    g3->setRowStretch(5, 1);
}

// Shooting conditions.
void TFormBalistique::BuildConditionsBox()
{
    Conditions = new QGroupBox(QStringLiteral("Conditions de tir"));
    Conditions->setObjectName(QStringLiteral("Conditions"));
    EditDistanceD = Edit("EditDistanceD", 10, QStringLiteral("50"));
    EditDistanceF = Edit("EditDistanceF", 10, QStringLiteral("600"));
    for (QLineEdit *e : {EditDistanceD, EditDistanceF}) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    // The starting index 2 selects a step of 50 m.
    ComboBoxPas = PickList("ComboBoxPas",
                           {QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100"),
                            QStringLiteral("150"), QStringLiteral("200")},
                           2);
    EditTemperature = Edit("EditTemperature", 10, QStringLiteral("22"));
    EditPressionATM = Edit("EditPressionATM", 10, QStringLiteral("1024"));
    EditHumidite = Edit("EditHumidite", 10, QStringLiteral("66"));
    EditVent = Edit("EditVent", 10, QStringLiteral("0"));
    SpeedBConversMS = ToolButton("SpeedBConversMS", QStringLiteral("km/h"), QStringLiteral("Convertir km/h en m/s"));
    EditVentOrientation = Edit("EditVentOrientation", 10, QStringLiteral("0"));
    SpeedBConversPression =
        ToolButton("SpeedBConversPression", QStringLiteral("alt."),
                   QStringLiteral("Calculer la pression du stand depuis son altitude et la pression au niveau de la "
                                  "mer (Ctrl+Maj+A)"));
    // Empty until an altitude has been turned into a pressure; ShowAltitude writes it.
    LabelAltitude = new QLabel;
    LabelAltitude->setObjectName(QStringLiteral("LabelAltitude"));
    auto *gc = new QGridLayout(Conditions);
    gc->addLayout(Labelled(QStringLiteral("Distance (m): Départ"), EditDistanceD), 0, 0);
    gc->addLayout(Labelled(QStringLiteral("Finale"), EditDistanceF), 0, 1);
    gc->addLayout(Labelled(QStringLiteral("Par pas de... (m)"), ComboBoxPas), 0, 2);
    gc->addLayout(Labelled(QStringLiteral("Température (°C)"), EditTemperature), 1, 0);
    gc->addLayout(Labelled(QStringLiteral("Pression ATM (hPa)"), EditPressionATM, SpeedBConversPression), 1, 1);
    gc->addLayout(Labelled(QStringLiteral("Humidité (%)"), EditHumidite), 1, 2);
    gc->addLayout(Labelled(QStringLiteral("Vent (m/s)"), EditVent, SpeedBConversMS), 2, 0);
    gc->addLayout(Labelled(QStringLiteral("Orientation vent (°)"), EditVentOrientation), 2, 1);
    gc->addWidget(LabelAltitude, 2, 2, Qt::AlignBottom);
    gc->setRowStretch(3, 1);
}

// Inputs that change nothing while empty. Alt+A reaches the group.
void TFormBalistique::BuildAdvancedBox()
{
    GroupBoxAvancees = new QGroupBox(QStringLiteral("Conditions &avancées"));
    GroupBoxAvancees->setObjectName(QStringLiteral("GroupBoxAvancees"));
    EditAngleTir = Edit("EditAngleTir", 10);
    EditLatitude = Edit("EditLatitude", 10);
    EditAzimut = Edit("EditAzimut", 10);
    EditTemperaturePoudre = Edit("EditTemperaturePoudre", 10);
    EditTemperatureReference = Edit("EditTemperatureReference", 10);
    EditSensibilite = Edit("EditSensibilite", 10);
    EditAngleTir->setToolTip(QStringLiteral("Positif en montée, de -60 à 60°"));
    EditLatitude->setToolTip(
        QStringLiteral("Positive au nord, de -90 à 90°\u00a0; avec l'azimut, pour l'effet Coriolis"));
    EditAzimut->setToolTip(
        QStringLiteral("Direction du tir depuis le nord géographique, dans le sens horaire, de 0 à 360°"));
    EditTemperaturePoudre->setToolTip(QStringLiteral("Vide\u00a0: la température de l'air"));
    EditTemperatureReference->setToolTip(QStringLiteral("La température de la poudre quand la vitesse de la "
                                                        "munition a été mesurée"));
    EditSensibilite->setToolTip(QStringLiteral("Variation de la vitesse par degré de la poudre, de -5 à 5 m/s par °C"));
    auto *ga = new QGridLayout(GroupBoxAvancees);
    // The caption and field of each advanced input, laid out in one row of six equal columns.
    const std::pair<const char *, QLineEdit *> fields[] = {{"Angle de tir (°)", EditAngleTir},
                                                           {"Latitude (°)", EditLatitude},
                                                           {"Azimut du tir (°)", EditAzimut},
                                                           {"Température de la poudre (°C)", EditTemperaturePoudre},
                                                           {"Vitesse mesurée à (°C)", EditTemperatureReference},
                                                           {"Sensibilité (m/s par °C)", EditSensibilite}};
    int col = 0;
    for (const auto &[caption, edit] : fields) {
        ga->addLayout(Labelled(QString::fromUtf8(caption), edit), 0, col);
        ga->setColumnStretch(col++, 1);
    }
}

// The compute button over the key to the click letters.
QVBoxLayout *TFormBalistique::BuildComputeColumn()
{
    SpeedBCalculBalistique = new QPushButton(QStringLiteral("Lancer le calcul\r\n(F2)"));
    SpeedBCalculBalistique->setObjectName(QStringLiteral("SpeedBCalculBalistique"));
    SpeedBCalculBalistique->setToolTip(QStringLiteral("Lancer le calcul balistique"));
    SpeedBCalculBalistique->setMinimumSize(150, 70);
    // The one default button of the dialog; every other push button turns auto-default off so
    // Enter stays here.
    SpeedBCalculBalistique->setDefault(true); // Enter computes
    connect(SpeedBCalculBalistique, &QPushButton::clicked, CalculerBalistique, &QAction::trigger);
    Label7 = new QLabel(QStringLiteral(
        "Indications clics :\r\nU = vers le haut\r\nD = vers le bas\r\nL = vers la gauche\r\nR = vers la droite"));
    Label7->setObjectName(QStringLiteral("Label7"));
    ButtonCarteDeTir = new QPushButton(QStringLiteral("Carte de &tir..."));
    ButtonCarteDeTir->setObjectName(QStringLiteral("ButtonCarteDeTir"));
    ButtonCarteDeTir->setToolTip(QStringLiteral("Écrire une carte de tir à découper, en PDF (Ctrl+K)"));
    ButtonCarteDeTir->setAutoDefault(false);
    connect(ButtonCarteDeTir, &QPushButton::clicked, ActionCarteDeTir, &QAction::trigger);
    ButtonAjusterVitesse = new QPushButton(QStringLiteral("Ajuster la &vitesse..."));
    ButtonAjusterVitesse->setObjectName(QStringLiteral("ButtonAjusterVitesse"));
    ButtonAjusterVitesse->setToolTip(
        QStringLiteral("Trouver la vitesse qui reproduit les corrections relevées au tir (Ctrl+J)"));
    ButtonAjusterVitesse->setAutoDefault(false);
    connect(ButtonAjusterVitesse, &QPushButton::clicked, ActionAjusterVitesse, &QAction::trigger);
    auto *side = new QVBoxLayout;
    side->addWidget(SpeedBCalculBalistique);
    side->addWidget(ButtonCarteDeTir);
    side->addWidget(ButtonAjusterVitesse);
    side->addWidget(Label7);
    side->addStretch(1);
    return side;
}

// The table and its pop-up menu.
void TFormBalistique::BuildGrid()
{
    GridBalistique = new TStringGrid;
    GridBalistique->setObjectName(QStringLiteral("GridBalistique"));
    // Row 0 is the fixed title row; the data rows start at 1, as ActionShowTrajectoireExecute
    // reads them.
    GridBalistique->SetFixedRows(1);
    GridBalistique->SetColCount(ColonnesBalistique);
    for (int col = 0; col < ColonnesBalistique; ++col) {
        GridBalistique->SetCells(col, 0, TitresBalistique().at(col));
        TStringGrid::TColumnStyle style;
        style.Alignment = Qt::AlignCenter;
        // Columns 0, 7 and 11 are drawn in bold; every column is centred and 98 pixels wide.
        style.Bold = col == 0 || col == 7 || col == 11;
        GridBalistique->SetColumnStyle(col, style);
        GridBalistique->SetColWidths(col, 98);
    }
    GridBalistique->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    GridBalistique->setTabKeyNavigation(false); // Tab leaves the grid, as in every form
    GridBalistique->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenuBalistique = new QMenu(this);
    PopupMenuBalistique->setObjectName(QStringLiteral("PopupMenuBalistique"));
    PopupMenuBalistique->addAction(CalculerBalistique);
    PopupMenuBalistique->addSeparator();
    PopupMenuBalistique->addAction(ActionExportBalistiquePDF);
    PopupMenuBalistique->addAction(ActionExportBalistiqueCSV);
    PopupMenuBalistique->addAction(ActionExportBalistiqueTXT);
    PopupMenuBalistique->addSeparator();
    PopupMenuBalistique->addAction(ActionShowTrajectoire);
    PopupMenuBalistique->addAction(ActionCarteDeTir);
    PopupMenuBalistique->addAction(ActionAjusterVitesse);
    // The menu opens where the grid was right-clicked: the position comes in viewport coordinates
    // and is mapped to the screen.
    connect(GridBalistique, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuBalistique->popup(GridBalistique->viewport()->mapToGlobal(pos)); });
    LabelFinTable = new QLabel;
    LabelFinTable->setObjectName(QStringLiteral("LabelFinTable"));
    LabelFinTable->setWordWrap(true);
    // Hidden until a computation returns a message for the end of the table.
    LabelFinTable->hide();
}

void TFormBalistique::SetFocusChain()
{
    const QList<QWidget *> order = {ComboBoxArmes,
                                    EditPasRayures,
                                    ComboBoxSensRayures,
                                    ComboBoxOptics,
                                    EditZerotage,
                                    EditHauteur,
                                    ComboBoxSystMesure,
                                    ComboBoValeurClic,
                                    ComboBoxMunitions,
                                    EditCalibre,
                                    EditVitesseBalle,
                                    EditPoidsBalle,
                                    EditLongueurBalle,
                                    EditECoefBalistique,
                                    ComboBoxModeleTrainee,
                                    CheckBoxCalibre,
                                    EditDistanceD,
                                    EditDistanceF,
                                    ComboBoxPas,
                                    EditTemperature,
                                    EditPressionATM,
                                    EditHumidite,
                                    EditVent,
                                    EditVentOrientation,
                                    EditAngleTir,
                                    EditLatitude,
                                    EditAzimut,
                                    EditTemperaturePoudre,
                                    EditTemperatureReference,
                                    EditSensibilite,
                                    SpeedBCalculBalistique,
                                    ButtonCarteDeTir,
                                    ButtonAjusterVitesse,
                                    GridBalistique,
                                    ButtonClose};
    // Chains each widget to the next, so n widgets give n − 1 setTabOrder calls, from the weapon
    // list to the close button.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TFormBalistique::ConnectHandlers()
{
    // Selection changes go through GuardHandler; signals emitted while a list is refilled under a
    // QSignalBlocker never reach these handlers.
    connect(ComboBoxArmes, &QComboBox::currentIndexChanged, this,
            [this] { GuardHandler([this] { ComboBoxArmesChange(); }); });
    connect(ComboBoxOptics, &QComboBox::currentIndexChanged, this,
            [this] { GuardHandler([this] { ComboBoxOpticsChange(); }); });
    connect(ComboBoxMunitions, &QComboBox::currentIndexChanged, this,
            [this] { GuardHandler([this] { ComboBoxMunitionsChange(); }); });
    connect(CheckBoxCalibre, &QCheckBox::clicked, this, [this] { GuardHandler([this] { CheckBoxCalibreClick(); }); });
    // The converters are connected without GuardHandler, unlike the selection handlers.
    connect(SpeedBConversMS, &QToolButton::clicked, this, [this] { SpeedBConversMSClick(); });
    connect(SpeedBConversGrains, &QToolButton::clicked, this, [this] { SpeedBConversGrainsClick(); });
    connect(SpeedBConversBalleMM, &QToolButton::clicked, this, [this] { SpeedBConversBalleMMClick(); });
    connect(SpeedBConversArmeMM, &QToolButton::clicked, this, [this] { SpeedBConversArmeMMClick(); });
    connect(SpeedBConversPression, &QToolButton::clicked, ActionConversionPression, &QAction::trigger);
    // Any edit of the pressure, typed or written by code, redraws the altitude label, which shows
    // only while the text still matches the converted pressure.
    connect(EditPressionATM, &QLineEdit::textChanged, this, [this] { ShowAltitude(); });
}

TFormBalistique::~TFormBalistique()
{
    // Clearing the lists with their signals blocked keeps the change handlers from running against
    // a window being torn down.
    FormDestroy();
}

QLineEdit *TFormBalistique::Edit(const char *name, int maxLength, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // The dialog filters every line edit built here: eventFilter checks typed characters and
    // tidies the text on focus loss.
    edit->installEventFilter(this);
    return edit;
}

void TFormBalistique::FormCreate()
{
    CalibreArme.clear();
    // Fills a list from one query, storing each row's F_idx as item data so ComboGetId can return
    // the record key; signals are blocked so no change handler fires during the fill, and the list
    // is left with no selection.
    auto fill = [](QComboBox *combo, const QString &sql, const QString &field) {
        const QSignalBlocker block(combo);
        combo->clear();
        if (DataModule1 && DataModule1->Connected()) {
            TSqlQuery &q = DataModule1->SQLQuery1;
            q.SetSQL(sql);
            q.Open();
            for (; !q.Eof(); q.Next())
                combo->addItem(q.AsText(field), int(q.AsInt(QStringLiteral("F_idx"))));
            q.Close();
        }
        combo->setCurrentIndex(-1);
    };
    fill(ComboBoxArmes,
         QStringLiteral("SELECT F_idx, F_marque || ' - ' || F_modele AS Arme FROM T_ARMES ORDER BY F_marque, F_modele"),
         QStringLiteral("Arme"));
    fill(ComboBoxOptics,
         QStringLiteral(
             "SELECT F_idx, F_marque || ' - ' || F_modele AS Optique FROM T_OPTIQUES ORDER BY F_marque, F_modele"),
         QStringLiteral("Optique"));
    {
        // Iron sights come first, whatever the catalogue holds; no optic record has the key 0.
        const QSignalBlocker block(ComboBoxOptics);
        // Inserted after the fill, so iron sights stay at index 0 whatever order the catalogue
        // query returns.
        ComboBoxOptics->insertItem(0, OrganesDeVisee, TMemoireBalistique::OrganesDeVisee);
        ComboBoxOptics->setCurrentIndex(-1);
    }
    // The munitions list depends on CheckBoxCalibre and on CalibreArme, which was just cleared, so
    // at start it holds every round.
    FillMunitions();
    GridBalistique->SetDefaultRowHeight(22);
    GridBalistique->horizontalHeader()->setFixedHeight(35);
    GridBalistique->SetRowCount(1);
}

void TFormBalistique::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // only a show asked for by the program resets the focus.
    if (!event->spontaneous())
        FormShow();
}

void TFormBalistique::FormShow()
{
    // Escape closes through reject(), as the close button does; the form starts on its first list.
    ComboBoxArmes->setFocus();
}

void TFormBalistique::FormDestroy()
{
    for (QComboBox *combo : {ComboBoxArmes, ComboBoxOptics, ComboBoxMunitions}) {
        const QSignalBlocker block(combo);
        combo->clear();
    }
}

void TFormBalistique::FillMunitions()
{
    {
        // Blocked only while clearing, so removing the current item does not run
        // ComboBoxMunitionsChange; the fields are cleared here instead.
        const QSignalBlocker block(ComboBoxMunitions);
        ComboBoxMunitions->clear();
    }
    for (QLineEdit *e : {EditCalibre, EditVitesseBalle, EditPoidsBalle, EditLongueurBalle, EditECoefBalistique})
        e->clear();
    ComboBoxModeleTrainee->setCurrentIndex(0);
    // Without a connection the list stays empty and the ammunition fields cleared.
    if (!DataModule1 || !DataModule1->Connected())
        return;
    TSqlQuery &q = DataModule1->SQLQuery1;
    // Filtered only when the box is checked and the weapon gave a calibre; with no weapon chosen,
    // every round is listed.
    if (CheckBoxCalibre->isChecked() && !CalibreArme.isEmpty()) {
        q.SetSQL(QStringLiteral("SELECT F_idx, F_fabriquant || ' - ' || F_reference AS Munition, F_calibre FROM "
                                "T_MUNITIONS WHERE F_calibre =:calibrearme ORDER BY F_fabriquant, F_calibre, "
                                "F_reference"));
        q.BindText(QStringLiteral(":calibrearme"), CalibreArme);
    } else {
        q.SetSQL(QStringLiteral("SELECT F_idx, F_fabriquant || ' - ' || F_reference AS Munition, F_calibre FROM "
                                "T_MUNITIONS ORDER BY F_fabriquant, F_calibre, F_reference"));
    }
    // This blocker lasts to the end of the method, so neither the fill nor the final reset to no
    // selection runs the change handler.
    const QSignalBlocker block(ComboBoxMunitions);
    q.Open();
    for (; !q.Eof(); q.Next())
        ComboBoxMunitions->addItem(q.AsText(QStringLiteral("Munition")) + QStringLiteral("  (") +
                                       q.AsText(QStringLiteral("F_calibre")) + QStringLiteral(")"),
                                   int(q.AsInt(QStringLiteral("F_idx"))));
    q.Close();
    ComboBoxMunitions->setCurrentIndex(-1);
}

void TFormBalistique::LongTextHint(QComboBox *combo, int margin)
{
    const QString text = combo->currentText();
    // The tooltip appears only when the text overflows: with a 300-pixel box and a margin of 20,
    // only text wider than 280 pixels gets one.
    const bool tooLong = combo->fontMetrics().horizontalAdvance(text) > combo->width() - margin;
    combo->setToolTip(tooLong ? text : QString());
}

void TFormBalistique::ComboBoxArmesChange()
{
    EditPasRayures->clear();
    // The twist, the rifling and the calibre are reset first, so a weapon whose record lacks them
    // does not keep the previous weapon's values.
    ComboBoxSensRayures->setCurrentIndex(SensDroite);
    CalibreArme.clear();
    const int key = ComboGetId(ComboBoxArmes);
    // A key below zero means no weapon is selected; ComboGetId of an empty selection is checked
    // this way throughout.
    if (key < 0 || !DataModule1 || !DataModule1->Connected())
        return;
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT F_calibre, F_pasrayures, F_sensrayures FROM T_ARMES WHERE F_idx =:idx"));
    q.BindInt(QStringLiteral(":idx"), key);
    q.Open();
    if (!q.Eof()) {
        const qint64 pas = q.AsInt(QStringLiteral("F_pasrayures"));
        // A zero or negative rifling pitch in the record is treated as missing and leaves the
        // field empty.
        if (pas > 0)
            EditPasRayures->setText(QString::number(pas));
        const qint64 sens = q.AsInt(QStringLiteral("F_sensrayures"));
        // Only the two known twist values are applied; any other stored number keeps « Droite ».
        if (sens == SensGauche || sens == SensDroite)
            ComboBoxSensRayures->setCurrentIndex(int(sens));
        CalibreArme = q.AsText(QStringLiteral("F_calibre"));
    }
    q.Close();
    LabelCalibre->setText(QStringLiteral("Calibre ") + CalibreArme);
    LabelCalibre->setToolTip(LabelCalibre->text());
    LongTextHint(ComboBoxArmes, 10);
    // Refilling clears the ammunition fields, so it is done only when the list is filtered by
    // calibre; an unfiltered list does not depend on the weapon.
    if (CheckBoxCalibre->isChecked())
        FillMunitions();
    // The remembered sight is keyed by weapon and optic, so it is applied again whenever either
    // one changes.
    AppliquerViseeMemorisee();
}

void TFormBalistique::ComboBoxOpticsChange()
{
    EditHauteur->clear();
    ComboBoxSystMesure->setCurrentIndex(0);
    ComboBoValeurClic->setCurrentIndex(0);
    // What the new optic's record supplies is tracked so that AppliquerViseeMemorisee does not
    // overwrite it.
    m_opticGives = {};
    // Iron sights: the height is typed, the unit chosen, and there is no turret to click.
    const bool organes = IsOrganesDeVisee();
    // With iron sights the click list is disabled and emptied (index -1), which is what Saisie()
    // then hands on as the click value.
    ComboBoValeurClic->setEnabled(!organes);
    if (organes) {
        ComboBoValeurClic->setCurrentIndex(-1);
        AppliquerViseeMemorisee();
        return;
    }
    const int key = ComboGetId(ComboBoxOptics);
    if (key < 0 || !DataModule1 || !DataModule1->Connected())
        return;
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT F_hauteur, F_typereglage, F_valeurreglage100 FROM T_OPTIQUES WHERE F_idx =:idx"));
    q.BindInt(QStringLiteral(":idx"), key);
    q.Open();
    if (!q.Eof()) {
        const double hauteur = q.AsReal(QStringLiteral("F_hauteur"));
        if (hauteur > 0)
            EditHauteur->setText(FormatGeneral(hauteur));
        // Each flag is true only when the record gave a value that actually landed: a unit or
        // click text not found in its list leaves the index at -1 and the flag false.
        m_opticGives.Hauteur = hauteur > 0;
        const QString type = q.AsText(QStringLiteral("F_typereglage"));
        if (!type.isEmpty())
            ComboBoxSystMesure->setCurrentIndex(ComboBoxSystMesure->findText(type, Qt::MatchExactly));
        m_opticGives.Unite = !type.isEmpty() && ComboBoxSystMesure->currentIndex() >= 0;
        const QString clic = q.AsText(QStringLiteral("F_valeurreglage100"));
        if (!clic.isEmpty())
            ComboBoValeurClic->setCurrentIndex(ComboBoValeurClic->findText(clic, Qt::MatchExactly));
        m_opticGives.Clic = !clic.isEmpty() && ComboBoValeurClic->currentIndex() >= 0;
    }
    q.Close();
    // Applied after the record's values, so the remembered height, unit and click fill only what
    // the record left open.
    AppliquerViseeMemorisee();
    LongTextHint(ComboBoxOptics, 20);
}

bool TFormBalistique::IsOrganesDeVisee() const
{
    // The index check comes first, so an empty optic list never matches the iron-sights key.
    return ComboBoxOptics->currentIndex() >= 0 && ComboGetId(ComboBoxOptics) == TMemoireBalistique::OrganesDeVisee;
}

void TFormBalistique::AppliquerViseeMemorisee()
{
    const int arme = ComboGetId(ComboBoxArmes);
    const int optique = ComboGetId(ComboBoxOptics);
    // Both a weapon and an optic (iron sights included) must be chosen: the memory is keyed by the
    // pair.
    if (arme < 0 || optique < 0)
        return;
    const std::optional<TViseeMemorisee> v = m_memoire.Visee(arme, optique);
    if (!v)
        return;
    // The zeroing distance is not part of the optic's record, so a remembered one is always
    // applied.
    if (v->Zerotage)
        EditZerotage->setText(FormatGeneral(*v->Zerotage));
    // What the optic's record gives wins over what was remembered.
    if (v->Hauteur && !m_opticGives.Hauteur)
        EditHauteur->setText(FormatGeneral(*v->Hauteur));
    if (v->Unite && !m_opticGives.Unite)
        ComboBoxSystMesure->setCurrentIndex(*v->Unite);
    if (v->ValeurClic && !m_opticGives.Clic && !IsOrganesDeVisee())
        ComboBoValeurClic->setCurrentIndex(*v->ValeurClic);
}

void TFormBalistique::SetFichierPreferences(const QString &fileName)
{
    m_fichierPreferences = fileName;
    // The file is loaded first; the conditions and then the sight memory are applied straight away
    // to the current selection.
    m_memoire = TMemoireBalistique::Load(fileName);
    AppliquerConditionsMemorisees();
    AppliquerViseeMemorisee();
}

void TFormBalistique::AppliquerConditionsMemorisees()
{
    const TMemoireBalistique &m = m_memoire;
    // Each remembered value replaces the field's default only when it was stored; a missing one
    // leaves the field as built.
    if (m.DistanceDebut)
        EditDistanceD->setText(QString::number(*m.DistanceDebut));
    if (m.DistanceFin)
        EditDistanceF->setText(QString::number(*m.DistanceFin));
    if (m.Pas) {
        // A remembered step not among the list's values leaves the current step.
        const int index = ComboBoxPas->findText(QString::number(*m.Pas), Qt::MatchExactly);
        if (index >= 0)
            ComboBoxPas->setCurrentIndex(index);
    }
    const std::pair<const std::optional<double> &, QLineEdit *> meteo[] = {{m.Temperature, EditTemperature},
                                                                           {m.Pression, EditPressionATM},
                                                                           {m.Humidite, EditHumidite},
                                                                           {m.Vent, EditVent},
                                                                           {m.VentOrientation, EditVentOrientation}};
    for (const auto &[value, edit] : meteo)
        if (value)
            edit->setText(FormatGeneral(*value));
    // The altitude is restored only together with a pressure, and tied to the pressure text just
    // written, so the label shows it until the user edits the pressure.
    m_altitude.reset();
    if (m.Altitude && m.Pression) {
        m_altitude = m.Altitude;
        m_pressionDeLAltitude = EditPressionATM->text();
    }
    ShowAltitude();
}

void TFormBalistique::SelectionnerArme(int idArme)
{
    // ComboSetId fails when the weapon is not in the list; the selection then changes nothing. A
    // successful change runs ComboBoxArmesChange, which refills the compatible ammunition list
    // used below.
    if (!DataModule1 || !DataModule1->Connected() || !ComboSetId(ComboBoxArmes, idArme))
        return;
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT F_optique, F_optiquedefaut FROM T_ARMES WHERE F_idx =:idx"));
    q.BindInt(QStringLiteral(":idx"), idArme);
    q.Open();
    const bool optique = !q.Eof() && q.AsInt(QStringLiteral("F_optique")) == 1;
    const int defaut =
        q.Eof() || q.IsNull(QStringLiteral("F_optiquedefaut")) ? -1 : int(q.AsInt(QStringLiteral("F_optiquedefaut")));
    // Closed before the optic is set: the optic's change handler runs its own query on the same
    // SQLQuery1.
    q.Close();
    // A weapon with an optic but none by default (or one since deleted) leaves the choice open.
    if (!optique)
        ComboSetId(ComboBoxOptics, TMemoireBalistique::OrganesDeVisee);
    else if (defaut > 0)
        ComboSetId(ComboBoxOptics, defaut);

    // The ammunition of the latest session that names one, if the list holds it (compatible).
    q.SetSQL(QStringLiteral("SELECT F_idmunition FROM T_SESSIONS WHERE F_idarme =:idarme AND F_idmunition > 0 "
                            "ORDER BY F_date DESC, F_idx DESC LIMIT 1"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    const int munition = q.Eof() ? -1 : int(q.AsInt(QStringLiteral("F_idmunition")));
    q.Close();
    // Looked up in the list as it is now; with « Munitions compatibles » checked, a round of
    // another calibre is not offered and is skipped.
    if (munition > 0 && ComboBoxMunitions->findData(munition) >= 0)
        ComboSetId(ComboBoxMunitions, munition);
}

void TFormBalistique::MemoriserTable()
{
    const int arme = ComboGetId(ComboBoxArmes);
    const int optique = ComboGetId(ComboBoxOptics);
    double value = 0.0;
    if (arme >= 0 && optique >= 0) {
        // operator[] creates the entry for a new weapon and optic pair; only the values that parse
        // below overwrite what it held.
        TViseeMemorisee &v = m_memoire.Visees[{arme, optique}];
        if (TryStrToFloat(EditZerotage->text(), value))
            v.Zerotage = value;
        if (TryStrToFloat(EditHauteur->text(), value))
            v.Hauteur = value;
        if (ComboBoxSystMesure->currentIndex() >= 0)
            v.Unite = ComboBoxSystMesure->currentIndex();
        // The click value is not remembered for iron sights, whose click list holds nothing.
        if (!IsOrganesDeVisee() && ComboBoValeurClic->currentIndex() >= 0)
            v.ValeurClic = ComboBoValeurClic->currentIndex();
    }
    qint32 whole = 0;
    // Each distance, step and weather value is stored only when its text parses; a field left
    // empty keeps the previously remembered value.
    if (TryStrToInt(EditDistanceD->text(), whole))
        m_memoire.DistanceDebut = whole;
    if (TryStrToInt(EditDistanceF->text(), whole))
        m_memoire.DistanceFin = whole;
    if (TryStrToInt(ComboBoxPas->currentText(), whole))
        m_memoire.Pas = whole;
    const std::pair<std::optional<double> &, QLineEdit *> meteo[] = {{m_memoire.Temperature, EditTemperature},
                                                                     {m_memoire.Pression, EditPressionATM},
                                                                     {m_memoire.Humidite, EditHumidite},
                                                                     {m_memoire.Vent, EditVent},
                                                                     {m_memoire.VentOrientation, EditVentOrientation}};
    for (const auto &[stored, edit] : meteo)
        if (TryStrToFloat(edit->text(), value))
            stored = value;
    // The altitude is kept only while the pressure field still holds the pressure computed from
    // it; once the pressure is edited, the stored altitude is dropped.
    m_memoire.Altitude = AltitudeTexte().isEmpty() ? std::nullopt : m_altitude;
    // Remembering is a convenience: a preferences file that cannot be written costs the table nothing.
    if (!m_fichierPreferences.isEmpty())
        m_memoire.Save(m_fichierPreferences);
}

QString TFormBalistique::AltitudeTexte() const
{
    // Empty when no altitude is known or the pressure text has changed since it was derived, for
    // example 915,22 typed over with 1000.
    return m_altitude && EditPressionATM->text() == m_pressionDeLAltitude ? FormatGeneral(*m_altitude) : QString();
}

void TFormBalistique::ShowAltitude()
{
    const QString altitude = AltitudeTexte();
    LabelAltitude->setText(
        altitude.isEmpty() ? QString() : QStringLiteral("Altitude\u00a0: ") + altitude + QStringLiteral("\u00a0m"));
}

void TFormBalistique::ComboBoxMunitionsChange()
{
    for (QLineEdit *e : {EditCalibre, EditVitesseBalle, EditPoidsBalle, EditLongueurBalle, EditECoefBalistique})
        e->clear();
    ComboBoxModeleTrainee->setCurrentIndex(0);
    const int key = ComboGetId(ComboBoxMunitions);
    if (key < 0 || !DataModule1 || !DataModule1->Connected())
        return;
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT F_calibre, F_poidsballe, F_longueurballe, F_velocite, F_balistique, F_fcttrainee "
                            "FROM T_MUNITIONS WHERE F_idx =:idx"));
    q.BindInt(QStringLiteral(":idx"), key);
    q.Open();
    if (q.Eof()) {
        q.Close();
        return;
    }
    const QString calibre = q.AsText(QStringLiteral("F_calibre"));
    // The stored values are copied out before the query is closed, so the message boxes below
    // never open with the shared query still open.
    const std::pair<const char *, QLineEdit *> champs[] = {{"F_poidsballe", EditPoidsBalle},
                                                           {"F_velocite", EditVitesseBalle},
                                                           {"F_longueurballe", EditLongueurBalle},
                                                           {"F_balistique", EditECoefBalistique}};
    std::vector<std::pair<QLineEdit *, double>> valeurs;
    for (const auto &[field, edit] : champs)
        valeurs.emplace_back(edit, q.AsReal(QString::fromLatin1(field)));
    const QString modele = q.AsText(QStringLiteral("F_fcttrainee"));
    q.Close();

    double diametre = 0.0;
    // The record's calibre name is turned into a diameter in millimetres; when no diameter is
    // found the field stays empty and the user is told to type one.
    if (DiametreCalibre(calibre, diametre))
        EditCalibre->setText(FormatGeneral(diametre));
    else
        Prompts().Information(
            QStringLiteral("Le calibre réel en mm n'a pas été trouvé\r\nveuillez saisir un calibre en mm valide."));
    // Zero or negative stored values are treated as missing and leave their field empty.
    for (const auto &[edit, valeur] : valeurs)
        if (valeur > 0)
            edit->setText(FormatGeneral(valeur));
    if (!modele.isEmpty())
        ComboBoxModeleTrainee->setCurrentIndex(ComboBoxModeleTrainee->findText(modele, Qt::MatchExactly));
    LongTextHint(ComboBoxMunitions, 20);
    // A calibre whose name contains « Diabolo » still fills the fields, with a warning after them.
    if (calibre.contains(QStringLiteral("Diabolo")))
        Prompts().Information(QStringLiteral(
            "ATTENTION : les BC G1/G7 publiés pour les plombs diabolo ne sont pas fiables.\r\nLe moteur balistique "
            "actuel (tables G1/G7) n'est pas validé pour ces munitions. Ces calibres sont fournis pour la gestion du "
            "parc armes/munitions uniquement"));
}

void TFormBalistique::CheckBoxCalibreClick()
{
    FillMunitions();
}

void TFormBalistique::Convertir(const TConversion &c)
{
    // Asks again after each refusal until a valid value is given or the box is cancelled;
    // cancelling leaves the target field as it was.
    for (;;) {
        const std::optional<QString> typed = Prompts().InputText(c.Caption, c.Prompt, QString());
        if (!typed)
            return;
        QString text = *typed;
        // A point is turned into the locale's decimal separator, so « 12.5 » also parses where the
        // separator is a comma.
        text.replace(QLatin1Char('.'), DecimalSeparator());
        double value = 0.0;
        if (!TryStrToFloat(text, value) || !std::isfinite(value)) {
            Prompts().Warning(c.Invalid, QStringLiteral("Erreur"));
            continue;
        }
        if (value < 0) {
            Prompts().Warning(c.Negative, QStringLiteral("Erreur"));
            continue;
        }
        // The result is written with Format2f: 45 km/h × (1 / 3.6) gives 12.5 m/s, and 10 g ×
        // 15.43236 gives 154.3236 grains.
        c.Target->setText(Format2f(value * c.Factor));
        return;
    }
}

void TFormBalistique::SpeedBConversMSClick()
{
    Convertir({QStringLiteral("Conversion km/h -> m/s"), QStringLiteral("Entrez la vitesse en km/h (ex: 45) :"),
               1.0 / 3.6, EditVent, QStringLiteral("Veuillez saisir une valeur numérique valide (ex: 12.5)."),
               QStringLiteral("La vitesse ne peut pas être négative.")});
}

void TFormBalistique::SpeedBConversGrainsClick()
{
    Convertir({QStringLiteral("Conversion des Grammes en Grains"), QStringLiteral("Entrez la valeur en grammes :"),
               15.43236, EditPoidsBalle, QStringLiteral("Veuillez saisir une valeur numérique valide."),
               QStringLiteral("La valeur ne peut pas être négative.")});
}

void TFormBalistique::SpeedBConversBalleMMClick()
{
    Convertir({QStringLiteral("Conversion des Pouces en Millimètres"), QStringLiteral("Entrez la valeur en pouces :"),
               25.4, EditLongueurBalle, QStringLiteral("Veuillez saisir une valeur numérique valide."),
               QStringLiteral("La valeur ne peut pas être négative.")});
}

void TFormBalistique::SpeedBConversArmeMMClick()
{
    Convertir({QStringLiteral("Conversion des Pouces en Millimètres"), QStringLiteral("Entrez la valeur en pouces :"),
               25.4, EditCalibre, QStringLiteral("Veuillez saisir une valeur numérique valide."),
               QStringLiteral("La valeur ne peut pas être négative.")});
}

void TFormBalistique::SpeedBConversPressionClick()
{
    const QString caption = QStringLiteral("Pression à l'altitude du stand");
    // Asks for one value within [low, high], proposing `proposed`; it returns nothing when the box
    // is cancelled and asks again after any text that is not a number or is out of range.
    const auto ask = [&caption](const QString &prompt, const QString &proposed, const QString &invalid, double low,
                                double high, const QString &outside) -> std::optional<double> {
        for (;;) {
            const std::optional<QString> typed = Prompts().InputText(caption, prompt, proposed);
            if (!typed)
                return std::nullopt;
            QString text = *typed;
            text.replace(QLatin1Char('.'), DecimalSeparator());
            double value = 0.0;
            if (!TryStrToFloat(text, value) || !std::isfinite(value)) {
                Prompts().Warning(invalid, QStringLiteral("Erreur"));
                continue;
            }
            if (value < low || value > high) {
                Prompts().Warning(outside, QStringLiteral("Erreur"));
                continue;
            }
            return value;
        }
    };
    // The last altitude is proposed again, so repeating the conversion only needs a new sea-level
    // pressure.
    const std::optional<double> altitude = ask(
        QStringLiteral("Entrez l'altitude du stand en mètres :"), m_altitude ? FormatGeneral(*m_altitude) : QString(),
        QStringLiteral("Veuillez saisir une valeur numérique valide (ex: 850)."), -500, 9000,
        QStringLiteral("L'altitude doit être comprise entre -500 et 9\u00a0000\u00a0m."));
    if (!altitude)
        return;
    const std::optional<double> mer =
        ask(QStringLiteral("Entrez la pression au niveau de la mer en hPa :"), FormatGeneral(1013.25),
            QStringLiteral("Veuillez saisir une valeur numérique valide (ex: 1013,25)."), 850, 1100,
            QStringLiteral("La pression au niveau de la mer doit être comprise entre 850 et 1\u00a0100\u00a0hPa."));
    if (!mer)
        return;
    // Nothing is kept unless both answers were given; a cancel on either leaves the pressure and
    // altitude unchanged.
    m_altitude = *altitude;
    EditPressionATM->setText(Format2f(PressionAltitude(*mer, *altitude)));
    // setText already ran ShowAltitude through textChanged before this text was recorded, so the
    // label is drawn again below once the two match.
    m_pressionDeLAltitude = EditPressionATM->text();
    ShowAltitude();
}

void TFormBalistique::EditPasRayuresExit()
{
    IntegerExit(EditPasRayures);
}

void TFormBalistique::EditHauteurExit(QLineEdit *edit)
{
    DecimalExit(edit, TPastedBlanks::Keep);
}

bool TFormBalistique::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusOut) {
        // Every line edit that is neither a whole-number field nor the rifling pitch, not only the
        // height, is tidied as a decimal on focus loss, keeping pasted blanks.
        if (edit == EditPasRayures)
            EditPasRayuresExit();
        else if (IsWholeNumberEdit(edit))
            IntegerExit(edit);
        else
            EditHauteurExit(edit);
    } else if (edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only characters the user typed are checked; the check's result is returned, and a true
        // result makes Qt drop the key before it reaches the edit.
        if (IsTypedCharacter(key)) {
            const QChar typed = key->text().at(0);
            if (IsWholeNumberEdit(edit))
                return IntegerKeyPress(edit, typed);
            return IsSignedEdit(edit) ? SignedDecimalKeyPress(edit, typed) : DecimalKeyPress(edit, typed);
        }
    }
    // Focus-out events always go on, so the edit still loses focus after being tidied.
    return QDialog::eventFilter(watched, event);
}

bool TFormBalistique::IsWholeNumberEdit(const QLineEdit *edit) const
{
    // The table labels its rows in whole metres: the first and final distances are whole too.
    return edit == EditPasRayures || edit == EditDistanceD || edit == EditDistanceF;
}

bool TFormBalistique::IsSignedEdit(const QLineEdit *edit) const
{
    // Below zero is a real value: cold days, downhill shots, the southern hemisphere.
    return edit == EditTemperature || edit == EditAngleTir || edit == EditLatitude || edit == EditTemperaturePoudre ||
           edit == EditTemperatureReference || edit == EditSensibilite;
}

TSaisieBalistique TFormBalistique::Saisie() const
{
    TSaisieBalistique s;
    s.PasRayures = EditPasRayures->text();
    // Any text other than « Gauche » is read as a right-hand twist.
    s.SensRayures = ComboBoxSensRayures->currentText() == QLatin1String("Gauche") ? SensGauche : SensDroite;
    s.Calibre = EditCalibre->text();
    s.Zerotage = EditZerotage->text();
    s.Hauteur = EditHauteur->text();
    // Index 0 (« MRAD ») gives 0 and « MOA » gives 1.
    s.Unite = ComboBoxSystMesure->currentIndex() == 0 ? 0 : 1;
    // -1 with iron sights, whose click list is emptied and disabled.
    s.ValeurClic = ComboBoValeurClic->currentIndex();
    s.VitesseBalle = EditVitesseBalle->text();
    s.PoidsBalle = EditPoidsBalle->text();
    s.LongueurBalle = EditLongueurBalle->text();
    s.CoefBalistique = EditECoefBalistique->text();
    s.ModeleTrainee = ComboBoxModeleTrainee->currentIndex();
    s.DistanceDebut = EditDistanceD->text();
    s.DistanceFin = EditDistanceF->text();
    s.Pas = ComboBoxPas->currentText();
    s.Temperature = EditTemperature->text();
    s.Pression = EditPressionATM->text();
    s.Humidite = EditHumidite->text();
    s.Vent = EditVent->text();
    s.VentOrientation = EditVentOrientation->text();
    s.OrganesDeVisee = IsOrganesDeVisee();
    s.AngleTir = EditAngleTir->text();
    s.Latitude = EditLatitude->text();
    s.Azimut = EditAzimut->text();
    s.TemperaturePoudre = EditTemperaturePoudre->text();
    s.TemperatureReference = EditTemperatureReference->text();
    s.Sensibilite = EditSensibilite->text();
    return s;
}

QWidget *TFormBalistique::ControlOf(TChampBalistique champ) const
{
    using C = TChampBalistique;
    switch (champ) {
    case C::PasRayures:
        return EditPasRayures;
    case C::Calibre:
        return EditCalibre;
    case C::Zerotage:
        return EditZerotage;
    case C::Hauteur:
        return EditHauteur;
    case C::VitesseBalle:
        return EditVitesseBalle;
    case C::PoidsBalle:
        return EditPoidsBalle;
    case C::LongueurBalle:
        return EditLongueurBalle;
    case C::CoefBalistique:
        return EditECoefBalistique;
    case C::ModeleTrainee:
        return ComboBoxModeleTrainee;
    case C::DistanceDebut:
        return EditDistanceD;
    case C::DistanceFin:
        return EditDistanceF;
    case C::Temperature:
        return EditTemperature;
    case C::Pression:
        return EditPressionATM;
    case C::Humidite:
        return EditHumidite;
    case C::Vent:
        return EditVent;
    case C::VentOrientation:
        return EditVentOrientation;
    case C::AngleTir:
        return EditAngleTir;
    case C::Latitude:
        return EditLatitude;
    case C::Azimut:
        return EditAzimut;
    case C::TemperaturePoudre:
        return EditTemperaturePoudre;
    case C::TemperatureReference:
        return EditTemperatureReference;
    case C::Sensibilite:
        return EditSensibilite;
    }
    // Fields with no control of their own here come back as null, and EntreesVerifiees then moves
    // no focus.
    return nullptr;
}

void TFormBalistique::CalculerBalistiqueExecute()
{
    const std::optional<TEntreesBalistique> entrees = EntreesVerifiees();
    if (!entrees)
        return;
    const TEntreesBalistique &e = *entrees;
    TGrilleResultat<TStringGrid> table(*GridBalistique);
    // A refusal throws before the grid is touched: the previous table stays, with its line.
    const TResultatTable resultat = CalculerTableBalistique(e.Arme, e.Munition, e.Optique, e.Tir, table);
    // The zero of this table, kept for the trajectory window, which reads the same grid.
    m_zeroCalcule = e.Optique.DistanceZero;
    // The settings are remembered only after a table was computed, since an input refused above
    // returns before this.
    MemoriserTable();
    const QString fin = MessageFinTable(resultat);
    LabelFinTable->setText(fin);
    // The label is shown only when the computation gave a message; a table with no rows also pops
    // that message up.
    LabelFinTable->setVisible(!fin.isEmpty());
    if (resultat.Lignes == 0)
        Prompts().Information(fin);
}

// The inputs as a computation reads them, or nothing once the user was told why not.
std::optional<TEntreesBalistique> TFormBalistique::EntreesVerifiees()
{
    // All three lists must have a selection, iron sights counting as an optic, before the fields
    // are read at all.
    if (ComboBoxArmes->currentIndex() < 0 || ComboBoxOptics->currentIndex() < 0 ||
        ComboBoxMunitions->currentIndex() < 0) {
        Prompts().Information(
            QStringLiteral("Le choix de l'arme, de l'optique et de la munition sont necessaires pour le calcul."));
        return std::nullopt;
    }
    const TLectureSaisie lecture = LireSaisieBalistique(Saisie());
    if (lecture.Refus) {
        Prompts().Information(lecture.Refus->Message);
        // Focus goes to the field named by the refusal, when it has one, so the user can correct
        // it directly.
        if (QWidget *control = ControlOf(lecture.Refus->Champ))
            control->setFocus();
        return std::nullopt;
    }
    return lecture.Entrees;
}

void TFormBalistique::ActionCarteDeTirExecute()
{
    const std::optional<TEntreesBalistique> entrees = EntreesVerifiees();
    if (!entrees)
        return;
    // The last accepted distances are proposed again, for example « 100 200 300 ».
    const std::optional<QString> texte = Prompts().InputText(
        QStringLiteral("Carte de tir"), QStringLiteral("Distances de la carte en mètres (par exemple 100 200 300) :"),
        m_distancesCarte);
    if (!texte)
        return;
    const TDistancesCarte distances = LireDistancesCarte(*texte);
    if (!distances.Refus.isEmpty()) {
        Prompts().Information(distances.Refus);
        return;
    }
    // Kept only once the distances are accepted, so a refused line is not proposed next time.
    m_distancesCarte = *texte;
    const std::vector<TLigneCarte> lignes = LignesCarteDeTir(*entrees, distances.Distances);

    const TInfosBalistique infos = Infos();
    const TParamsOptique &optique = entrees->Optique;
    const bool mrad = optique.Unite == QStringLiteral("MRAD");
    // With iron sights the card reads in the angular unit; with an optic, in clicks of the chosen
    // value.
    const QString unite =
        optique.OrganesDeVisee ? (mrad ? QStringLiteral("MRAD") : QStringLiteral("MOA")) : QStringLiteral("clics");
    // Six heading lines: weapon, ammunition with velocity, zero, conditions, correction unit and
    // the computation date; the angle and powder temperature are added to the conditions only when
    // typed.
    QStringList entete;
    entete << infos.Arme
           << QStringLiteral("Munition : ") + infos.Munition + QStringLiteral(", ") + infos.VitesseInitiale +
                  QStringLiteral(" m/s");
    entete << QStringLiteral("Zéro à ") + infos.Zerotage + QStringLiteral(" m") +
                  (optique.OrganesDeVisee ? QStringLiteral(", organes de visée") : QString());
    QString conditions = infos.Temperature + QStringLiteral(" °C, ") + infos.Pression + QStringLiteral(" hPa, ") +
                         infos.Humidite + QStringLiteral(" %");
    if (!infos.AngleTir.isEmpty())
        conditions += QStringLiteral(", angle ") + infos.AngleTir + QStringLiteral(" °");
    if (!infos.TemperaturePoudre.isEmpty())
        conditions += QStringLiteral(", poudre ") + infos.TemperaturePoudre + QStringLiteral(" °C");
    entete << conditions;
    entete << (optique.OrganesDeVisee ? QStringLiteral("Corrections en ") + unite
                                      : QStringLiteral("Corrections en clics de ") + ComboBoValeurClic->currentText() +
                                            (mrad ? QStringLiteral(" MRAD") : QStringLiteral(" MOA")));
    entete << QStringLiteral("Calculée le ") + DateToStr(Clock::Today());

    TExportDialog dialog = PdfExportDialog(QStringLiteral("Enregistrer la carte de tir au format PDF"), m_rapports,
                                           QStringLiteral("Carte de tir ") + ComboBoxArmes->currentText());
    RunExport(dialog, [&](const QString &path) { return PdfCarteDeTir(path, entete, unite, lignes); });
}

void TFormBalistique::ActionAjusterVitesseExecute()
{
    const std::optional<TEntreesBalistique> entrees = EntreesVerifiees();
    if (!entrees)
        return;
    TContexteAjustement contexte;
    contexte.Entrees = *entrees;
    contexte.Saisie = Saisie();
    // ComboGetId gives a negative value when nothing is selected; it becomes 0, which the truing
    // window reads as observations that cannot be kept in the logbook.
    contexte.IdArme = std::max(0, ComboGetId(ComboBoxArmes));
    contexte.IdMunition = std::max(0, ComboGetId(ComboBoxMunitions));
    contexte.Arme = ComboBoxArmes->currentText();
    contexte.Munition = ComboBoxMunitions->currentText();
    // The truing window writes its velocity straight into EditVitesseBalle when the user applies
    // it.
    TFormAjusterVitesse form(contexte, EditVitesseBalle, this);
    form.exec();
}

void TFormBalistique::ExportLignes(bool csv)
{
    TExportDialog dialog;
    dialog.Title = csv ? QStringLiteral("Enregistrer la grille au format CSV")
                       : QStringLiteral("Enregistrer la grille au format TEXTE");
    dialog.Filter = csv ? QStringLiteral("Fichiers csv(*.csv),|*.csv") : QStringLiteral("Fichiers texte(*.txt),|*.txt");
    dialog.DefaultExt = csv ? QStringLiteral("csv") : QStringLiteral("txt");
    dialog.InitialDir = m_rapports;
    dialog.ProposedName = QStringLiteral("Table Balistique");
    dialog.CleanName = false;
    dialog.Question = TOverwriteQuestion::Plain;
    // The lines are built from every grid row, the title row included, through a cell accessor.
    const QStringList lignes = LignesCsvBalistique(
        GridBalistique->RowCount(), [this](int col, int row) { return GridBalistique->Cells(col, row); });
    // Only the text file is opened; a failure to open it is reported like a failed save.
    dialog.OpenFailureText = SaveError;
    dialog.OpenFailureBox = TMessageKind::Error;
    // The same writer serves both formats; `csv` chooses the CSV layout, and !csv is passed on to
    // RunExport.
    RunExport(
        dialog, [&](const QString &path) { return WriteTextExport(path, lignes, TMessageKind::Error, SaveError, csv); },
        !csv);
}

void TFormBalistique::ActionExportBalistiqueCSVExecute()
{
    ExportLignes(true);
}

void TFormBalistique::ActionExportBalistiqueTXTExecute()
{
    ExportLignes(false);
}

TInfosBalistique TFormBalistique::Infos() const
{
    TInfosBalistique infos;
    infos.Arme = ComboBoxArmes->currentText() + QStringLiteral(" - ") + LabelCalibre->text();
    infos.Zerotage = EditZerotage->text();
    infos.Munition = ComboBoxMunitions->currentText();
    infos.VitesseInitiale = EditVitesseBalle->text();
    infos.Pression = EditPressionATM->text();
    infos.Temperature = EditTemperature->text();
    infos.Humidite = EditHumidite->text();
    infos.Vent = EditVent->text();
    infos.OrientationVent = EditVentOrientation->text();
    infos.Unite = ComboBoxSystMesure->currentIndex();
    infos.Altitude = AltitudeTexte();
    infos.OrganesDeVisee = IsOrganesDeVisee();
    infos.AngleTir = EditAngleTir->text();
    infos.Latitude = EditLatitude->text();
    infos.Azimut = EditAzimut->text();
    infos.TemperaturePoudre = EditTemperaturePoudre->text();
    infos.TemperatureReference = EditTemperatureReference->text();
    infos.Sensibilite = EditSensibilite->text();
    return infos;
}

void TFormBalistique::ActionExportBalistiquePDFExecute()
{
    ExportBalistiquePdf(GridBalistique, Infos(), m_rapports);
}

void TFormBalistique::ActionShowConvertisseurExecute()
{
    TFormConvertisseur form(this);
    form.exec();
}

void TFormBalistique::ActionShowTrajectoireExecute()
{
    std::vector<TPointTrajectoire> points;
    // Row 0 is the title row; rows whose distance, elevation or drift cell does not parse are
    // skipped.
    for (int row = 1; row < GridBalistique->RowCount(); ++row) {
        double distance = 0.0;
        const std::optional<double> elevation = ValeurCorrection(GridBalistique->Cells(4, row));
        const std::optional<double> derive = ValeurCorrection(GridBalistique->Cells(8, row));
        if (!TryStrToFloat(GridBalistique->Cells(0, row), distance) || !elevation || !derive)
            continue;
        // A correction up means the bullet is below the line of sight; one to the right, that it
        // went left.
        points.push_back({distance, -*elevation, -*derive});
    }
    // An empty list means no table was computed, or none of its rows parsed.
    if (points.empty()) {
        Prompts().Information(QStringLiteral("Lancez d'abord le calcul de la table balistique."));
        return;
    }
    // m_zeroCalcule is the zero of the last computed table, not of the zero field as it reads now.
    TFormTrajectoire form(points, m_zeroCalcule, m_rapports, this);
    form.exec();
}
