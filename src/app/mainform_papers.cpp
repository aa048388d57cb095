/*
 * Opens the administrative sheet of the selected weapon, the documents window and the ammunition
 * stock window, and gives the folders the documents window works in. InstallPapersCommands makes
 * one action per command and adds it to the menus, and each menu sets the enabled state of its
 * items again every time it is about to show. Each handler returns at once when no logbook is
 * open. It then checks that the open logbook holds the papers or stock tables, and shows kNoTables
 * instead of its dialog when they are missing.
 */
#include "app/mainform_papers.h"

#include "app/mainform.h"
#include "app/mainform_commands.h"
#include "catalogs/formdocuments.h"
#include "catalogs/formstock.h"
#include "core/prompts.h"
#include "core/settings.h"
#include "data/datamodule.h"
#include "data/papers.h"
#include "data/rowids.h"
#include "data/stock.h"
#include "editors/formarmadmin.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {
// Each handler fills %1 with what could not be stored, for instance "des documents" or "un stock
// de munitions".
const QString kNoTables =
    QStringLiteral("Ce carnet ne contient pas les tables des papiers et du stock : elles n'ont pas pu y être créées "
                   "à son ouverture (carnet en lecture seule ?).\r\nOuvrez-le en écriture pour y enregistrer %1.");

// Gives a "Documents" folder in the parent of `sibling`, and lets EnsureFolder resolve it with
// exeDir.
QString FolderBeside(const QString &sibling, const QString &exeDir)
{
    // Trailing slashes are stripped because QFileInfo of "C:/Carnet/Photos/" has an empty file
    // name, so its dir() would be the Photos folder itself and the result
    // "C:/Carnet/Photos/Documents". Without the slash the result is "C:/Carnet/Documents".
    QString path = sibling;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return EnsureFolder(QFileInfo(path).dir().filePath(QStringLiteral("Documents")), exeDir);
}
} // namespace

// When the photo and report settings share a parent folder, this folder and DocumentsReportFolder
// are the same.
QString DocumentsPhotoFolder(TMainForm &form)
{
    return FolderBeside(form.Settings().Photos_Armes, form.ExeDir);
}

QString DocumentsReportFolder(TMainForm &form)
{
    return FolderBeside(form.Settings().Rapports_Armes, form.ExeDir);
}

void InstallPapersCommands(TMainForm &form)
{
    QAction *fiche = NewAction(form, "ActionFicheAdmin", QStringLiteral("Fiche administrative..."),
                               QKeySequence(QStringLiteral("Ctrl+Shift+I")), &ShowFicheAdministrative);
    QAction *documents = NewAction(form, "ActionShowDocuments", QStringLiteral("Documents..."),
                                   QKeySequence(QStringLiteral("Ctrl+D")), &ShowDocuments);
    QAction *stock = NewAction(form, "ActionShowStock", QStringLiteral("Stock de munitions..."),
                               QKeySequence(QStringLiteral("Ctrl+M")), &ShowStock);

    // After the weapon's information, sheet and photo.
    QAction *ficheItem = NewItem(form.MenuArmes, nullptr, "MenuFicheAdmin", fiche);
    // The separator goes just above the sheet item, so that it is set apart from the items already
    // in the menu.
    form.MenuArmes->insertSeparator(ficheItem);
    QAction *documentsItem = NewItem(form.MenuArmes, nullptr, "MenuShowDocuments", documents);
    // The pop-up item shares the menu's action, so both run ShowFicheAdministrative with the same
    // shortcut.
    QAction *popupItem = NewItem(form.PopupMenuGridArme, nullptr, "PopupMenuFicheAdmin", fiche);
    form.MenuMunitions->addSeparator();
    QAction *stockItem = NewItem(form.MenuMunitions, nullptr, "MenuShowStock", stock);

    // The enabled states are not tracked elsewhere: they are worked out again at each opening. The
    // sheet needs CondW() and the documents need CondO(). Passing &form as the context ties the
    // connection to the form's lifetime.
    QObject::connect(form.MenuArmes, &QMenu::aboutToShow, &form, [&form, ficheItem, documentsItem] {
        ficheItem->setEnabled(form.CondW());
        documentsItem->setEnabled(form.CondO());
    });
    QObject::connect(form.PopupMenuGridArme, &QMenu::aboutToShow, &form,
                     [&form, popupItem] { popupItem->setEnabled(form.CondW()); });
    QObject::connect(form.MenuMunitions, &QMenu::aboutToShow, &form,
                     [&form, stockItem] { stockItem->setEnabled(form.CondO()); });
}

void ShowFicheAdministrative(TMainForm &form)
{
    if (!form.DatabaseOpen)
        return;
    const TIdARM *arme = form.SelectedWeapon();
    if (!arme)
        return;
    // The key is copied so that it no longer depends on the grid row once the dialog is open.
    const qint64 key = arme->Idx;
    TDataModule1 &dm = *DataModule1;
    if (!PapersTablesPresent(dm)) {
        Prompts().Information(kNoTables.arg(QStringLiteral("la fiche administrative de ses armes")));
        return;
    }
    QString name;
    {
        TSqlQuery &q = dm.SQLQuery1;
        // The title is made by SQL concatenation of make and model. It stays empty when no row has
        // this key.
        q.SetSQL(QStringLiteral("SELECT F_marque || ' - ' || F_modele FROM T_ARMES WHERE F_idx = :idx"));
        q.BindInt(QStringLiteral(":idx"), key);
        q.Open();
        name = q.Eof() ? QString() : q.AsText(0);
        q.Close();
    }
    // The dialog lives on the stack and is destroyed when the handler returns.
    TFormArmAdmin dialog(&form);
    dialog.LoadValues(ReadArmeAdmin(dm, key), name);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an accepted dialog is saved. Its values go to SaveArmeAdmin with the prefix put in
    // front of any error message.
    SaveArmeAdmin(dm, dialog.ReadValues(), QStringLiteral("Erreur d'enregistrement de la fiche administrative : "));
}

void ShowDocuments(TMainForm &form)
{
    if (!form.DatabaseOpen)
        return;
    if (!PapersTablesPresent(*DataModule1)) {
        Prompts().Information(kNoTables.arg(QStringLiteral("des documents")));
        return;
    }
    TFormDocuments window(&form);
    window.SetPhotoFolder(DocumentsPhotoFolder(form));
    window.SetReportFolder(DocumentsReportFolder(form));
    // The documents window gets both derived "Documents" folders and the notes' size from the
    // settings.
    window.SetSizeNotes(form.Settings().SizeNotes);
    window.exec();
}

void ShowStock(TMainForm &form)
{
    if (!form.DatabaseOpen)
        return;
    if (!StockTablesPresent(*DataModule1)) {
        Prompts().Information(kNoTables.arg(QStringLiteral("un stock de munitions")));
        return;
    }
    TFormStock window(&form);
    // Unlike the documents, the stock reports go straight into the ammunition report folder, not
    // into a "Documents" folder beside it.
    window.SetReportFolder(form.Settings().Rapports_Munitions);
    window.exec();
}
