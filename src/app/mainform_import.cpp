/*
 * Adds two commands to the Fichiers menu, one that exports every session to CSV and one that
 * imports sessions from CSV, and runs them. InstallImportCommands creates both actions and inserts
 * their items ahead of the item that follows the one named MenuExportCSV. It re-enables both items
 * from form.CondO() each time the menu opens. Both handlers return at once when no logbook is
 * open, and both call DataModule1->EndRead() once their reads are done. After an import, the
 * weapon grid is refilled and the weapon that was shown is selected again.
 */
#include "app/mainform_import.h"

#include "app/mainform.h"
#include "app/mainform_commands.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "data/groups.h"
#include "data/rowids.h"
#include "data/sessionimport.h"
#include "reports/exportflow.h"
#include "tools/formimportsessions.h"

#include <QAction>
#include <QMenu>

void InstallImportCommands(TMainForm &form)
{
    QAction *exportAll =
        NewAction(form, "ActionExportAllSessions", QStringLiteral("Exporter toutes les sessions (CSV)…"),
                  QKeySequence(QStringLiteral("Ctrl+Shift+E")), &ExportAllSessions);
    QAction *import =
        NewAction(form, "ActionImportSessions", QStringLiteral("Importer des sessions (CSV)…"), {}, &ImportSessions);
    // After the export of the shown sessions as CSV.
    QAction *before = nullptr;
    const QList<QAction *> items = form.MenuFiles->actions();
    // The bound i + 1 < size keeps items[i + 1] valid. If several items match, the last match
    // wins. If none matches, or the match is the last item, before stays null.
    for (int i = 0; i + 1 < items.size(); ++i)
        if (items[i]->objectName() == QLatin1String("MenuExportCSV"))
            before = items[i + 1];
    QAction *exportItem = NewItem(form.MenuFiles, before, "MenuExportAllSessions", exportAll);
    QAction *importItem = NewItem(form.MenuFiles, before, "MenuImportSessions", import);
    // The form is the connection's context, so the lambda is disconnected when the form is
    // destroyed. That keeps the captured reference from outliving it.
    QObject::connect(form.MenuFiles, &QMenu::aboutToShow, &form, [&form, exportItem, importItem] {
        exportItem->setEnabled(form.CondO());
        importItem->setEnabled(form.CondO());
    });
}

void ExportAllSessions(TMainForm &form)
{
    if (!form.DatabaseOpen)
        return;
    TExportDialog dialog = TextExportDialog(QStringLiteral("Exporter toutes les sessions au format CSV"),
                                            form.Settings().Rapports_Sessions, QStringLiteral("Toutes les sessions"));
    dialog.Filter = QStringLiteral("Fichiers csv(*.csv),|*.csv");
    dialog.DefaultExt = QStringLiteral("csv");
    // Read before the dialog: a logbook that cannot be read asks for no file name.
    const QStringList lines = SessionExport::Lines(*DataModule1);
    const bool groups = Groups::Available(*DataModule1);
    DataModule1->EndRead();
    // The result only tells whether a file was written. A cancelled dialog shows no notice about
    // groups.
    const bool written = RunCsvExport(dialog, lines);
    if (written && !groups)
        Prompts().Information(QStringLiteral("Ce carnet ne contient pas la table des groupes : elle n'a pas pu y être "
                                             "créée à son ouverture (carnet en lecture seule ?). La colonne « Meilleur "
                                             "groupe (MOA) » du fichier est donc vide."));
}

void ImportSessions(TMainForm &form)
{
    if (!form.DatabaseOpen)
        return;
    TFormImportSessions dialog(*DataModule1, form.Preferences().ImportColonnes, form.Settings().Rapports_Sessions,
                               &form);
    const int result = dialog.exec();
    // EndRead runs after the dialog whatever its result, because the dialog read through
    // DataModule1 while it was open.
    DataModule1->EndRead();
    if (result != QDialog::Accepted)
        return;
    // The column choices are stored only when the import is accepted.
    form.Preferences().ImportColonnes = dialog.Remembered();
    // The views show the new sessions (and any weapon created), on the weapon that was shown.
    const TIdARM *arme = form.SelectedWeapon();
    // The index is copied before the grid is refilled, so the selection is restored by value. With
    // no weapon shown, or one that SelectWeapon cannot find, GridArmesClick runs instead.
    const qint32 shown = arme ? arme->Idx : -1;
    form.FillWeaponGrid();
    if (shown < 0 || !form.SelectWeapon(shown))
        form.GridArmesClick();
    Prompts().Information(dialog.Written() == 1 ? QStringLiteral("1 session importée.")
                                                : QStringLiteral("%1 sessions importées.").arg(dialog.Written()));
}
