/*
 * Prints a logbook's reminders on a terminal, one line each, and passes every text taken from the
 * logbook through PrintableText first. PrintReminders refuses an empty name, a missing file and a
 * WAL logbook in use before it opens anything. It then checks the schema version and the logbook's
 * integrity before gathering the reminders. Each failure is reported on err with exit status 1.
 */
#include "data/reminderscommand.h"

#include "core/preferences.h"
#include "data/datamodule.h"
#include "data/reminders.h"
#include "data/sqlitefailure.h"

#include <QFileInfo>
#include <QTextStream>

namespace {
// Characters that a terminal obeys instead of showing, or that reorder or break a line.
bool Unprintable(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}
} // namespace

QString PrintableText(const QString &text)
{
    // Working on UCS-4 code points treats a character outside the BMP, held as two UTF-16 units,
    // as one whole, and each unprintable code point becomes exactly one U+FFFD. An escape followed
    // by "[2J" prints as U+FFFD then "[2J".
    QList<uint> chars = text.toUcs4();
    for (uint &c : chars)
        if (Unprintable(c))
            c = QChar::ReplacementCharacter;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), chars.size());
}

int PrintReminders(const QString &logbook, const TPreferences &prefs, const QDate &today, QTextStream &out,
                   QTextStream &err)
{
    if (logbook.trimmed().isEmpty()) {
        err << "Aucun carnet : nommez-en un ou ouvrez-en un dans Tavelrix.\n";
        return 1;
    }
    // The name is taken from the file name alone and screened once, then reused by every message
    // below.
    const QString name = PrintableText(QFileInfo(logbook).fileName());
    if (!QFileInfo(logbook).isFile()) {
        err << "Le carnet « " << PrintableText(logbook) << " » est introuvable.\n";
        return 1;
    }
    if (ReadOnlyOpenOf(logbook) == TReadOnlyOpen::WalInUse) {
        // Reading it would mean writing beside it, and what the other program wrote is in the -wal.
        err << "Le carnet « " << name << " » est en cours d'écriture par un autre programme (son journal « " << name
            << "-wal » existe) : fermez ce programme puis réessayez.\n";
        return 1;
    }
    TDataModule1 dm;
    try {
        dm.Connect(logbook, true);
        dm.StartTransaction();
        QString version;
        // A logbook of another schema version is refused before any reminder is read; an empty
        // version prints as "?".
        if (!dm.CheckSchemaVersion(version)) {
            err << "Le carnet « " << name << " » est en version "
                << (version.isEmpty() ? QStringLiteral("?") : PrintableText(version)) << " au lieu de "
                << TDataModule1::kSchemaVersion << " : mettez-le à jour dans Tavelrix.\n";
            return 1;
        }
        // A non-empty problem text from LogbookProblems stops the command before any reminder is
        // gathered.
        if (const QString problem = dm.LogbookProblems(); !problem.isEmpty()) {
            err << "Le carnet « " << name << " » est endommagé ou incomplet : " << PrintableText(problem) << '\n';
            return 1;
        }
        TOptionsRappels options;
        options.Jours = prefs.RappelsJours;
        options.AlerteEntretienPourcent = prefs.AlerteEntretienPourcent;
        options.SeancesControlees = prefs.SuivreSeancesControlees;
        // One reminder a line, whatever its texts hold.
        for (const TRappel &r : Rappels(dm, today, options))
            out << PrintableText(r.Line()) << '\n';
        dm.EndTransaction();
    } catch (const TDbError &e) {
        err << "Le carnet « " << name
            << " » ne peut pas être lu : " << PrintableText(SqliteFailureText(e.Code(), e.Message())) << '\n';
        return 1;
    }
    // Status 0 whether or not any reminder was printed.
    return 0;
}
