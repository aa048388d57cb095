#pragma once

#include "core/periods.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "reports/pdfsheets.h"

#include <QDate>
#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QToolButton;
class TElidedLabel;
class TStringGrid;
class TDataModule1;
class TIdARM;
class TFormAddSessions;
struct TSessionValues;
class TIdSESSION;
class TSqlQuery;
enum class TInfoKind;

// The main window: weapon list, session views, statistics, maintenance counters and every command.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // exeDir is the program's folder (Scripts, Datas fallbacks); cfgFileName the settings file;
    // documentsDir the user's documents folder.
    TMainForm(const QString &exeDir, const QString &cfgFileName, const QString &documentsDir,
              QWidget *parent = nullptr);
    ~TMainForm() override; // writes the settings

    // Values of the settings file, for every window.
    TAppSettings &Settings() { return m_settings; }
    TPreferences &Preferences() { return m_prefs; }
    QString ScriptsDir;
    QString CfgFileName;
    QString ExeDir;
    bool DatabaseOpen = false;
    bool CalculatorOpen = false;

    // Start and end.
    void FormShow();
    void RunGuarded(const std::function<void()> &handler);

    // Views.
    void FillWeaponGrid();
    void ClearWeaponGrid();
    void ClearSessionView();
    void FillSessionGrid(qint32 idArme);
    void FillWeaponTotals(qint32 idArme);
    void FillViewTotals();
    void FillMaintenance(qint32 idArme, qint32 maxDecuivrant, qint32 maxDecarbonant, qint32 maxModerateur,
                         qint32 maxEntretien);
    void FillCosts();
    void GridArmesClick();
    void GridSessionsClick();
    void DateEditSearchChange();
    // A click on a session column title (date, range, event, ammunition, shots, score) sorts the
    // grid by it, a second one reverses; the order holds across refreshes until the period or the
    // best-score box changes (ResetSessionSort).
    void HeaderSessionsClick(int col);
    void SortSessionGrid();
    void ResetSessionSort();
    void FormResize();
    TPeriodRange CurrentPeriod() const;
    QString PeriodText() const;
    // Selects the weapon row carrying this key and shows it; false when absent.
    bool SelectWeapon(qint32 key);

    // Logbook file commands.
    void ActionNewDataBaseExecute();
    void ActionOpenDatabaseExecute();
    void ActionSaveDataBaseExecute();
    void ActionOptimiseDataBaseExecute();
    // Puts a backup of the open logbook in its place, after backing up the state it replaces.
    void ActionRestoreBackupExecute();
    void ActionCloseDatabaseExecute();
    void ActionQuitterExecute();
    void ActionOpenSampleExecute();
    // Opens m_settings.DBName; restoreView shows the weapon, period and sort remembered from the
    // last run instead of the first weapon.
    // `backup`: make the automatic backup (not for a logbook just restored from one).
    bool OpenChosenDatabase(bool restoreView = false, bool backup = true);
    // Copies the logbook just opened into the data folder's "Sauvegardes", keeping the newest.
    void BackupOpenLogbook();
    QString BackupFolder() const;
    // A message in the status bar, after the one shown, if any.
    void ShowStatus(const QString &text);
    // Removes what interrupted backups left in the backup folder. Only the instance holding the
    // single-instance lock may: another one could be writing there.
    void SweepBackupFolder();
    void UpdateCaption();
    // The welcome in the session area while no logbook is open, the grid otherwise.
    void UpdateWelcome();

    // Weapon commands.
    void ActionAddArmeExecute();
    void ActionEditArmeExecute();
    void ActionDellArmeExecute();
    // The weapon of the current row of the weapon list, or nullptr when it shows none.
    const TIdARM *SelectedWeapon() const;

    // Session commands.
    void ActionAddSessionExecute();
    // A new session with the range, event, ammunition, optic and silencer of the weapon's most
    // recent one (the plain new session when it has none).
    void ActionAddSessionLikeLastExecute();
    void ActionEditSessionExecute();
    // Makes the session row carrying this key current (when shown) and shows its details.
    void SelectSession(qint32 key);
    void ActionDellSessionExecute();
    void ActionDellMultiSessionsExecute();
    void ActionReplaceValueExecute();
    void ActionSearchBestScoreExecute();

    // Information commands.
    void ActionShowArmesInfosExecute();
    void ActionShowLineSessionExecute();
    void ActionShowOptiquesInfosExecute();
    void ActionShowMunitionsInfosExecute();
    void ActionShowEpreuvesInfosExecute();
    void ActionShowStandsInfosExecute();
    // The session of the current row of the session grid, or nullptr when it shows none.
    const TIdSESSION *SelectedSession() const;

    // Exports.
    void ActionExportArmePDFExecute();
    void ActionExportSessionsCSVExecute();
    void ActionExportSessionsPDFExecute();
    void ActionExportStatsTexteExecute();
    void ActionExportStatsPdfExecute();
    // The sessions CSV line of one grid row (the six first columns).
    static QString CsvLine(const QStringList &cells);

    // Windows and photos.
    void ActionShowOptiqueExecute();
    void ActionShowEpreuvesExecute();
    void ActionShowMunitionsExecute();
    void ActionShowStandsExecute();
    void ActionShowNotesExecute();
    // Rebuilds the right side after a catalogue changed, keeping the current session.
    void RefreshSessionView();
    void ActionShowConvertisseurExecute();
    void ActionShowBalistiqueExecute();
    void ActionShowOptionsExecute();
    void ActionShowCalcExecute();
    void ActionShowDbUpdaterExecute();
    void ActionShowGraphScoreExecute();
    void ActionShowPhotoArmeExecute();
    void ActionShowPhotoSeanceExecute();
    void ActionHelpExecute();
    void ActionAboutExecute();

    // Reminders, practice and controlled sessions (mainform_rappels.cpp).
    void ActionShowRappelsExecute();
    void ActionReleveControleesExecute();
    void MenuRappelsClick();
    // The practice and controlled-session lines under the statistics.
    void FillPractice();
    // The list at open, when the user wants it and something is due.
    void ShowRemindersAtOpen();
    // Marks in the weapon list every weapon at or past its cleaning warning.
    void MarkWeaponsDueForCleaning();

    // Menu enabling.
    void MenuFilesClick();
    void MenuEditionClick();
    void MenuArmesClick();
    void MenuSessionClick();
    void MenuOpticClick();
    void MenuMunitionsClick();
    void MenuEpreuvesClick();
    void MenuStandsClick();
    void MenuItem5Click();
    void MenuGraphiquesClick();
    void MenuBalistiqueClick();
    void MenuOutilsClick();
    void PopupMenuGridArmePopup();
    void PopupMenuSessionsPopup();
    void PopupMenuStatsPopup();
    bool CondO() const;
    bool CondW() const;
    bool CondS() const;
    bool CondM() const;

    // Components (named as the window code expects).
    TStringGrid *GridArmes = nullptr;
    TStringGrid *GridSessions = nullptr;
    TStringGrid *GridStats = nullptr;
    TStringGrid *GridEntretien = nullptr;
    QFrame *PanelTitleArmes = nullptr;
    QFrame *PanelTitleSession = nullptr;
    QLabel *LabelTitleArmes = nullptr;
    QLabel *LabelTitleSession = nullptr;
    QLabel *LabelMaxDecuivrant = nullptr;
    QLabel *LabelMaxDecarbonant = nullptr;
    QLabel *LabelMaxMDS = nullptr;
    QLabel *LabelMaxEntretien = nullptr;
    QLineEdit *EditOptique = nullptr;
    QLineEdit *EditMeteo = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QComboBox *ComboBoxAffiche = nullptr;
    QDateEdit *DateEditSearch = nullptr;
    QCheckBox *CheckBoxTriScore = nullptr;
    QSplitter *SplitterMain = nullptr;       // weapon side | session side
    QStackedWidget *StackSessions = nullptr; // the session grid, or the welcome while no logbook is open
    QWidget *PanelBienvenue = nullptr;
    QLabel *StatusHint = nullptr;
    QLabel *StatusSessions = nullptr;
    TElidedLabel *LabelPratique = nullptr;
    TElidedLabel *LabelSeancesControlees = nullptr;

    QMenu *MenuFiles = nullptr;
    QMenu *MenuEdition = nullptr;
    QMenu *MenuArmes = nullptr;
    QMenu *MenuSession = nullptr;
    QMenu *MenuOptic = nullptr;
    QMenu *MenuMunitions = nullptr;
    QMenu *MenuEpreuves = nullptr;
    QMenu *MenuStands = nullptr;
    QMenu *MenuBlocNotes = nullptr;
    QMenu *MenuGraphiques = nullptr;
    QMenu *MenuBalistique = nullptr;
    QMenu *MenuOutils = nullptr;
    QMenu *MenuRappels = nullptr;
    QMenu *MenuAide = nullptr;
    QMenu *PopupMenuGridArme = nullptr;
    QMenu *PopupMenuSessions = nullptr;
    QMenu *PopupMenuStats = nullptr;

    // Actions.
    QAction *ActionNewDataBase = nullptr;
    QAction *ActionOpenDatabase = nullptr;
    QAction *ActionCloseDatabase = nullptr;
    QAction *ActionSaveDataBase = nullptr;
    QAction *ActionOptimiseDataBase = nullptr;
    QAction *ActionRestoreBackup = nullptr;
    QAction *ActionQuitter = nullptr;
    QAction *ActionOpenSample = nullptr;
    QAction *ActionAddArme = nullptr;
    QAction *ActionEditArme = nullptr;
    QAction *ActionDellArme = nullptr;
    QAction *ActionAddSession = nullptr;
    QAction *ActionAddSessionLikeLast = nullptr;
    QAction *ActionEditSession = nullptr;
    QAction *ActionDellSession = nullptr;
    QAction *ActionDellMultiSessions = nullptr;
    QAction *ActionReplaceValue = nullptr;
    QAction *ActionSearchBestScore = nullptr;
    QAction *ActionShowArmesInfos = nullptr;
    QAction *ActionShowLineSession = nullptr;
    QAction *ActionShowOptiquesInfos = nullptr;
    QAction *ActionShowMunitionsInfos = nullptr;
    QAction *ActionShowEpreuvesInfos = nullptr;
    QAction *ActionShowStandsInfos = nullptr;
    QAction *ActionExportArmePDF = nullptr;
    QAction *ActionExportSessionsPDF = nullptr;
    QAction *ActionExportSessionsCSV = nullptr;
    QAction *ActionExportStatsTexte = nullptr;
    QAction *ActionExportStatsPdf = nullptr;
    QAction *ActionShowOptique = nullptr;
    QAction *ActionShowEpreuves = nullptr;
    QAction *ActionShowMunitions = nullptr;
    QAction *ActionShowStands = nullptr;
    QAction *ActionShowNotes = nullptr;
    QAction *ActionShowGraphScore = nullptr;
    QAction *ActionShowBalistique = nullptr;
    QAction *ActionShowCalc = nullptr;
    QAction *ActionShowConvertisseur = nullptr;
    QAction *ActionShowDbUpdater = nullptr;
    QAction *ActionShowOptions = nullptr;
    QAction *ActionHelp = nullptr;
    QAction *ActionAbout = nullptr;
    QAction *ActionShowPhotoArme = nullptr;
    QAction *ActionShowPhotoSeance = nullptr;
    QAction *ActionShowRappels = nullptr;
    QAction *ActionReleveControlees = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildActions();
    void SetActionIcons();
    void BuildMenus();
    void BuildLayout();
    QWidget *BuildToolBar();
    QWidget *BuildLeftPanel();
    QWidget *BuildRightPanel();
    QAction *MakeAction(const char *name, const QString &caption, const QKeySequence &shortcut,
                        void (TMainForm::*handler)());
    QAction *MakeAction(const char *name, const QString &caption, const QKeySequence &shortcut);
    void SetTitleColor(int bgr);
    QWidget *BuildWelcome();
    // What the program remembers per user: taken from the window before it goes, given back at
    // start (window first, then the view once the logbook is open).
    void StorePreferences();
    void RestoreWindowPreferences();
    void RestoreViewPreferences();
    void CloseConnection();

    // What a catalogue's information shows.
    struct TLinesOut {
        QString Title;
        QStringList Lines;
    };
    void PrepareSessionEditor(TFormAddSessions &form, const QString &caption);
    // Shows the editor; the values after OK when the required fields are there.
    std::optional<TSessionValues> RunSessionEditor(TFormAddSessions &form);
    void AddSession(bool likeLast);
    void ShowInfos(TInfoKind kind, const QString &caption, const QString &title, const QStringList &lines,
                   const std::vector<TPdfPicture> &pictures = {});
    bool ShowCatalogueInfos(const char *column, const char *table, const QString &notFound,
                            const std::function<void(TSqlQuery &, TLinesOut &)> &fill, TInfoKind kind,
                            const QString &caption);

    TAppSettings m_settings;
    TPreferences m_prefs; // Tavelrix-Preferences.cfg, read at start and written at the end
    bool m_shown = false;
    bool m_prefsStored = false;
    bool m_unreadableCountSaid = false;
    int m_sortColumn = -1; // clicked session column, -1: the query's order
    bool m_sortDescending = false;
};
