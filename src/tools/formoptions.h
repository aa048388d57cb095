#pragma once

#include "core/preferences.h"
#include "core/settings.h"

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The program's options: folders, sort order, notes size and the quit question, plus what is
// known of the open logbook. It only holds values while open; the main window copies them in and,
// after OK, back.
class TFormOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TFormOptions(QWidget *parent = nullptr);

    // Puts the settings into the controls; `dbName` is the open logbook (empty when none).
    void LoadSettings(const TAppSettings &settings, const QString &dbName, bool databaseOpen);
    // The controls' values over `settings` (folders as they stand, without separators added).
    void SaveSettings(TAppSettings &settings) const;

    // The preferences this window sets: the automatic backups kept.
    void LoadPreferences(const TPreferences &prefs);
    void SavePreferences(TPreferences &prefs) const;
    static constexpr int kMaxBackups = TPreferences::kMaxBackups;

    void FormShow();
    void ButtonGoDirDBClick();

    QTabWidget *PageControlOptions = nullptr;
    QLineEdit *EditDataBaseName = nullptr;
    QPushButton *ButtonGoDirDB = nullptr;
    QLineEdit *EditDirDataBase = nullptr;
    QPushButton *ButtonDirDataBase = nullptr;
    QLineEdit *EditVersionDataBase = nullptr;
    QLineEdit *EditOptimisationDataBase = nullptr;
    QCheckBox *CheckBoxTriSesssionsAsc = nullptr;
    QSpinBox *SpinEditSizeNotes = nullptr;
    QCheckBox *CheckExitAppli = nullptr;
    QSpinBox *SpinEditSauvegardes = nullptr;
    // Share of a cleaning limit from which its counter warns in orange (0 to 100, 0: never).
    QSpinBox *SpinEditAlerteEntretien = nullptr;
    // The reminders tab: the list at each open, how many days ahead, controlled sessions followed.
    QCheckBox *CheckBoxRappelsOuverture = nullptr;
    QSpinBox *SpinEditRappelsJours = nullptr;
    QCheckBox *CheckBoxSeancesControlees = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

    // The folder edit of a settings key ("Rapports_Armes", ...), for callers and tests.
    QLineEdit *FolderEdit(const char *key) const;
    QPushButton *FolderButton(const char *key) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct TFolderRow {
        const char *Key;
        QString TAppSettings::*Value;
        QLineEdit *Edit;
        QPushButton *Button;
    };
    void ChooseFolder(QLineEdit *edit, const QString &title);
    // The constructor's parts: the general tab, the report and photo folder tabs, OK and Cancel.
    void BuildGeneralTab();
    void BuildFolderTabs();
    void BuildRemindersTab();
    void BuildButtons(QVBoxLayout *col);
    std::pair<QLineEdit *, QPushButton *> FolderRow(QGridLayout *grid, int row, const QString &label,
                                                    const QString &name, const QString &title);

    std::vector<TFolderRow> m_rows;
    QString m_dbName;
    bool m_databaseOpen = false;
    bool m_backupsUnreadable = false;
};
