// Reminders, regular practice and controlled sessions: the "Rappels" menu, the list at each open,
// the practice lines under the statistics, the cleaning marks of the weapon list and the
// "Relevé des séances contrôlées".
#include "app/mainform.h"
#include "core/clock.h"
#include "core/practice.h"
#include "data/controlledsessions.h"
#include "data/datamodule.h"
#include "data/reminders.h"
#include "data/rowids.h"
#include "reports/exportflow.h"
#include "reports/pdfreleve.h"
#include "tools/formrappels.h"
#include "tools/formreleve.h"
#include "widgets/elidedlabel.h"
#include "widgets/stringgrid.h"

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTimer>

namespace {
// Both the menu window and the check at each open build their options here, so they list the same
// reminders.
TOptionsRappels OptionsOf(const TPreferences &prefs)
{
    TOptionsRappels options;
    options.Jours = prefs.RappelsJours;
    options.AlerteEntretienPourcent = prefs.AlerteEntretienPourcent;
    options.SeancesControlees = prefs.SuivreSeancesControlees;
    return options;
}
} // namespace

void TMainForm::MenuRappelsClick()
{
    // Every item of the menu gets the same CondO() state each time the menu is about to show.
    for (QAction *item : MenuRappels->actions())
        item->setEnabled(CondO());
}

void TMainForm::FillPractice()
{
    // Both labels are cleared and the colour reset first, so no text or colour of a logbook closed
    // since then remains. The controlled-sessions label shows only when that tracking is on.
    LabelPratique->clear();
    LabelPratique->setStyleSheet(QString());
    LabelSeancesControlees->clear();
    LabelSeancesControlees->setVisible(m_prefs.SuivreSeancesControlees);
    if (!DatabaseOpen)
        return;
    const QDate today = Clock::Today();
    const TPracticeState practice = PracticeState(LastSessionDay(*DataModule1, today), today);
    LabelPratique->setText(QStringLiteral("Pratique régulière (toutes armes) : ") + PracticeText(practice));
    // A lapsed practice is shown in red before any reminder; a reminder alone is shown in orange.
    if (practice.Lapsed)
        LabelPratique->setStyleSheet(QStringLiteral("color: #b00000;"));
    else if (practice.Remind)
        LabelPratique->setStyleSheet(QStringLiteral("color: #a05000;"));
    if (m_prefs.SuivreSeancesControlees) {
        // A logbook opened without the complementary tables cannot list controlled sessions, so
        // the label says so instead.
        if (ControlledSessions::Available(*DataModule1)) {
            const TControlledState state = ControlledSessionsState(ControlledSessions::Dates(*DataModule1), today);
            LabelSeancesControlees->setText(QStringLiteral("Séances contrôlées : ") + ControlledText(state, today));
        } else {
            LabelSeancesControlees->setText(QStringLiteral(
                "Séances contrôlées : non suivies, le carnet est ouvert sans ses tables complémentaires"));
        }
    }
    // The tooltips copy the final texts set above.
    LabelPratique->setToolTip(LabelPratique->text());
    LabelSeancesControlees->setToolTip(LabelSeancesControlees->text());
}

void TMainForm::MarkWeaponsDueForCleaning()
{
    if (!DatabaseOpen)
        return;
    const QSet<qint32> due = WeaponsDueForCleaning(*DataModule1, m_prefs.AlerteEntretienPourcent);
    // Row 0 is the title row. Each weapon row is set again, so a weapon no longer due for cleaning
    // loses its mark.
    for (int row = 1; row < GridArmes->RowCount(); ++row)
        if (auto *a = GridArmes->ObjectAs<TIdARM>(row))
            a->Marked = due.contains(a->Idx);
    GridArmes->RefreshMarks();
}

void TMainForm::ActionShowRappelsExecute()
{
    if (!DatabaseOpen)
        return;
    // A reminders window still open is reused, so only one exists at a time. WA_DeleteOnClose
    // destroys it on closing, and the next call makes a new one.
    auto *form = findChild<TFormRappels *>(QStringLiteral("FormRappels"), Qt::FindDirectChildrenOnly);
    if (!form) {
        form = new TFormRappels(this);
        form->setAttribute(Qt::WA_DeleteOnClose);
        // The "show at open" choice goes into m_prefs as soon as it changes in the window.
        connect(form, &TFormRappels::ShowAtOpenChanged, this, [this](bool on) { m_prefs.RappelsOuverture = on; });
    }
    const QDate today = Clock::Today();
    form->SetRappels(Rappels(*DataModule1, today, OptionsOf(m_prefs)), today);
    // The read ends once the list is built, before the window shows.
    DataModule1->EndRead();
    form->SetShowAtOpen(m_prefs.RappelsOuverture);
    form->show();
    form->raise();
    form->activateWindow();
}

void TMainForm::ShowRemindersAtOpen()
{
    // The list is built once here only to test whether it is empty. ActionShowRappelsExecute
    // builds it again when it runs.
    if (!DatabaseOpen || !m_prefs.RappelsOuverture)
        return;
    const QDate today = Clock::Today();
    // Nothing to do is not worth a window at each open; the menu still shows the empty list.
    if (Rappels(*DataModule1, today, OptionsOf(m_prefs)).empty())
        return;
    // After the main window has shown, so that the list opens above it.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { ActionShowRappelsExecute(); }); });
}

void TMainForm::ActionReleveControleesExecute()
{
    if (!DatabaseOpen)
        return;
    TFormReleve form(Clock::Today(), this);
    if (form.exec() != QDialog::Accepted)
        return;
    const QDate first = form.First(), last = form.Last();
    // The rows are read and the read ended before the save dialog opens.
    const std::vector<ControlledSessions::TRow> rows = ControlledSessions::List(*DataModule1, first, last);
    DataModule1->EndRead();
    // The yyyy-MM-dd dates make the proposed names of several statements sort by period.
    const QString proposed =
        QStringLiteral("Relevé des séances contrôlées %1 - %2")
            .arg(first.toString(QStringLiteral("yyyy-MM-dd")), last.toString(QStringLiteral("yyyy-MM-dd")));
    RunExport(PdfExportDialog(QStringLiteral("Enregistrer le relevé des séances contrôlées"),
                              m_settings.Rapports_Sessions, proposed),
              [&](const QString &path) { return PdfReleveControlees(rows, first, last, path); });
}
