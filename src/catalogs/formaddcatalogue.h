#pragma once

#include "catalogs/catalogrecords.h"
#include "widgets/formhelpers.h"

#include "widgets/dateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The captions of a catalogue's edit dialog and its message for missing required fields, as
// the catalogue and the session editor's quick creation use them.
struct TDialogTexts {
    QString AddCaption;
    QString EditCaption;
    QString Required;
};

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
    bool LabeledEditIntegerKeyPress(QLineEdit *edit, const QString &typed);
    void ButtonRechercherPhotoClick();
    void ButtonSupprimerPhotosClick();
    void ButtonConvertisseurClick();

    // OK with a required control left empty shows the message and keeps the dialog open, the
    // focus on that control.
    void SetRequired(const QList<QWidget *> &controls, const QString &message);
    // The first required line edit or list whose trimmed text is empty, or nullptr.
    QWidget *FirstMissingField() const;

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
    QPlainTextEdit *NewMemo();
    QCheckBox *NewCheck(const char *name, const QString &caption);
    TDateEdit *NewDate(const char *name);
    // A stored number of 0 means "not given" and shows as an empty edit.
    static QString DecimalText(double value, const char *pattern);
    // The edit's date; for an empty edit the stored date when `useStored`, else today.
    static QDate DateOrDefault(const TDateEdit *edit, bool useStored, const QDate &stored);
    // Selects the item whose text equals `text` (nothing when none does), without running the
    // list's change handler.
    static void SelectTextQuietly(QComboBox *combo, const QString &text);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int RulesOf(const QObject *o) const;
    void RunExitRule(QLineEdit *edit);

    QVBoxLayout *m_body = nullptr;
    QHash<const QObject *, int> m_rules;
    QString m_photoFolder;
    QList<QWidget *> m_required;
    QString m_requiredMessage;
};

// A dialog whose controls are linked to the fields of its record type T: loading a stored
// record and reading the controls back are the same loops for every catalogue.
template <class T> class TFormAddCatalogueOf : public TFormAddCatalogue
{
public:
    // Fills the controls from a stored record: lists select the item whose text equals the
    // stored text (nothing when none does), without running their change handlers.
    void LoadValues(const T &v)
    {
        m_loaded = true;
        for (const TLink &link : m_links)
            link.Load(v);
        LabeledEditDirPhotos->setText(v.Image);
    }
    // The controls' values after OK: texts trimmed, numbers read with 0 by default, the
    // photo name as shown.
    T ReadValues() const
    {
        T v;
        for (const TLink &link : m_links)
            link.Read(v);
        v.Image = LabeledEditDirPhotos->text();
        return v;
    }

    void LoadRecord(const ICatalogueRecord &record) override { LoadValues(static_cast<const T &>(record)); }
    std::unique_ptr<ICatalogueRecord> ReadRecord() const override { return std::make_unique<T>(ReadValues()); }
    bool RecordHasRequiredFields() const override { return ReadValues().HasRequiredFields(); }

protected:
    using TFormAddCatalogue::TFormAddCatalogue;

    // A text edit: shown as stored, read trimmed.
    QLineEdit *TextEdit(const char *name, int maxLength, int rules, QString T::*member)
    {
        QLineEdit *edit = NewEdit(name, maxLength, rules);
        Link([=](const T &v) { edit->setText(v.*member); }, [=](T &v) { v.*member = TrimText(edit->text()); });
        return edit;
    }
    // A decimal edit: shown with `pattern` (the general format when null) when above 0.
    QLineEdit *DecimalEdit(const char *name, int maxLength, double T::*member, const char *pattern = nullptr,
                           int moreRules = 0)
    {
        QLineEdit *edit = NewEdit(name, maxLength, Decimal | moreRules);
        Link([=](const T &v) { SetStoredNumber(edit, v.*member, DecimalText(v.*member, pattern)); },
             [=](T &v) { v.*member = EditToStoredFloat(edit, 0); });
        return edit;
    }
    // An integer edit: shown when at least `shownFrom`.
    QLineEdit *IntegerEdit(const char *name, int maxLength, qint32 T::*member, qint64 shownFrom)
    {
        QLineEdit *edit = NewEdit(name, maxLength, Integer);
        Link(
            [=](const T &v) {
                SetStoredNumber(edit, v.*member, v.*member >= shownFrom ? QString::number(v.*member) : QString());
            },
            [=](T &v) { v.*member = EditToStoredInteger(edit, 0); });
        return edit;
    }
    // A list whose item text is stored.
    QComboBox *TextList(const char *name, const QStringList &items, int visibleItems, QString T::*member)
    {
        QComboBox *combo = NewList(name, items, visibleItems);
        Link([=](const T &v) { SelectTextQuietly(combo, v.*member); }, [=](T &v) { v.*member = combo->currentText(); });
        return combo;
    }
    // A "Non"/"Oui" list whose position is stored; any value but 0 shows "Oui".
    QComboBox *NoYesList(const char *name, qint32 T::*member)
    {
        QComboBox *combo = NewList(name, {QStringLiteral("Non"), QStringLiteral("Oui")}, 8);
        combo->setCurrentIndex(0);
        Link([=](const T &v) { combo->setCurrentIndex(v.*member != 0 ? 1 : 0); },
             [=](T &v) { v.*member = std::max(0, combo->currentIndex()); });
        return combo;
    }
    // A memo read trimmed, or as typed (the notebook keeps a note's text untouched).
    QPlainTextEdit *NotesMemo(QString T::*member, bool trimmed = true)
    {
        QPlainTextEdit *memo = NewMemo();
        Link([=](const T &v) { SetMemoText(memo, v.*member); },
             [=](T &v) { v.*member = trimmed ? TrimText(MemoText(memo)) : MemoText(memo); });
        return memo;
    }
    QCheckBox *Check(const char *name, const QString &caption, qint32 T::*member)
    {
        QCheckBox *box = NewCheck(name, caption);
        Link([=](const T &v) { box->setChecked(v.*member == 1); }, [=](T &v) { v.*member = box->isChecked() ? 1 : 0; });
        return box;
    }
    // A date edit; emptied, it gives the stored date of a loaded record, today for a new one.
    TDateEdit *DateEdit(const char *name, QDate T::*member)
    {
        TDateEdit *edit = NewDate(name);
        Link(
            [=, this](const T &v) {
                m_loadedDate = v.*member;
                edit->SetDate(v.*member);
            },
            [=, this](T &v) { v.*member = DateOrDefault(edit, m_loaded, m_loadedDate); });
        return edit;
    }

private:
    struct TLink {
        std::function<void(const T &)> Load;
        std::function<void(T &)> Read;
    };
    void Link(std::function<void(const T &)> load, std::function<void(T &)> read)
    {
        m_links.push_back({std::move(load), std::move(read)});
    }

    std::vector<TLink> m_links;
    bool m_loaded = false;
    QDate m_loadedDate;
};
