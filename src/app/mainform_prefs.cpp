// What the main window remembers per user (Tavelrix-Preferences.cfg) and the welcome shown while
// no logbook is open.
#include "app/mainform.h"
#include "data/rowids.h"
#include "widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

// Builds the panel that stands in place of the session grid while no logbook is open.
// UpdateWelcome finds it through the pointer kept in PanelBienvenue.
QWidget *TMainForm::BuildWelcome()
{
    PanelBienvenue = new QFrame;
    PanelBienvenue->setObjectName(QStringLiteral("PanelBienvenue"));
    // The #PanelBienvenue selector matches this frame's object name only, so the grey background
    // is not passed on to the labels and buttons.
    PanelBienvenue->setStyleSheet(QStringLiteral("#PanelBienvenue { background-color: #F0F0F0; }"));
    auto *col = new QVBoxLayout(PanelBienvenue);
    // A stretch of 1 above and 2 below puts the content higher than the middle: a third of the
    // free height above, two thirds below.
    col->addStretch(1);
    auto *title = new QLabel(QStringLiteral("Bienvenue dans Tavelrix"));
    title->setObjectName(QStringLiteral("LabelBienvenue"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    col->addWidget(title);
    auto *text = new QLabel(QStringLiteral(
        "Aucun carnet n'est ouvert.\nUn carnet réunit vos armes, vos séances de tir et vos catalogues "
        "(optiques, munitions, épreuves, stands).\nCréez le vôtre, ouvrez un carnet existant, ou découvrez "
        "le programme avec le carnet d'exemple."));
    text->setObjectName(QStringLiteral("LabelBienvenueTexte"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    col->addWidget(text);
    col->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Each button only triggers an existing action, so it runs the same command as the matching
    // menu entry.
    const auto button = [&](const char *name, const QString &caption, QAction *action) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(190, 36);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(b);
    };
    button("ButtonCreerCarnet", QStringLiteral("Créer un carnet"), ActionNewDataBase);
    button("ButtonOuvrirCarnet", QStringLiteral("Ouvrir un carnet"), ActionOpenDatabase);
    button("ButtonOuvrirExemple", QStringLiteral("Ouvrir le carnet d'exemple"), ActionOpenSample);
    buttons->addStretch(1);
    col->addLayout(buttons);
    col->addStretch(2);
    return PanelBienvenue;
}

void TMainForm::UpdateWelcome()
{
    // The cast is needed because the two branches of the conditional operator are pointers to
    // different widget types.
    StackSessions->setCurrentWidget(DatabaseOpen ? static_cast<QWidget *>(GridSessions) : PanelBienvenue);
}

// Only fills m_prefs with the current state; nothing here writes the file.
void TMainForm::StorePreferences()
{
    const TIdARM *arme = SelectedWeapon();
    // Stores -1 when no logbook is open or no weapon is selected. RestoreViewPreferences then
    // falls back to the first weapon.
    m_prefs.ArmeSelectionnee = DatabaseOpen && arme ? arme->Idx : -1;
    m_prefs.Periode = ComboBoxAffiche->currentIndex();
    m_prefs.TriMeilleurScore = CheckBoxTriScore->isChecked();
    m_prefs.Fenetre = saveGeometry();
    m_prefs.Maximisee = isMaximized();
    m_prefs.Separateurs = SplitterMain->sizes();
}

void TMainForm::RestoreWindowPreferences()
{
    // An empty geometry means none was saved yet, and the window keeps its default size.
    if (!m_prefs.Fenetre.isEmpty())
        restoreGeometry(m_prefs.Fenetre);
    // Sizes are applied only when their count matches the splitter's panes; a list of 2 for a
    // splitter of 3 is ignored.
    if (m_prefs.Separateurs.size() == SplitterMain->count())
        SplitterMain->setSizes(m_prefs.Separateurs);
    // Maximised unless the user left it otherwise.
    if (m_prefs.Maximisee)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TMainForm::RestoreViewPreferences()
{
    // An index outside the combo is ignored and the current period is kept. For instance, a stored
    // 5 with 4 entries is ignored.
    if (m_prefs.Periode >= 0 && m_prefs.Periode < ComboBoxAffiche->count())
        ComboBoxAffiche->setCurrentIndex(m_prefs.Periode);
    CheckBoxTriScore->setChecked(m_prefs.TriMeilleurScore);
    // A weapon deleted meanwhile (or another logbook) falls back to the first one.
    if (!SelectWeapon(m_prefs.ArmeSelectionnee)) {
        // Row 0 is the title row, so a row count above 1 means at least one weapon.
        if (GridArmes->RowCount() > 1)
            GridArmes->SetRow(1);
        // The click handler runs even on an empty grid, so the views follow whatever row is now
        // current.
        GridArmesClick();
    }
}
