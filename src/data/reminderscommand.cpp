#include "data/reminderscommand.h"

#include "core/preferences.h"
#include "data/datamodule.h"
#include "data/reminders.h"
#include "data/sqlitefailure.h"

#include <QFileInfo>
#include <QTextStream>

int PrintReminders(const QString &logbook, const TPreferences &prefs, const QDate &today, QTextStream &out,
                   QTextStream &err)
{
    if (logbook.trimmed().isEmpty()) {
        err << "Aucun carnet : nommez-en un ou ouvrez-en un dans Tavelrix.\n";
        return 1;
    }
    const QString name = QFileInfo(logbook).fileName();
    if (!QFileInfo(logbook).isFile()) {
        err << "Le carnet « " << logbook << " » est introuvable.\n";
        return 1;
    }
    TDataModule1 dm;
    try {
        dm.Connect(logbook, true);
        dm.StartTransaction();
        QString version;
        if (!dm.CheckSchemaVersion(version)) {
            err << "Le carnet « " << name << " » est en version " << (version.isEmpty() ? QStringLiteral("?") : version)
                << " au lieu de " << TDataModule1::kSchemaVersion << " : mettez-le à jour dans Tavelrix.\n";
            return 1;
        }
        if (const QString problem = dm.LogbookProblems(); !problem.isEmpty()) {
            err << "Le carnet « " << name << " » est endommagé ou incomplet : " << problem << '\n';
            return 1;
        }
        TOptionsRappels options;
        options.Jours = prefs.RappelsJours;
        options.AlerteEntretienPourcent = prefs.AlerteEntretienPourcent;
        options.SeancesControlees = prefs.SuivreSeancesControlees;
        for (const TRappel &r : Rappels(dm, today, options))
            out << r.Line() << '\n';
        dm.EndTransaction();
    } catch (const TDbError &e) {
        err << "Le carnet « " << name << " » ne peut pas être lu : " << SqliteFailureText(e.Code(), e.Message())
            << '\n';
        return 1;
    }
    return 0;
}
