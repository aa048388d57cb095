#pragma once

#include <QLocale>

class QTranslator;

// What the program and its screenshot tool set up once the application exists: the Qt dialogs as
// the standard prompts, the 9-point interface font the windows' column widths were laid out for
// (Liberation Sans has Arial's metrics), `locale` without group separator as the default locale,
// and Qt's own French texts ("Oui", "Annuler") through `qtTexts`, which must outlive the windows.
void SetupApplication(QLocale locale, QTranslator &qtTexts);
