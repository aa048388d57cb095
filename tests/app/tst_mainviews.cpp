/*
 * Qt Test cases for what the main window shows once a logbook is open: period ranges, the sessions
 * grid and its sorting, the statistics and maintenance grids, the warning labels, the date search,
 * right-clicks and column widths. TViewFixture copies a template logbook, adds a weapon with
 * maintenance limits, a second weapon without sessions, stands, an event, two ammunitions and an
 * optic, then appends each test's SQL and records the path so Start opens it. Session builds one
 * INSERT for weapon 1 from a date and a shot count, plus optional extra columns and values. init
 * pins the date before each case, and some cases move it.
 */
#include "core/clock.h"
#include "data/weaponqueries.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// One weapon (key 1) plus whatever sessions the test inserts.
struct TViewFixture : TMainFixture {
    // Path of the copied logbook, which tests reach again through Exec.
    QString db;
    // weaponExtra runs after the fixed rows and before sessionsSql, so an UPDATE on weapon 1
    // changes its limits before any session is inserted; weapon 1 has colour 255, copper limit
    // 100, carbon limit 0, moderator limit 50 and service limit 1000.
    explicit TViewFixture(const QString &sessionsSql, const QString &weaponExtra = {})
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Vues.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_rang, F_Color, F_maxtirdecuivrant, "
                 "F_maxtirdecarbonant, F_maxtirmoderateur, F_maxtirentretien) VALUES (1, 'Tikka', 'T3x', 'A', 255, "
                 "100, 0, 50, 1000);"
                 "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_rang) VALUES (2, 'Vide', 'Sans sessions', 'B');"
                 "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Stand A'), (2, 'Stand B');"
                 "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'Carabine 50 m');"
                 "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_prixunitaire) VALUES (1, 'Lapua', "
                 "'Scenar', 1.5), (2, 'RWS', 'R50', 0);"
                 "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele) VALUES (1, 'Zeiss', 'V4');" +
                     weaponExtra + sessionsSql);
        WriteSettings(db);
    }
    // setCurrentIndex doesn't emit activated, the signal sent on a user's choice, so the grids are
    // rebuilt by calling GridArmesClick directly.
    void Period(TPeriod p)
    {
        form->ComboBoxAffiche->setCurrentIndex(int(p));
        form->GridArmesClick();
    }
    // Skips row 0, the title row, and reads rows 1 to RowCount-1 of one column.
    QStringList Column(int col) const
    {
        QStringList out;
        for (int r = 1; r < form->GridSessions->RowCount(); ++r)
            out << form->GridSessions->Cells(col, r);
        return out;
    }
    // Columns 0 and 2 of the statistics grid hold captions, column 1 the weapon's figures and
    // column 3 the view's; rows 0 to 3 are shots, MDS shots, average and sessions.
    QString Stat(int col, int row) const { return form->GridStats->Cells(col, row); }
};

// more and values each start with a comma; Session(1, 3, 2026, 10, ", F_decuivrant", ", 1") gives
// "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs, F_decuivrant) VALUES (1, <Jd of 1 March
// 2026>, 10, 1);".
QString Session(int day, int month, int year, int tirs, const QString &more = {}, const QString &values = {})
{
    return QStringLiteral("INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs%1) VALUES (1, %2, %3%4);")
        .arg(more, Jd(QDate(year, month, day)), QString::number(tirs), values);
}
} // namespace

class TstMainViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PinFrenchLocale(); }
    void init() { Clock::SetToday(QDate(2026, 3, 15)); }

    // Period indexes 0 to 5: from 31 May, three months back clamps to the last day of February
    // (28, or 29 in 2024); twelve months from 29 February 2024 gives 28 February 2023; 5 spans
    // 1900-01-01 to 2999-12-31.
    void periods_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("current month") << QDate(2026, 3, 15) << 0 << QDate(2026, 3, 1) << QDate(2026, 3, 15);
        QTest::newRow("3 months from 31 May") << QDate(2026, 5, 31) << 1 << QDate(2026, 2, 28) << QDate(2026, 5, 31);
        QTest::newRow("3 months, leap year") << QDate(2024, 5, 31) << 1 << QDate(2024, 2, 29) << QDate(2024, 5, 31);
        QTest::newRow("6 months across a year") << QDate(2026, 3, 15) << 2 << QDate(2025, 9, 15) << QDate(2026, 3, 15);
        QTest::newRow("12 months") << QDate(2024, 2, 29) << 3 << QDate(2023, 2, 28) << QDate(2024, 2, 29);
        QTest::newRow("current year") << QDate(2026, 12, 13) << 4 << QDate(2026, 1, 1) << QDate(2026, 12, 13);
        QTest::newRow("everything") << QDate(2026, 12, 13) << 5 << QDate(1900, 1, 1) << QDate(2999, 12, 31);
    }
    // Calls PeriodRange directly, without a window, so only the date arithmetic is tested.
    void periods()
    {
        QFETCH(QDate, today);
        QFETCH(int, period);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const TPeriodRange r = PeriodRange(static_cast<TPeriod>(period), today);
        QCOMPARE(r.First, first);
        QCOMPARE(r.Last, last);
    }

    void currentMonthIncludesBothEnds()
    {
        // Today is 15 March: the current month takes 1 and 15 March (shots 2 and 3) and drops 28
        // February and the 16th, which lies in the future.
        TViewFixture fx(Session(28, 2, 2026, 1) + Session(1, 3, 2026, 2) + Session(15, 3, 2026, 3) +
                        Session(16, 3, 2026, 4));
        fx.Start();
        fx.Period(TPeriod::MoisEnCours);
        QCOMPARE(fx.Column(4), (QStringList{"2", "3"}));
        QCOMPARE(fx.form->StatusSessions->text(), QStringLiteral(" Nombre de sessions 2"));
        fx.Period(TPeriod::Tout); // the future shows only here
        QCOMPARE(fx.Column(4), (QStringList{"1", "2", "3", "4"}));
    }

    // Three months from 31 May start on 28 February, so the session on the 27th (1 shot) drops
    // out.
    void threeMonthsFrom31May()
    {
        Clock::SetToday(QDate(2026, 5, 31));
        TViewFixture fx(Session(27, 2, 2026, 1) + Session(28, 2, 2026, 2) + Session(31, 5, 2026, 3));
        fx.Start();
        fx.Period(TPeriod::TroisMois);
        QCOMPARE(fx.Column(4), (QStringList{"2", "3"}));
    }

    void sortOrders()
    {
        const QString more = QStringLiteral(", F_score");
        // Scores 90, 95.5, 90 and none; a missing score shows as an empty cell and sorts as 0, and
        // 95.5 prints with a French decimal comma.
        TViewFixture fx(Session(1, 1, 2026, 1, more, ", 90") + Session(2, 1, 2026, 2, more, ", 95.5") +
                        Session(3, 1, 2026, 3, more, ", 90") + Session(4, 1, 2026, 4, more, ", 0"));
        fx.Start();
        QCOMPARE(fx.Column(4), (QStringList{"1", "2", "3", "4"})); // ascending dates by default
        QCOMPARE(fx.Column(5), (QStringList{"90", "95,5", "90", ""}));
        fx.form->CheckBoxTriScore->setChecked(true);
        fx.form->GridArmesClick();
        // Ascending score order: 0 (shots 4), then the tie at 90 with the older session (1) before
        // 3, then 95.5 (2).
        QCOMPARE(fx.Column(4), (QStringList{"4", "1", "3", "2"})); // lowest first, no score as 0
        // Settings() returns a writable reference; the change shows only after the next
        // GridArmesClick.
        fx.form->Settings().TriSesssionsAsc = false;
        fx.form->GridArmesClick();
        QCOMPARE(fx.Column(4), (QStringList{"2", "3", "1", "4"})); // best first, ties most recent first
        fx.form->CheckBoxTriScore->setChecked(false);
        fx.form->GridArmesClick();
        QCOMPARE(fx.Column(4), (QStringList{"4", "3", "2", "1"}));
    }

    void rowsShowTheirCells()
    {
        // The second session stores its date as text and points at keys 99 that match no stand,
        // event, ammunition or optic, so those cells stay empty while the date still shows.
        TViewFixture fx(
            "INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idstand, F_idepreuve, F_idmunition, F_idoptique, "
            "F_tirs, "
            "F_score, F_mds, F_decuivrant, F_decarbonnant, F_cleanemds, F_meteo, F_temperature, F_vent, F_pressionatm, "
            "F_humidite, F_notes, F_image) VALUES "
            "(1, 1, " +
            Jd(QDate(2026, 1, 5)) +
            ", 1, 1, 1, 1, 20, 48.25, 1, 1, 0, 1, 'Soleil', 12.5, 3, 1013, 60, "
            "'Vent de travers', ' photo.jpg '),"
            "(2, 1, '2026-01-06', 99, 99, 99, 99, 10, 0, 0, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, '  ');");
        TMainForm &form = fx.Start();
        fx.Period(TPeriod::Tout);
        TStringGrid *g = form.GridSessions;
        // Columns 6 to 9 follow F_mds, F_decuivrant, F_decarbonnant and F_cleanemds: 1,1,0,1 gives
        // x,x,,x; the star after the stand marks a photo, which the blank image of row 2 doesn't
        // get.
        const QStringList first = {
            "05/01/2026", "Stand A *", "Carabine 50 m", "Lapua - Scenar", "20", "48,25", "x", "x", "", "x"};
        const QStringList second = {"06/01/2026", "", "", "", "10", "", "", "", "x", ""};
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(g->Cells(c, 1), first[c]);
            QCOMPARE(g->Cells(c, 2), second[c]);
        }
        // The image name is trimmed of surrounding spaces.
        QCOMPARE(g->ObjectAs<TIdSESSION>(1)->Image, QStringLiteral("photo.jpg"));
        // An ammunition key with no row gives a unit price of 0.
        QCOMPARE(g->ObjectAs<TIdSESSION>(2)->PrixUnitaire, 0.0);
        g->SetRow(1);
        form.GridSessionsClick();
        QCOMPARE(form.EditMeteo->text(),
                 QStringLiteral("Soleil | Temp. 12,5 °C | Vent 3 m/s | Pression 1013 hPa | Humidité 60 %"));
        QCOMPARE(form.EditOptique->text(), QStringLiteral("Zeiss - V4"));
        QCOMPARE(form.MemoNotes->toPlainText(), QStringLiteral("Vent de travers"));
        g->SetRow(2);
        form.GridSessionsClick();
        QCOMPARE(form.EditMeteo->text(), QString()); // nothing entered, nothing said
        QCOMPARE(form.EditOptique->text(), QString());
        // The weapon's F_Color of 255 colours the title panel pure red.
        QCOMPARE(form.PanelTitleSession->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(form.LabelTitleSession->text(), QStringLiteral("Tikka - T3x"));
    }

    // A figure never entered is 0 in the file: wind, pressure and humidity are left out when 0,
    // the temperature only when all four are 0 (0 °C is a real reading on a windy day).
    void weatherLine_data()
    {
        QTest::addColumn<QString>("meteo");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<double>("vent");
        QTest::addColumn<int>("pression");
        QTest::addColumn<int>("humidite");
        QTest::addColumn<QString>("line");
        QTest::newRow("everything") << "Soleil" << 12.5 << 3.0 << 1013 << 60
                                    << "Soleil | Temp. 12,5 °C | Vent 3 m/s | Pression 1013 hPa | Humidité 60 %";
        QTest::newRow("text only") << "Soleil" << 0.0 << 0.0 << 0 << 0 << "Soleil";
        QTest::newRow("nothing") << "" << 0.0 << 0.0 << 0 << 0 << "";
        // The temperature of 0 is kept here because the wind is non-zero; the row below keeps it
        // for a pressure alone.
        QTest::newRow("freezing wind") << "Neige" << 0.0 << 4.5 << 0 << 0 << "Neige | Temp. 0 °C | Vent 4,5 m/s";
        QTest::newRow("pressure without text") << "" << 0.0 << 0.0 << 1013 << 0 << "Temp. 0 °C | Pression 1013 hPa";
        QTest::newRow("below zero alone") << "Gel" << -3.0 << 0.0 << 0 << 0 << "Gel | Temp. -3 °C";
        QTest::newRow("temperature and humidity") << "" << 18.0 << 0.0 << 0 << 55 << "Temp. 18 °C | Humidité 55 %";
    }
    void weatherLine()
    {
        QFETCH(QString, meteo);
        QFETCH(double, temperature);
        QFETCH(double, vent);
        QFETCH(int, pression);
        QFETCH(int, humidite);
        QFETCH(QString, line);
        QCOMPARE(WeaponQueries::WeatherLine(meteo, temperature, vent, pression, humidite), line);
    }

    void totalsAndCosts()
    {
        const QString more = QStringLiteral(", F_mds, F_idmunition");
        // Sessions of 10 shots (no MDS, ammunition 1 at 1.5), 15 (MDS, ammunition 2 at 0) and 20
        // (MDS, ammunition 1, in 2025).
        TViewFixture fx(Session(1, 1, 2026, 10, more, ", 0, 1") + Session(2, 1, 2026, 15, more, ", 1, 2") +
                        Session(3, 2, 2025, 20, more, ", 1, 1"));
        TMainForm &form = fx.Start();
        // With today 15 March 2026 the current year keeps the first two sessions only.
        fx.Period(TPeriod::AnneeEnCours);
        // Weapon: 45 shots in 3 sessions; view: 25 shots in 2.
        QCOMPARE(fx.Stat(1, 0), QStringLiteral("45"));
        // MDS shots: 15 + 20 = 35 for the weapon, 15 for the view; averages 45 / 3 = 15 and 25 / 2
        // = 12,5.
        QCOMPARE(fx.Stat(1, 1), QStringLiteral("35"));
        QCOMPARE(fx.Stat(1, 2), QStringLiteral("15"));
        QCOMPARE(fx.Stat(1, 3), QStringLiteral("3"));
        QCOMPARE(fx.Stat(3, 0), QStringLiteral("25"));
        QCOMPARE(fx.Stat(3, 1), QStringLiteral("15"));
        QCOMPARE(fx.Stat(3, 2), QStringLiteral("12,5"));
        QCOMPARE(fx.Stat(3, 3), QStringLiteral("2"));
        // Row 1 current: 10 × 1.5; the view adds only priced rows.
        QCOMPARE(fx.Stat(3, 4), QStringLiteral("15"));
        QCOMPARE(fx.Stat(1, 4), QStringLiteral("15"));
        QCOMPARE(fx.Stat(1, 5), QStringLiteral("15"));
        QCOMPARE(fx.Stat(3, 5), QStringLiteral("10"));
        // Selecting rows 1 and 2 gives 10 + 15 = 25 selected shots, while the cost stays 15
        // because the 15 shots use ammunition 2, priced 0.
        form.GridSessions->SelectRange(1, 2);
        form.GridSessionsClick();
        QCOMPARE(fx.Stat(3, 5), QStringLiteral("25"));
        QCOMPARE(fx.Stat(1, 5), QStringLiteral("15"));
    }

    // The best group of each session, in MOA, comes after the columns the view's totals read
    // by index: the totals stay what they were without groups.
    void bestGroupColumn()
    {
        // Sessions 1 to 3 (10, 15, 20 shots) are in the current year, session 4 (40 shots) is in
        // 2025; MDS is off only on the first.
        const QString more = QStringLiteral(", F_idx, F_mds, F_idmunition");
        TViewFixture fx(Session(1, 1, 2026, 10, more, ", 1, 0, 1") + Session(2, 1, 2026, 15, more, ", 2, 1, 2") +
                        Session(3, 1, 2026, 20, more, ", 3, 1, 1") + Session(3, 2, 2025, 40, more, ", 4, 1, 1"));
        TMainForm &form = fx.Start();
        fx.Period(TPeriod::AnneeEnCours);
        // Gathers the first four columns of the first six statistics rows, so the whole block can
        // be compared before and after the groups are added.
        const auto stats = [&fx] {
            QStringList all;
            for (int row = 0; row < 6; ++row)
                for (int col = 0; col < 4; ++col)
                    all << fx.Stat(col, row);
            return all;
        };
        const QStringList before = stats();
        // Weapon: 85 shots, 75 with MDS, 85 / 4 = 21,25 per session; view: 45, 35, 45 / 3 = 15.
        QCOMPARE(before.mid(0, 16),
                 (QStringList{"Total tirs", "85", "Total tirs de la vue", "45", "Total tirs avec MDS", "75",
                              "Total tirs MDS de la vue", "35", "Moyenne de tirs par session", "21,25",
                              "Moyenne de tirs de la vue", "15", "Nb. total de sessions", "4",
                              "Nb. total de sessions de la vue", "3"}));
        QVERIFY(fx.Column(11) == (QStringList{"", "", ""}));
        // 1 MOA at 100 m beats 40 mm; 2 MOA at 300 m; the session outside the view changes nothing.
        fx.dm.ExecuteDirect(
            QStringLiteral("INSERT INTO X_GROUPES (F_idsession, F_distance, F_tirs, F_taille) VALUES (1, 100, 5, 40), "
                           "(1, 100, 5, 29.0888), (3, 300, 5, 174.53), (4, 100, 5, 1)"));
        // The groups are inserted straight into the logbook after Start, so GridArmesClick is
        // needed to reload the sessions with their best group.
        form.GridArmesClick();
        // Session 1's 29.0888 mm at 100 m, 1 MOA, beats its 40 mm; 174.53 mm at 300 m gives 2 MOA;
        // session 4 lies outside the view.
        QCOMPARE(form.GridSessions->ColCount(), 12);
        QCOMPARE(form.GridSessions->Cells(11, 0), QStringLiteral("Groupe (MOA)"));
        QStringList byShots;
        for (int r = 1; r < form.GridSessions->RowCount(); ++r)
            byShots << form.GridSessions->Cells(4, r) + QLatin1Char('=') + form.GridSessions->Cells(11, r);
        // The rows are paired as shots=group and sorted, so the check doesn't depend on the grid's
        // row order.
        byShots.sort();
        QCOMPARE(byShots, (QStringList{"10=1,00", "15=", "20=2,00"}));
        // The statistics block is unchanged, so adding column 11 shifts none of the columns the
        // totals are read from.
        QCOMPARE(stats(), before);
        // Sorting by the shots keeps each best group on its row.
        form.HeaderSessionsClick(4);
        // After sorting by shots (10, 15, 20), each group is still on its session's row.
        QCOMPARE(fx.Column(11), (QStringList{"1,00", "", "2,00"}));
    }

    void selectionOfThreeRows()
    {
        // None of these sessions names an ammunition, so the selection has 60 shots and no cost.
        TViewFixture fx(Session(1, 1, 2026, 10) + Session(2, 1, 2026, 20) + Session(3, 1, 2026, 30));
        TMainForm &form = fx.Start();
        form.GridSessions->SelectRange(1, 3);
        form.GridSessionsClick();
        QCOMPARE(fx.Stat(3, 5), QStringLiteral("60"));
        QCOMPARE(fx.Stat(1, 5), QString()); // no price: "#.##" of 0
    }

    void weaponWithoutSessions()
    {
        TViewFixture fx(Session(1, 1, 2026, 10));
        TMainForm &form = fx.Start();
        // Weapon 2 (rank B) is on row 2; with no sessions the grid keeps only its title row, the
        // statistics cells are empty, and every maintenance counter reads 0.
        form.GridArmes->SetRow(2);
        form.GridArmesClick();
        QCOMPARE(form.GridSessions->RowCount(), 1);
        QCOMPARE(form.StatusSessions->text(), QStringLiteral(" Nombre de sessions 0"));
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(fx.Stat(1, r), QString());
            QCOMPARE(fx.Stat(3, r), QString());
            QCOMPARE(form.GridEntretien->Cells(1, r), QStringLiteral("0"));
        }
        QCOMPARE(fx.Stat(0, 0), QStringLiteral("Total tirs"));
        QCOMPARE(form.GridEntretien->Cells(0, 3), QStringLiteral("Nb. de tirs depuis grand entretien"));
        QVERIFY(form.LabelMaxDecuivrant->isHidden());
    }

    void maintenanceCounters_data()
    {
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("copper");
        QTest::addColumn<QString>("warning"); // empty: hidden, else the label's colour
        const QString flag = QStringLiteral(", F_decuivrant");
        // Each row gives the sessions, the warning share, the expected copper counter and the
        // warning label's colour; with a copper limit of 100 the share maps straight to shots.
        QTest::newRow("never cleaned") << Session(1, 3, 2026, 10) + Session(5, 3, 2026, 20) << 90 << "20"
                                       << "";
        // Shots on the cleaning day itself aren't counted, even from a later unflagged session
        // that day: 10 and 15 on 1 March drop out and 20 remain.
        QTest::newRow("cleaning day not counted")
            << Session(1, 3, 2026, 10, flag, ", 1") + Session(1, 3, 2026, 15, flag, ", 0") +
                   Session(5, 3, 2026, 20, flag, ", 0")
            << 90 << "20"
            << "";
        // The first session's day counts as a cleaning: the shots after it are counted.
        const auto after = [](int shots) { return Session(1, 3, 2026, 1) + Session(5, 3, 2026, shots); };
        // 89 of 100 is under 90 %; 90 reaches it (orange); 100 reaches the limit without passing
        // it (still orange); 101 passes it (red).
        QTest::newRow("just under the warning share") << after(89) << 90 << QStringLiteral("89") << QString();
        QTest::newRow("warning share reached") << after(90) << 90 << QStringLiteral("90") << QStringLiteral("orange");
        QTest::newRow("limit reached, not passed")
            << after(100) << 90 << QStringLiteral("100") << QStringLiteral("orange");
        QTest::newRow("limit passed") << after(101) << 90 << QStringLiteral("101") << QStringLiteral("rouge");
        // A share of 0 turns the orange warning off, but a passed limit still shows red.
        QTest::newRow("warning off") << after(100) << 0 << QStringLiteral("100") << QString();
        QTest::newRow("warning off, limit passed")
            << after(101) << 0 << QStringLiteral("101") << QStringLiteral("rouge");
        QTest::newRow("every shot warns") << after(1) << 1 << QStringLiteral("1") << QStringLiteral("orange");
    }
    void maintenanceCounters()
    {
        QFETCH(QString, sessions);
        QFETCH(int, percent);
        QFETCH(QString, copper);
        QFETCH(QString, warning);
        TViewFixture fx(sessions);
        TMainForm &form = fx.Start();
        // Preferences() returns a writable reference; GridArmesClick recomputes the counters and
        // labels with the new share.
        form.Preferences().AlerteEntretienPourcent = percent;
        form.GridArmesClick();
        QCOMPARE(form.GridEntretien->Cells(1, 0), copper);
        QCOMPARE(form.LabelMaxDecuivrant->isVisibleTo(&form), !warning.isEmpty());
        if (!warning.isEmpty())
            QCOMPARE(form.LabelMaxDecuivrant->property("alerte").toString(), warning);
        // The carbon limit of weapon 1 is 0, so its label stays hidden whatever the counter.
        QVERIFY(!form.LabelMaxDecarbonant->isVisibleTo(&form)); // limit 0: never
    }

    // The two colours as drawn: red for a passed limit, orange ahead of it.
    void warningColours()
    {
        // The moderator limit is set to 90; 95 shots after the first day are 95 % of the copper
        // limit of 100 (orange) and pass the moderator's 90 (red).
        TViewFixture fx(Session(1, 3, 2026, 1) + Session(5, 3, 2026, 95),
                        QStringLiteral("UPDATE T_ARMES SET F_maxtirmoderateur = 90 WHERE F_idx = 1;"));
        TMainForm &form = fx.Start();
        QApplication::processEvents();
        // Grabs the label as drawn and reads the pixel at (2, 2), which checks the painted
        // background rather than the alerte property; processEvents first lets pending updates
        // run.
        const auto background = [](QLabel *label) { return label->grab().toImage().pixelColor(2, 2).name(); };
        QCOMPARE(background(form.LabelMaxDecuivrant), QStringLiteral("#f08c00"));
        QCOMPARE(background(form.LabelMaxMDS), QStringLiteral("#e00000"));
    }

    void lastCleanings()
    {
        TViewFixture fx(Session(1, 3, 2026, 10, ", F_decuivrant, F_entretien", ", 1, 1") + Session(5, 3, 2026, 20) +
                        Session(9, 3, 2026, 5, ", F_entretien", ", 1"));
        fx.Start();
        // The last copper cleaning is 1 March; no session is flagged for carbon, so that date is
        // invalid.
        const auto c = WeaponQueries::LastCleanings(fx.dm, 1);
        QCOMPARE(c.Decuivrant, QDate(2026, 3, 1));
        QVERIFY(!c.Decarbonnant.isValid());
        const auto s = WeaponQueries::LastService(fx.dm, 1);
        QVERIFY(s.has_value());
        QCOMPARE(s->Date, QDate(2026, 3, 9));
        // The last service is 9 March, and its total 10 + 20 + 5 = 35 takes in every session up to
        // and including that day.
        QCOMPARE(s->TotalTirs, 35);
        QVERIFY(!WeaponQueries::LastService(fx.dm, 2).has_value());
    }

    void dateSearch()
    {
        TViewFixture fx(Session(1, 1, 2026, 1) + Session(2, 1, 2026, 2) + Session(2, 1, 2026, 3));
        TMainForm &form = fx.Start();
        form.DateEditSearch->setDate(QDate(2026, 1, 2));
        // Two sessions fall on 2 January, on rows 2 and 3; the search lands on row 2.
        QCOMPARE(form.GridSessions->Row(), 2); // the upper of two
        form.DateEditSearch->setDate(QDate(2026, 1, 9));
        QCOMPARE(form.GridSessions->Row(), 2); // no match: nothing changes
        QVERIFY(fx.prompts.Shown.empty());
        // Writing text that isn't a date into row 1's date cell makes the next search fail with an
        // information prompt.
        form.GridSessions->SetCells(0, 1, QStringLiteral("pas une date"));
        form.DateEditSearch->setDate(QDate(2026, 1, 1));
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{QStringLiteral("La recherche a échouée !")});
    }

    // Whatever locale is the default, the grid writes dd/MM/yyyy and the search reads it back.
    void dateSearchInOtherLocales_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("fr_BE") << QLocale(QLocale::French, QLocale::Belgium);
        QTest::newRow("fr_CH") << QLocale(QLocale::French, QLocale::Switzerland);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
    }
    void dateSearchInOtherLocales()
    {
        QFETCH(QLocale, locale);
        // The date is moved to 16 December 2026 and the locale under test is set as the default
        // before Start, so the grid is built under that locale.
        Clock::SetToday(QDate(2026, 12, 16));
        QLocale::setDefault(locale);
        TViewFixture fx(Session(1, 1, 2026, 1) + Session(16, 12, 2025, 2) + Session(3, 12, 2025, 3));
        TMainForm &form = fx.Start();
        fx.Period(TPeriod::Tout);
        form.DateEditSearch->setDate(QDate(2025, 12, 16));
        const int row = form.GridSessions->Row();
        const QString shown = form.GridSessions->Cells(0, row);
        // The French locale is restored before any check, since a failing QCOMPARE returns at once
        // and would leave the other locale in place for the next rows.
        PinFrenchLocale();
        Clock::SetToday(QDate());
        // The three dates in order (3 December, 16 December, 1 January) put 16 December 2025 on
        // row 2.
        QCOMPARE(row, 2);
        QCOMPARE(shown, QStringLiteral("16/12/2025"));
        QVERIFY(fx.prompts.Shown.empty());
    }

    void clickingAnotherWeaponRebuildsTheRight()
    {
        TViewFixture fx(Session(1, 1, 2026, 10));
        TMainForm &form = fx.Start();
        QCOMPARE(form.GridSessions->RowCount(), 2);
        // Model row 1 is grid row 2, because the title row is drawn by the header and not by the
        // model; the click lands on weapon 2, which has no sessions.
        const QRect r = form.GridArmes->visualRect(form.GridArmes->model()->index(1, 0));
        QTest::mouseClick(form.GridArmes->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(form.GridArmes->Row(), 2);
        QCOMPARE(form.GridSessions->RowCount(), 1);
        QCOMPARE(form.LabelTitleSession->text(), QStringLiteral("Vide - Sans sessions"));
    }

    // A right-click makes the row under the pointer current and shows it before its menu opens:
    // what the window shows with the menu open is what a left click on that row shows.
    void rightClickShowsItsRowFirst_data()
    {
        // Each row gives the grid to right-click by object name and the grid row to click.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("row");
        QTest::newRow("weapon list") << "GridArmes" << 2;
        QTest::newRow("session grid") << "GridSessions" << 3;
    }
    // The shown lambda captures the selected weapon's and session's keys (-1 when none), the
    // title, the shots column, a statistic, the weather, the optic and the notes, so it tells
    // whether the window moved to another row.
    void rightClickShowsItsRowFirst()
    {
        QFETCH(QString, grid);
        QFETCH(int, row);
        TViewFixture fx(Session(1, 1, 2026, 10, ", F_meteo, F_notes", ", 'Pluie', 'un'") +
                        Session(2, 1, 2026, 20, ", F_meteo, F_notes, F_idoptique", ", 'Soleil', 'deux', 1") +
                        Session(3, 1, 2026, 30, ", F_meteo, F_notes", ", 'Neige', 'trois'"));
        TMainForm &form = fx.Start();
        fx.Period(TPeriod::Tout);
        auto *g = form.findChild<TStringGrid *>(grid);
        QVERIFY(g);
        const auto shown = [&] {
            const auto *weapon = form.SelectedWeapon();
            const auto *session = form.SelectedSession();
            return QStringList{QString::number(weapon ? weapon->Idx : -1),
                               QString::number(session ? session->Idx : -1),
                               form.LabelTitleSession->text(),
                               fx.Column(4).join(QLatin1Char(',')),
                               fx.Stat(1, 0),
                               form.EditMeteo->text(),
                               form.EditOptique->text(),
                               form.MemoNotes->toPlainText()};
        };
        const QStringList before = shown();
        QString menuName;
        QStringList inMenu;
        const QRect cell = g->visualRect(g->model()->index(row - 1, 0));
        QWidget *viewport = g->viewport();
        // As the window system sends a right-click: the press, then the menu request.
        QTest::mousePress(viewport, Qt::RightButton, {}, cell.center());
        // The menu request follows the press, as a window system sends them; the snapshot is taken
        // while the popup is still open, and the popup is closed before the release.
        QContextMenuEvent request(QContextMenuEvent::Mouse, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &request);
        inMenu = shown();
        if (QWidget *menu = QApplication::activePopupWidget()) {
            menuName = menu->objectName();
            menu->close(); // Escape
        }
        QTest::mouseRelease(viewport, Qt::RightButton, {}, cell.center());
        QCOMPARE(menuName,
                 QString::fromLatin1(grid == QLatin1String("GridArmes") ? "PopupMenuGridArme" : "PopupMenuSessions"));
        QCOMPARE(g->Row(), row);
        // The snapshot changed, so the row under the pointer was shown before its menu opened, not
        // after.
        QVERIFY(inMenu != before);
        // What a left click on that row shows.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
        // A left click on the same cell must give exactly the state seen with the menu open.
        QCOMPARE(g->Row(), row);
        QCOMPARE(inMenu, shown());
    }

    // Inside a range of sessions, a right-click keeps the range (the commands on several rows)
    // and shows the row under the pointer.
    void rightClickInsideARangeKeepsIt()
    {
        TViewFixture fx(Session(1, 1, 2026, 10, ", F_notes", ", 'un'") +
                        Session(2, 1, 2026, 20, ", F_notes", ", 'deux'") +
                        Session(3, 1, 2026, 30, ", F_notes", ", 'trois'"));
        TMainForm &form = fx.Start();
        fx.Period(TPeriod::Tout);
        TStringGrid *g = form.GridSessions;
        g->SelectRange(1, 3);
        form.GridSessionsClick();
        // Model row 1 is grid row 2, inside the selected range of rows 1 to 3.
        const QRect cell = g->visualRect(g->model()->index(1, 0));
        QWidget *viewport = g->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, cell.center());
        QContextMenuEvent request(QContextMenuEvent::Mouse, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &request);
        const QString notes = form.MemoNotes->toPlainText();
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
        QTest::mouseRelease(viewport, Qt::RightButton, {}, cell.center());
        // The right-click moves the current row to 2 and shows its notes, but keeps the range 1–3,
        // whose 60 selected shots are still counted.
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Selection().Top, 1);
        QCOMPARE(g->Selection().Bottom, 3);
        QCOMPARE(notes, QStringLiteral("deux"));
        QCOMPARE(fx.Stat(3, 5), QStringLiteral("60"));
    }

    // Clicks on the column titles, then the shots column read top to bottom. Shots tell the rows
    // apart: 10 Stand B/RWS 20/01, 20 Stand A/Lapua 10/02 scored 95, 30 "aire de tir" (with a
    // photo)/Lapua 05/03, 40 Stand A/RWS 20/01 scored 98,5. The query sorts by date, then range.
    void sortByColumnTitle_data()
    {
        // Each row gives the header sections to click, in order, and the shots column expected
        // after the clicks.
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("shots");
        QTest::newRow("query order") << QList<int>{} << QStringList{"40", "10", "20", "30"};
        QTest::newRow("date, ties in query order") << QList<int>{0} << QStringList{"40", "10", "20", "30"};
        QTest::newRow("date reversed, ties still in query order")
            << QList<int>{0, 0} << QStringList{"30", "20", "40", "10"};
        QTest::newRow("range, letter case ignored") << QList<int>{1} << QStringList{"30", "40", "20", "10"};
        QTest::newRow("range reversed") << QList<int>{1, 1} << QStringList{"10", "40", "20", "30"};
        QTest::newRow("ammunition") << QList<int>{3} << QStringList{"20", "30", "40", "10"};
        QTest::newRow("ammunition reversed") << QList<int>{3, 3} << QStringList{"40", "10", "20", "30"};
        QTest::newRow("shots as numbers") << QList<int>{4} << QStringList{"10", "20", "30", "40"};
        QTest::newRow("shots reversed") << QList<int>{4, 4} << QStringList{"40", "30", "20", "10"};
        QTest::newRow("score, empty as 0") << QList<int>{5} << QStringList{"10", "30", "20", "40"};
        QTest::newRow("another column starts ascending") << QList<int>{4, 4, 5} << QStringList{"10", "30", "20", "40"};
        QTest::newRow("flag columns do not sort") << QList<int>{6} << QStringList{"40", "10", "20", "30"};
        // Sessions without a group stay last, in query order, both ways.
        QTest::newRow("group, smallest first") << QList<int>{11} << QStringList{"40", "20", "10", "30"};
        QTest::newRow("group reversed") << QList<int>{11, 11} << QStringList{"20", "40", "10", "30"};
    }
    // Each click lands 5 pixels into the section on the header's viewport; the shots of the
    // selected row are read before the clicks so the selection can be followed.
    void sortByColumnTitle()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, shots);
        TViewFixture fx(QStringLiteral("INSERT INTO T_STANDS (F_idx, F_name) VALUES (3, 'aire de tir');") +
                        Session(20, 1, 2026, 10, ", F_idstand, F_idmunition", ", 2, 2") +
                        Session(10, 2, 2026, 20, ", F_idstand, F_idmunition, F_score", ", 1, 1, 95") +
                        Session(5, 3, 2026, 30, ", F_idstand, F_idmunition, F_image", ", 3, 1, 'p.jpg'") +
                        Session(20, 1, 2026, 40, ", F_idstand, F_idmunition, F_score", ", 1, 2, 98.5"));
        TMainForm &form = fx.Start();
        // 2 MOA on the 20 shots, 1 MOA on the 40.
        fx.dm.ExecuteDirect(QStringLiteral("INSERT INTO X_GROUPES (F_idsession, F_distance, F_tirs, F_taille) VALUES "
                                           "(2, 100, 5, 58.18), (4, 100, 5, 29.09)"));
        form.GridArmesClick();
        const QString selected = form.GridSessions->Cells(4, form.GridSessions->Row());
        QHeaderView *header = form.GridSessions->horizontalHeader();
        // Sections 0, 1, 3, 4, 5 and 11 are date, range, ammunition, shots, score and group;
        // section 6 is a flag column.
        for (int col : clicks)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
        QCOMPARE(fx.Column(4), shots);
        // The selected session stays selected wherever it moved.
        QCOMPARE(form.GridSessions->Cells(4, form.GridSessions->Row()), selected);
    }

    void sortHoldsUntilThePeriodOrTheBoxChanges()
    {
        // Scores 0, 95 and 90 for 10, 20 and 30 shots, all with the same stand, event and
        // ammunition.
        const QString cols = QStringLiteral(", F_idstand, F_idepreuve, F_idmunition, F_score");
        TViewFixture fx(Session(20, 1, 2026, 10, cols, ", 1, 1, 1, 0") +
                        Session(10, 2, 2026, 20, cols, ", 1, 1, 1, 95") +
                        Session(5, 3, 2026, 30, cols, ", 1, 1, 1, 90"));
        TMainForm &form = fx.Start();
        QCOMPARE(fx.Column(4), (QStringList{"10", "20", "30"}));
        form.HeaderSessionsClick(4);
        form.HeaderSessionsClick(4);
        QCOMPARE(fx.Column(4), (QStringList{"30", "20", "10"}));
        QVERIFY(form.GridSessions->horizontalHeader()->isSortIndicatorShown());
        // Held across a weapon change and back, and across a modification.
        QVERIFY(form.SelectWeapon(2));
        // Going to weapon 2 and back keeps the reversed shots order.
        QVERIFY(form.SelectWeapon(1));
        QCOMPARE(fx.Column(4), (QStringList{"30", "20", "10"}));
        form.GridSessions->SetRow(3);
        // The edit window opened below is modal, so this queued call closes it from inside its
        // event loop: it accepts it, and rejects it if it is still shown after that.
        QTimer::singleShot(0, [] {
            if (auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                editor->accept();
                if (editor->isVisible())
                    editor->reject();
            }
        });
        form.ActionEditSession->trigger();
        QCOMPARE(fx.Column(4), (QStringList{"30", "20", "10"}));
        QCOMPARE(form.GridSessions->Row(), 3);
        // The best-score box gives the query's order back.
        form.CheckBoxTriScore->click();
        // Unchecking or checking the score box drops the header sort; with ascending scores the
        // order is 0 (10 shots), 90 (30), 95 (20).
        QCOMPARE(fx.Column(4), (QStringList{"10", "30", "20"}));
        QVERIFY(!form.GridSessions->horizontalHeader()->isSortIndicatorShown());
        form.CheckBoxTriScore->click();
        // So does a period chosen in the list.
        form.HeaderSessionsClick(4);
        form.HeaderSessionsClick(4);
        QCOMPARE(fx.Column(4), (QStringList{"30", "20", "10"}));
        // activated is emitted by hand to stand for a user's choice in the list, which drops the
        // header sort even though the index doesn't change.
        emit form.ComboBoxAffiche->activated(form.ComboBoxAffiche->currentIndex());
        QCOMPARE(fx.Column(4), (QStringList{"10", "20", "30"}));
        QVERIFY(fx.prompts.Shown.empty());
    }

    void columnWidthsFollowTheWindow()
    {
        TViewFixture fx(Session(1, 1, 2026, 10));
        TMainForm &form = fx.Start();
        form.resize(1400, 700);
        QApplication::processEvents();
        form.FormResize();
        // After the window is widened and FormResize runs, columns 0, 9, 10 and 11 have fixed
        // widths; column 2 gets a third of what the viewport keeps beyond 672 pixels, never under
        // 100.
        const int free = (form.GridSessions->viewport()->width() - 672) / 3;
        QCOMPARE(form.GridSessions->ColWidths(0), 80);
        QCOMPARE(form.GridSessions->ColWidths(9), 95);
        QCOMPARE(form.GridSessions->ColWidths(10), 72);
        QCOMPARE(form.GridSessions->ColWidths(11), 95);
        QCOMPARE(form.GridSessions->ColWidths(2), std::max(100, free));
    }
};

QTEST_MAIN(TstMainViews)
#include "tst_mainviews.moc"
