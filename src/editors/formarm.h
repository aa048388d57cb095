#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TColorBox;
class TDateEdit;

// The values of one T_ARMES row as the weapon editor shows and returns them.
struct TArmValues {
    QString Marque, Modele, Type, Calibre, Rang = QStringLiteral("A"), Notes, Image;
    QDate DateAchat; // invalid: no date
    qint32 LongueurCanon = 0, PasRayures = 0;
    qint32 SensRayures = 1; // 0 Gauche, 1 Droite
    qint32 Optique = 0;     // 0 Non, 1 Oui
    qint32 OptiqueDefaut = -1;
    qint32 Mds = 0; // 0 Non, 1 Oui
    qint32 MaxDecuivrant = 0, MaxDecarbonant = 0, MaxModerateur = 0, MaxEntretien = 0;
    int Color = 0x808080; // 0x00BBGGRR
};

// The modal dialog in which a weapon is created or modified. It only collects values: the
// command that opens it loads it, shows it, validates what comes back and runs the SQL.
class TFormArm : public QDialog
{
    Q_OBJECT
public:
    // Reads the optic list from the open logbook (DataModule1->SQLQuery1).
    explicit TFormArm(QWidget *parent = nullptr);
    ~TFormArm() override;

    // Folder in which the photo dialog opens (the weapon photo folder of the settings).
    void SetPhotoFolder(const QString &folder) { m_photoFolder = folder; }
    QString PhotoFolder() const { return m_photoFolder; }

    int SelectedColor() const;
    void SetSelectedColor(int bgr);

    // Fills the controls from a stored weapon: lists select the item whose text or key equals
    // the value (nothing when absent), thresholds show only when above 0.
    void LoadValues(const TArmValues &v);
    // The controls' values after OK: texts trimmed (calibre and photo name as shown), integers
    // through EditToInteger with 0 by default, the default optic -1 when none. `dateWhenEmpty`
    // is the date returned for an empty date text. A rank that is not one of the letters keeps
    // the loaded value.
    TArmValues ReadValues(const QDate &dateWhenEmpty) const;
    // Make, model and calibre are required.
    static bool HasRequiredFields(const TArmValues &v);
    // With a message set, OK with a required field missing shows it and keeps the dialog open,
    // the focus on that field.
    void SetRequiredMessage(const QString &message) { m_requiredMessage = message; }
    // The first of make, model and calibre that is empty, or nullptr.
    QWidget *FirstMissingField() const;

    // Handlers.
    void FormCreate();
    void FormShow();
    void ComboBoxOptiqueChange();
    void LabeledEditUppercaseOneExit(QLineEdit *edit);
    void LabeledEditIntegerExit(QLineEdit *edit);
    void ButtonRechercherPhotoClick();
    void ButtonSupprimerPhotosClick();
    void ButtonConvertisseurClick();
    void FormDestroy();

    void accept() override;

    QLineEdit *LabeledEditMarque = nullptr;
    QLineEdit *LabeledEditModele = nullptr;
    QComboBox *ComboBoxRang = nullptr;
    QComboBox *ComboBoxCalibre = nullptr;
    QLineEdit *LabeledEditType = nullptr;
    TDateEdit *DateEditAchat = nullptr;
    TColorBox *ColorBox = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QGroupBox *GroupBoxOptions = nullptr;
    QComboBox *ComboBoxOptique = nullptr;
    QComboBox *ComboBoxOptiqueDefaut = nullptr;
    QComboBox *ComboBoxMDS = nullptr;
    QLineEdit *LabeledEditCanonLength = nullptr;
    QLineEdit *LabeledEditRayures = nullptr;
    QComboBox *ComboBoxSensRotation = nullptr;
    QGroupBox *GroupBoxEntretien = nullptr;
    QLineEdit *LabeledEditdecuivrant = nullptr;
    QLineEdit *LabeledEditDecarbonant = nullptr;
    QLineEdit *LabeledEditCleanMDS = nullptr;
    QLineEdit *LabeledEditEntretien = nullptr;
    QLineEdit *LabeledEditDirPhotos = nullptr;
    QPushButton *ButtonRechercherPhoto = nullptr;
    QPushButton *ButtonSupprimerPhotos = nullptr;
    QPushButton *ButtonConvertisseur = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildIdentityFields();
    void BuildOptionsBox();
    void BuildCleaningBox();
    void BuildPhotoAndButtons(); // the photo row and the dialog's buttons
    void BuildLayout();
    bool IsIntegerEdit(const QObject *o) const;
    bool IsUppercaseEdit(const QObject *o) const;

    QString m_photoFolder;
    QString m_loadedRang;
    QString m_requiredMessage;
};
