// Session editor: the session's groups and target pictures.
#include "core/numformat.h"
#include "core/photopath.h"
#include "core/prompts.h"
#include "editors/formaddsessions.h"
#include "widgets/formhelpers.h"
#include "widgets/photolink.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum TGroupColumn { Distance, Tirs, Taille, Haut, Droite, Notes, ColumnCount };

// A cell with no item reads as an empty string, so rows whose cells were never set count as blank
// instead of being dereferenced.
QString Cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

TGroupeSaisie SaisieOf(const QTableWidget *grid, int row)
{
    // The six texts go into TGroupeSaisie in TGroupColumn order, so the enum, the header labels,
    // the hints and this list must keep the same column order.
    return {Cell(grid, row, Distance), Cell(grid, row, Tirs),   Cell(grid, row, Taille),
            Cell(grid, row, Haut),     Cell(grid, row, Droite), Cell(grid, row, Notes)};
}

// The cell to fix for each message of ReadGroupeSaisie, found by the word it names.
int ColumnOf(const QString &error)
{
    // The tests run in this order and the first word found wins, so a message naming both
    // "distance" and "haut" points at the Distance cell. A message that names none of the four
    // words falls through to the Taille column, so a message about "tirs" selects Tirs and any
    // other message selects Taille.
    if (error.contains(QLatin1String("distance")))
        return Distance;
    if (error.contains(QLatin1String("tirs")))
        return Tirs;
    if (error.contains(QLatin1String("haut")))
        return Haut;
    if (error.contains(QLatin1String("droite")))
        return Droite;
    return Taille;
}

// An absent offset shows as an empty cell, the same as a cell the user left blank in an optional
// column.
QString OptionalNumber(const std::optional<double> &v)
{
    return v ? FormatGeneral(*v) : QString();
}

QPushButton *MakeButton(const QString &caption, const char *name, const QString &hint, QWidget *parent)
{
    // The button is parented to the box that holds it, so Qt deletes it with that box.
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // Without this, a focused button would become the dialog's default, and Enter pressed in the
    // grid could click it.
    b->setAutoDefault(false);
    return b;
}

// Tab goes from cell to cell and, after the last one, on to the next control instead of
// wrapping round to the first cell; Shift+Tab likewise backwards.
class TGroupGrid : public QTableWidget
{
public:
    TGroupGrid(int rows, int columns, QWidget *parent) : QTableWidget(rows, columns, parent) {}

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        // An invalid index means there is no cell to move to, so Qt hands focus to the next or
        // previous widget in the tab chain. With no current cell, or any other move, the base
        // class decides as usual.
        if (action == MoveNext && current.isValid() && current.row() == rowCount() - 1 &&
            current.column() == columnCount() - 1)
            return {};
        if (action == MovePrevious && current.isValid() && current.row() == 0 && current.column() == 0)
            return {};
        return QTableWidget::moveCursor(action, modifiers);
    }
};

// Insert adds a group from the grid, Ctrl+Delete removes the current one.
class TGridKeys : public QObject
{
public:
    TGridKeys(QObject *parent, std::function<void()> add, std::function<void()> remove)
        : QObject(parent), m_add(std::move(add)), m_remove(std::move(remove))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a bare Insert and Delete with Ctrl alone are caught, so Shift+Insert or
        // Ctrl+Shift+Delete still reach the grid. Returning true consumes the key so the grid
        // never sees it.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
                m_add();
                return true;
            }
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
                m_remove();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_add, m_remove;
};
} // namespace

void TFormAddSessions::BuildGroupsBox()
{
    GroupBoxGroupes = new QGroupBox(QStringLiteral("Groupements"), this);
    GroupBoxGroupes->setObjectName(QStringLiteral("GroupBoxGroupes"));
    // The grid starts with no rows; SetGroups or the add button fills it.
    GridGroupes = new TGroupGrid(0, ColumnCount, GroupBoxGroupes);
    GridGroupes->setObjectName(QStringLiteral("GridGroupes"));
    GridGroupes->setHorizontalHeaderLabels({QStringLiteral("Dist. (m)"), QStringLiteral("Tirs"),
                                            QStringLiteral("Taille (mm)"), QStringLiteral("Haut (mm)"),
                                            QStringLiteral("Droite (mm)"), QStringLiteral("Notes")});
    const QString hints[ColumnCount] = {
        QStringLiteral("Distance de tir en mètres"),
        QStringLiteral("Nombre de tirs du groupe"),
        QStringLiteral("Dispersion extrême, centre à centre, en mm"),
        QStringLiteral("Décalage du centre du groupe vers le haut en mm (négatif : vers le bas), facultatif"),
        QStringLiteral("Décalage du centre du groupe vers la droite en mm (négatif : vers la gauche), facultatif"),
        QStringLiteral("Notes du groupe")};
    for (int c = 0; c < ColumnCount; ++c)
        GridGroupes->horizontalHeaderItem(c)->setToolTip(hints[c]);
    GridGroupes->verticalHeader()->setDefaultSectionSize(22);
    GridGroupes->horizontalHeader()->setStretchLastSection(true);
    // The array holds one width for each column before Notes. Notes takes the rest of the width
    // through setStretchLastSection.
    const int widths[Notes] = {60, 38, 72, 66, 74};
    for (int c = 0; c < Notes; ++c)
        GridGroupes->setColumnWidth(c, widths[c]);
    GridGroupes->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed starts editing a cell as soon as a character is typed into it, which lets the
    // user type a row straight through with Tab.
    GridGroupes->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::DoubleClicked);
    GridGroupes->setToolTip(QStringLiteral("Tapez dans une case pour la remplir, Tab passe à la suivante ; "
                                           "Inser ajoute un groupe, Ctrl+Suppr enlève le groupe courant"));
    ButtonAjouterGroupe =
        MakeButton(QStringLiteral("A&jouter un groupe"), "ButtonAjouterGroupe",
                   QStringLiteral("Ajouter une ligne de groupe (Inser dans la grille)"), GroupBoxGroupes);
    ButtonSupprimerGroupe =
        MakeButton(QStringLiteral("Supprimer le &groupe"), "ButtonSupprimerGroupe",
                   QStringLiteral("Supprimer le groupe sélectionné (Ctrl+Suppr dans la grille)"), GroupBoxGroupes);
    LabelGroupeAngle = new QLabel(GroupBoxGroupes);
    LabelGroupeAngle->setObjectName(QStringLiteral("LabelGroupeAngle"));
    auto *box = new QVBoxLayout(GroupBoxGroupes);
    box->setSpacing(4);
    box->addWidget(GridGroupes, 1);
    box->addWidget(LabelGroupeAngle);
    auto *row = new QHBoxLayout;
    row->addWidget(ButtonAjouterGroupe);
    row->addWidget(ButtonSupprimerGroupe);
    row->addStretch();
    box->addLayout(row);
}

void TFormAddSessions::BuildPicturesBox()
{
    GroupBoxPhotos = new QGroupBox(QStringLiteral("Photos de cible"), this);
    GroupBoxPhotos->setObjectName(QStringLiteral("GroupBoxPhotos"));
    // The list is read-only, and a legend is edited through EditLegende instead. Whole rows are
    // selected, and Tab leaves the list instead of walking its cells.
    ListPhotos = new QTableWidget(0, 2, GroupBoxPhotos);
    ListPhotos->setObjectName(QStringLiteral("ListPhotos"));
    ListPhotos->setHorizontalHeaderLabels({QStringLiteral("Photo"), QStringLiteral("Légende")});
    ListPhotos->verticalHeader()->setDefaultSectionSize(22);
    ListPhotos->horizontalHeader()->setStretchLastSection(true);
    ListPhotos->setColumnWidth(0, 170);
    ListPhotos->setSelectionMode(QAbstractItemView::SingleSelection);
    ListPhotos->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListPhotos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListPhotos->setTabKeyNavigation(false);
    ListPhotos->setToolTip(QStringLiteral("La première photo est celle que les autres lecteurs du carnet voient"));
    EditLegende = MakeEdit("EditLegende", 200, GroupBoxPhotos);
    ButtonPhotoMonter = MakeButton(QStringLiteral("&Monter"), "ButtonPhotoMonter",
                                   QStringLiteral("Avancer la photo d'un rang"), GroupBoxPhotos);
    ButtonPhotoDescendre = MakeButton(QStringLiteral("&Descendre"), "ButtonPhotoDescendre",
                                      QStringLiteral("Reculer la photo d'un rang"), GroupBoxPhotos);
    // The file edit and its three buttons already exist and are only reparented here, so they must
    // be created before this box is built.
    LabeledEditDirPhotos->setParent(GroupBoxPhotos);
    for (QPushButton *b : {ButtonRechercherPhoto, ButtonSupprimerPhotos, ButtonOpenImg})
        b->setParent(GroupBoxPhotos);
    auto *box = new QVBoxLayout(GroupBoxPhotos);
    box->setSpacing(4);
    box->addWidget(ListPhotos, 1);
    auto *fields = new QHBoxLayout;
    fields->addLayout(Labelled(QStringLiteral("Fichier"), LabeledEditDirPhotos), 2);
    fields->addLayout(Labelled(QStringLiteral("Légende"), EditLegende), 3);
    box->addLayout(fields);
    auto *row = new QHBoxLayout;
    for (QPushButton *b :
         {ButtonRechercherPhoto, ButtonSupprimerPhotos, ButtonOpenImg, ButtonPhotoMonter, ButtonPhotoDescendre})
        row->addWidget(b);
    row->addStretch();
    box->addLayout(row);
    // Brings the list and the two edits in line with m_photos, which may still be empty at this
    // point.
    FillPictureList(-1);
}

void TFormAddSessions::ConnectGroupsAndPictures()
{
    // Turns a member-function pointer into a slot that runs that handler through Guard. Both
    // buttons and both grid keys therefore share the same wrapping.
    const auto guarded = [this](void (TFormAddSessions::*handler)()) {
        return [this, handler] { Guard([this, handler] { (this->*handler)(); }); };
    };
    connect(ButtonAjouterGroupe, &QPushButton::clicked, this, guarded(&TFormAddSessions::ButtonAjouterGroupeClick));
    connect(ButtonSupprimerGroupe, &QPushButton::clicked, this, guarded(&TFormAddSessions::ButtonSupprimerGroupeClick));
    // The filter is parented to the grid, so Qt deletes it with the grid.
    GridGroupes->installEventFilter(new TGridKeys(
        GridGroupes, [this] { Guard([this] { ButtonAjouterGroupeClick(); }); },
        [this] { Guard([this] { ButtonSupprimerGroupeClick(); }); }));
    connect(GridGroupes, &QTableWidget::currentCellChanged, this, [this] { ShowGroupAngle(); });
    // itemChanged fires for an edit to any cell, not only cells in the current row. ShowGroupAngle
    // always recomputes from the current row, so the label stays right either way.
    connect(GridGroupes, &QTableWidget::itemChanged, this, [this] { ShowGroupAngle(); });
    connect(ButtonPhotoMonter, &QPushButton::clicked, this, guarded(&TFormAddSessions::ButtonPhotoMonterClick));
    connect(ButtonPhotoDescendre, &QPushButton::clicked, this, guarded(&TFormAddSessions::ButtonPhotoDescendreClick));
    connect(ListPhotos, &QTableWidget::currentCellChanged, this, [this] { PictureRowChanged(); });
    // textEdited fires only for what the user types, not for the setText in PictureRowChanged, so
    // loading a row into the edit never writes it back.
    connect(EditLegende, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = ListPhotos->currentRow();
        if (row < 0 || row >= static_cast<int>(m_photos.size()))
            return;
        // A legend of only spaces is stored as empty, while the list cell shows it as typed. For
        // example, typing "  " stores an empty Legende but puts "  " in the cell.
        m_photos[row].Legende = text.simplified().isEmpty() ? QString() : text;
        if (QTableWidgetItem *item = ListPhotos->item(row, 1))
            item->setText(text);
    });
}

// ---- Groups ----

void TFormAddSessions::SetGroups(bool available, const std::vector<TGroupe> &groupes)
{
    m_groupsAvailable = available;
    // Clearing the rows first lets a second call replace the groups instead of appending to them.
    GridGroupes->setRowCount(0);
    for (const TGroupe &g : groupes) {
        const int row = GridGroupes->rowCount();
        GridGroupes->insertRow(row);
        const QString cells[ColumnCount] = {FormatGeneral(g.Distance),        QString::number(g.Tirs),
                                            FormatGeneral(g.Taille),          OptionalNumber(g.DecalageHaut),
                                            OptionalNumber(g.DecalageDroite), g.Notes};
        for (int c = 0; c < ColumnCount; ++c)
            GridGroupes->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // The rows are still filled when groups are unavailable; disabling the box only stops them
    // being edited.
    GroupBoxGroupes->setEnabled(available);
    GroupBoxGroupes->setToolTip(available ? QString()
                                          : QStringLiteral("Le carnet est ouvert sans ses tables complémentaires : "
                                                           "les groupements ne peuvent pas être enregistrés."));
    if (GridGroupes->rowCount() > 0)
        GridGroupes->setCurrentCell(0, 0);
    // Called explicitly because an empty grid changes no current cell, and the label must still be
    // cleared.
    ShowGroupAngle();
}

QString TFormAddSessions::CheckGroups(int *row, int *column) const
{
    // When groups are unavailable, nothing is checked and there is never an error.
    if (!m_groupsAvailable)
        return QString();
    for (int r = 0; r < GridGroupes->rowCount(); ++r) {
        const TGroupeSaisie saisie = SaisieOf(GridGroupes, r);
        // Blank rows are allowed and skipped.
        if (saisie.IsEmpty())
            continue;
        QString error;
        // Stops at the first bad row. The out pointers may be null, and they are left untouched
        // when every row passes. Rows are numbered from 1 in the message: the row at index 2
        // reports "Groupe 3 : ".
        if (!ReadGroupeSaisie(saisie, error)) {
            if (row)
                *row = r;
            if (column)
                *column = ColumnOf(error);
            return QStringLiteral("Groupe %1 : ").arg(r + 1) + error;
        }
    }
    return QString();
}

std::vector<TGroupe> TFormAddSessions::ReadGroups() const
{
    std::vector<TGroupe> groupes;
    // Blank rows and rows that fail to parse are both dropped without a word; CheckGroups is the
    // method that reports the bad ones. m_groupsAvailable is not consulted here.
    for (int r = 0; r < GridGroupes->rowCount(); ++r) {
        const TGroupeSaisie saisie = SaisieOf(GridGroupes, r);
        QString error;
        if (!saisie.IsEmpty())
            if (const std::optional<TGroupe> g = ReadGroupeSaisie(saisie, error))
                groupes.push_back(*g);
    }
    return groupes;
}

void TFormAddSessions::ButtonAjouterGroupeClick()
{
    if (!m_groupsAvailable)
        return;
    const int row = GridGroupes->rowCount();
    // The row is always appended at the end, whatever row is current.
    GridGroupes->insertRow(row);
    // The distance of the group above is the likely one.
    for (int c = 0; c < ColumnCount; ++c)
        GridGroupes->setItem(
            row, c, new QTableWidgetItem(c == Distance && row > 0 ? Cell(GridGroupes, row - 1, c) : QString()));
    GridGroupes->setFocus(Qt::OtherFocusReason);
    // For example, adding a third row (row 2) copies row 1's distance and puts the cursor on (2,
    // Tirs). The first row has nothing to copy, so the cursor starts on Distance.
    GridGroupes->setCurrentCell(row, row > 0 ? Tirs : Distance);
}

void TFormAddSessions::ButtonSupprimerGroupeClick()
{
    const int row = GridGroupes->currentRow();
    if (row < 0)
        return;
    GridGroupes->removeRow(row);
    if (GridGroupes->rowCount() > 0)
        GridGroupes->setCurrentCell(std::min(row, GridGroupes->rowCount() - 1), 0);
    GridGroupes->setFocus(Qt::OtherFocusReason);
    ShowGroupAngle();
}

void TFormAddSessions::ShowGroupAngle()
{
    const int row = GridGroupes->currentRow();
    QString text;
    if (row >= 0) {
        QString error;
        // The label stays empty when there is no current row, when the row does not parse, or when
        // GroupeMoa or GroupeMrad gives no value.
        if (const auto g = ReadGroupeSaisie(SaisieOf(GridGroupes, row), error)) {
            const auto moa = GroupeMoa(g->Taille, g->Distance);
            const auto mrad = GroupeMrad(g->Taille, g->Distance);
            if (moa && mrad)
                text = QStringLiteral("Groupe %1 : %2 mm = %3 MOA = %4 MRAD")
                           .arg(row + 1)
                           .arg(FormatFloat(QStringLiteral("0.00"), g->Taille),
                                FormatFloat(QStringLiteral("0.00"), *moa), FormatFloat(QStringLiteral("0.00"), *mrad));
        }
    }
    LabelGroupeAngle->setText(text);
}

// ---- Pictures ----

void TFormAddSessions::SetPictures(bool extraAvailable, const std::vector<TPhotoSeance> &photos)
{
    m_photosAvailable = extraAvailable;
    m_photos = photos;
    // Without the extra tables only the first photo is kept, and the legend and order controls are
    // disabled.
    if (!extraAvailable && m_photos.size() > 1)
        m_photos.resize(1);
    EditLegende->setEnabled(extraAvailable);
    for (QPushButton *b : {ButtonPhotoMonter, ButtonPhotoDescendre})
        b->setEnabled(extraAvailable);
    GroupBoxPhotos->setToolTip(extraAvailable
                                   ? QString()
                                   : QStringLiteral("Le carnet est ouvert sans ses tables complémentaires : "
                                                    "une seule photo, sans légende, peut être enregistrée."));
    FillPictureList(m_photos.empty() ? -1 : 0);
}

void TFormAddSessions::FillPictureList(int current)
{
    // Blocks currentCellChanged while the rows are rebuilt. PictureRowChanged is then called once,
    // explicitly, below.
    const QSignalBlocker block(ListPhotos);
    ListPhotos->setRowCount(static_cast<int>(m_photos.size()));
    for (int r = 0; r < static_cast<int>(m_photos.size()); ++r) {
        ListPhotos->setItem(r, 0, new QTableWidgetItem(m_photos[r].Image));
        ListPhotos->setItem(r, 1, new QTableWidgetItem(m_photos[r].Legende));
    }
    // An index outside the rebuilt rows, such as -1, clears the current cell, and both edits are
    // then emptied.
    if (current >= 0 && current < ListPhotos->rowCount())
        ListPhotos->setCurrentCell(current, 0);
    else
        ListPhotos->setCurrentCell(-1, -1);
    PictureRowChanged();
}

void TFormAddSessions::PictureRowChanged()
{
    const int row = ListPhotos->currentRow();
    // Guards against a current row that no longer matches m_photos.
    const bool valid = row >= 0 && row < static_cast<int>(m_photos.size());
    LabeledEditDirPhotos->setText(valid ? m_photos[row].Image : QString());
    EditLegende->setText(valid ? m_photos[row].Legende : QString());
    // The legend can be edited only when a photo is selected and the extra tables are present.
    EditLegende->setEnabled(valid && m_photosAvailable);
}

void TFormAddSessions::MovePicture(int by)
{
    const int row = ListPhotos->currentRow();
    const int to = row + by;
    // Moving the first photo up, or the last photo down, does nothing. Without the extra tables
    // there is at most one photo, so every move is a no-op.
    if (row < 0 || to < 0 || to >= static_cast<int>(m_photos.size()))
        return;
    std::swap(m_photos[row], m_photos[to]);
    // Rebuilds the list from the reordered m_photos and keeps the moved photo current. For
    // example, row 0 moved with by = 1 swaps entries 0 and 1, and row 1 becomes current.
    FillPictureList(to);
}

void TFormAddSessions::ButtonPhotoMonterClick()
{
    MovePicture(-1);
}

void TFormAddSessions::ButtonPhotoDescendreClick()
{
    MovePicture(1);
}
