#pragma once

#include "data/groups.h"
#include "data/rowids.h"
#include "data/sessionphotos.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TDateEdit;
class TSqlQuery;

// The values of one T_SESSIONS row as the session editor shows and returns them (the weapon
// excepted: a new session takes the selected weapon, an existing one keeps its own).
struct TSessionValues {
    QDate Date;
    qint32 IdStand = -1, IdEpreuve = -1, IdMunition = -1, IdOptique = -1;
    qint32 Tirs = 0;
    qint32 Mds = 0, Decuivrant = 0, Decarbonnant = 0, CleaneMds = 0, Entretien = 0; // 1 ticked, 0 not
    double Score = 0, Temperature = 0, Vent = 0;
    qint32 Pressionatm = 0, Humidite = 0;
    double VitesseMoyenne = 0, VitesseSD = 0, VitesseES = 0, EnergieMoyenne = 0;
    QString Meteo, Notes, Image;

    // Insert of a new session (binds ":idarme" too) and update of one (binds ":idx" too).
    static const char *const kInsertSQL;
    static const char *const kUpdateSQL;
    // A row of "SELECT * FROM T_SESSIONS ...".
    static TSessionValues FromQuery(const TSqlQuery &q);
    // Binds every parameter of both statements but ":idarme" and ":idx".
    void Bind(TSqlQuery &q) const;
};

// The modal dialog in which a session of one weapon is recorded or modified. It only collects
// values: the command that opens it loads it, shows it, validates what comes back and runs the
// SQL. Its four lists are read from the open logbook (DataModule1->SQLQuery1) at creation.
class TFormAddSessions : public QDialog
{
    Q_OBJECT
public:
    // `arme` is the weapon of the session: its calibre filters the ammunition, its default optic
    // is proposed for a new session.
    explicit TFormAddSessions(const TIdARM &arme, QWidget *parent = nullptr);
    ~TFormAddSessions() override;

    static QString AddCaption();      // "Ajouter une session de tir"
    static QString EditCaption();     // "Modifier une session de tir"
    static QString RequiredMessage(); // shown by the commands when HasRequiredFields fails

    // The title band: the weapon's list text on the weapon's colour (0x00BBGGRR).
    void SetTitleArm(const QString &text, int bgrColor);
    // Session photo folder (Photos_Sessions).
    void SetPhotoFolder(const QString &folder) { m_photoFolder = folder; }
    QString PhotoFolder() const { return m_photoFolder; }
    // Photo folders handed to the quick-creation dialogs.
    void SetCataloguePhotoFolders(const QString &stands, const QString &epreuves, const QString &munitions,
                                  const QString &optics);
    // Opens the calculator unless one is already open (the owner keeps the CalculatorOpen flag).
    // Without one the calculator buttons are disabled.
    // The opener shows the calculator beside the dialog it is given (usable while that one is modal).
    void SetCalculatorOpener(std::function<void(QWidget *)> opener);

    // A new session: the weapon's default optic selected (when in the list), "0" shots; the rest
    // as created (today, favourite range).
    void PrepareNewSession();
    // Fills the controls from a stored session: lists select by key (nothing when absent; the
    // ammunition filter is unticked for an ammunition of another calibre), zero figures show as
    // empty edits, except a temperature, shown whenever it is not 0.
    void LoadValues(const TSessionValues &v);
    // The controls' values after OK: numbers 0 when empty or invalid, keys -1 when nothing is
    // selected, weather, notes and photo name as they stand.
    TSessionValues ReadValues() const;
    // Date, range, event, ammunition and number of shots must be filled in.
    bool HasRequiredFields() const;
    // The first of those that is missing (OK then shows RequiredMessage and keeps the dialog
    // open, the focus on it), or nullptr.
    QWidget *FirstMissingField() const;
    // A new session like an earlier one: its range, event, ammunition, optic and silencer on
    // top of PrepareNewSession.
    void PrepareLike(const TSessionValues &earlier);

    // The controlled-session mark: who validated the session when it is controlled. Without the
    // table (a logbook opened read-only) the mark shows disabled.
    void SetControl(bool available, const std::optional<QString> &validePar);
    // Who validated it (trimmed, on one line) when the box is ticked; nothing otherwise.
    std::optional<QString> ReadControl() const;

    // The session's groups (X_GROUPES). Without the table (a logbook opened read-only) the grid
    // shows disabled and says why.
    void SetGroups(bool available, const std::vector<TGroupe> &groupes);
    bool GroupsAvailable() const { return m_groupsAvailable; }
    // The grid's groups after OK has checked them; rows left wholly empty are dropped.
    std::vector<TGroupe> ReadGroups() const;
    // The first row that does not read as a group: "Groupe n : ..." and the cell to fix; an empty
    // text when every row reads.
    QString CheckGroups(int *row = nullptr, int *column = nullptr) const;
    void ButtonAjouterGroupeClick();
    void ButtonSupprimerGroupeClick();

    // The session's target pictures in order, the first one being F_image. Without the pictures'
    // table only the first one can be kept, without caption.
    void SetPictures(bool extraAvailable, const std::vector<TPhotoSeance> &photos);
    bool PicturesAvailable() const { return m_photosAvailable; }
    std::vector<TPhotoSeance> ReadPictures() const { return m_photos; }
    void ButtonPhotoMonterClick();
    void ButtonPhotoDescendreClick();

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void DateEditSessionExit();
    void CheckBoxCalibreClick();
    void SpeedBAddStandClick();
    void SpeedBAddEpreuveClick();
    void SpeedBAddMunitionsClick();
    void SpeedBAddOptiqueClick();
    void ButtonCalculScoreClick();
    void ButtonCalculatriceClick();
    void ButtonConvertisseurClick();
    void SpeedBConversMSClick();
    void ButtonRechercherPhotoClick();
    void ButtonSupprimerPhotosClick();
    void ButtonOpenImgClick();
    void EditMeteoExit();
    // Key rules: true when the key is dropped (or replaced by the decimal separator).
    bool EditScoreKeyPress(QLineEdit *edit, const QString &typed);
    bool LabeledEditTirsKeyPress(QLineEdit *edit, const QString &typed);
    void EditScoreExit(QLineEdit *edit);       // decimal edits
    void LabeledEditTirsExit(QLineEdit *edit); // integer edits

    // List fills (each clears its list first).
    void FillStands();
    void FillEpreuves();
    void FillMunitions();
    void FillOptics();

    void accept() override;

    QLabel *PanelTitleArm = nullptr;
    QGroupBox *GroupBoxGeneral = nullptr;
    TDateEdit *DateEditSession = nullptr;
    QComboBox *ComboBoxStands = nullptr;
    QToolButton *SpeedBAddStand = nullptr;
    QComboBox *ComboBoxEpreuves = nullptr;
    QToolButton *SpeedBAddEpreuve = nullptr;
    QCheckBox *CheckBoxCalibre = nullptr;
    QComboBox *ComboBoxMunitions = nullptr;
    QToolButton *SpeedBAddMunitions = nullptr;
    QComboBox *ComboBoxOptics = nullptr;
    QToolButton *SpeedBAddOptique = nullptr;
    QLineEdit *LabeledEditTirs = nullptr;
    QCheckBox *CheckBoxMDS = nullptr;
    QLabel *LabelScore = nullptr;
    QLineEdit *EditScore = nullptr;
    QPushButton *ButtonCalculScore = nullptr;
    QLabel *LabelNote = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QGroupBox *GroupBoxConditions = nullptr;
    QLineEdit *EditMeteo = nullptr;
    QLineEdit *EditTemperature = nullptr;
    QLineEdit *EditVent = nullptr;
    QToolButton *SpeedBConversMS = nullptr;
    QLineEdit *EditPressionatm = nullptr;
    QLineEdit *EditHumidite = nullptr;
    QGroupBox *GroupBoxChrono = nullptr;
    QLineEdit *EditVitesseMoyenne = nullptr;
    QLineEdit *EditVitesseSD = nullptr;
    QLineEdit *EditVitesseES = nullptr;
    QLineEdit *EditEnergieMoyenne = nullptr;
    QGroupBox *GroupBoxEntretien = nullptr;
    QCheckBox *CheckBoxDecuivrant = nullptr;
    QCheckBox *CheckBoxDecarbonant = nullptr;
    QCheckBox *CheckBoxNettoyageMds = nullptr;
    QCheckBox *CheckBoxGrandEntretien = nullptr;
    QGroupBox *GroupBoxControle = nullptr;
    QCheckBox *CheckBoxSeanceControlee = nullptr;
    QLineEdit *EditValidePar = nullptr;
    QGroupBox *GroupBoxGroupes = nullptr;
    QTableWidget *GridGroupes = nullptr;
    QPushButton *ButtonAjouterGroupe = nullptr;
    QPushButton *ButtonSupprimerGroupe = nullptr;
    QLabel *LabelGroupeAngle = nullptr;
    QGroupBox *GroupBoxPhotos = nullptr;
    QTableWidget *ListPhotos = nullptr;
    QLineEdit *EditLegende = nullptr;
    QPushButton *ButtonPhotoMonter = nullptr;
    QPushButton *ButtonPhotoDescendre = nullptr;
    QLineEdit *LabeledEditDirPhotos = nullptr;
    QPushButton *ButtonRechercherPhoto = nullptr;
    QPushButton *ButtonSupprimerPhotos = nullptr;
    QPushButton *ButtonOpenImg = nullptr;
    QPushButton *ButtonCalculatrice = nullptr;
    QPushButton *ButtonConvertisseur = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildGeneralBox();
    void BuildConditionsBox();
    void BuildChronoBox();
    void BuildCleaningBox();
    void BuildControlBox();
    void BuildPhotoAndButtons();
    void BuildGroupsBox();
    void BuildPicturesBox();
    void ConnectGroupsAndPictures();
    void ShowGroupAngle();
    void FillPictureList(int current);
    void PictureRowChanged();
    void MovePicture(int by);
    void BuildLayout();
    void ConnectHandlers();
    bool IsDecimalEdit(const QObject *o) const;
    bool IsIntegerEdit(const QObject *o) const;
    void RunExitRule(QObject *o);
    // Selects the ammunition carrying this key, showing every calibre when the filter hides it
    // (the filter stays when no ammunition carries the key).
    void SelectMunition(qint32 key);
    // Selects in `list` the record the last quick creation inserted into `table`.
    void SelectInserted(QComboBox *list, const QString &table);
    // Runs a click handler; a failure is shown in the error box instead of crossing the event loop.
    void Guard(const std::function<void()> &handler);

    TIdARM m_arme;
    QString m_photoFolder;
    QString m_standsFolder, m_epreuvesFolder, m_munitionsFolder, m_opticsFolder;
    std::function<void(QWidget *)> m_calculatorOpener;
    bool m_groupsAvailable = true;
    bool m_photosAvailable = true;
    std::vector<TPhotoSeance> m_photos;
};
