#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// What tavelrix-balistique prints and returns for its arguments (without the program's name):
// 0 the table on Sortie, 1 refused (the reason on Erreurs), 2 bad usage. Numbers are read and
// written in the default locale, which the program sets from the system.
struct TSortieCommande {
    int Code = 0;
    QByteArray Sortie;
    QByteArray Erreurs;
};
TSortieCommande ExecuterBalistique(const QStringList &args);

// One option as --help and the manual page show it. Texts are French; a '\n' in a description
// is where --help breaks the line.
struct TOptionAide {
    QString Groupe;   // the heading it is listed under, without its colon
    QString Option;   // "--pas-rayures"
    QString Argument; // "N"; empty for a switch
    QString Description;
    QString Defaut; // "obligatoire", the value used when absent, or empty
    // Text beside a brace that ties consecutive options together in --help ("Coriolis : les
    // deux", then "ensemble"); the texts of one brace joined make the manual's sentence.
    QString Accolade;
};

// What --help says, in order: the synopsis after the program's name, the lines before the
// options, the options, then paragraphs ('\n' where --help breaks a line).
struct TAideCommande {
    QString Synopsis;
    QString Presentation;
    std::vector<TOptionAide> Options;
    QStringList Notes;
};
const TAideCommande &AideBalistique();
// The --help text laid out from the table: the description at column 25 and the default at
// column 74, or two spaces after what runs longer.
QByteArray TexteAide(const QString &programme, const TAideCommande &aide);
