#pragma once

#include "core/textfile.h" // SaveTextLines, used by every catalogue export

#include "catalogs/formaddcatalogue.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ICatalogueRecord;
class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class TFormAddCatalogue;
class TIdCatalogue;
class TSqlQuery;
class TStringGrid;

// What tells one catalogue window from another: names, texts, columns and the record's table.
struct TCatalogueTexts {
    const char *FormName;
    QSize ClientSize;
    QString Caption;
    QString ToolBarCaption;
    QString Category; // of the actions
    QString Table;    // "T_OPTIQUES"
    // The list: all records, or those whose filter column equals the filter's choice (bound to
    // FilterParam) unless that choice is empty or "TOUTES".
    QString ListSQL;
    QString FilteredListSQL;
    QString FilterParam;
    QStringList LabelColumns; // joined by " - " into the row's name
    QString SecondColumn;     // the grid's second column, if any
    const char *GridName;
    const char *TitleName;
    const char *MemoName;
    const char *PopupName;
    QString TitleEmpty;  // title band when no record is shown
    QString TitlePrefix; // before the name in the title band (ranges)
    struct TColumn {
        QString Title;
        int Width;
        bool Fixed = false; // keeps its width when the grid's width is shared out
        int MinWidth = 0;   // a shared column never gets narrower
    };
    std::vector<TColumn> Columns;
    bool VerticalLines = false;
    bool Search = true;               // the events have a category filter instead
    bool FilterHint = false;          // a filter choice too wide for its box shows as the box's hint
    bool MonospacedMemo = true;       // the notebook keeps the pane's own face, only its size changes
    bool PhotoSubTitleIsCell = false; // the photo viewer's subtitle is the row's first cell, mark included

    // Hints of the add, edit, delete, text and PDF buttons.
    std::array<QString, 5> ButtonHints;
    struct TAction {
        const char *Name;
        QString Caption;
        QString Hint;
        const char *PopupItem;
    };
    // Add, edit, delete, text export, PDF export, show photo.
    std::array<TAction, 6> Actions;

    TDialogTexts Dialog; // captions and required-fields message of the edit dialog
    QString InsertError, UpdateError, DeleteError;
    QString NothingSelected;
    QString DeleteQuestion; // followed by the row's text and " ?"
    QString NotFound;       // text export of a vanished record; empty: the export goes on, empty
    QString TextDialogTitle;
    QString TextOpenFailure; // a written text file that cannot be opened; empty: the general message
    QString NoPhoto;
    QString PhotoTitle;
    // The record sheet export: key, name, report folder.
    std::function<bool(qint32, const QString &, const QString &)> PdfExport;
};

// The catalogue window: tool bar, list grid with one identity object per row, title band and
// details pane, count label; the add, edit, delete, text and PDF export and photo commands. The
// four catalogues give their texts, statements, record and dialog; the commands are here once.
class TFormCatalogue : public QDialog
{
    Q_OBJECT
public:
    ~TFormCatalogue() override;

    // Values of the settings the window works with.
    void SetPhotoFolder(const QString &folder) { m_photoFolder = folder; }
    void SetReportFolder(const QString &folder) { m_reportFolder = folder; }
    void SetSizeNotes(int size) { m_sizeNotes = size; }
    QString PhotoFolder() const { return m_photoFolder; }
    QString ReportFolder() const { return m_reportFolder; }
    int SizeNotes() const { return m_sizeNotes; }

    // Handlers (the same in the four catalogues).
    void FormShow();
    void FormDestroy();
    virtual void GridClick();
    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDellExecute();
    virtual void ActionSaveTextExecute();
    virtual void ActionSavePDFExecute();
    void ActionShowPhotoExecute();
    void EditSearchChange();
    void PopupMenuPopup();
    bool Splitter1CanResize(int newGridWidth) const { return newGridWidth > 200; }
    // Another choice in the filter: its list, the current row's details, and the filter's hint
    // when the catalogue wants one.
    void FilterChange();

    // Empties and refills the grid with the list statement; selects nothing but the first row.
    void FillList();
    // Selects the row carrying `key` and shows it; without such a row nothing is selected.
    bool SelectKey(qint32 key);
    // The current row's identity object when it shows a record (key above 0).
    TIdCatalogue *SelectedObject() const;

    const TCatalogueTexts &Texts() const { return m_texts; }

    QFrame *PanelToolBar = nullptr;
    QLabel *LabelToolBar = nullptr;
    QToolButton *SpeedButtonAdd = nullptr;
    QToolButton *SpeedButtonEdit = nullptr;
    QToolButton *SpeedButtonDell = nullptr;
    QToolButton *SpeedBSave = nullptr;
    QToolButton *SpeedBSavePDF = nullptr;
    QToolButton *SpeedBShowPhoto = nullptr;
    QLabel *LabelSearch = nullptr;
    QLineEdit *EditSearch = nullptr; // none in the events window
    QLabel *LabelFilter = nullptr;   // the filter of the ammunition and events windows
    QComboBox *ComboBoxFilter = nullptr;
    TStringGrid *Grid = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *PanelTitle = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QLabel *LabelCount = nullptr;
    QPushButton *ButtonClose = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *ActionAdd = nullptr;
    QAction *ActionEdit = nullptr;
    QAction *ActionDell = nullptr;
    QAction *ActionSaveText = nullptr;
    QAction *ActionSavePDF = nullptr;
    QAction *ActionShowPhoto = nullptr;
    // The pop-up menu's own items, so that its enabling never disables a shortcut.
    QList<QAction *> PopupItems;

protected:
    TFormCatalogue(TCatalogueTexts texts, QWidget *parent);

    virtual std::unique_ptr<TIdCatalogue> NewRowObject(qint32 key, const QString &label,
                                                       const QString &image) const = 0;
    virtual std::unique_ptr<ICatalogueRecord> RecordFromQuery(const TSqlQuery *q) const = 0;
    // The edit dialog, with the catalogue's photo folder.
    virtual std::unique_ptr<TFormAddCatalogue> NewDialog() = 0;
    // After the first fill of FormShow (the ammunition fills its filter then).
    virtual void AfterFirstFill() {}
    // The cells of one list row: the label with the photo mark, then the second column if any.
    virtual std::vector<QString> RowCells(const TSqlQuery &q, const QString &label, const QString &image) const;
    // Empties the grid, the title band and the details pane.
    virtual void ClearList();
    // The details pane for a record read by key.
    virtual void ShowDetails(const ICatalogueRecord &record);
    // The band under the list: count label, stretch, close button.
    QHBoxLayout *BottomBand() const { return m_bottom; }

    // Adds the filter list with its label to the tool bar, left of the search. FilterChange
    // runs on each choice the user makes (not on the window's own fills, which block its
    // signals).
    QComboBox *AddFilter(const char *labelName, const QString &caption, const char *comboName);
    // Runs a handler; an error that escapes it is shown in the error box.
    void Guard(const std::function<void()> &handler);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The selected row's object, or nullptr after the catalogue's "nothing selected" message.
    TIdCatalogue *SelectedOrSay() const;
    void PrepareListQuery(TSqlQuery &q) const;
    // The edit dialog filled with `stored` (a new record when null), shown; the values read
    // after OK, or nullptr when cancelled or incomplete (after saying so).
    std::unique_ptr<ICatalogueRecord> RunDialog(const QString &caption, const ICatalogueRecord *stored);
    void BuildToolBar();
    void BuildActions();
    void BuildPopup();
    int BuildGrid();
    QWidget *BuildDetailPane();
    void BuildSplitter(QWidget *details, int gridWidth);
    QHBoxLayout *BuildBottomRow();
    void FitColumns();
    // The record by key, or nullptr when it no longer exists.
    std::unique_ptr<ICatalogueRecord> ReadRecord(qint32 key) const;
    QString TitleFor(const QString &cellText) const;

    TCatalogueTexts m_texts;
    QHBoxLayout *m_filterArea = nullptr;
    QHBoxLayout *m_bottom = nullptr;
    QString m_photoFolder;
    QString m_reportFolder;
    int m_sizeNotes = 9;
    QList<int> m_splitterSizes;
};

// The window of one catalogue: its row objects, records and edit dialog by type.
template <class TId, class TValues, class TDialog> class TFormCatalogueOf : public TFormCatalogue
{
protected:
    using TFormCatalogue::TFormCatalogue;

    std::unique_ptr<TIdCatalogue> NewRowObject(qint32 key, const QString &label, const QString &image) const override
    {
        return std::make_unique<TId>(key, label, image);
    }
    std::unique_ptr<ICatalogueRecord> RecordFromQuery(const TSqlQuery *q) const override
    {
        return std::make_unique<TValues>(q ? TValues::FromQuery(*q) : TValues());
    }
    std::unique_ptr<TFormAddCatalogue> NewDialog() override
    {
        auto dialog = std::make_unique<TDialog>(this);
        dialog->SetPhotoFolder(PhotoFolder());
        return dialog;
    }
};

// Fills a category filter with "TOUTES" first and selected, when the logbook has it.
void FillFilterList(QComboBox *combo, QStringList names);
