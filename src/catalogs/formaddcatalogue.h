#pragma once

#include <QDialog>
#include <QHash>

#include <memory>

class ICatalogueRecord;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What every catalogue edit dialog shares: the OK and Cancel buttons, the photo link row, the
// optional converter button and the rules of its edits (first letter upper-cased, decimal and
// integer keys and exit checks, text typed in capitals). A dialog only collects values: the
// command that opens it fills it, checks it after OK and runs the statement.
class TFormAddCatalogue : public QDialog
{
    Q_OBJECT
public:
    enum TEditRule { FirstLetter = 1, Decimal = 2, Integer = 4, Capitals = 8 };

    // Folder in which the photo dialog opens (the catalogue's photo folder).
    void SetPhotoFolder(const QString &folder) { m_photoFolder = folder; }
    QString PhotoFolder() const { return m_photoFolder; }

    // The record for the catalogue's generic commands.
    virtual void LoadRecord(const ICatalogueRecord &record) = 0;
    virtual std::unique_ptr<ICatalogueRecord> ReadRecord() const = 0;
    virtual bool RecordHasRequiredFields() const = 0;
    // Values a new record starts with (the optic's date).
    virtual void SetNewDefaults() {}

    // Handlers shared by the four dialogs.
    void FormShow();
    void LabeledEditUppercaseOneExit(QLineEdit *edit);
    void LabeledEditFloatExit(QLineEdit *edit);
    void LabeledEditIntegerExit(QLineEdit *edit);
    // The key rules; true when the key is dropped (or replaced, for the decimal separator).
    bool LabeledEditFloatKeyPress(QLineEdit *edit, const QString &typed);
    bool LabeledEditIntegerKeyPress(const QString &typed);
    void ButtonRechercherPhotoClick();
    void ButtonSupprimerPhotosClick();
    void ButtonConvertisseurClick();

    void accept() override;

    QLineEdit *LabeledEditDirPhotos = nullptr;
    QPushButton *ButtonRechercherPhoto = nullptr;
    QPushButton *ButtonSupprimerPhotos = nullptr;
    QPushButton *ButtonConvertisseur = nullptr; // none for ranges and events
    QLabel *LabelObligatoire = nullptr;         // "Seules les zones (*) sont obligatoires"
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    struct TOptions {
        const char *Name;
        QSize ClientSize;
        bool Converter = false;
        bool RequiredNote = false;
    };
    TFormAddCatalogue(const TOptions &options, QWidget *parent);

    // The subclass lays its controls out in Body(); the photo row and the buttons come under it.
    QVBoxLayout *Body() const { return m_body; }

    QLineEdit *NewEdit(const char *name, int maxLength, int rules = 0);
    QComboBox *NewList(const char *name, const QStringList &items, int visibleItems);
    // A control under its caption.
    static QVBoxLayout *Labelled(const QString &caption, QWidget *control);
    // Selects the item whose text equals `text`; nothing when none does.
    static void SelectText(QComboBox *combo, const QString &text);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int RulesOf(const QObject *o) const;
    void RunExitRule(QLineEdit *edit);

    QVBoxLayout *m_body = nullptr;
    QHash<const QObject *, int> m_rules;
    QString m_photoFolder;
};

// Trims blanks and control characters at both ends, as the exit rules and readings do.
QString TrimText(const QString &text);
