/*
 * Turns a SQLite result code and SQLite's own message into a French explanation for the user. An
 * extended code with its own wording is looked up first. Any other code falls back to its primary
 * code, which is the low byte of an extended code, and a primary code with no case gets a generic
 * sentence. SQLite's English text, when not blank, follows in parentheses.
 */
#include "data/sqlitefailure.h"

#include <sqlite3.h>

namespace {
// The extended codes that say more than their primary code.
const char *ExtendedMeaning(int code)
{
    // Returns null for every code without a wording of its own, which sends the caller on to the
    // primary code.
    switch (code) {
    case SQLITE_CANTOPEN_ISDIR:
        return "ce chemin est celui d'un dossier, pas d'un fichier";
    case SQLITE_CANTOPEN_NOTEMPDIR:
        return "aucun dossier temporaire n'est utilisable";
    case SQLITE_CANTOPEN_FULLPATH:
        return "le chemin du fichier ne peut pas être résolu";
    case SQLITE_READONLY_DBMOVED:
        return "le fichier a été déplacé ou supprimé pendant son utilisation";
    case SQLITE_READONLY_DIRECTORY:
        return "le dossier du fichier est en lecture seule";
    case SQLITE_READONLY_RECOVERY:
    case SQLITE_READONLY_ROLLBACK:
        // A journal left by an interrupted write must be played back, which takes writing.
        return "une écriture interrompue doit être réparée, ce qui demande le droit d'écrire dans le fichier "
               "et son dossier";
    case SQLITE_READONLY_CANTLOCK:
    case SQLITE_READONLY_CANTINIT:
        return "le fichier de mémoire partagée qui l'accompagne est en lecture seule";
    case SQLITE_IOERR_SHORT_READ:
        return "le fichier est plus court que prévu, il est tronqué ou endommagé";
    case SQLITE_IOERR_NOMEM:
        return "la mémoire est insuffisante";
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_UNLOCK:
    case SQLITE_IOERR_CHECKRESERVEDLOCK:
        return "le fichier ne peut pas être verrouillé, ce que son système de fichiers ne permet peut-être pas";
    default:
        return nullptr;
    }
}

// Takes a primary code only (0 to 255); any value without a case here gets the default's generic
// sentence.
const char *PrimaryMeaning(int primary)
{
    switch (primary) {
    case SQLITE_ERROR:
        // In a logbook opened, read or copied, what fails with the generic code is a missing table
        // or column.
        return "ce fichier n'est pas un carnet, ou il lui manque une table ou une colonne";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "l'accès au fichier est refusé";
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return "l'opération a été interrompue";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return "le fichier est verrouillé par un autre programme";
    case SQLITE_NOMEM:
        return "la mémoire est insuffisante";
    case SQLITE_READONLY:
        return "le fichier est en lecture seule";
    case SQLITE_IOERR:
        return "une lecture ou une écriture sur le disque a échoué";
    case SQLITE_CORRUPT:
        return "le fichier est endommagé";
    case SQLITE_FULL:
        return "le disque est plein";
    case SQLITE_CANTOPEN:
        return "le fichier ne peut pas être ouvert, il est introuvable ou son accès est refusé";
    case SQLITE_SCHEMA:
        return "la structure du fichier a changé pendant la lecture";
    case SQLITE_TOOBIG:
        return "une donnée est trop grande";
    case SQLITE_CONSTRAINT:
        return "une règle du carnet a refusé l'écriture";
    case SQLITE_MISMATCH:
        return "une donnée n'a pas le type attendu";
    case SQLITE_NOLFS:
        return "le fichier est trop grand pour ce système";
    case SQLITE_NOTADB:
        return "ce fichier n'est pas un carnet, ni même une base de données SQLite";
    default:
        return "la base de données a signalé une erreur";
    }
}
} // namespace

QString SqliteFailureText(int code, const QString &detail)
{
    // TDbError also holds 0 for failures outside SQLite, and their own message is then the whole
    // text.
    if (code == SQLITE_OK)
        return detail;
    const char *meaning = ExtendedMeaning(code);
    // Masking keeps the primary code. SQLITE_IOERR_WRITE has no wording of its own and reads as
    // SQLITE_IOERR, while SQLITE_IOERR_SHORT_READ was already given its specific sentence above.
    if (!meaning)
        meaning = PrimaryMeaning(code & 0xff);
    QString text = QString::fromUtf8(meaning);
    const QString english = detail.trimmed();
    // A blank detail leaves the French sentence alone, without empty parentheses after it.
    if (!english.isEmpty())
        text += QStringLiteral(" (SQLite : ") + english + QLatin1Char(')');
    return text;
}
