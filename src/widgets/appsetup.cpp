/*
 * Sets up, once the application exists, the standard prompts, the interface font, the default
 * locale and two translators for Qt's own texts. One translator answers the few file-dialog texts
 * that Qt's French file lacks, the other loads that file.
 */
#include "widgets/appsetup.h"

#include "core/dates.h"
#include "widgets/qtprompts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>

#include <cstring>

QString TMissingQtTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Only the QAbstractFileIconProvider context is answered; an empty string elsewhere lets the
    // next translator try. Source texts match exactly, so "%1 File" stays a placeholder for Qt to
    // fill.
    if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return QString();
    static const struct {
        const char *English;
        const char *French;
    } kTexts[] = {
        {"Folder", "Dossier"}, {"%1 File", "Fichier %1"},  {"File", "Fichier"},
        {"Drive", "Lecteur"},  {"Computer", "Ordinateur"},
    };
    for (const auto &t : kTexts)
        if (std::strcmp(sourceText, t.English) == 0)
            return QString::fromUtf8(t.French);
    return QString();
}

void SetupApplication(const QLocale &system, QTranslator &qtTexts)
{
    // Static, so the prompts object outlives every dialog that uses it.
    static TQtPrompts qtPrompts;
    SetStandardPrompts(&qtPrompts);

    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9);
    QApplication::setFont(font);

    QLocale::setDefault(ProgramLocale(system));

    // Installed first, so Qt's own file (installed last) is asked first.
    static TMissingQtTexts missing;
    // Removing first keeps a single entry when the setup runs again, and puts it ahead of qtTexts,
    // which is installed after it.
    QApplication::removeTranslator(&missing);
    QApplication::installTranslator(&missing);
    // When the qtbase file is not found, qtTexts stays uninstalled and only the missing texts are
    // translated.
    if (qtTexts.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
}
