#pragma once

#include <QByteArray>
#include <QStringList>

// What tavelrix-balistique prints and returns for its arguments (without the program's name):
// 0 the table on Sortie, 1 refused (the reason on Erreurs), 2 bad usage. Numbers are read and
// written in the default locale, which the program sets from the system.
struct TSortieCommande {
    int Code = 0;
    QByteArray Sortie;
    QByteArray Erreurs;
};
TSortieCommande ExecuterBalistique(const QStringList &args);
