// tavelrix-tirs: the value of each shot and the group's figures from an electronic target's CSV,
// on the command line. No window, no logbook.
#include "core/lignecommandetirs.h"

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
    // Decimal commas under French settings, like tavelrix-balistique; no group separator.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);

    const TSortieTirs sortie = ExecuterTirs(QCoreApplication::arguments().mid(1));
    Write(stdout, sortie.Sortie);
    Write(stderr, sortie.Erreurs);
    return sortie.Code;
}
