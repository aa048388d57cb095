/*
 * Builds and drives the main window. The constructor reads settings and preferences and creates
 * every command as a window-wide QAction. It copies those actions into menu items, pop-up items
 * and tool buttons that trigger them, then lays out a tool bar over a splitter holding the weapon
 * panel and the session panel. Commands and grid clicks run through RunGuarded, which releases any
 * read left open on the logbook afterwards. The first show restores window preferences and reopens
 * the last logbook; closeEvent or the destructor stores the preferences, and the destructor writes
 * the settings and preferences files.
 */
#include "app/mainform.h"
#include "app/mainform_charts.h"
#include "app/mainform_import.h"
#include "app/mainform_papers.h"

#include "app/installpaths.h"
#include "core/clock.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "widgets/elidedlabel.h"
#include "widgets/pictures.h"
#include "widgets/stringgrid.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Grey of both side panels, and of the weapon and session title bands when SetTitleColor gets no
// colour.
const QColor kPanelGrey(0x5C, 0x5C, 0x5C);

void SetBackground(QWidget *w, const QColor &color)
{
    // A palette's Window colour is only painted with autoFillBackground on, so both steps are
    // needed.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

// Made hidden, with the maintenance frame as parent. The "alerte" rule only takes effect once the
// style is re-polished after the property changes, since Qt evaluates property selectors when it
// polishes a widget.
QLabel *WarningLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    // Red for a passed limit, orange (property "alerte") for one drawing near.
    label->setStyleSheet(
        QStringLiteral("QLabel { background-color: #E00000; color: white; font-weight: bold; padding: 2px 6px; }"
                       "QLabel[alerte=\"orange\"] { background-color: #F08C00; }"));
    label->setVisible(false);
    return label;
}

// The small buttons of the weapon and session title bands.
QToolButton *TitleBarButton(const char *name, const QString &hint, QAction *action)
{
    auto *b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    b->setFixedSize(28, 28);
    b->setIconSize(QSize(22, 22));
    // The icon is copied once, so SetActionIcons must run before the layout is built. A click
    // triggers the action and so runs its guarded handler.
    b->setIcon(action->icon());
    b->setToolTip(hint);
    b->setStatusTip(hint);
    QObject::connect(b, &QToolButton::clicked, action, &QAction::trigger);
    return b;
}
} // namespace

// The three paths come from the caller. Everything else the window needs is read from the settings
// and preferences files here, before any widget exists.
TMainForm::TMainForm(const QString &exeDir, const QString &cfgFileName, const QString &documentsDir, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    InstallWaitCursor();
    // FormCreate
    ExeDir = WithTrailingSeparator(exeDir);
    CfgFileName = cfgFileName;
    // ProgramFile picks the build-folder Scripts or the installed share copy, whichever exists.
    // The executable folder is normalised first because it is the base.
    ScriptsDir = WithTrailingSeparator(ProgramFile(ExeDir, QStringLiteral("Scripts")));
    m_settings = TAppSettings::Load(CfgFileName);
    // Preferences have their own file, named from the settings file, and are saved beside it in
    // the destructor.
    m_prefs = TPreferences::Load(TPreferences::FileNameBeside(CfgFileName));
    m_settings.Datas = WithTrailingSeparator(m_settings.Datas);
    for (const auto &f : TAppSettings::Folders())
        m_settings.*(f.Value) = WithTrailingSeparator(m_settings.*(f.Value));
    SetupFolders(m_settings, documentsDir, ExeDir);
    if (DataModule1)
        DataModule1->SetSettings(&m_settings);

    // Actions come first and icons second, because menu items and buttons copy an action's icon
    // and shortcut when they are made rather than follow them.
    BuildActions();
    SetActionIcons();
    BuildMenus();
    InstallPapersCommands(*this);
    InstallChartsCommands(*this);
    InstallImportCommands(*this);
    // The layout must exist before the lines below, which touch the period combo and the grids it
    // creates.
    BuildLayout();

    CalculatorOpen = false;
    DatabaseOpen = false;
    setWindowTitle(QStringLiteral("Tavelrix"));
    // The cast uses TPeriod as an index into the items from PeriodCaptions(), so both must keep
    // the same order. setCurrentIndex does not emit activated, so no reload runs here.
    ComboBoxAffiche->setCurrentIndex(int(TPeriod::AnneeEnCours));
    resize(1452, 650);
    setMinimumSize(950, 650);
    // Both views are cleared once their widgets exist and before the first show.
    ClearWeaponGrid();
    ClearSessionView();
}

// On the normal path closeEvent has already stored the preferences and set m_prefsStored, so only
// the two files are written here.
TMainForm::~TMainForm()
{
    // A window destroyed without being closed still remembers where the user was.
    if (!m_prefsStored)
        StorePreferences();
    // FormDestroy: the only place where settings are written.
    m_settings.Save(CfgFileName);
    m_prefs.Save(TPreferences::FileNameBeside(CfgFileName));
    // Cleared because the module holds the address of m_settings, which is destroyed with this
    // window.
    if (DataModule1)
        DataModule1->SetSettings(nullptr);
}

// Action handlers and the slots of the grids, period combo, search date and sort check box all run
// through here, so each ends with the same read release.
void TMainForm::RunGuarded(const std::function<void()> &handler)
{
    GuardHandler(handler);
    // Whatever the command did or failed to do, the idle logbook keeps no read lock.
    if (DataModule1 && DataModule1->Connected())
        DataModule1->EndRead();
}

// addAction on the window, with a window-wide shortcut context, makes the key work whichever child
// has focus, even for actions with no menu item or button. The caption doubles as the status tip.
QAction *TMainForm::MakeAction(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setStatusTip(caption);
    addAction(action);
    return action;
}

QAction *TMainForm::MakeAction(const char *name, const QString &caption, const QKeySequence &shortcut,
                               void (TMainForm::*handler)())
{
    QAction *action = MakeAction(name, caption, shortcut);
    // The slot calls the member through RunGuarded, so every command ends with the logbook's read
    // released.
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void TMainForm::BuildActions()
{
    // An empty key sequence {} means the command has no shortcut.
    ActionNewDataBase = MakeAction("ActionNewDataBase", QStringLiteral("Nouvelle base de données"), {},
                                   &TMainForm::ActionNewDataBaseExecute);
    ActionOpenDatabase = MakeAction("ActionOpenDatabase", QStringLiteral("Ouvrir une base de données"),
                                    QKeySequence(QStringLiteral("Ctrl+O")), &TMainForm::ActionOpenDatabaseExecute);
    ActionCloseDatabase = MakeAction("ActionCloseDatabase", QStringLiteral("Fermer la base de données"), {},
                                     &TMainForm::ActionCloseDatabaseExecute);
    ActionSaveDataBase = MakeAction("ActionSaveDataBase", QStringLiteral("Sauvegarder la base de données"),
                                    QKeySequence(QStringLiteral("Ctrl+S")), &TMainForm::ActionSaveDataBaseExecute);
    ActionOptimiseDataBase = MakeAction("ActionOptimiseDataBase", QStringLiteral("Optimiser la base de données"), {},
                                        &TMainForm::ActionOptimiseDataBaseExecute);
    ActionRestoreBackup = MakeAction("ActionRestoreBackup", QStringLiteral("Restaurer une sauvegarde…"), {},
                                     &TMainForm::ActionRestoreBackupExecute);
    ActionOpenSample = MakeAction("ActionOpenSample", QStringLiteral("Ouvrir la base de données d'exemple"), {},
                                  &TMainForm::ActionOpenSampleExecute);
    ActionQuitter = MakeAction("ActionQuitter", QStringLiteral("&Quitter"), QKeySequence(QStringLiteral("Ctrl+Q")),
                               &TMainForm::ActionQuitterExecute);

    // Weapons use Ctrl+F2 to Ctrl+F4 and sessions the plain F2 to F4, for add, edit and delete.
    ActionAddArme = MakeAction("ActionAddArme", QStringLiteral("Ajouter une arme"),
                               QKeySequence(QStringLiteral("Ctrl+F2")), &TMainForm::ActionAddArmeExecute);
    ActionEditArme = MakeAction("ActionEditArme", QStringLiteral("Modifier une arme"),
                                QKeySequence(QStringLiteral("Ctrl+F3")), &TMainForm::ActionEditArmeExecute);
    ActionDellArme = MakeAction("ActionDellArme", QStringLiteral("Supprimer une arme"),
                                QKeySequence(QStringLiteral("Ctrl+F4")), &TMainForm::ActionDellArmeExecute);
    ActionAddSession = MakeAction("ActionAddSession", QStringLiteral("Ajouter une session de tir"),
                                  QKeySequence(Qt::Key_F2), &TMainForm::ActionAddSessionExecute);
    ActionAddSessionLikeLast =
        MakeAction("ActionAddSessionLikeLast", QStringLiteral("Nouvelle session comme la dernière"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2), &TMainForm::ActionAddSessionLikeLastExecute);
    ActionEditSession = MakeAction("ActionEditSession", QStringLiteral("Modifier une session de tir"),
                                   QKeySequence(Qt::Key_F3), &TMainForm::ActionEditSessionExecute);
    ActionDellSession = MakeAction("ActionDellSession", QStringLiteral("Supprimer une session de tir"),
                                   QKeySequence(Qt::Key_F4), &TMainForm::ActionDellSessionExecute);
    ActionDellMultiSessions =
        MakeAction("ActionDellMultiSessions", QStringLiteral("Supprimer plusieurs sessions sélectionnées"), {},
                   &TMainForm::ActionDellMultiSessionsExecute);
    ActionReplaceValue = MakeAction("ActionReplaceValue", QStringLiteral("Remplacer une valeur dans la sélection"),
                                    QKeySequence(QStringLiteral("Ctrl+R")), &TMainForm::ActionReplaceValueExecute);
    ActionSearchBestScore =
        MakeAction("ActionSearchBestScore", QStringLiteral("Selectionner la séance meilleur score de la vue"),
                   QKeySequence(QStringLiteral("Ctrl+F")), &TMainForm::ActionSearchBestScoreExecute);

    ActionShowArmesInfos =
        MakeAction("ActionShowArmesInfos", QStringLiteral("Afficher les informations de l'arme sélectionnée"),
                   QKeySequence(QStringLiteral("Ctrl+I")), &TMainForm::ActionShowArmesInfosExecute);
    ActionShowLineSession =
        MakeAction("ActionShowLineSession", QStringLiteral("Afficher les informations de la session sélectionnée"),
                   QKeySequence(QStringLiteral("Ctrl+E")), &TMainForm::ActionShowLineSessionExecute);
    // Each info command takes Ctrl with the F-key of its list command: F5 optics, F6 events, F7
    // ammunition, F8 ranges.
    ActionShowOptiquesInfos =
        MakeAction("ActionShowOptiquesInfos", QStringLiteral("Afficher les informations de l'optique de visée"),
                   QKeySequence(QStringLiteral("Ctrl+F5")), &TMainForm::ActionShowOptiquesInfosExecute);
    ActionShowMunitionsInfos =
        MakeAction("ActionShowMunitionsInfos", QStringLiteral("Afficher les informations de la munition"),
                   QKeySequence(QStringLiteral("Ctrl+F7")), &TMainForm::ActionShowMunitionsInfosExecute);
    ActionShowEpreuvesInfos =
        MakeAction("ActionShowEpreuvesInfos", QStringLiteral("Afficher les informations de l'épreuve"),
                   QKeySequence(QStringLiteral("Ctrl+F6")), &TMainForm::ActionShowEpreuvesInfosExecute);
    ActionShowStandsInfos =
        MakeAction("ActionShowStandsInfos", QStringLiteral("Afficher les informations du stand de tir"),
                   QKeySequence(QStringLiteral("Ctrl+F8")), &TMainForm::ActionShowStandsInfosExecute);

    ActionExportArmePDF =
        MakeAction("ActionExportArmePDF", QStringLiteral("Exporter les informations de l'arme au format PDF"), {},
                   &TMainForm::ActionExportArmePDFExecute);
    ActionExportSessionsPDF =
        MakeAction("ActionExportSessionsPDF", QStringLiteral("Exporter les sessions affichées au format PDF"),
                   QKeySequence(QStringLiteral("Ctrl+P")), &TMainForm::ActionExportSessionsPDFExecute);
    ActionExportSessionsCSV =
        MakeAction("ActionExportSessionsCSV", QStringLiteral("Exporter les sessions affichées au format CSV"), {},
                   &TMainForm::ActionExportSessionsCSVExecute);
    ActionExportStatsTexte = MakeAction("ActionExportStatsTexte",
                                        QStringLiteral("Exporter la grille des statistiques dans un fichier Texte"), {},
                                        &TMainForm::ActionExportStatsTexteExecute);
    ActionExportStatsPdf =
        MakeAction("ActionExportStatsPdf", QStringLiteral("Exporter la grille des statistiques au format PDF"), {},
                   &TMainForm::ActionExportStatsPdfExecute);

    ActionShowOptique = MakeAction("ActionShowOptique", QStringLiteral("Afficher les optiques"),
                                   QKeySequence(Qt::Key_F5), &TMainForm::ActionShowOptiqueExecute);
    ActionShowEpreuves = MakeAction("ActionShowEpreuves", QStringLiteral("Afficher les épreuves de tir sportif"),
                                    QKeySequence(Qt::Key_F6), &TMainForm::ActionShowEpreuvesExecute);
    ActionShowMunitions = MakeAction("ActionShowMunitions", QStringLiteral("Afficher les munitions"),
                                     QKeySequence(Qt::Key_F7), &TMainForm::ActionShowMunitionsExecute);
    ActionShowStands = MakeAction("ActionShowStands", QStringLiteral("Afficher les stands de tir"),
                                  QKeySequence(Qt::Key_F8), &TMainForm::ActionShowStandsExecute);
    ActionShowNotes = MakeAction("ActionShowNotes", QStringLiteral("Afficher le Bloc-Notes"), QKeySequence(Qt::Key_F9),
                                 &TMainForm::ActionShowNotesExecute);
    ActionShowGraphScore = MakeAction("ActionShowGraphScore", QStringLiteral("Afficher le graphique des scores"),
                                      QKeySequence(QStringLiteral("Ctrl+G")), &TMainForm::ActionShowGraphScoreExecute);
    ActionShowBalistique = MakeAction("ActionShowBalistique", QStringLiteral("Afficher le module balistique"),
                                      QKeySequence(QStringLiteral("Ctrl+B")), &TMainForm::ActionShowBalistiqueExecute);
    ActionShowCalc = MakeAction("ActionShowCalc", QStringLiteral("Afficher la calculatrice"), QKeySequence(Qt::Key_F11),
                                &TMainForm::ActionShowCalcExecute);
    ActionShowConvertisseur =
        MakeAction("ActionShowConvertisseur", QStringLiteral("Convertisseur de mesures"),
                   QKeySequence(QStringLiteral("Ctrl+F11")), &TMainForm::ActionShowConvertisseurExecute);
    ActionShowDbUpdater =
        MakeAction("ActionShowDbUpdater", QStringLiteral("Outils de mise à niveau de la base de données"), {},
                   &TMainForm::ActionShowDbUpdaterExecute);
    ActionShowOptions = MakeAction("ActionShowOptions", QStringLiteral("Options du programme"),
                                   QKeySequence(Qt::Key_F12), &TMainForm::ActionShowOptionsExecute);
    ActionHelp = MakeAction("ActionHelp", QStringLiteral("Ouvrir la documentation PDF"), QKeySequence(Qt::Key_F1),
                            &TMainForm::ActionHelpExecute);
    ActionAbout = MakeAction("ActionAbout", QStringLiteral("A propos de..."), {}, &TMainForm::ActionAboutExecute);
    // Photos follow the same pattern: F10 for the session, Ctrl+F10 for the weapon.
    ActionShowPhotoArme = MakeAction("ActionShowPhotoArme", QStringLiteral("Afficher la photo de l'arme"),
                                     QKeySequence(QStringLiteral("Ctrl+F10")), &TMainForm::ActionShowPhotoArmeExecute);
    ActionShowPhotoSeance =
        MakeAction("ActionShowPhotoSeance", QStringLiteral("Afficher la photo liée à cette session"),
                   QKeySequence(Qt::Key_F10), &TMainForm::ActionShowPhotoSeanceExecute);
    ActionShowRappels =
        MakeAction("ActionShowRappels", QStringLiteral("Liste des rappels"), {}, &TMainForm::ActionShowRappelsExecute);
    ActionReleveControlees = MakeAction("ActionReleveControlees", QStringLiteral("Relevé des séances contrôlées…"), {},
                                        &TMainForm::ActionReleveControleesExecute);
}

// Five actions have no entry and so no icon: close, optimise, restore, open sample and
// add-like-last. Their menu items copy that empty icon.
void TMainForm::SetActionIcons()
{
    // One picture per kind of command; menus, pop-ups and tool buttons take the action's.
    const struct {
        QAction *Action;
        const char *Picture;
    } pictures[] = {
        {ActionNewDataBase, "nouveau"},
        {ActionOpenDatabase, "ouvrir"},
        {ActionSaveDataBase, "enregistrer"},
        {ActionQuitter, "quitter"},
        {ActionAddArme, "arme-ajouter"},
        {ActionEditArme, "arme-modifier"},
        {ActionDellArme, "arme-supprimer"},
        {ActionAddSession, "session-ajouter"},
        {ActionEditSession, "session-modifier"},
        {ActionDellSession, "session-supprimer"},
        {ActionDellMultiSessions, "session-supprimer"},
        {ActionReplaceValue, "remplacer"},
        {ActionSearchBestScore, "meilleur-score"},
        {ActionShowArmesInfos, "information"},
        {ActionShowLineSession, "information"},
        {ActionShowOptiquesInfos, "information"},
        {ActionShowMunitionsInfos, "information"},
        {ActionShowEpreuvesInfos, "information"},
        {ActionShowStandsInfos, "information"},
        {ActionExportArmePDF, "export-pdf"},
        {ActionExportSessionsPDF, "export-pdf"},
        {ActionExportStatsPdf, "export-pdf"},
        {ActionExportSessionsCSV, "export-csv"},
        {ActionExportStatsTexte, "export-texte"},
        {ActionShowOptique, "optique"},
        {ActionShowMunitions, "munition"},
        {ActionShowEpreuves, "epreuve"},
        {ActionShowStands, "stand"},
        {ActionShowNotes, "blocnotes"},
        {ActionShowGraphScore, "graphique"},
        {ActionShowBalistique, "balistique"},
        {ActionShowCalc, "calculatrice"},
        {ActionShowConvertisseur, "convertisseur"},
        {ActionShowDbUpdater, "mise-a-niveau"},
        {ActionShowOptions, "options"},
        {ActionHelp, "aide"},
        {ActionAbout, "tavelrix"},
        {ActionShowPhotoArme, "photo"},
        {ActionShowPhotoSeance, "photo"},
        {ActionShowRappels, "rappels"},
        {ActionReleveControlees, "export-pdf"},
    };
    for (const auto &p : pictures)
        p.Action->setIcon(Picture(p.Picture));
}

namespace {
QAction *AddItem(QMenu *menu, const char *name, QAction *action)
{
    // Menu items are their own objects (named for the enabling rules) that run the shared action.
    auto *item = menu->addAction(action->text());
    item->setObjectName(QLatin1String(name));
    item->setShortcut(action->shortcut());
    item->setShortcutContext(Qt::WidgetShortcut); // the action itself owns the shortcut
    // Text, shortcut, status tip and icon are copied once; only the enabled state stays in step
    // with the action.
    item->setStatusTip(action->statusTip());
    item->setIcon(action->icon());
    item->setProperty("source", QVariant::fromValue<QObject *>(action));
    // The enabled state is copied now and then follows enabledChanged, so disabling one action
    // greys every menu and pop-up item made from it.
    item->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, item, &QAction::setEnabled);
    // The item has no handler of its own: it triggers the action, whose slot runs the guarded
    // handler.
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}
} // namespace

void TMainForm::BuildMenus()
{
    QMenuBar *bar = menuBar();
    // m is a reference, so the member pointer is set before any item is added. The open handler is
    // called directly, not through RunGuarded.
    auto menu = [&](QMenu *&m, const char *name, const QString &title, void (TMainForm::*onOpen)()) {
        m = bar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        if (onOpen)
            connect(m, &QMenu::aboutToShow, this, [this, onOpen] { (this->*onOpen)(); });
    };

    menu(MenuFiles, "MenuFiles", QStringLiteral("&Fichiers"), &TMainForm::MenuFilesClick);
    AddItem(MenuFiles, "MenuNewDataBase", ActionNewDataBase);
    AddItem(MenuFiles, "MenuOpenDataBase", ActionOpenDatabase);
    AddItem(MenuFiles, "MenuSaveDataBase", ActionSaveDataBase);
    AddItem(MenuFiles, "MenuOptimiseDataBase", ActionOptimiseDataBase);
    AddItem(MenuFiles, "MenuRestoreBackup", ActionRestoreBackup);
    AddItem(MenuFiles, "MenuCloseDataBase", ActionCloseDatabase);
    AddItem(MenuFiles, "MenuOpenSample", ActionOpenSample);
    MenuFiles->addSeparator();
    AddItem(MenuFiles, "MenuExportPDF", ActionExportSessionsPDF);
    AddItem(MenuFiles, "MenuExportCSV", ActionExportSessionsCSV);
    AddItem(MenuFiles, "MenuExportStatsText", ActionExportStatsTexte);
    AddItem(MenuFiles, "MenuExportStatsPDF", ActionExportStatsPdf);
    MenuFiles->addSeparator();
    AddItem(MenuFiles, "MenuQuitter", ActionQuitter);

    menu(MenuEdition, "MenuEdition", QStringLiteral("&Edition"), &TMainForm::MenuEditionClick);
    AddItem(MenuEdition, "MenuReplaceValue", ActionReplaceValue);
    AddItem(MenuEdition, "MenuSearchBestScore", ActionSearchBestScore);

    menu(MenuArmes, "MenuArmes", QStringLiteral("&Armes"), &TMainForm::MenuArmesClick);
    AddItem(MenuArmes, "MenuAddArme", ActionAddArme);
    AddItem(MenuArmes, "MenuEditArme", ActionEditArme);
    AddItem(MenuArmes, "MenuIDelArme", ActionDellArme);
    MenuArmes->addSeparator();
    AddItem(MenuArmes, "MenuShowArmeInfos", ActionShowArmesInfos);
    AddItem(MenuArmes, "MenuExportArmePDF", ActionExportArmePDF);
    AddItem(MenuArmes, "MenuShowPhotoArme", ActionShowPhotoArme);

    menu(MenuSession, "MenuSession", QStringLiteral("&Sessions"), &TMainForm::MenuSessionClick);
    AddItem(MenuSession, "MenuAddSession", ActionAddSession);
    AddItem(MenuSession, "MenuAddSessionLikeLast", ActionAddSessionLikeLast);
    AddItem(MenuSession, "MenuEditSession", ActionEditSession);
    AddItem(MenuSession, "MenuDellSession", ActionDellSession);
    AddItem(MenuSession, "MenuDellMultiSessions", ActionDellMultiSessions);
    MenuSession->addSeparator();
    AddItem(MenuSession, "MenuShowLineArme", ActionShowArmesInfos);
    AddItem(MenuSession, "MenuShowLineSession", ActionShowLineSession);
    AddItem(MenuSession, "MenuShowLineMunition", ActionShowMunitionsInfos);
    AddItem(MenuSession, "MenuShowLineEpreuve", ActionShowEpreuvesInfos);
    AddItem(MenuSession, "MenuShowLineOptique", ActionShowOptiquesInfos);
    AddItem(MenuSession, "MenuShowLineStand", ActionShowStandsInfos);
    AddItem(MenuSession, "MenuShowLinePhoto", ActionShowPhotoSeance);

    menu(MenuOptic, "MenuOptic", QStringLiteral("&Optiques"), &TMainForm::MenuOpticClick);
    AddItem(MenuOptic, "MenuShowOptique", ActionShowOptique);
    AddItem(MenuOptic, "MenuShowOptiqueInfos", ActionShowOptiquesInfos);

    menu(MenuMunitions, "MenuMunitions", QStringLiteral("&Munitions"), &TMainForm::MenuMunitionsClick);
    AddItem(MenuMunitions, "MenuShowMunitions", ActionShowMunitions);
    AddItem(MenuMunitions, "MenuShowMunitionsInfos", ActionShowMunitionsInfos);

    menu(MenuEpreuves, "MenuEpreuves", QStringLiteral("É&preuves"), &TMainForm::MenuEpreuvesClick);
    AddItem(MenuEpreuves, "MenuShowEpreuve", ActionShowEpreuves);
    AddItem(MenuEpreuves, "MenuInfosEpreuves", ActionShowEpreuvesInfos);

    menu(MenuStands, "MenuStands", QStringLiteral("S&tands"), &TMainForm::MenuStandsClick);
    AddItem(MenuStands, "MenuShowStands", ActionShowStands);
    AddItem(MenuStands, "MenuShowStandInfos", ActionShowStandsInfos);

    menu(MenuBlocNotes, "MenuItem5", QStringLiteral("Bloc-&Notes"), &TMainForm::MenuItem5Click);
    AddItem(MenuBlocNotes, "MenuShowBlocNotes", ActionShowNotes);

    menu(MenuGraphiques, "MenuGraphiques", QStringLiteral("&Graphiques"), &TMainForm::MenuGraphiquesClick);
    AddItem(MenuGraphiques, "MenuShowGraphScores", ActionShowGraphScore);

    menu(MenuBalistique, "MenuBalistique", QStringLiteral("&Balistique"), &TMainForm::MenuBalistiqueClick);
    AddItem(MenuBalistique, "MenuShowBalistique", ActionShowBalistique);

    menu(MenuOutils, "MenuOutils", QStringLiteral("O&utils"), &TMainForm::MenuOutilsClick);
    AddItem(MenuOutils, "MenuShowCalc", ActionShowCalc);
    AddItem(MenuOutils, "MenuShowConvertisseur", ActionShowConvertisseur);
    AddItem(MenuOutils, "MenuDbUpdater", ActionShowDbUpdater);
    MenuOutils->addSeparator();
    AddItem(MenuOutils, "MenuShowOptions", ActionShowOptions);

    menu(MenuRappels, "MenuRappels", QStringLiteral("&Rappels"), &TMainForm::MenuRappelsClick);
    AddItem(MenuRappels, "MenuShowRappels", ActionShowRappels);
    AddItem(MenuRappels, "MenuReleveControlees", ActionReleveControlees);

    // Help has no open handler, so its items keep whatever enabled state their actions already
    // have.
    menu(MenuAide, "MenuAide", QStringLiteral("&Aide"), nullptr);
    AddItem(MenuAide, "MenuHelp", ActionHelp);
    AddItem(MenuAide, "MenuAbout", ActionAbout);

    // Pop-up menus belong to the window and open from the grids' context-menu slots. aboutToShow
    // calls each pop-up's handler directly, as for the top menus.
    PopupMenuGridArme = new QMenu(this);
    PopupMenuGridArme->setObjectName(QStringLiteral("PopupMenuGridArme"));
    connect(PopupMenuGridArme, &QMenu::aboutToShow, this, &TMainForm::PopupMenuGridArmePopup);
    AddItem(PopupMenuGridArme, "PopupMenuAddArme", ActionAddArme);
    AddItem(PopupMenuGridArme, "PopupMenuEditArme", ActionEditArme);
    AddItem(PopupMenuGridArme, "PopupMenuDellArme", ActionDellArme);
    PopupMenuGridArme->addSeparator();
    AddItem(PopupMenuGridArme, "PopupMenuInfosArme", ActionShowArmesInfos);
    AddItem(PopupMenuGridArme, "PopupMenuExportArmePDF", ActionExportArmePDF);
    AddItem(PopupMenuGridArme, "PopupMenuPhotoArme", ActionShowPhotoArme);

    PopupMenuSessions = new QMenu(this);
    PopupMenuSessions->setObjectName(QStringLiteral("PopupMenuSessions"));
    connect(PopupMenuSessions, &QMenu::aboutToShow, this, &TMainForm::PopupMenuSessionsPopup);
    AddItem(PopupMenuSessions, "PopupMenuAddSession", ActionAddSession);
    AddItem(PopupMenuSessions, "PopupMenuAddSessionLikeLast", ActionAddSessionLikeLast);
    AddItem(PopupMenuSessions, "PopupMenuEditSession", ActionEditSession);
    AddItem(PopupMenuSessions, "PopupMenuDellSession", ActionDellSession);
    PopupMenuSessions->addSeparator();
    AddItem(PopupMenuSessions, "PopupMenuReplaceValue", ActionReplaceValue);
    AddItem(PopupMenuSessions, "PopupMenuSearchBestScore", ActionSearchBestScore);
    PopupMenuSessions->addSeparator();
    AddItem(PopupMenuSessions, "PopupMenuInfoArme", ActionShowArmesInfos);
    AddItem(PopupMenuSessions, "PopupMenuShowLineSession", ActionShowLineSession);
    AddItem(PopupMenuSessions, "PopupMenuInfoMunitions", ActionShowMunitionsInfos);
    AddItem(PopupMenuSessions, "PopupMenuInfoEpreuves", ActionShowEpreuvesInfos);
    AddItem(PopupMenuSessions, "PopupMenuInfosOptiques", ActionShowOptiquesInfos);
    AddItem(PopupMenuSessions, "PopupMenuInfosStands", ActionShowStandsInfos);
    PopupMenuSessions->addSeparator();
    AddItem(PopupMenuSessions, "PopupMenuExportAllSessionText", ActionExportSessionsCSV);
    AddItem(PopupMenuSessions, "PopupMenuExportAllSessionPdf", ActionExportSessionsPDF);
    AddItem(PopupMenuSessions, "PopupMenuShowPhoto", ActionShowPhotoSeance);

    // The stats pop-up only exports; it opens from GridStats even though that grid takes no
    // selection or focus.
    PopupMenuStats = new QMenu(this);
    PopupMenuStats->setObjectName(QStringLiteral("PopupMenuStats"));
    connect(PopupMenuStats, &QMenu::aboutToShow, this, &TMainForm::PopupMenuStatsPopup);
    AddItem(PopupMenuStats, "PopupMenuExportStatsTexte", ActionExportStatsTexte);
    AddItem(PopupMenuStats, "PopupMenuExportStatsPDF", ActionExportStatsPdf);
}

// Tool buttons trigger their actions and so share the guarded handler. They are not tied to the
// action's enabled state: while the action is disabled, a click triggers nothing.
QWidget *TMainForm::BuildToolBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("PanelTooBar"));
    bar->setFixedHeight(52);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);

    // One entry per tool button: object name, action to trigger, hint shown as tooltip and status
    // tip, and whether a separator comes before it.
    struct TButton {
        const char *Name;
        QAction *Action;
        QString Hint;
        bool SeparatorBefore;
    };
    const TButton buttons[] = {
        {"SpeedButtonAddArme", ActionAddArme, QStringLiteral("Ajouter une arme"), false},
        {"SpeedButtonEditArme", ActionEditArme, QStringLiteral("Modifier une arme"), false},
        {"SpeedButtonDellArme", ActionDellArme, QStringLiteral("Supprimer une arme"), false},
        {"SpeedButtonAddSession", ActionAddSession, QStringLiteral(" Ajouter une session de tir"), true},
        {"SpeedButtonEditSession", ActionEditSession, QStringLiteral(" Modifier une session de tir"), false},
        {"SpeedButtonDellSession", ActionDellSession, QStringLiteral("Supprimer une session de tir"), false},
        {"SpeedButtonShowOptics", ActionShowOptique, QStringLiteral("Afficher les optiques de visées"), true},
        {"SpeedButtonShowMunitions", ActionShowMunitions, QStringLiteral("Afficher les munitions"), false},
        {"SpeedButtonShowEpreuves", ActionShowEpreuves, QStringLiteral("Afficher les épreuves de tir"), false},
        {"SpeedButtonShowStands", ActionShowStands, QStringLiteral("Afficher les stands de tir"), false},
        {"SpeedButtonShowBlocNotes", ActionShowNotes, QStringLiteral("Afficher le Bloc-Notes"), true},
        {"SpeedButtonShowGraphiques", ActionShowGraphScore, QStringLiteral("Afficher les graphiques"), false},
        {"SpeedButtonShowBalistique", ActionShowBalistique, QStringLiteral("Afficher le module balistique"), false},
        {"SpeedButtonOptions", ActionShowOptions, QStringLiteral("Afficher les options"), true},
    };
    // Separators fall before the flagged buttons, giving five groups: weapons, sessions, the four
    // lists, notes with charts and ballistics, then options alone.
    for (const TButton &b : buttons) {
        if (b.SeparatorBefore) {
            auto *line = new QFrame;
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            row->addSpacing(4);
            row->addWidget(line);
            row->addSpacing(4);
        }
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(b.Name));
        button->setAutoRaise(true);
        button->setFixedSize(42, 42);
        button->setIconSize(QSize(32, 32));
        button->setIcon(b.Action->icon());
        button->setToolTip(b.Hint);
        button->setStatusTip(b.Hint);
        connect(button, &QToolButton::clicked, b.Action, &QAction::trigger);
        row->addWidget(button);
    }
    // The stretch pushes the period and date controls to the right edge.
    row->addStretch(1);

    // Two rows on the right: the period to show above, the date search below, each label
    // right-aligned against its field.
    auto *right = new QGridLayout;
    right->setVerticalSpacing(2);
    right->setHorizontalSpacing(5);
    auto *labelAffiche = new QLabel(QStringLiteral("Afficher"));
    labelAffiche->setObjectName(QStringLiteral("LabelAffiche"));
    ComboBoxAffiche = new QComboBox;
    ComboBoxAffiche->setObjectName(QStringLiteral("ComboBoxAffiche"));
    ComboBoxAffiche->addItems(PeriodCaptions());
    ComboBoxAffiche->setMinimumWidth(170);
    // Only a user's choice emits activated. It reloads the sessions through the weapon-click
    // handler after the session sort is reset.
    connect(ComboBoxAffiche, qOverload<int>(&QComboBox::activated), this, [this] {
        RunGuarded([this] {
            ResetSessionSort();
            GridArmesClick();
        });
    });
    auto *labelSearch = new QLabel(QStringLiteral("Rechercher"));
    labelSearch->setObjectName(QStringLiteral("LabelSearchSession"));
    // Starts on today's date. dateChanged is connected afterwards, so this initial date runs no
    // search.
    DateEditSearch = new QDateEdit(Clock::Today());
    DateEditSearch->setObjectName(QStringLiteral("DateEditSearch"));
    DateEditSearch->setCalendarPopup(true);
    DateEditSearch->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEditSearch->setMinimumWidth(170);
    // dateChanged fires on each change the editor accepts, including every calendar pick, not only
    // when editing ends.
    connect(DateEditSearch, &QDateEdit::dateChanged, this, [this] { RunGuarded([this] { DateEditSearchChange(); }); });
    right->addWidget(labelAffiche, 0, 0, Qt::AlignRight);
    right->addWidget(ComboBoxAffiche, 0, 1);
    right->addWidget(labelSearch, 1, 0, Qt::AlignRight);
    right->addWidget(DateEditSearch, 1, 1);
    row->addLayout(right);
    row->addSpacing(9);
    return bar;
}

QWidget *TMainForm::BuildLeftPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanelLeft"));
    // 320 wide at start; the splitter beside it lets the user widen it.
    panel->setMinimumWidth(240);
    SetBackground(panel, kPanelGrey);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(4);

    // Title band painted by SetTitleColor with the same colour as the session band.
    PanelTitleArmes = new QFrame;
    PanelTitleArmes->setObjectName(QStringLiteral("PanelTitleArmes"));
    PanelTitleArmes->setFixedHeight(34);
    auto *titleRow = new QHBoxLayout(PanelTitleArmes);
    titleRow->setContentsMargins(6, 2, 4, 2);
    LabelTitleArmes = new QLabel;
    LabelTitleArmes->setObjectName(QStringLiteral("LabelTitleArmes"));
    // SetTitleColor later replaces this style sheet with one that chooses black or white text.
    LabelTitleArmes->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    titleRow->addWidget(LabelTitleArmes, 1);
    titleRow->addWidget(TitleBarButton("SpeedButtonInfosArme",
                                       QStringLiteral("Afficher les informations de l'arme sélectionnée"),
                                       ActionShowArmesInfos));
    titleRow->addWidget(
        TitleBarButton("SpeedButtonPhotoArme", QStringLiteral("Afficher la photo de l'arme"), ActionShowPhotoArme));
    col->addWidget(PanelTitleArmes);

    GridArmes = new TStringGrid;
    GridArmes->setObjectName(QStringLiteral("GridArmes"));
    // One column, whose row 0 holds the list title.
    GridArmes->SetColCount(1);
    GridArmes->SetCells(0, 0, QStringLiteral("Liste des armes"));
    GridArmes->SetDefaultRowHeight(26);
    // The style fields are background, text colour, alignment and bold; both colours are left as
    // an invalid QColor() here.
    GridArmes->SetColumnStyle(0, {QColor(), QColor(), Qt::AlignLeft | Qt::AlignVCenter, true});
    GridArmes->horizontalHeader()->setStretchLastSection(true);
    GridArmes->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped to the screen through the
    // viewport, not the grid.
    connect(GridArmes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuGridArme->popup(GridArmes->viewport()->mapToGlobal(pos)); });
    // A click on a weapon runs GridArmesClick, the same handler the period combo and the
    // score-sort box use to reload sessions.
    connect(GridArmes, &TStringGrid::Click, this, [this] { RunGuarded([this] { GridArmesClick(); }); });
    // A double-click triggers the edit action, so it obeys the same enabled state as the menu
    // command.
    connect(GridArmes, &TStringGrid::DblClick, ActionEditArme, &QAction::trigger);
    GridArmes->SetRowMark(Picture("entretien-alerte"), QStringLiteral("Entretien à faire"));
    col->addWidget(GridArmes, 1);

    auto *entretien = new QFrame;
    entretien->setObjectName(QStringLiteral("PanelEntretien"));
    // Fixed 168-pixel frame holding the caption, the four-row grid and the 44-pixel warning box.
    entretien->setFixedHeight(168);
    SetBackground(entretien, QColor(0xF0, 0xF0, 0xF0));
    auto *ecol = new QVBoxLayout(entretien);
    ecol->setContentsMargins(4, 4, 4, 4);
    ecol->setSpacing(3);
    auto *caption = new QLabel(QStringLiteral("Entretien"));
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ecol->addWidget(caption);
    GridEntretien = new TStringGrid;
    GridEntretien->setObjectName(QStringLiteral("GridEntretien"));
    // No fixed rows: all four rows hold content, with column 1 right-aligned in bold dark blue.
    GridEntretien->SetFixedRows(0);
    GridEntretien->SetColCount(2);
    GridEntretien->SetRowCount(4);
    GridEntretien->SetColWidths(0, 200);
    GridEntretien->SetColWidths(1, 92);
    GridEntretien->SetDefaultRowHeight(20);
    GridEntretien->setGridStyle(Qt::DotLine);
    GridEntretien->SetColumnStyle(1, {QColor(), QColor(0x00, 0x00, 0x80), Qt::AlignRight | Qt::AlignVCenter, true});
    // Display only: no selection, no focus and no scroll bars, so its 4 rows of 20 pixels must fit
    // inside the frame.
    GridEntretien->setSelectionMode(QAbstractItemView::NoSelection);
    GridEntretien->setFocusPolicy(Qt::NoFocus);
    GridEntretien->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridEntretien->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ecol->addWidget(GridEntretien, 1);
    // The warnings are laid out in a grid below: three on the first row, and the general
    // maintenance one spanning all three columns under them.
    LabelMaxDecuivrant = WarningLabel("LabelMaxDecuivrant", QStringLiteral("Décuivrant"), entretien);
    LabelMaxDecarbonant = WarningLabel("LabelMaxDecarbonant", QStringLiteral("Décarbonant"), entretien);
    LabelMaxMDS = WarningLabel("LabelMaxMDS", QStringLiteral("Nettoyage MDS"), entretien);
    LabelMaxEntretien = WarningLabel("LabelMaxEntretien", QStringLiteral("Grand Entretien"), entretien);
    auto *warnings = new QGridLayout;
    warnings->setSpacing(3);
    warnings->addWidget(LabelMaxDecuivrant, 0, 0);
    warnings->addWidget(LabelMaxDecarbonant, 0, 1);
    warnings->addWidget(LabelMaxMDS, 0, 2);
    warnings->addWidget(LabelMaxEntretien, 1, 0, 1, 3);
    auto *warningsBox = new QWidget;
    // The fixed height keeps room for both rows while every warning is hidden, so the panel does
    // not jump when one appears.
    warningsBox->setFixedHeight(44);
    warningsBox->setLayout(warnings);
    warnings->setContentsMargins(0, 0, 0, 0);
    ecol->addWidget(warningsBox);
    col->addWidget(entretien);
    return panel;
}

QWidget *TMainForm::BuildRightPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanelRight"));
    SetBackground(panel, kPanelGrey);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(4);

    PanelTitleSession = new QFrame;
    PanelTitleSession->setObjectName(QStringLiteral("PanelTitleSession"));
    PanelTitleSession->setFixedHeight(34);
    auto *titleRow = new QHBoxLayout(PanelTitleSession);
    titleRow->setContentsMargins(6, 2, 4, 2);
    // Here the info and photo buttons sit left of the title, whereas on the weapon band they
    // follow it.
    titleRow->addWidget(TitleBarButton("SpeedButtonInfosSession",
                                       QStringLiteral("Afficher les informations de la session sélectionnée"),
                                       ActionShowLineSession));
    titleRow->addWidget(TitleBarButton(
        "SpeedButtonPhotoSession", QStringLiteral("Afficher la photo liée à cette session"), ActionShowPhotoSeance));
    LabelTitleSession = new QLabel;
    LabelTitleSession->setObjectName(QStringLiteral("LabelTitleSession"));
    // SetTitleColor also replaces this sheet, keeping the 11 pt size.
    LabelTitleSession->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 11pt;"));
    titleRow->addWidget(LabelTitleSession, 1);
    CheckBoxTriScore = new QCheckBox(QStringLiteral("Trier par meilleur score"));
    CheckBoxTriScore->setObjectName(QStringLiteral("CheckBoxTriScore"));
    CheckBoxTriScore->setToolTip(QStringLiteral("Afficher les meilleurs scores en premier"));
    CheckBoxTriScore->setStatusTip(CheckBoxTriScore->toolTip());
    CheckBoxTriScore->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    // clicked is used rather than toggled, so only a user click reloads; setting the check state
    // from code runs nothing.
    connect(CheckBoxTriScore, &QCheckBox::clicked, this, [this] {
        RunGuarded([this] {
            ResetSessionSort();
            GridArmesClick();
        });
    });
    titleRow->addWidget(CheckBoxTriScore);
    col->addWidget(PanelTitleSession);

    GridSessions = new TStringGrid;
    GridSessions->setObjectName(QStringLiteral("GridSessions"));
    // Twelve columns, with titles in row 0, which the status bar count leaves out.
    GridSessions->SetColCount(12);
    GridSessions->SetDefaultRowHeight(26);
    // Range selection lets one drag pick several sessions; a count of such a selection is Bottom
    // minus Top plus one.
    GridSessions->SetRangeSelect(true);
    // This grey shows in the empty area below the last row.
    GridSessions->setStyleSheet(QStringLiteral("QTableView { background-color: #757575; }"));
    const struct {
        const char *Title;
        QColor Bg;
        bool Centred;
        bool Bold;
    } columns[] = {
        {"Date", QColor(0xE1, 0xE1, 0xE1), false, false},
        {"Lieu", QColor(Qt::white), false, false},
        {"Epreuve", QColor(0xC4, 0xE3, 0xFD), false, false},
        {"Munitions", QColor(0xFF, 0xFF, 0xC1), false, false},
        {"Nb. Tirs", QColor(0xFF, 0xB3, 0xB3), true, false},
        {"Scores", QColor(0xD0, 0xF9, 0xBF), true, false},
        {"Mds", QColor(0xE1, 0xE1, 0xE1), true, true},
        {"Décuivrant", QColor(0xEB, 0xDA, 0xC7), true, true},
        {"Décarbonant", QColor(0xC6, 0xDC, 0xF2), true, true},
        {"Nettoyage Mds", QColor(0xFB, 0xC4, 0xF7), true, true},
        {"Contrôlée", QColor(0xD6, 0xF5, 0xE3), true, true},
        // After the columns the view's totals read by index.
        {"Groupe (MOA)", QColor(0xF2, 0xE6, 0xFF), true, false},
    };
    // The bound 12 must match both SetColCount and the columns table.
    for (int c = 0; c < 12; ++c) {
        // fromUtf8 is needed because titles such as "Décuivrant" hold accented letters.
        GridSessions->SetCells(c, 0, QString::fromUtf8(columns[c].Title));
        GridSessions->SetColumnStyle(c, {columns[c].Bg, QColor(Qt::black),
                                         (columns[c].Centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                                         columns[c].Bold});
    }
    GridSessions->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: bold; background-color: #C8C8C8; }"));
    GridSessions->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    GridSessions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridSessions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuSessions->popup(GridSessions->viewport()->mapToGlobal(pos)); });
    // A session click runs GridSessionsClick. A double-click triggers the edit action and so
    // follows that action's enabled state.
    connect(GridSessions, &TStringGrid::Click, this, [this] { RunGuarded([this] { GridSessionsClick(); }); });
    connect(GridSessions, &TStringGrid::DblClick, ActionEditSession, &QAction::trigger);
    GridSessions->horizontalHeader()->setSectionsClickable(true);
    connect(GridSessions->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { RunGuarded([this, col] { HeaderSessionsClick(col); }); });
    // The window watches the viewport so that its resizes reach eventFilter.
    GridSessions->viewport()->installEventFilter(this);
    // With no logbook open the grid's place shows the way to one.
    StackSessions = new QStackedWidget;
    StackSessions->setObjectName(QStringLiteral("StackSessions"));
    // Index 0 is the grid and index 1 the welcome page from BuildWelcome.
    StackSessions->addWidget(GridSessions);
    StackSessions->addWidget(BuildWelcome());
    col->addWidget(StackSessions, 1);

    auto *infos = new QFrame;
    infos->setObjectName(QStringLiteral("PanelInfos"));
    infos->setFixedHeight(206);
    // Light grey strip of fixed height 206 below the session grid: statistics on the left;
    // weather, optics and notes on the right.
    SetBackground(infos, QColor(0xF0, 0xF0, 0xF0));
    auto *irow = new QHBoxLayout(infos);
    irow->setContentsMargins(4, 4, 4, 4);
    auto *statsCol = new QVBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Statistiques"));
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    statsCol->addWidget(caption);
    GridStats = new TStringGrid;
    GridStats->setObjectName(QStringLiteral("GridStats"));
    GridStats->SetFixedRows(0);
    GridStats->SetColCount(4);
    GridStats->SetRowCount(6);
    GridStats->SetDefaultRowHeight(20);
    // 190 + 90 + 190 + 90 = 560 pixels, inside the 564-pixel fixed width; columns 1 and 3 are the
    // right-aligned bold ones.
    const int statWidths[] = {190, 90, 190, 90};
    for (int c = 0; c < 4; ++c)
        GridStats->SetColWidths(c, statWidths[c]);
    GridStats->SetColumnStyle(1, {QColor(), QColor(0x00, 0x00, 0x80), Qt::AlignRight | Qt::AlignVCenter, true});
    GridStats->SetColumnStyle(3, {QColor(), QColor(0x00, 0x00, 0x80), Qt::AlignRight | Qt::AlignVCenter, true});
    GridStats->setSelectionMode(QAbstractItemView::NoSelection);
    GridStats->setFocusPolicy(Qt::NoFocus);
    GridStats->setFixedWidth(564);
    GridStats->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridStats->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Right-clicking the statistics opens their export pop-up, mapped through the viewport like
    // the other grids.
    GridStats->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridStats, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuStats->popup(GridStats->viewport()->mapToGlobal(pos)); });
    statsCol->addWidget(GridStats, 1);
    // Cut with an ellipsis rather than at a letter when the window is narrow; the hint is whole.
    LabelPratique = new TElidedLabel;
    LabelPratique->setObjectName(QStringLiteral("LabelPratique"));
    LabelSeancesControlees = new TElidedLabel;
    LabelSeancesControlees->setObjectName(QStringLiteral("LabelSeancesControlees"));
    // Both labels are capped at the stats grid's 564 pixels, so a long line is elided instead of
    // widening the panel.
    for (QLabel *label : {LabelPratique, LabelSeancesControlees}) {
        label->setMaximumWidth(564);
        statsCol->addWidget(label);
    }
    irow->addLayout(statsCol);

    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    EditMeteo = new QLineEdit;
    EditMeteo->setObjectName(QStringLiteral("EditMeteo"));
    // Read-only: these fields show the selected session and take no input.
    EditMeteo->setReadOnly(true);
    EditOptique = new QLineEdit;
    EditOptique->setObjectName(QStringLiteral("EditOptique"));
    EditOptique->setReadOnly(true);
    MemoNotes = new QPlainTextEdit;
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setReadOnly(true);
    fields->addWidget(new QLabel(QStringLiteral("Météo")), 0, 0);
    fields->addWidget(EditMeteo, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Optique")), 2, 0);
    fields->addWidget(EditOptique, 3, 0);
    fields->addWidget(new QLabel(QStringLiteral("Notes")), 4, 0);
    fields->addWidget(MemoNotes, 5, 0);
    // Stretch 1 gives the weather, optics and notes column all the width the fixed stats column
    // leaves.
    irow->addLayout(fields, 1);
    col->addWidget(infos);
    return panel;
}

void TMainForm::BuildLayout()
{
    // Central widget: tool bar above, splitter below taking all spare height, with no margins or
    // spacing between them.
    auto *central = new QWidget;
    auto *col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(BuildToolBar());
    SplitterMain = new QSplitter(Qt::Horizontal);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    // Panels cannot be collapsed: dragging the handle stops at each panel's minimum, 240 pixels
    // for the left one.
    SplitterMain->setChildrenCollapsible(false);
    SplitterMain->addWidget(BuildLeftPanel());
    SplitterMain->addWidget(BuildRightPanel());
    SplitterMain->setStretchFactor(1, 1);
    // Only the right panel grows with the window. The start sizes add up to 1452, the width the
    // constructor gives the window.
    SplitterMain->setSizes({320, 1132});
    col->addWidget(SplitterMain, 1);
    setCentralWidget(central);

    StatusHint = new QLabel;
    StatusHint->setObjectName(QStringLiteral("StatusHint"));
    // The fixed width stops changing hints from moving the session count beside them.
    StatusHint->setFixedWidth(400);
    StatusSessions = new QLabel;
    StatusSessions->setObjectName(QStringLiteral("StatusSessions"));
    // The hint sits on the left at its fixed width; the session count takes the rest of the bar.
    statusBar()->addWidget(StatusHint);
    statusBar()->addWidget(StatusSessions, 1);
    // The count follows the sessions grid whatever fills or clears it: a logbook opened without a
    // weapon to show must not keep the count of the one before.
    const auto countSessions = [this] {
        StatusSessions->setText(
            DatabaseOpen ? QStringLiteral(" Nombre de sessions %1").arg(GridSessions->RowCount() - 1) : QString());
    };
    const QAbstractItemModel *sessions = GridSessions->model();
    // These three signals cover a refill and any row added or removed.
    connect(sessions, &QAbstractItemModel::modelReset, this, countSessions);
    connect(sessions, &QAbstractItemModel::rowsInserted, this, countSessions);
    connect(sessions, &QAbstractItemModel::rowsRemoved, this, countSessions);
    // Needs the title bands, labels and check box made by the panel builders; -1 paints the
    // default grey with white text.
    SetTitleColor(-1);
}

void TMainForm::SetTitleColor(int bgr)
{
    // A negative value means no colour. Otherwise red is the low byte and blue the third, so
    // 0x0000FF gives pure red and 0xFF0000 pure blue.
    const QColor color = bgr < 0 ? kPanelGrey : QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    // One colour paints both bands, so the weapon and session titles always match.
    for (QFrame *panel : {PanelTitleArmes, PanelTitleSession})
        SetBackground(panel, color);
    // Keep the titles readable on a light weapon colour.
    const QString text = color.lightness() > 150 ? QStringLiteral("black") : QStringLiteral("white");
    // Lightness runs from 0 to 255. The default grey 0x5C has lightness 92, so its text is white.
    LabelTitleArmes->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(text));
    LabelTitleSession->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 11pt;").arg(text));
    CheckBoxTriScore->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(text));
}

bool TMainForm::event(QEvent *event)
{
    // Status tips from actions, menu items and buttons reach the window as StatusTip events.
    // Taking them here puts them in StatusHint instead of the status bar's own message area.
    if (event->type() == QEvent::StatusTip) {
        StatusHint->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The free width of the session grid is only known once its viewport has its size.
    if (GridSessions && watched == GridSessions->viewport() && event->type() == QEvent::Resize)
        FormResize();
    // The event is passed on unchanged; the filter only observes.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_shown limits FormShow to the first show; later show events, such as after restoring a
    // minimised window, skip it.
    if (!m_shown) {
        m_shown = true;
        // FormShow runs guarded like a command, so a failed logbook open at start-up also ends
        // with the read released.
        RunGuarded([this] { FormShow(); });
    }
}

void TMainForm::FormShow()
{
    // Window preferences are restored before any logbook opens, and the welcome page is brought up
    // to date before the check below.
    RestoreWindowPreferences();
    UpdateWelcome();
    const QString name = m_settings.DBName;
    // A saved name that is empty, or no longer a file, leaves the window as it is: no open attempt
    // and no message.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return;
    OpenChosenDatabase(true);
}

void TMainForm::CloseConnection()
{
    if (!DataModule1)
        return;
    // The query is closed first, then the transaction ended, then the connection dropped, so
    // nothing is left open on the connection when it goes.
    DataModule1->SQLQuery1.Close();
    DataModule1->EndTransaction();
    DataModule1->Disconnect();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // FormClose
    if (m_settings.ExitAppli &&
        !Prompts().ConfirmYesCancel(QStringLiteral("Etes-vous sûr(e) de vouloir quitter Tavelrix ?"))) {
        event->ignore();
        return;
    }
    // Preferences are stored before the connection closes and the views are cleared. m_prefsStored
    // stops the destructor storing them again.
    StorePreferences();
    m_prefsStored = true;
    // The connection is closed only if one is open; the views are cleared either way.
    if (DataModule1 && DataModule1->Connected())
        CloseConnection();
    ClearWeaponGrid();
    ClearSessionView();
    event->accept();
}

void TMainForm::ActionQuitterExecute()
{
    // close() goes through closeEvent, so the quit command gets the same confirmation and clean-up
    // as the window's close button.
    close();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // eventFilter also calls FormResize when only the session viewport changes size, as when the
    // splitter moves.
    FormResize();
}
