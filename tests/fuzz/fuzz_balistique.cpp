// The ballistic program's command line, as a user or a script types it: every argument, every
// number, every observation, then the table it asks for.
#include "fuzzinput.h"
#include "solver/lignecommande.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool localeSet = [] {
        QLocale french(QLocale::French, QLocale::France);
        french.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(french);
        return true;
    }();
    (void)localeSet;
    // One argument per line.
    const QStringList args = FuzzInput::Text(data, size).split(QLatin1Char('\n'));
    const TSortieCommande sortie = ExecuterBalistique(args);
    if (sortie.Code < 0 || sortie.Code > 2)
        FuzzInput::Fail("an exit status the help does not list");
    if (sortie.Code == 0 && sortie.Sortie.isEmpty())
        FuzzInput::Fail("success without output");
    if (sortie.Code != 0 && (!sortie.Sortie.isEmpty() || sortie.Erreurs.isEmpty()))
        FuzzInput::Fail("a failure must say why on the error output, and only there");
    return 0;
}
