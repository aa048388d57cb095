#pragma once

class TMainForm;

// The group chart's command: "Afficher le graphique des groupements" in the "Graphiques" menu,
// after the score chart, Ctrl+Shift+G. Action "ActionShowGraphGroupes", menu item
// "MenuShowGraphGroupes", enabled as the score chart's is. Called once the menus are built.
void InstallChartsCommands(TMainForm &form);

// The group chart of the selected weapon, on the period of the session view.
void ShowGraphGroupes(TMainForm &form);
