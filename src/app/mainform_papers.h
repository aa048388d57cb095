#pragma once

#include <QString>

class TMainForm;

// The commands of the weapons' papers, the documents and the ammunition stock: "Fiche
// administrative..." (the "Armes" menu and the weapon's pop-up menu, Ctrl+Shift+I),
// "Documents..." (the "Armes" menu, Ctrl+D) and "Stock de munitions..." (the "Munitions" menu,
// Ctrl+M). Actions "ActionFicheAdmin", "ActionShowDocuments", "ActionShowStock"; menu items
// "MenuFicheAdmin", "PopupMenuFicheAdmin", "MenuShowDocuments", "MenuShowStock". Called once the
// menus are built.
void InstallPapersCommands(TMainForm &form);

// The handlers.
void ShowFicheAdministrative(TMainForm &form);
void ShowDocuments(TMainForm &form);
void ShowStock(TMainForm &form);

// Folders of the documents' scans and exports: "Documents" beside the weapons' photo and report
// folders (created when missing).
QString DocumentsPhotoFolder(TMainForm &form);
QString DocumentsReportFolder(TMainForm &form);
