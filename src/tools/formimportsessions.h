#pragma once

#include "core/csvimport.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TDataModule1;
class TSessionImport;
class TStringGrid;

// "Importer des sessions (CSV)…": four steps in one window. The file; its columns mapped onto the
// session's fields; the names the logbook lacks, created or not; the preview of every row with its
// problem, then the import. The reading, matching and writing are core/csvimport and
// data/sessionimport; this window only shows them.
class TFormImportSessions : public QDialog
{
    Q_OBJECT
public:
    // `remembered`: the mapping choices kept in the preferences; `folder`: where to look first.
    TFormImportSessions(TDataModule1 &dm, const QString &remembered, const QString &folder, QWidget *parent = nullptr);
    ~TFormImportSessions() override;

    // After the import: the sessions written and the choices to keep for next time.
    int Written() const { return m_written; }
    QString Remembered() const { return m_remembered; }

    enum { PageFichier = 0, PageColonnes, PageNoms, PageApercu };
    int Page() const;

    // Steps, also for tests.
    void ButtonParcourirClick();
    void ButtonSuivantClick();
    void ButtonPrecedentClick();
    void ButtonImporterClick();

    QLabel *LabelEtape = nullptr;
    QStackedWidget *Pages = nullptr;
    QLineEdit *EditFichier = nullptr;
    QPushButton *ButtonParcourir = nullptr;
    QLabel *LabelLecture = nullptr;
    QLabel *LabelColonnes = nullptr;
    std::vector<QComboBox *> ComboColonnes; // one per column of the file
    QLabel *LabelProblemeColonnes = nullptr;
    QLabel *LabelNoms = nullptr;
    std::vector<QCheckBox *> CheckCreer;  // one per missing name
    std::vector<QLineEdit *> EditCalibre; // one per missing name, nullptr when none is needed
    TStringGrid *GridApercu = nullptr;
    QLabel *LabelResume = nullptr;
    QPushButton *ButtonPrecedent = nullptr;
    QPushButton *ButtonSuivant = nullptr;
    QPushButton *ButtonImporter = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    void ShowPage(int page);
    bool ReadFile();
    void BuildColumns();
    TImportMapping ChosenMapping() const;
    void UpdateMappingProblem();
    void BuildNames();
    void ReadNames();
    void FillPreview();

    TDataModule1 &m_dm;
    QString m_remembered;
    QString m_folder;
    TCsvTable m_table;
    std::unique_ptr<TSessionImport> m_import;
    QWidget *m_columnsBox = nullptr;
    QWidget *m_namesBox = nullptr;
    int m_written = 0;
};
