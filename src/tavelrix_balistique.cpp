// tavelrix-balistique: the ballistics window's table on the command line, printed as the window's
// CSV export writes it. No window, no logbook.
#include "solver/lignecommande.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>

namespace {
void Write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Decimal commas under French settings, like the window; no group separator.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);

    const TSortieCommande sortie = ExecuterBalistique(QCoreApplication::arguments().mid(1));
    Write(stdout, sortie.Sortie);
    Write(stderr, sortie.Erreurs);
    return sortie.Code;
}
