#pragma once

#include "ballistics/memoirebalistique.h"
#include "solver/saisiebalistique.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TStringGrid;
struct TInfosBalistique;

// The ballistics window: a weapon, a sight and an ammunition of the logbook, the shooting
// conditions, and the table the engine computes from them, saved as CSV, text or PDF. It only
// reads the logbook, but for the observed corrections the truing keeps.
class TFormBalistique : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBalistique(QWidget *parent = nullptr);
    ~TFormBalistique() override;

    // Folder of the ballistic reports (setting Rapports_Balistiques), set before showing.
    void SetRapportsBalistiques(const QString &folder) { m_rapports = folder; }
    // The preferences file where the window remembers the sight of each weapon and optic, the
    // distances and the weather of the last table; set before choosing a weapon. Empty: nothing
    // is remembered.
    void SetFichierPreferences(const QString &fileName);
    // The weapon in hand (the main window's selection): the weapon, its default optic ("Organes
    // de visée" when it has none) and the ammunition of its latest session when compatible.
    void SelectionnerArme(int idArme);

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void FillMunitions(); // the ammunition list rule
    void ComboBoxArmesChange();
    void ComboBoxOpticsChange();
    void ComboBoxMunitionsChange();
    void CheckBoxCalibreClick();
    void SpeedBConversMSClick();
    void SpeedBConversGrainsClick();
    void SpeedBConversBalleMMClick();
    void SpeedBConversArmeMMClick();
    void SpeedBConversPressionClick(); // altitude and sea-level pressure to the range's pressure
    void EditPasRayuresExit();
    void EditHauteurExit(QLineEdit *edit);
    void CalculerBalistiqueExecute();
    void ActionExportBalistiqueCSVExecute();
    void ActionExportBalistiqueTXTExecute();
    void ActionExportBalistiquePDFExecute();
    void ActionShowConvertisseurExecute();
    void ActionShowTrajectoireExecute();
    void ActionCarteDeTirExecute();
    void ActionAjusterVitesseExecute(); // the truing from observed corrections

    // The window's inputs as the engine's shared reading takes them.
    TSaisieBalistique Saisie() const;
    TInfosBalistique Infos() const;
    QString CalibreArme; // calibre text of the selected weapon

    QFrame *PanelToolBar = nullptr;
    QToolButton *SpeedBSavePDF = nullptr;
    QToolButton *SpeedBSaveCSV = nullptr;
    QToolButton *SpeedBSaveText = nullptr;
    QToolButton *SpeedBSaveText1 = nullptr;
    QPushButton *ButtonClose = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *ComboBoxArmes = nullptr;
    QLineEdit *EditPasRayures = nullptr;
    QComboBox *ComboBoxSensRayures = nullptr;
    QLabel *LabelCalibre = nullptr;
    QComboBox *ComboBoxOptics = nullptr;
    QLineEdit *EditZerotage = nullptr;
    QLineEdit *EditHauteur = nullptr;
    QComboBox *ComboBoxSystMesure = nullptr;
    QComboBox *ComboBoValeurClic = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QComboBox *ComboBoxMunitions = nullptr;
    QLineEdit *EditCalibre = nullptr;
    QToolButton *SpeedBConversArmeMM = nullptr;
    QLineEdit *EditVitesseBalle = nullptr;
    QLineEdit *EditPoidsBalle = nullptr;
    QToolButton *SpeedBConversGrains = nullptr;
    QLineEdit *EditLongueurBalle = nullptr;
    QToolButton *SpeedBConversBalleMM = nullptr;
    QLineEdit *EditECoefBalistique = nullptr;
    QComboBox *ComboBoxModeleTrainee = nullptr;
    QCheckBox *CheckBoxCalibre = nullptr;
    QLabel *Label7 = nullptr;
    QGroupBox *Conditions = nullptr;
    QLineEdit *EditDistanceD = nullptr;
    QLineEdit *EditDistanceF = nullptr;
    QComboBox *ComboBoxPas = nullptr;
    QLineEdit *EditTemperature = nullptr;
    QLineEdit *EditPressionATM = nullptr;
    QLineEdit *EditHumidite = nullptr;
    QLineEdit *EditVent = nullptr;
    QToolButton *SpeedBConversMS = nullptr;
    QLineEdit *EditVentOrientation = nullptr;
    QToolButton *SpeedBConversPression = nullptr;
    QLabel *LabelAltitude = nullptr; // the altitude the pressure was computed for
    // "Conditions avancées": empty changes nothing.
    QGroupBox *GroupBoxAvancees = nullptr;
    QLineEdit *EditAngleTir = nullptr;
    QLineEdit *EditLatitude = nullptr;
    QLineEdit *EditAzimut = nullptr;
    QLineEdit *EditTemperaturePoudre = nullptr;
    QLineEdit *EditTemperatureReference = nullptr;
    QLineEdit *EditSensibilite = nullptr;
    QPushButton *SpeedBCalculBalistique = nullptr;
    TStringGrid *GridBalistique = nullptr;
    QLabel *LabelFinTable = nullptr; // under the table: where and why it ended early
    QMenu *PopupMenuBalistique = nullptr;

    QAction *CalculerBalistique = nullptr;
    QAction *ActionExportBalistiqueCSV = nullptr;
    QAction *ActionExportBalistiquePDF = nullptr;
    QAction *ActionExportBalistiqueTXT = nullptr;
    QAction *ActionShowConvertisseur = nullptr;
    QAction *ActionShowTrajectoire = nullptr;
    QAction *ActionConversionPression = nullptr;
    QAction *ActionCarteDeTir = nullptr;
    QPushButton *ButtonCarteDeTir = nullptr;
    QAction *ActionAjusterVitesse = nullptr;
    QPushButton *ButtonAjusterVitesse = nullptr;

    static const QString OrganesDeVisee; // the first optic entry

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildActions();
    void BuildToolBar();
    void BuildWeaponBox();
    void BuildAmmunitionBox();
    void BuildConditionsBox();
    void BuildAdvancedBox();
    QVBoxLayout *BuildComputeColumn();
    void BuildGrid();
    void SetFocusChain();
    void ConnectHandlers();
    QLineEdit *Edit(const char *name, int maxLength, const QString &text = QString());
    QWidget *ControlOf(TChampBalistique champ) const; // the control a refusal gives the focus to
    bool IsWholeNumberEdit(const QLineEdit *edit) const;
    bool IsSignedEdit(const QLineEdit *edit) const;
    bool IsOrganesDeVisee() const;
    // The remembered sight of the weapon and optic in the lists; what the optic's record gave
    // (m_opticGives) stays.
    void AppliquerViseeMemorisee();
    void MemoriserTable(); // after a table is computed
    void AppliquerConditionsMemorisees();
    QString AltitudeTexte() const; // empty once the pressure is no longer the one computed
    void ShowAltitude();
    // Asks for a value until a number of 0 or more is typed or the box is cancelled.
    struct TConversion;
    void Convertir(const TConversion &conversion);
    // CSV and text exports: same lines, with or without the byte-order mark.
    void ExportLignes(bool csv);
    std::optional<TEntreesBalistique> EntreesVerifiees();
    void LongTextHint(QComboBox *combo, int margin);

    QString m_rapports;
    QString m_distancesCarte = QStringLiteral("100 200 300 400 500 600");
    QString m_fichierPreferences;
    TMemoireBalistique m_memoire;
    struct TOpticGives {
        bool Hauteur = false;
        bool Unite = false;
        bool Clic = false;
    } m_opticGives;
    // The pressure converter's altitude, and the pressure text it wrote.
    std::optional<double> m_altitude;
    QString m_pressionDeLAltitude;
    double m_zeroCalcule = 0.0; // zero distance of the table on screen
};
