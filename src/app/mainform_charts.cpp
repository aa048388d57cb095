/*
 * Adds the group chart command to the main window and shows that chart. InstallChartsCommands
 * makes a window-wide action holding Ctrl+Shift+G that runs ShowGraphGroupes through RunGuarded,
 * plus a separate menu item that only triggers that action. The item's enabled state is set from
 * CondO each time the menu is about to show. ShowGraphGroupes passes the selected weapon, session
 * title, period index and photo setting to the chart dialog and runs it modally.
 */
#include "app/mainform_charts.h"

#include "app/mainform.h"
#include "charts/formgraphiques.h"
#include "core/settings.h"
#include "data/rowids.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

void InstallChartsCommands(TMainForm &form)
{
    auto *action = new QAction(QStringLiteral("Afficher le graphique des groupements"), &form);
    action->setObjectName(QStringLiteral("ActionShowGraphGroupes"));
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")));
    // With window context the shortcut fires from any widget of the main window, whether the menu
    // is open or not.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setStatusTip(action->text());
    form.addAction(action);
    QObject::connect(action, &QAction::triggered, &form,
                     [&form] { form.RunGuarded([&form] { ShowGraphGroupes(form); }); });

    // A menu item of its own, named for the enabling rule, that runs the action.
    auto *item = new QAction(action->text(), form.MenuGraphiques);
    item->setObjectName(QStringLiteral("MenuShowGraphGroupes"));
    item->setShortcut(action->shortcut());
    item->setShortcutContext(Qt::WidgetShortcut); // the action owns the shortcut
    item->setStatusTip(action->statusTip());
    form.MenuGraphiques->addAction(item);
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    // Recomputed on every opening of the menu, so it follows the logbook being opened or closed.
    QObject::connect(form.MenuGraphiques, &QMenu::aboutToShow, &form,
                     [&form, item] { item->setEnabled(form.CondO()); });
}

void ShowGraphGroupes(TMainForm &form)
{
    // Only the menu item is disabled, never the action, so the shortcut can still arrive with no
    // logbook or weapon; both checks then return silently.
    if (!form.DatabaseOpen)
        return;
    const TIdARM *arme = form.SelectedWeapon();
    if (!arme)
        return;
    TFormGraphiques chart(&form, TChartKind::Groupes);
    chart.SetIdArme(arme->Idx);
    chart.SetTitreSession(form.LabelTitleSession->text());
    chart.SetPeriodeAffichee(form.ComboBoxAffiche->currentIndex());
    chart.SetPhotosGraphiques(form.Settings().Photos_Graphiques);
    chart.exec();
}
