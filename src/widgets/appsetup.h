#pragma once

#include <QLocale>
#include <QTranslator>

// Qt's own texts that Debian's French file lacks: the file dialog's type column.
class TMissingQtTexts : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// What the program and its screenshot tool set up once the application exists: the Qt dialogs as
// the standard prompts, the 9-point interface font the windows' column widths were laid out for
// (Liberation Sans has Arial's metrics), the program's French locale (ProgramLocale of the system's)
// as the default locale, and Qt's own French texts ("Oui", "Annuler") through `qtTexts`, which must
// outlive the windows.
void SetupApplication(const QLocale &system, QTranslator &qtTexts);
