/*
 * Tests two date rules. ControlledSessionsState counts controlled sessions inside a twelve-month
 * window ending today. Counting is greedy from the oldest date, and a session counts only if it is
 * at least two months after the previous counted one. The result also gives NextFrom, the first
 * day a new session would count, and HoldsUntil, the last day the count stays at three or more.
 * PracticeState gives a deadline twelve months after the last session, a reminder from ten months
 * and a lapse after the deadline. The controlled test also checks HoldsUntil by calling
 * CountControlledSessions with the window start moved to that day's window and to the next day's.
 */
#include "core/practice.h"

#include <QTest>

namespace {
// Reads ISO text; text that is not a valid ISO date gives an invalid QDate.
QDate D(const char *iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// Keeps the input order, so the rows can pass unsorted or repeated dates.
std::vector<QDate> Dates(const QStringList &isos)
{
    std::vector<QDate> dates;
    for (const QString &iso : isos)
        dates.push_back(QDate::fromString(iso, Qt::ISODate));
    return dates;
}
} // namespace

class TstPractice : public QObject
{
    Q_OBJECT
private slots:
    void controlledSessions_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("nextFrom");
        QTest::addColumn<QDate>("holdsUntil"); // invalid below 3

        // Unless a row gives its own today, every row is judged on 15 June 2026.
        const QDate today = D("2026-06-15");
        // With no sessions the count is 0, a session today would count, and nothing holds.
        QTest::newRow("none") << today << QStringList() << 0 << today << QDate();
        // The dates 2025-09-01, 2025-12-01 and 2026-03-01 are sorted before counting. The last
        // counted date plus two months is 2026-05-01, which is already past, so NextFrom is today.
        // The oldest date plus twelve months gives HoldsUntil 2026-09-01.
        QTest::newRow("three spaced; holds until the oldest leaves the window")
            << today << QStringList{"2025-12-01", "2025-09-01", "2026-03-01"} << 3 << today << D("2026-09-01");
        // 2026-05-20 and 2026-06-10 are less than two months after 2026-05-01, so only 2026-05-01
        // counts and NextFrom is 2026-07-01.
        QTest::newRow("three too close: only the oldest counts")
            << today << QStringList{"2026-05-01", "2026-05-20", "2026-06-10"} << 1 << D("2026-07-01") << QDate();
        // The three sessions on 2026-04-20 count once, so only that day and 2026-02-01 count, and
        // NextFrom is 2026-04-20 plus two months.
        QTest::newRow("several on one day count once")
            << today << QStringList{"2026-04-20", "2026-02-01", "2026-04-20", "2026-04-20"} << 2 << D("2026-06-20")
            << QDate();
        QTest::newRow("exactly two months apart count")
            << today << QStringList{"2026-01-31", "2026-03-31", "2026-05-31"} << 3 << D("2026-07-31")
            << D("2027-01-31");
        QTest::newRow("a day short of two months does not")
            << today << QStringList{"2026-01-31", "2026-03-30", "2026-05-31"} << 2 << D("2026-07-31") << QDate();
        // QDate's addMonths clamps 31 December plus two months to 28 February, so 2026-02-28 is
        // far enough from 2025-12-31.
        QTest::newRow("two months from 31 December is 28 February")
            << today << QStringList{"2025-12-31", "2026-02-28", "2026-04-28"} << 3 << D("2026-06-28")
            << D("2026-12-31");
        // A session exactly twelve months before today is inside the window, so HoldsUntil is
        // today itself.
        QTest::newRow("exactly twelve months ago is in the window; drops tomorrow")
            << today << QStringList{"2025-06-15", "2025-08-15", "2025-10-15"} << 3 << today << today;
        QTest::newRow("twelve months and a day ago is out")
            << today << QStringList{"2025-06-14", "2025-08-15", "2025-10-15"} << 2 << today << QDate();
        // A session after today is not counted, which leaves two.
        QTest::newRow("a later date is not counted yet")
            << today << QStringList{"2026-01-10", "2026-03-10", "2026-06-16"} << 2 << today << QDate();
        // 29 February 2024 plus twelve months clamps to 28 February 2025, the last day it stays in
        // the window.
        QTest::newRow("29 February stays in the window until 28 February")
            << D("2024-12-01") << QStringList{"2024-02-29", "2024-05-01", "2024-08-01"} << 3 << D("2024-12-01")
            << D("2025-02-28");
        QTest::newRow("29 February on its last day in the window")
            << D("2025-02-28") << QStringList{"2024-02-29", "2024-06-01", "2024-09-01"} << 3 << D("2025-02-28")
            << D("2025-02-28");
        // 29 December 2023 plus two months lands on 29 February 2024, so that session counts.
        QTest::newRow("two months before 29 February")
            << D("2024-06-15") << QStringList{"2023-12-29", "2024-02-29", "2024-04-29"} << 3 << D("2024-06-29")
            << D("2024-12-29");
        // 2025-08-15 is skipped because 2025-07-01 plus two months is 2025-09-01. Then 2025-09-15
        // and 2025-11-15 count, giving 3 until 2026-07-01.
        QTest::newRow("greedy from the oldest skips one too close")
            << today << QStringList{"2025-07-01", "2025-08-15", "2025-09-15", "2025-11-15"} << 3 << today
            << D("2026-07-01");
        // When the oldest leaves, one skipped before counts in its place: the count holds longer
        // than the oldest counted date plus twelve months.
        QTest::newRow("a skipped session takes the place of the oldest")
            << today << QStringList{"2025-07-01", "2025-08-15", "2025-10-20", "2025-12-20"} << 3 << today
            << D("2026-08-15");
        // Five sessions two months apart. The count stays at three or more until the third oldest,
        // 2025-11-01, leaves after 2026-11-01.
        QTest::newRow("more than three") << today
                                         << QStringList{"2025-07-01", "2025-09-01", "2025-11-01", "2026-01-01",
                                                        "2026-03-01"}
                                         << 5 << today << D("2026-11-01");
    }
    void controlledSessions()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, dates);
        QFETCH(int, count);
        QFETCH(QDate, nextFrom);
        QFETCH(QDate, holdsUntil);
        // Dates is rebuilt from the row's ISO list for each call.
        const TControlledState state = ControlledSessionsState(Dates(dates), today);
        QCOMPARE(state.Count, count);
        QCOMPARE(state.NextFrom, nextFrom);
        QCOMPARE(state.HoldsUntil, holdsUntil);
        // A row with no HoldsUntil has fewer than three sessions, so there is no day to check
        // around.
        if (holdsUntil.isValid()) {
            // The day after, with nothing new, the count is below 3.
            QVERIFY(CountControlledSessions(Dates(dates), holdsUntil.addDays(1).addMonths(-12), today) <
                    kControlledSessionsNeeded);
            // With the window starting twelve months before HoldsUntil, three sessions must still
            // count.
            QVERIFY(CountControlledSessions(Dates(dates), holdsUntil.addMonths(-12), today) >=
                    kControlledSessionsNeeded);
        }
    }

    void practice_data()
    {
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("remind");
        QTest::addColumn<bool>("lapsed");
        QTest::addColumn<QDate>("deadline");
        QTest::newRow("no session yet") << QDate() << false << false << QDate();
        QTest::newRow("9 months ago") << D("2025-09-15") << false << false << D("2026-09-15");
        QTest::newRow("a day short of 10 months") << D("2025-08-16") << false << false << D("2026-08-16");
        QTest::newRow("10 months ago") << D("2025-08-15") << true << false << D("2026-08-15");
        QTest::newRow("12 months ago: due today") << D("2025-06-15") << true << false << D("2026-06-15");
        QTest::newRow("12 months and a day ago") << D("2025-06-14") << true << true << D("2026-06-14");
        QTest::newRow("29 February: due on 28 February a year later")
            << D("2024-02-29") << true << true << D("2025-02-28");
    }
    void practice()
    {
        QFETCH(QDate, last);
        QFETCH(bool, remind);
        QFETCH(bool, lapsed);
        QFETCH(QDate, deadline);
        // Every row is judged on 15 June 2026. A reminder comes from exactly ten months after the
        // last session, since 2025-08-15 reminds and 2025-08-16 does not. The session lapses only
        // once the deadline is before today, so 2025-06-15 is due today but not lapsed.
        const TPracticeState state = PracticeState(last, D("2026-06-15"));
        QCOMPARE(state.LastSession, last);
        QCOMPARE(state.Deadline, deadline);
        QCOMPARE(state.Remind, remind);
        QCOMPARE(state.Lapsed, lapsed);
    }
};

QTEST_GUILESS_MAIN(TstPractice)
#include "tst_practice.moc"
