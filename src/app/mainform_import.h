#pragma once

class TMainForm;

// The "Fichiers" menu's exchange of sessions with a spreadsheet, after "Exporter les sessions
// (CSV)": "Exporter toutes les sessions (CSV)…" (Ctrl+Shift+E, action "ActionExportAllSessions",
// item "MenuExportAllSessions") and "Importer des sessions (CSV)…" (action "ActionImportSessions",
// item "MenuImportSessions"). Both need an open logbook. Called once the menus are built.
void InstallImportCommands(TMainForm &form);

// The handlers.
void ExportAllSessions(TMainForm &form);
void ImportSessions(TMainForm &form);
