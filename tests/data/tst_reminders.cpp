/*
 * Tests the reminder sources: documents nearing expiry, weapons due for cleaning, regular
 * practice, controlled sessions and ammunition stock. Each source is tested alone, and the
 * controlled, practice and stock sources also through Rappels under TOptionsRappels.
 * TReminderLogbook builds each test's logbook: a template copy holding two weapons and one stand,
 * event and ammunition, opened and, by default, given the extension tables. Its Session and
 * Controlled add rows by direct SQL, and Lines turns a result into its text lines. The constructor
 * and Lines both call EndRead once done reading.
 */
#include "core/clock.h"
#include "data/controlledsessions.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/reminders.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestLogbook;

namespace {
// Fixed day for every call: 60 days on is 14/08/2026, 12 months back is 15/06/2025.
const QDate kToday(2026, 6, 15);

// A logbook with two weapons and their catalogues; `extensions` creates the extension tables as
// an open by this program does.
struct TReminderLogbook {
    // Members are built in declaration order, so dir exists before the constructor copies into it;
    // destroyed in reverse, dm goes before dir.
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TDataModule1 dm;
    QString path;

    explicit TReminderLogbook(bool extensions = true)
    {
        path = CopyTemplate(dir.path());
        // The catalogues go into the file before dm opens it. Weapon 1 has a copper-cleaning limit
        // of 100 shots; weapon 2 has 0, which the cleaning test treats as no limit.
        Exec(path, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_maxtirdecuivrant, F_maxtirentretien) VALUES "
                   "(1, 'Tikka', 'T3x', 100, 1000), (2, 'Walther', 'GSP', 0, 0);"
                   "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Club');"
                   "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, '50 m');"
                   "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference) VALUES (1, 'RWS', 'R50');");
        // qFatal ends the whole test program: a fixture that cannot be built leaves nothing worth
        // testing.
        if (!dm.OpenDatabaseFile(path))
            qFatal("cannot open the fixture logbook");
        // Passing false leaves the template without the extension tables, for
        // withoutExtensionTables.
        if (extensions && !EnsureExtensions(dm))
            qFatal("cannot create the extension tables");
        dm.EndRead();
    }
    // Stand, event and ammunition are always 1. A non-empty flags string marks the session as a
    // copper cleaning (F_decuivrant = 1); only its emptiness is read. The first and last arguments
    // add the column and its value together, so both appear or neither.
    void Session(int key, int weapon, const QDate &date, int shots = 10, const char *flags = "")
    {
        dm.ExecuteDirect(QStringLiteral("INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idstand, F_idepreuve, "
                                        "F_idmunition, F_tirs%1) VALUES (%2, %3, %4, 1, 1, 1, %5%6)")
                             .arg(*flags ? QStringLiteral(", F_decuivrant") : QString())
                             .arg(key)
                             .arg(weapon)
                             .arg(Jd(date))
                             .arg(shots)
                             .arg(*flags ? QStringLiteral(", 1") : QString()));
    }
    // A controlled session is always on weapon 2 with 10 shots, plus a row in X_SEANCES_CONTROLEES
    // naming who validated it.
    void Controlled(int key, const QDate &date, const char *by = "M. Arbitre")
    {
        Session(key, 2, date);
        dm.ExecuteDirect(QStringLiteral("INSERT INTO X_SEANCES_CONTROLEES (F_idsession, F_validepar) VALUES (%1, '%2')")
                             .arg(key)
                             .arg(QLatin1String(by)));
    }
    // Renders each reminder with Line() in the order the source gave them.
    QStringList Lines(std::vector<TRappel> list)
    {
        QStringList lines;
        for (const TRappel &r : list)
            lines << r.Line();
        dm.EndRead();
        return lines;
    }
};
} // namespace

class TstReminders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PinFrenchLocale(); }

    void documents()
    {
        TReminderLogbook lb;
        lb.dm.ExecuteDirect(
            QStringLiteral("INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_numero, F_dateexpiration) VALUES "
                           "(0, 'Licence', '123', %1), (1, 'Autorisation', 'B-7', %2), "
                           "(0, 'Certificat médical', '', %3), (0, 'Assurance', '', %4), "
                           "(0, 'Carte européenne', '', NULL), (0, 'Permis', '', '2026-06-20')")
                .arg(Jd(kToday.addDays(-1))) // expired yesterday
                .arg(Jd(kToday.addDays(60))) // the last day announced
                .arg(Jd(kToday.addDays(61))) // too far yet
                .arg(Jd(kToday)));           // expires today
        // Expected order is the dates: yesterday, today, 20/06 (5 days), 14/08 (60 days). The +61
        // day and NULL rows are left out. An empty number drops the " n° " part, and a weapon's
        // document adds its name in brackets.
        QCOMPARE(
            lb.Lines(RappelsDocuments(lb.dm, kToday, 60)),
            (QStringList{"Licence n° 123 : expiré depuis le 14/06/2026", "Assurance : expire aujourd'hui",
                         // a date written as text by another program reads as a date too
                         "Permis : expire le 20/06/2026", "Autorisation n° B-7 (Tikka - T3x) : expire le 14/08/2026"}));
        // With a 0-day window only the expired Licence and the one expiring today remain; Depasse
        // tells the expired one apart.
        const auto list = RappelsDocuments(lb.dm, kToday, 0);
        QCOMPARE(list.size(), size_t(2));
        QVERIFY(list[0].Depasse);
        QVERIFY(!list[1].Depasse);
    }

    void cleaning_data()
    {
        QTest::addColumn<int>("shots");   // since the last copper cleaning, limit 100
        QTest::addColumn<int>("percent"); // warning share
        QTest::addColumn<QString>("line");
        // The warning starts at percent of the limit: at 90% of 100 a line shows at 90 shots, not
        // 89. With 0 the line waits until past the limit, so 100 stays silent and 101 shows.
        QTest::newRow("below the warning") << 89 << 90 << QString();
        QTest::newRow("at the warning") << 90 << 90
                                        << QStringLiteral(
                                               "Tikka - T3x : entretien à faire : décuivrant (90 tirs sur 100)");
        QTest::newRow("at the limit") << 100 << 90
                                      << QStringLiteral(
                                             "Tikka - T3x : entretien à faire : décuivrant (100 tirs sur 100)");
        QTest::newRow("past the limit, warning off")
            << 101 << 0 << QStringLiteral("Tikka - T3x : entretien à faire : décuivrant (101 tirs sur 100)");
        QTest::newRow("at the limit, warning off") << 100 << 0 << QString();
    }
    void cleaning()
    {
        QFETCH(int, shots);
        QFETCH(int, percent);
        QFETCH(QString, line);
        TReminderLogbook lb;
        // The cleaning session starts the count; its own 5 shots are not counted, since the
        // expected lines show exactly `shots`.
        lb.Session(1, 1, kToday.addDays(-20), 5, "cleaned");
        lb.Session(2, 1, kToday.addDays(-10), shots);
        // The other weapon has no limit: never due, whatever it shot.
        lb.Session(3, 2, kToday.addDays(-10), 5000);
        const QStringList lines = lb.Lines(RappelsEntretien(lb.dm, percent));
        QCOMPARE(lines, line.isEmpty() ? QStringList() : QStringList{line});
        // WeaponsDueForCleaning must agree with the lines, giving weapon 1's key whenever a line
        // shows.
        QCOMPARE(WeaponsDueForCleaning(lb.dm, percent), line.isEmpty() ? QSet<qint32>() : QSet<qint32>{1});
    }

    void practice_data()
    {
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("line");
        // A line shows from 10 months without a session, with the next due 12 months after the
        // last. Example: last 15/08/2025 gives 15/08/2026. At 13 months the due day is already
        // past.
        QTest::newRow("no session") << QDate() << QString();
        QTest::newRow("9 months ago") << kToday.addMonths(-9) << QString();
        QTest::newRow("10 months ago") << kToday.addMonths(-10)
                                       << QStringLiteral("Pratique régulière : dernière séance le 15/08/2025 ; la "
                                                         "prochaine au plus tard le 15/08/2026");
        QTest::newRow("12 months ago") << kToday.addMonths(-12)
                                       << QStringLiteral("Pratique régulière : dernière séance le 15/06/2025 ; la "
                                                         "prochaine au plus tard le 15/06/2026");
        QTest::newRow("13 months ago") << kToday.addMonths(-13)
                                       << QStringLiteral("Pratique régulière : dernière séance le 15/05/2025 ; "
                                                         "l'échéance du 15/05/2026 est dépassée");
    }
    void practice()
    {
        QFETCH(QDate, last);
        QFETCH(QString, line);
        TReminderLogbook lb;
        if (last.isValid()) {
            // An older session three months earlier on weapon 1 checks that only the latest date
            // counts.
            lb.Session(1, 1, last.addMonths(-3));
            lb.Session(2, 2, last); // any weapon counts
        }
        // A session dated later than today does not count as practice yet.
        lb.Session(3, 1, kToday.addDays(3));
        // The session three days ahead must not replace `last`, or no row would give its expected
        // text.
        QCOMPARE(lb.Lines(RappelsPratique(lb.dm, kToday)), line.isEmpty() ? QStringList() : QStringList{line});
    }

    void controlledSessions_data()
    {
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("line");
        // Three sessions are needed in the 12 months ending today. The next one counts two months
        // after the latest, so 01/05/2026 gives 01/07/2026. With three, a line shows once the
        // oldest leaves within the notice: 01/08/2025 leaves on 01/08/2026, 47 days away. That is
        // inside 60 days but not 30, while 01/10/2025 is beyond 60.
        QTest::newRow("none") << QList<QDate>() << 60
                              << QStringLiteral("Séances contrôlées : 0/3 sur les 12 derniers mois ; la prochaine "
                                                "compte dès aujourd'hui");
        QTest::newRow("two") << QList<QDate>{QDate(2026, 1, 10), QDate(2026, 5, 1)} << 60
                             << QStringLiteral("Séances contrôlées : 2/3 sur les 12 derniers mois ; la prochaine "
                                               "compte dès le 01/07/2026");
        QTest::newRow("three, holding beyond the notice")
            << QList<QDate>{QDate(2025, 10, 1), QDate(2026, 1, 10), QDate(2026, 5, 1)} << 60 << QString();
        QTest::newRow("three, dropping within the notice")
            << QList<QDate>{QDate(2025, 8, 1), QDate(2026, 1, 10), QDate(2026, 5, 1)} << 60
            << QStringLiteral("Séances contrôlées : 3/3 jusqu'au 01/08/2026 ; la prochaine compte dès le 01/07/2026");
        QTest::newRow("three, dropping after a shorter notice")
            << QList<QDate>{QDate(2025, 8, 1), QDate(2026, 1, 10), QDate(2026, 5, 1)} << 30 << QString();
    }
    void controlledSessions()
    {
        QFETCH(QList<QDate>, dates);
        QFETCH(int, days);
        QFETCH(QString, line);
        TReminderLogbook lb;
        for (int i = 0; i < dates.size(); ++i)
            lb.Controlled(10 + i, dates[i]);
        TOptionsRappels options;
        options.Jours = days;
        options.SeancesControlees = true;
        // The source alone and through Rappels with SeancesControlees on must give the same line;
        // filter drops other sources' lines.
        QCOMPARE(lb.Lines(RappelsSeancesControlees(lb.dm, kToday, days)),
                 line.isEmpty() ? QStringList() : QStringList{line});
        QCOMPARE(lb.Lines(Rappels(lb.dm, kToday, options)).filter(QStringLiteral("Séances contrôlées")),
                 line.isEmpty() ? QStringList() : QStringList{line});
        // Not followed: never said.
        options.SeancesControlees = false;
        QVERIFY(lb.Lines(Rappels(lb.dm, kToday, options)).filter(QStringLiteral("Séances contrôlées")).isEmpty());
    }

    void controlledSessionsList()
    {
        TReminderLogbook lb;
        lb.Controlled(10, QDate(2026, 5, 1), "Mme Durand");
        lb.Controlled(11, QDate(2026, 1, 10));
        lb.Controlled(12, QDate(2025, 1, 10));
        lb.Session(13, 2, QDate(2026, 2, 1)); // not controlled
        // The window from 15/06/2025 leaves out the 2025-01-10 session, and the uncontrolled one
        // is never listed; rows come oldest first.
        const auto rows = ControlledSessions::List(lb.dm, QDate(2025, 6, 15), kToday);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].Date, QDate(2026, 1, 10));
        QCOMPARE(rows[1].Arme, QStringLiteral("Walther - GSP"));
        QCOMPARE(rows[1].Stand, QStringLiteral("Club"));
        QCOMPARE(rows[1].ValidePar, QStringLiteral("Mme Durand"));
        // MarkedOf gives every controlled key on weapon 2, whatever its date.
        QCOMPARE(ControlledSessions::MarkedOf(lb.dm, 2), (QSet<qint32>{10, 11, 12}));
        QCOMPARE(ControlledSessions::MarkOf(lb.dm, 10), std::optional<QString>(QStringLiteral("Mme Durand")));
        // Session 13 has no mark, which reads as an empty optional rather than an empty name.
        QCOMPARE(ControlledSessions::MarkOf(lb.dm, 13), std::optional<QString>());
        // Deleting the session removes its mark.
        lb.dm.ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx = 10"));
        // Two marks remain: deleting session 10 took its mark along.
        QCOMPARE(ControlledSessions::Dates(lb.dm).size(), size_t(2));
        lb.dm.EndRead();
    }

    // A logbook without the extension tables (opened read-only, or never opened by this version):
    // those sources give nothing and nothing fails; the others still speak.
    void withoutExtensionTables()
    {
        TReminderLogbook lb(false);
        QVERIFY(!ControlledSessions::Available(lb.dm));
        // Eleven months ago, so 15/07/2025 gives the practice line, due 15/07/2026. It is the only
        // reminder, since the controlled source asked for has no table.
        lb.Session(1, 1, kToday.addMonths(-11));
        TOptionsRappels options;
        options.SeancesControlees = true;
        QCOMPARE(lb.Lines(Rappels(lb.dm, kToday, options)),
                 QStringList{QStringLiteral("Pratique régulière : dernière séance le 15/07/2025 ; la prochaine au "
                                            "plus tard le 15/07/2026")});
        QVERIFY(ControlledSessions::List(lb.dm, QDate(2000, 1, 1), kToday).empty());
        QVERIFY(ControlledSessions::MarkedOf(lb.dm, 1).isEmpty());
        // The escape makes "_" literal instead of LIKE's one-character wildcard; 0 means no read
        // created any X_ table.
        QCOMPARE(ScalarInt(lb.path, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'X\\_%' ESCAPE '\\'"), 0);
    }

    void ammunition_data()
    {
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<int>("threshold"); // -1: none
        QTest::addColumn<QString>("line");
        // A line shows when stock is at or below the threshold; with no threshold never, and a
        // negative stock is shown as it is.
        QTest::newRow("no threshold") << qint64(0) << -1 << QString();
        QTest::newRow("above") << qint64(101) << 100 << QString();
        QTest::newRow("at it") << qint64(100) << 100 << QStringLiteral("RWS - R50 : stock de 100, seuil d'alerte 100");
        QTest::newRow("below zero after sessions")
            << qint64(-20) << 50 << QStringLiteral("RWS - R50 : stock de -20, seuil d'alerte 50");
    }
    void ammunition()
    {
        QFETCH(qint64, stock);
        QFETCH(int, threshold);
        QFETCH(QString, line);
        TNiveauMunition n;
        n.Nom = QStringLiteral("RWS - R50");
        n.Stock = stock;
        if (threshold >= 0)
            n.Seuil = threshold;
        // Works on the given levels alone, without a logbook.
        const auto list = RappelsMunitions({n});
        QCOMPARE(list.size(), line.isEmpty() ? size_t(0) : size_t(1));
        if (!list.empty())
            QCOMPARE(list[0].Line(), line);
    }

    // The list reads the stock the stock window shows: 500 bought, 380 then 40 shot, threshold 100.
    void ammunitionFromTheStock()
    {
        TReminderLogbook lb;
        lb.dm.ExecuteDirect(QStringLiteral("INSERT INTO X_STOCK_MOUVEMENTS (F_idmunition, F_type, F_date, F_quantite, "
                                           "F_prixtotal) VALUES (1, 0, %1, 500, 150)")
                                .arg(Jd(kToday.addDays(-30))));
        lb.dm.ExecuteDirect(QStringLiteral("INSERT INTO X_STOCK_SEUILS (F_idmunition, F_seuil) VALUES (1, 100)"));
        // 500 bought minus 380 shot leaves 120, above 100, so no line yet; Session always uses
        // ammunition 1.
        lb.Session(1, 1, kToday.addDays(-20), 380);
        TOptionsRappels options;
        QVERIFY(!lb.Lines(Rappels(lb.dm, kToday, options)).join(QLatin1Char('\n')).contains(QStringLiteral("R50")));
        // 40 more shots leave 80, at or below 100, so the stock line appears.
        lb.Session(2, 1, kToday.addDays(-10), 40);
        // On failure the message prints every reminder line to show what was said instead.
        QVERIFY2(lb.Lines(Rappels(lb.dm, kToday, options))
                     .contains(QStringLiteral("RWS - R50 : stock de 80, seuil d'alerte 100")),
                 qPrintable(lb.Lines(Rappels(lb.dm, kToday, options)).join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TstReminders)
#include "tst_reminders.moc"
