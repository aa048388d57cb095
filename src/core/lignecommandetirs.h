#pragma once

#include <QByteArray>
#include <QStringList>

// What tavelrix-tirs prints and returns for its arguments (without the program's name): 0 the
// shots and the group on Sortie, 1 the file refused (the reason on Erreurs), 2 bad usage. Numbers
// are written in the default locale, which the program sets from the system.
struct TSortieTirs {
    int Code = 0;
    QByteArray Sortie;
    QByteArray Erreurs;
};
TSortieTirs ExecuterTirs(const QStringList &args);
