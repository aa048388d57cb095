/*
 * Tests the score chart window TFormGraphiques and the free functions behind its scales, marks,
 * trend, statistics and date ticks. initTestCase writes sessions for eight weapons into a copy of
 * the template database, fixes today at 31 May 2024 and sets the global DataModule1 to an opened
 * TDataModule1; windows opened later by any test read those sessions. Window tests go through
 * Open, which sets weapon, title, period and export folder before showing the form, then read back
 * points, mark texts and rectangles, legends, axes or grabbed pixels. The free functions are fed
 * small point lists in data-driven tests, mostly with the list index as x. cleanupTestCase clears
 * the global and the fixed day.
 */
#include "charts/chartscale.h"
#include "charts/formgraphiques.h"
#include "comboitems.h"
#include "core/clock.h"
#include "core/periods.h"
#include "data/datamodule.h"
#include "data/weaponqueries.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "widgets/pictures.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {

// Gives the SHA-256 of the file's bytes, or an empty array when it cannot be opened; exportPng
// compares two digests to tell a replaced file from a kept one.
QByteArray Digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// The series' points as "yyyy-MM-dd=score", in series order.
QStringList Points(const TFormGraphiques &form)
{
    // One entry per point of the main series, so the list's order is the chart's own order, which
    // the period tests expect sorted by date.
    QStringList out;
    // x is read as milliseconds since the epoch in local time, the scale the date axis uses. A
    // session on 31 May 2024 with 95.5 reads back as "2024-05-31=95.5"; QString::number writes a
    // dot here, unlike the French marks.
    for (const QPointF &p : form.Chart1LineSeries->points())
        out << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString(Qt::ISODate) + QLatin1Char('=') +
                   QString::number(p.y());
    return out;
}

// True only when three things hold: the legend itself is visible, the series has at least one
// marker, and the first marker is visible. A visible marker in a hidden legend counts as not
// shown.
bool MarkerShown(const TFormGraphiques &form, QAbstractSeries *series)
{
    const QList<QLegendMarker *> markers = form.Chart->legend()->markers(series);
    return form.Chart->legend()->isVisible() && !markers.isEmpty() && markers.first()->isVisible();
}

// Chooses an entry of a filter list by its text, as a user would.
void Choose(QComboBox *combo, const QString &text)
{
    // findText matches exactly and case-sensitively by default, so accented entries such as
    // "Écoles de tir" must be passed as they are written.
    const int at = combo->findText(text);
    // A missing entry fails the test; QVERIFY2 returns only from this helper, so the caller
    // carries on with the earlier selection and will also fail its own checks.
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
}

} // namespace

// One object serves every slot, so the database, the data module and the temporary folder are
// built once in initTestCase and shared; each test opens its own windows and drops them when it
// ends.
class TstGraphiques : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the database copied into m_dir; all sessions below are written to it before the data
    // module opens it.
    QString m_db;
    // Lives only while OpenDatabaseFile runs in initTestCase and is reset right after, so tests
    // that script prompts, such as exportPng, create their own.
    std::unique_ptr<TScriptedPrompts> m_openPrompts;
    // Owns the module that the global DataModule1 points at; cleanupTestCase nulls the global
    // before destroying it so the global never points at a freed module.
    std::unique_ptr<TDataModule1> m_dm;

    // A window for one weapon, shown as the main window shows it.
    std::unique_ptr<TFormGraphiques> Open(qint32 idArme, TPeriod period,
                                          const QString &title = QStringLiteral("Marque - Modèle"))
    {
        // A new window per call; the unique_ptr destroys it when the test ends, so windows from
        // earlier tests do not stay open.
        auto form = std::make_unique<TFormGraphiques>();
        form->SetIdArme(idArme);
        form->SetTitreSession(title);
        // The period goes in as its integer index; seriesFollowsThePeriod checks that the period
        // list then shows the same index.
        form->SetPeriodeAffichee(int(period));
        // The export folder lies inside m_dir, so exportPng can expect it as the save dialog's
        // initial folder.
        form->SetPhotosGraphiques(m_dir.filePath(QStringLiteral("Graphiques")));
        // Shown only after weapon, title, period and folder are set; tests that measure layout
        // still wait for exposure and process events before reading geometry.
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        // Expected texts use French forms: decimal comma ("95,5"), "dd/MM/yy" mark dates and
        // abbreviated months such as "janv. 2024".
        PinFrenchLocale();
        QVERIFY(m_dir.isValid());
        // Every period range is counted from this day: the current month is May 2024, the current
        // year starts on 1 January 2024, and 1 June 2024 lies in the future.
        Clock::SetToday(QDate(2024, 5, 31));
        m_db = CopyTemplate(m_dir.path());
        // Builds one INSERT for a session of 10 shots. The day goes through Jd, and the score is
        // pasted as SQL text, so "NULL" stores a null score rather than a string.
        const auto session = [](int arme, const QDate &date, const QString &score) {
            return QStringLiteral("INSERT INTO T_SESSIONS (F_idarme, F_date, F_score, F_tirs) VALUES (%1, %2, %3, 10);")
                .arg(arme)
                .arg(Jd(date), score);
        };
        // Inserted out of date order: the chart sorts by date.
        QString sql = QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1,'Marque','Modèle'),"
                                     "(2,'Autre','Arme'),(3,'Douze','Sessions'),(4,'Vide','Rien'),"
                                     "(5,'Trois','Cents'),(6,'Meme','Jour');");
        // Weapon 1's days sit on period edges: 28 and 29 February, 31 December and 1 January, 30
        // and 31 May 2023, plus future days up to 3000-01-01. The expected lists leave out the
        // sessions scored 0, NULL and -5, and the one on 3000-01-01.
        sql += session(1, QDate(2024, 2, 29), "88.25") + session(1, QDate(2024, 5, 31), "95.5") +
               session(1, QDate(2023, 5, 30), "61") + session(1, QDate(2024, 5, 2), "90") +
               session(1, QDate(2024, 2, 28), "80") + session(1, QDate(2024, 1, 1), "85") +
               session(1, QDate(2023, 12, 31), "70") + session(1, QDate(2023, 5, 31), "60") +
               session(1, QDate(2024, 6, 1), "99") + session(1, QDate(2999, 12, 31), "42") +
               session(1, QDate(3000, 1, 1), "43") + session(1, QDate(2024, 5, 10), "0") +
               session(1, QDate(2024, 5, 11), "NULL") + session(1, QDate(2024, 5, 12), "-5") +
               session(2, QDate(2024, 5, 15), "50");
        // Twelve scores within 2.5 points of each other, two days apart: their marks would collide
        // unless the window places them apart, as marksAreReadable checks.
        const double scores[] = {91.5, 91.5, 92, 92, 93.5, 93.5, 92, 92, 91.5, 91.5, 94, 94};
        for (int i = 0; i < 12; ++i)
            sql += session(3, QDate(2024, 1, 5).addDays(i * 2), QString::number(scores[i])); // marks crowd
        // Three hundred sessions, one every other day: far more than the width holds marks for.
        // The best (99,5) and the worst (40) lie in the middle, away from the newest.
        for (int i = 0; i < 300; ++i) {
            // Scores between 70 and 92 from the remainder, e.g. i = 1 gives 70 + 37 % 23 = 84, and
            // i = 299 gives 70 + 11063 % 23 = 70 + 0 = 70; i = 140 and 160 are the best and the
            // worst.
            const double score = i == 140 ? 99.5 : i == 160 ? 40 : 70 + (i * 37 % 23);
            // Session i falls 2·i days after 1 June 2022, so the best lies 280 days in and the
            // worst 320 days in, the offsets marksAreThinned and everyPointHasItsToolTip use.
            sql += session(5, QDate(2022, 6, 1).addDays(2 * i), QString::number(score));
        }
        // Two sessions on the same day: mean 85 and sample deviation sqrt(50) ≈ 7,07, but no
        // trend, since every x is equal.
        sql += session(6, QDate(2024, 4, 2), "80") + session(6, QDate(2024, 4, 2), "90");
        // Days another program wrote as ISO text, among one stored as a Julian number.
        sql += QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (7, 'Texte', 'Iso');"
                              "INSERT INTO T_SESSIONS (F_idarme, F_date, F_score, F_tirs) VALUES "
                              "(7, '2024-05-20', 77, 10), (7, '2024-01-15', 79, 10), (7, '2023-10-01', 50, 10);") +
               session(7, QDate(2024, 5, 25), "78");
        // Events and ranges to filter by: every pair, a session with neither, one without a score.
        const auto filtered = [](const QDate &date, int epreuve, int stand, const QString &score) {
            // Like session, but for weapon 8 with an event and a range id; -1 in both stands for a
            // session that has neither.
            return QStringLiteral("INSERT INTO T_SESSIONS (F_idarme, F_date, F_idepreuve, F_idstand, F_score, F_tirs) "
                                  "VALUES (8, %1, %2, %3, %4, 10);")
                .arg(Jd(date))
                .arg(epreuve)
                .arg(stand)
                .arg(score);
        };
        // Event 4 only has a session scored 0, and it is left out of the event list in
        // filtersNarrowThePoints; the 25 April session scored 0 is likewise left out of every
        // expected point list.
        sql += QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (8, 'Filtres', 'Épreuves');"
                              "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'Pistolet 10 m'), "
                              "(2, 'Carabine 50 m'), (3, 'Écoles de tir'), (4, 'Jamais tirée');"
                              "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Club'), (2, 'Bordeaux');") +
               filtered(QDate(2024, 1, 10), 1, 1, "90") + filtered(QDate(2024, 2, 10), 1, 2, "92") +
               filtered(QDate(2024, 3, 10), 2, 1, "80") + filtered(QDate(2024, 4, 10), 2, 2, "85") +
               filtered(QDate(2024, 4, 20), -1, -1, "70") + filtered(QDate(2024, 4, 25), 1, 1, "0") +
               filtered(QDate(2024, 5, 1), 3, 1, "88") + filtered(QDate(2023, 5, 1), 4, 2, "0");
        // All inserts run in one transaction, so the roughly 350 sessions reach the file in a
        // single commit.
        Exec(m_db, QStringLiteral("BEGIN;") + sql + QStringLiteral("COMMIT;")); // one write to disk, not 300

        // The scripted prompts exist only around the opening, so no real dialog can block the run
        // while the file opens.
        m_openPrompts = std::make_unique<TScriptedPrompts>();
        m_dm = std::make_unique<TDataModule1>();
        QVERIFY(m_dm->OpenDatabaseFile(m_db));
        // Sets the global to this module; the window code and the queries used below read the
        // sessions through it.
        DataModule1 = m_dm.get();
        m_openPrompts.reset();
    }

    void cleanupTestCase()
    {
        // The global is cleared before the module it points at is destroyed.
        DataModule1 = nullptr;
        m_dm.reset();
        // A null date clears the fixed day set in initTestCase.
        Clock::SetToday(QDate());
    }

    // With today 31 May 2024: the current month keeps 2 and 31 May (10 to 12 May score 0, NULL and
    // -5); three months start on 29 February, not the 28th; six months start on 31 December;
    // twelve months keep 31 May 2023 but not the 30th; the current year starts on 1 January; all
    // keeps the future up to 2999-12-31.
    void seriesFollowsThePeriod_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("points");
        const QString a = "2024-05-31=95.5", b = "2024-05-02=90", c = "2024-02-29=88.25", d = "2024-02-28=80",
                      e = "2024-01-01=85", f = "2023-12-31=70", g = "2023-05-31=60", h = "2023-05-30=61",
                      future = "2024-06-01=99", last = "2999-12-31=42";
        QTest::newRow("current month") << int(TPeriod::MoisEnCours) << QStringList{b, a};
        QTest::newRow("3 months from the last day of February") << int(TPeriod::TroisMois) << QStringList{c, b, a};
        QTest::newRow("6 months") << int(TPeriod::SixMois) << QStringList{f, e, d, c, b, a};
        QTest::newRow("12 months, both ends included") << int(TPeriod::DouzeMois) << QStringList{g, f, e, d, c, b, a};
        QTest::newRow("current year") << int(TPeriod::AnneeEnCours) << QStringList{e, d, c, b, a};
        QTest::newRow("all, future up to 2999")
            << int(TPeriod::Tout) << QStringList{h, g, f, e, d, c, b, a, future, last};
    }
    void seriesFollowsThePeriod()
    {
        QFETCH(int, period);
        QFETCH(QStringList, points);
        // The window opens on the period under test, with the label list on its first entry (date
        // and value).
        const auto form = Open(1, TPeriod(period));
        QCOMPARE(form->ComboBoxPeriode->currentIndex(), period);
        QCOMPARE(form->ComboBoxEtiquette->currentIndex(), 0);
        // The sessions were inserted out of order, so equality with the sorted lists shows the
        // series is ordered by date.
        QCOMPARE(Points(*form), points);
        // The first title line carries the weapon title, the second "période : " followed by the
        // period's caption at the same index.
        QCOMPARE(form->TitleLines(), (QStringList{QStringLiteral("Graphique des scores : Marque - Modèle"),
                                                  QStringLiteral("période : ") + PeriodCaptions().at(period)}));

        // Changing the period in the window redraws from the logbook.
        form->ComboBoxPeriode->setCurrentIndex(int(TPeriod::MoisEnCours));
        // Choosing another period in the list re-reads the logbook; the result must equal the
        // "current month" row whatever period the window opened on.
        QCOMPARE(Points(*form), (QStringList{"2024-05-02=90", "2024-05-31=95.5"}));
        QCOMPARE(form->TitleLines().at(1), QStringLiteral("période : Le mois en cours"));
    }

    void otherWeaponsAreLeftOut()
    {
        // Weapon 1's sessions include 15 May 2024, the only day of weapon 2, yet only weapon 2's
        // session may appear.
        const auto form = Open(2, TPeriod::Tout);
        QCOMPARE(Points(*form), QStringList{"2024-05-15=50"});
    }

    // The chart and the session list choose a period's sessions by one rule, whatever form the
    // stored day has; the chart orders them by day.
    void textDatesInListAndChart()
    {
        // Six months back from 31 May 2024 keeps the ISO texts of 2024-05-20 and 2024-01-15 and
        // the Julian 25 May, and drops 2023-10-01; the sessions were stored out of order.
        const auto form = Open(7, TPeriod::SixMois);
        QCOMPARE(Points(*form), (QStringList{"2024-01-15=79", "2024-05-20=77", "2024-05-25=78"}));
        // The same range the window uses for six months, so list and chart are asked for the same
        // days.
        const TPeriodRange range = PeriodRange(TPeriod::SixMois, Clock::Today());
        QStringList listed;
        WeaponQueries::ForEachSession(
            *m_dm, 7, range.First, range.Last, true, false, [&listed](const WeaponQueries::TSessionRow &r) {
                listed << r.Date.toString(Qt::ISODate) + QLatin1Char('=') + QString::number(r.Score);
            });
        QCOMPARE(listed, Points(*form));
    }

    void emptyChartKeepsItsTitle()
    {
        // The title holds <, > and &, which must come through unchanged in TitleLines and escaped
        // in the chart's rich-text title.
        const auto form = Open(4, TPeriod::MoisEnCours, QStringLiteral("Vide <Rien> & Co"));
        QVERIFY(form->Chart1LineSeries->points().isEmpty());
        QVERIFY(form->MarkTexts().isEmpty());
        // A weapon with no session still gets both title lines.
        QCOMPARE(form->TitleLines(), (QStringList{QStringLiteral("Graphique des scores : Vide <Rien> & Co"),
                                                  QStringLiteral("période : Le mois en cours")}));
        // Both lines reach the chart, the weapon's text as text.
        QCOMPARE(form->Chart->title(), QStringLiteral("<div align=\"center\">Graphique des scores : Vide &lt;Rien&gt; "
                                                      "&amp; Co<br>période : Le mois en cours</div>"));
    }

    void markTexts_data()
    {
        // The style is the label list's index: 0 date and value, 1 date, 2 value, 3 none.
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("texts");
        // The label keeps its trailing blank and the format adds one before the value.
        QTest::newRow("La date et la valeur") << 0 << QStringList{"02/05/24  90", "31/05/24  95,5"};
        QTest::newRow("La date") << 1 << QStringList{"02/05/24 ", "31/05/24 "};
        QTest::newRow("La valeur") << 2 << QStringList{"90", "95,5"};
        // With no marks MarkTexts is empty, yet the points remain, as the last check of markTexts
        // shows.
        QTest::newRow("Aucune") << 3 << QStringList{};
    }
    void markTexts()
    {
        QFETCH(int, style);
        QFETCH(QStringList, texts);
        const auto form = Open(1, TPeriod::MoisEnCours);
        form->ComboBoxEtiquette->setCurrentIndex(style);
        // The chosen list index becomes the window's mark style directly.
        QCOMPARE(int(form->MarkStyle()), style);
        QCOMPARE(form->MarkTexts(), texts);
        QCOMPARE(form->Chart1LineSeries->count(), 2); // the points stay whatever the marks
    }

    // Values are written with a decimal comma, without trailing zeros, and with at most nine
    // significant digits: 10/3 gives "3,33333333", nine threes in all.
    void markNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal comma") << 88.25 << "88,25";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("nine significant digits") << 10.0 / 3 << "3,33333333";
    }
    void markNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // ChartMarkText is checked alone and with a date label built by ChartDateLabel, whose 9
        // March 2024 gives "09/03/24 ".
        QCOMPARE(ChartMarkText(TMarkStyle::Value, QString(), value), text);
        QCOMPARE(ChartMarkText(TMarkStyle::LabelValue, ChartDateLabel(QDate(2024, 3, 9)), value), "09/03/24  " + text);
    }

    void marksAreReadable()
    {
        // Weapon 3's twelve close scores would make marks overlap if each sat at its own point.
        const auto form = Open(3, TPeriod::Tout, QStringLiteral("Douze - Sessions"));
        // Mark rectangles only mean something once the window is exposed and pending layout events
        // are handled.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        QCOMPARE(form->Chart1LineSeries->count(), 12);
        const QList<QRectF> rects = form->MarkRects();
        // All twelve marks are kept here; thinning only starts when space runs short, as in
        // marksAreThinned.
        QCOMPARE(rects.size(), 12);
        const QRectF chartArea = form->Chart->rect();
        for (int i = 0; i < rects.size(); ++i) {
            // Each mark lies inside the chart's rectangle and shares no area with any other mark.
            QVERIFY2(chartArea.contains(rects[i]), qPrintable(QString::number(i)));
            for (int j = i + 1; j < rects.size(); ++j)
                QVERIFY2(!rects[i].intersects(rects[j]), qPrintable(QStringLiteral("%1 / %2").arg(i).arg(j)));
        }
        // The first mark is the oldest session, 5 January 2024 with 91.5.
        QCOMPARE(form->MarkTexts().first(), QStringLiteral("05/01/24  91,5"));
    }

    void niceTickSteps_data()
    {
        // The expected steps are the smallest value of 1, 2 or 5 times a power of ten not below
        // span / maxTicks: 26,277 / 5 ≈ 5,26 gives 10; 9 / 6 = 1,5 gives 2; 0,0123 / 5 = 0,00246
        // gives 0,005; 1e6 / 4 gives 5e5.
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<double>("step");
        QTest::newRow("the proportional range of the report") << 118.577 - 92.3 << 5 << 10.0;
        QTest::newRow("scores 88 to 97") << 9.0 << 6 << 2.0;
        QTest::newRow("exact fit") << 7.0 << 7 << 1.0;
        // 0.3 / 3 in floating point falls just under 0.1; the expected step is still 0.1, not the
        // next step 0.2.
        QTest::newRow("a tenth, not two") << 0.3 << 3 << 0.1;
        QTest::newRow("up to five") << 45.0 << 10 << 5.0;
        QTest::newRow("tiny span") << 0.0123 << 5 << 0.005;
        QTest::newRow("large span") << 1e6 << 4 << 5e5;
        // A zero span gives a step of 1, and a zero tick count gives the span itself, 10, rather
        // than a division by zero.
        QTest::newRow("empty span") << 0.0 << 5 << 1.0;
        QTest::newRow("no tick count") << 10.0 << 0 << 10.0;
    }
    void niceTickSteps()
    {
        QFETCH(double, span);
        QFETCH(int, maxTicks);
        QFETCH(double, step);
        QCOMPARE(NiceTickStep(span, maxTicks), step);
    }

    void rangeOnSteps_data()
    {
        // Both ends are pushed outwards to multiples of the step: 88.3 down to 88, 97.2 up to 98
        // with step 2; -3.5 goes down to -4.
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("step");
        QTest::addColumn<QPointF>("ends");
        QTest::newRow("widened") << 88.3 << 97.2 << 2.0 << QPointF(88, 98);
        QTest::newRow("already on steps") << 90.0 << 100.0 << 5.0 << QPointF(90, 100);
        QTest::newRow("below zero") << -3.5 << 2.0 << 1.0 << QPointF(-4, 2);
        // A low end carrying floating-point noise above 0.3 must stay at 0.3 rather than jump up a
        // step to 0.4.
        QTest::newRow("tenths") << 0.30000000000000004 << 0.7 << 0.1 << QPointF(0.3, 0.7);
    }
    void rangeOnSteps()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, step);
        QFETCH(QPointF, ends);
        const QPointF got = RangeOnSteps(low, high, step);
        // qFuzzyCompare is relative and fails against zero, so both sides are shifted by 1000
        // before comparing, which also covers ends at or near 0.
        QVERIFY2(qFuzzyCompare(got.x() + 1000, ends.x() + 1000) && qFuzzyCompare(got.y() + 1000, ends.y() + 1000),
                 qPrintable(QStringLiteral("%1 .. %2").arg(got.x()).arg(got.y())));
    }

    void leastSquares_data()
    {
        // x values are milliseconds, as on the chart: a day is 86,400,000 ms and t0 = 1.7e12 ms is
        // an epoch time of the right size.
        const double day = 86400000.0, t0 = 1.7e12; // dates as the chart counts them
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<double>("perDay");
        QTest::addColumn<double>("atFirst");
        QTest::newRow("two points: through both")
            << QList<QPointF>{{t0, 90}, {t0 + 29 * day, 95.5}} << true << 5.5 / 29 << 90.0;
        QTest::newRow("rising half a point a day")
            << QList<QPointF>{{t0, 80}, {t0 + day, 80.5}, {t0 + 2 * day, 81}, {t0 + 3 * day, 81.5}} << true << 0.5
            << 80.0;
        QTest::newRow("flat") << QList<QPointF>{{t0, 70}, {t0 + day, 70}, {t0 + 9 * day, 70}} << true << 0.0 << 70.0;
        QTest::newRow("falling, with noise")
            << QList<QPointF>{{t0, 92}, {t0 + day, 94}, {t0 + 2 * day, 88}, {t0 + 3 * day, 90}} << true << -1.2 << 92.8;
        // No line is defined for fewer than two points, or for points all on one x, where the
        // denominator is zero.
        QTest::newRow("one session") << QList<QPointF>{{t0, 70}} << false << 0.0 << 0.0;
        QTest::newRow("all on one day") << QList<QPointF>{{t0, 80}, {t0, 90}} << false << 0.0 << 0.0;
        QTest::newRow("none") << QList<QPointF>{} << false << 0.0 << 0.0;
    }
    void leastSquares()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(bool, defined);
        QFETCH(double, perDay);
        QFETCH(double, atFirst);
        const std::optional<TTrend> trend = LeastSquares(points);
        QCOMPARE(trend.has_value(), defined);
        if (!trend)
            return;
        // The slope is per millisecond; multiplying by a day's milliseconds gives points per day.
        QVERIFY2(std::abs(trend->Slope * 86400000.0 - perDay) < 1e-9, qPrintable(QString::number(trend->Slope)));
        // At() evaluates the fitted line at a given x, here the first point's.
        QVERIFY2(std::abs(trend->At(points.first().x()) - atFirst) < 1e-6,
                 qPrintable(QString::number(trend->At(points.first().x()))));
    }

    void markOrder_data()
    {
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<QList<int>>("order");
        // The order gives the newest first, then the best and the worst, then the oldest, then the
        // rest: for 5, 9, 1, 7, 3 that is 4, 1 (9), 2 (1), 0, then 3.
        QTest::newRow("newest, best, worst, oldest, then the middle")
            << QList<double>{5, 9, 1, 7, 3} << QList<int>{4, 1, 2, 0, 3};
        // With equal scores the latest counts as best and worst; being the newest already, it is
        // not repeated, and the oldest and the middle follow.
        QTest::newRow("ties: the latest best and worst") << QList<double>{5, 5, 5} << QList<int>{2, 0, 1};
        // The rest is halved coarse to fine: after the ends 8 and 0 comes the middle 4, then 2 and
        // 6, then the odd indexes.
        QTest::newRow("spread coarse to fine")
            << QList<double>{50, 50, 50, 50, 50, 50, 50, 50, 50} << QList<int>{8, 0, 4, 2, 6, 1, 3, 5, 7};
        QTest::newRow("one") << QList<double>{7} << QList<int>{0};
        QTest::newRow("none") << QList<double>{} << QList<int>{};
    }
    void markOrder()
    {
        QFETCH(QList<double>, scores);
        QFETCH(QList<int>, order);
        QList<QPointF> points;
        // x is the index, so newest and oldest follow list position.
        for (int i = 0; i < scores.size(); ++i)
            points << QPointF(i, scores[i]);
        QCOMPARE(MarkOrder(points), order);
    }

    void marksAreThinned()
    {
        const auto form = Open(5, TPeriod::Tout, QStringLiteral("Trois - Cents"));
        // A fixed size makes the mark count repeatable; 300 marks cannot fit in 1100 pixels.
        form->resize(1100, 700);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        QCOMPARE(form->Chart1LineSeries->count(), 300);
        const QList<QRectF> rects = form->MarkRects();
        const QStringList texts = form->MarkTexts();
        // Thinned but not emptied: at least 10 marks and fewer than half the points.
        QVERIFY2(rects.size() >= 10 && rects.size() < 150, qPrintable(QString::number(rects.size())));
        const QRectF chartArea = form->Chart->rect();
        for (int i = 0; i < rects.size(); ++i) {
            QVERIFY2(chartArea.contains(rects[i]), qPrintable(QString::number(i)));
            for (int j = i + 1; j < rects.size(); ++j)
                QVERIFY2(!rects[i].intersects(rects[j]), qPrintable(QStringLiteral("%1 / %2").arg(i).arg(j)));
        }
        // The newest, the best and the worst are always there.
        const QDate first(2022, 6, 1);
        // Index 299 is the newest, scored 70 + 11063 % 23 = 70; day 280 holds the best 99.5 and
        // day 320 the worst 40.
        for (const QString &kept :
             {ChartMarkText(TMarkStyle::LabelValue, ChartDateLabel(first.addDays(2 * 299)), 70 + (299 * 37 % 23)),
              ChartMarkText(TMarkStyle::LabelValue, ChartDateLabel(first.addDays(280)), 99.5),
              ChartMarkText(TMarkStyle::LabelValue, ChartDateLabel(first.addDays(320)), 40)})
            QVERIFY2(texts.contains(kept), qPrintable(kept));
        // The rest is spread along the whole line: each fifth of the width holds marks.
        const QRectF plot = form->Chart->plotArea();
        for (int fifth = 0; fifth < 5; ++fifth) {
            // Slice fifth of the plot's width, in chart coordinates like the mark rectangles; a
            // mark belongs to the slice holding its centre.
            const double lo = plot.left() + plot.width() * fifth / 5, hi = lo + plot.width() / 5;
            QVERIFY2(std::any_of(rects.begin(), rects.end(),
                                 [&](const QRectF &r) { return r.center().x() >= lo && r.center().x() < hi; }),
                     qPrintable(QString::number(fifth)));
        }
        // Marks leave the other points visible; only the three kept ones may have to cover some.
        const QList<QPointF> points = form->PointPositions();
        // Counts the points a mark covers; count_if then treats any nonzero count as a covering
        // mark.
        const auto coversPoints = [&points](const QRectF &r) {
            return std::count_if(points.begin(), points.end(), [&r](const QPointF &p) { return r.contains(p); });
        };
        // Up to three marks may cover points, the room left for the newest, the best and the
        // worst.
        QVERIFY(std::count_if(rects.begin(), rects.end(), coversPoints) <= 3);
        // A narrower window holds fewer marks, still without overlap.
        form->resize(700, 500);
        // The resize is only applied to the chart after pending events are handled.
        QCoreApplication::processEvents();
        const QList<QRectF> narrow = form->MarkRects();
        // Fewer pixels hold fewer marks, again without overlap.
        QVERIFY2(narrow.size() < rects.size(), qPrintable(QString::number(narrow.size())));
        for (int i = 0; i < narrow.size(); ++i)
            for (int j = i + 1; j < narrow.size(); ++j)
                QVERIFY(!narrow[i].intersects(narrow[j]));
    }

    void everyPointHasItsToolTip()
    {
        const auto form = Open(5, TPeriod::Tout, QStringLiteral("Trois - Cents"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        // Positions are in chart coordinates, one per session, in series order.
        const QList<QPointF> at = form->PointPositions();
        QCOMPARE(at.size(), 300);
        const QDate first(2022, 6, 1);
        // Points two pixels apart: the one under the mouse, whether its mark is shown or not.
        for (const int i : {0, 1, 140, 160, 298, 299})
            QCOMPARE(form->PointToolTip(at[i]), first.addDays(2 * i).toString(QStringLiteral("dd/MM/yyyy")) + " : " +
                                                    ChartMarkText(TMarkStyle::Value, {},
                                                                  i == 140   ? 99.5
                                                                  : i == 160 ? 40
                                                                             : 70 + (i * 37 % 23)));
        // 30 pixels above the best score lies no point, so the tool tip is empty.
        QCOMPARE(form->PointToolTip(at[140] - QPointF(0, 30)), QString()); // above the best: no point there
        // To the left of the plot area is outside every point.
        QCOMPARE(form->PointToolTip(form->Chart->plotArea().topLeft() - QPointF(30, 0)), QString());

        // Through the mouse, on a weapon with few points.
        const auto few = Open(1, TPeriod::MoisEnCours);
        QVERIFY(QTest::qWaitForWindowExposed(few.get()));
        QCoreApplication::processEvents();
        const QPointF last = few->PointPositions().last();
        // From the chart's coordinates through the scene to the view, so the mouse event lands on
        // the point in widget pixels.
        const QPoint viewPos = few->Chart1->mapFromScene(few->Chart->mapToScene(last));
        QWidget *viewport = few->Chart1->viewport();
        // A plain move with no button held, sent straight to the view's viewport.
        const auto moveTo = [viewport](const QPoint &pos) {
            QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        };
        // A few pixels off the point still counts as on it.
        moveTo(viewPos + QPoint(3, -2));
        QCOMPARE(QToolTip::text(), QStringLiteral("31/05/2024 : 95,5"));
        moveTo(viewPos + QPoint(0, 40)); // away from the points: the tool tip goes
        // Polled, since the tip may disappear only after the event has returned.
        QTRY_VERIFY(QToolTip::text().isEmpty());
    }

    void ticksAreRound_data()
    {
        QTest::addColumn<int>("arme");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("proportional");
        // Non-proportional rows also check that the axis ends on a tick; weapon 4's current month
        // has no points at all.
        QTest::newRow("all") << 1 << int(TPeriod::Tout) << false;
        QTest::newRow("all, proportional") << 1 << int(TPeriod::Tout) << true;
        QTest::newRow("12 months, proportional") << 1 << int(TPeriod::DouzeMois) << true;
        QTest::newRow("close scores") << 3 << int(TPeriod::Tout) << false;
        QTest::newRow("close scores, proportional") << 3 << int(TPeriod::Tout) << true;
        QTest::newRow("300 sessions, proportional") << 5 << int(TPeriod::Tout) << true;
        QTest::newRow("empty") << 4 << int(TPeriod::MoisEnCours) << false;
    }
    void ticksAreRound()
    {
        QFETCH(int, arme);
        QFETCH(int, period);
        QFETCH(bool, proportional);
        const auto form = Open(arme, TPeriod(period));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Proportional mode is switched on the way a user does it, by clicking the box.
        if (proportional)
            form->CheckBoxProportionnel->click();
        QCoreApplication::processEvents();
        const QValueAxis *axis = form->AxisScores;
        // Dynamic ticks anchored at 0 fall on multiples of the interval.
        QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(axis->tickAnchor(), 0.0);
        const double step = axis->tickInterval();
        // Divides by the step's power of ten: 20 gives 20 / 10 = 2, 0.5 gives 0.5 / 0.1 = 5; only
        // 1, 2 or 5 may remain.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        QVERIFY2(qFuzzyCompare(mantissa, 1) || qFuzzyCompare(mantissa, 2) || qFuzzyCompare(mantissa, 5),
                 qPrintable(QString::number(step)));
        // A readable count of ticks, at least 40 pixels apart.
        const double ticks = (axis->max() - axis->min()) / step;
        QVERIFY2(ticks >= 2 && ticks <= 11, qPrintable(QString::number(ticks)));
        QVERIFY(form->Chart->plotArea().height() / ticks >= 40);
        if (!proportional) { // the axis starts and ends on a tick
            // Each end must be a whole number of steps, within 1e-6 of rounding.
            for (const double end : {axis->min(), axis->max()})
                QVERIFY2(std::abs(end / step - std::round(end / step)) < 1e-6, qPrintable(QString::number(end)));
        }
    }

    void meanAndTrendLines_data()
    {
        QTest::addColumn<int>("arme");
        QTest::addColumn<int>("period");
        // An empty legend text means that weapon and period give no line of that kind.
        QTest::addColumn<QString>("mean"); // legend text; empty: no line
        QTest::addColumn<QString>("trend");
        // 90 on the 2nd, 95,5 on the 31st: 5,5 points in 29 days, 5,77 in an average month.
        QTest::newRow("two sessions") << 1 << int(TPeriod::MoisEnCours) << "Moyenne : 92,75"
                                      << "Tendance : +5,77 par mois";
        // One session or one day gives a mean but no trend.
        QTest::newRow("one session: no trend") << 2 << int(TPeriod::Tout) << "Moyenne : 50"
                                               << "";
        QTest::newRow("one day: no trend") << 6 << int(TPeriod::Tout) << "Moyenne : 85"
                                           << "";
        QTest::newRow("no session") << 4 << int(TPeriod::Tout) << ""
                                    << "";
    }
    void meanAndTrendLines()
    {
        QFETCH(int, arme);
        QFETCH(int, period);
        QFETCH(QString, mean);
        QFETCH(QString, trend);
        const auto form = Open(arme, TPeriod(period));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->CheckBoxMoyenne->text(), QStringLiteral("Moyenne"));
        QCOMPARE(form->CheckBoxTendance->text(), QStringLiteral("Tendance"));
        // Unchecked at start: no line, nothing of them in the legend (which names the best point).
        QVERIFY(!form->CheckBoxMoyenne->isChecked() && !form->CheckBoxTendance->isChecked());
        // The lines exist from the start but stay hidden, and so do their legend markers.
        QVERIFY(!form->MeanSeries->isVisible() && !form->TrendSeries->isVisible());
        QVERIFY(!MarkerShown(*form, form->MeanSeries) && !MarkerShown(*form, form->TrendSeries));
        // The legend texts are computed even while the boxes are unchecked.
        QCOMPARE(form->MeanLegend(), mean);
        QCOMPARE(form->TrendLegend(), trend);

        form->CheckBoxMoyenne->click();
        // Checking the box shows the line only when there is a mean; with no session it stays
        // hidden.
        QCOMPARE(form->MeanSeries->isVisible(), !mean.isEmpty());
        QCOMPARE(MarkerShown(*form, form->MeanSeries), !mean.isEmpty());
        QCOMPARE(form->MeanSeries->name(), mean);
        form->CheckBoxTendance->click();
        QCOMPARE(form->TrendSeries->isVisible(), !trend.isEmpty());
        QCOMPARE(form->TrendSeries->name(), trend);
        // Lines from the first session to the last.
        const QList<QPointF> points = form->Chart1LineSeries->points();
        if (!mean.isEmpty()) {
            const QList<QPointF> line = form->MeanSeries->points();
            QCOMPARE(line.size(), 2);
            // The mean line is two points from the first session's x to the last's.
            QCOMPARE(line.first().x(), points.first().x());
            QCOMPARE(line.last().x(), points.last().x());
        }
        if (arme == 1) {
            QCOMPARE(form->MeanSeries->points().first().y(), 92.75);
            // With two sessions the least-squares line goes through both, so it equals the series.
            QCOMPARE(form->TrendSeries->points(), points); // two points: the line through both
        }
        // The period changes, the boxes stay.
        form->ComboBoxPeriode->setCurrentIndex(int(TPeriod::Tout));
        // Changing the period keeps the boxes as they were and redraws the lines for the new
        // points.
        QVERIFY(form->CheckBoxMoyenne->isChecked());
        QCOMPARE(form->MeanSeries->isVisible(), !form->MeanLegend().isEmpty());
        form->CheckBoxMoyenne->click();
        form->CheckBoxTendance->click();
        QVERIFY(!form->MeanSeries->isVisible() && !form->TrendSeries->isVisible());
        QVERIFY(!MarkerShown(*form, form->MeanSeries) && !MarkerShown(*form, form->TrendSeries));
    }

    void linesReachThePicture()
    {
        // What the PNG export saves: the chart view as it is on screen. Over the dense line of
        // 300 sessions, the guide lines must still show along the whole width.
        const auto form = Open(5, TPeriod::Tout, QStringLiteral("Trois - Cents"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Marks are turned off so their texts do not hide the lines being sampled.
        form->ComboBoxEtiquette->setCurrentIndex(int(TMarkStyle::None));
        // Colour tests on grabbed pixels: orange leans red, purple has red and blue well above
        // green.
        const auto orange = [](const QColor &c) { return c.red() > c.green() && c.red() > c.blue() + 40; };
        const auto purple = [](const QColor &c) { return c.red() > c.green() + 40 && c.blue() > c.green() + 40; };
        // The share of the plot's columns where the line's colour lies within two pixels of it.
        const auto shown = [&form](QLineSeries *series, const std::function<bool(const QColor &)> &colour) {
            QCoreApplication::processEvents();
            const QImage picture = form->Chart1->grab().toImage();
            // The points of whichever line is being sampled.
            const QList<QPointF> line =
                form->MeanSeries == series ? form->MeanSeries->points() : form->TrendSeries->points();
            const QPointF a = form->Chart->mapToPosition(line.first(), series);
            const QPointF b = form->Chart->mapToPosition(line.last(), series);
            // mapToPosition gives chart coordinates, the grabbed image is in view pixels; this
            // offset, the chart origin's place in the view, links them.
            const QPoint offset = form->Chart1->mapFromScene(form->Chart->mapToScene(QPointF(0, 0)));
            int hits = 0, columns = 0;
            // Walks each pixel column between the line's ends, two pixels in from each end.
            for (int x = int(a.x()) + 2; x < int(b.x()) - 2; ++x, ++columns) {
                // Height of the straight line at column x, by linear interpolation between its
                // ends.
                const int y = int(std::lround(a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())));
                bool hit = false;
                // A column counts when the colour appears within two pixels above or below the
                // line.
                for (int dy = -2; dy <= 2 && !hit; ++dy)
                    hit = colour(picture.pixelColor(x + offset.x(), y + dy + offset.y()));
                hits += hit;
            }
            // Share of columns hit; zero when the ends are too close to leave a column.
            return columns > 0 ? double(hits) / columns : 0.0;
        };
        // Both boxes unchecked: neither colour may run along most of the line.
        QVERIFY(shown(form->MeanSeries, orange) < 0.1);
        QVERIFY(shown(form->TrendSeries, purple) < 0.1);
        // One at a time: on these scores the trend is flat and lies on the mean, so whichever is
        // drawn second covers the other.
        form->CheckBoxMoyenne->click();
        const double mean = shown(form->MeanSeries, orange);
        form->CheckBoxMoyenne->click();
        form->CheckBoxTendance->click();
        const double trend = shown(form->TrendSeries, purple);
        // The mean is dashed, so only over half its columns need show it; the trend, drawn solid,
        // over 90 %.
        QVERIFY2(mean > 0.5, qPrintable(QString::number(mean))); // dashed
        QVERIFY2(trend > 0.9, qPrintable(QString::number(trend)));
        form->CheckBoxMoyenne->click();
        // With both boxes checked, both legend markers show.
        QVERIFY(MarkerShown(*form, form->MeanSeries) && MarkerShown(*form, form->TrendSeries));
    }

    void keyboardWalksTheToolBar()
    {
        // Weapon 8 is the one whose event and range lists hold entries to walk.
        const auto form = Open(8, TPeriod::Tout, QStringLiteral("Filtres - Épreuves"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The close button has focus when the window opens.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->ButtonClose));
        const QStringList expected{
            "ComboBoxPeriode",       "ComboBoxEpreuve", "ComboBoxStand",    "ComboBoxEtiquette",
            "CheckBoxProportionnel", "CheckBoxMoyenne", "CheckBoxTendance", "CheckBoxMoyenneGlissante",
            "SpinBoxGlissante",      "ButtonGroupes",   "ButtonClose"};
        QStringList chain;
        for (int i = 0; i < expected.size(); ++i) {
            // Each Tab goes from whatever has focus, so the chain follows the window's own tab
            // order.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(chain, expected);
        // Space ticks the focused box, as a click does.
        QTest::keyClick(form->CheckBoxTendance, Qt::Key_Space);
        QVERIFY(form->TrendSeries->isVisible());
        // The moving average by the keyboard alone: its box, then its number typed.
        QTest::keyClick(form->CheckBoxMoyenneGlissante, Qt::Key_Space);
        QVERIFY(form->MovingSeries->isVisible());
        form->SpinBoxGlissante->setFocus();
        // Ctrl+A selects the spin box text so typing 1 replaces the 5 it starts with.
        QTest::keyClick(form->SpinBoxGlissante, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->SpinBoxGlissante, QStringLiteral("1"));
        // One session gives the singular "session".
        QCOMPARE(form->MovingLegend(), QStringLiteral("Moyenne glissante sur 1 session"));
        // Filters by the keyboard: arrows go through the list.
        form->ComboBoxEpreuve->setFocus();
        // Down moves from "Toutes" to the next entry, "Carabine 50 m", the first event in sorted
        // order.
        QTest::keyClick(form->ComboBoxEpreuve, Qt::Key_Down);
        QCOMPARE(form->ComboBoxEpreuve->currentText(), QStringLiteral("Carabine 50 m"));
        // Only event 2's sessions remain: 10 March (80) and 10 April (85).
        QCOMPARE(Points(*form), (QStringList{"2024-03-10=80", "2024-04-10=85"}));
        // Backtab goes back the same way, round to the close button.
        form->ButtonClose->setFocus();
        QStringList back;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            // Each Backtab goes one step back, so prepending rebuilds the chain in forward order.
            back.prepend(QApplication::focusWidget()->objectName());
        }
        QStringList round = expected;
        // Going back from the close button ends on the close button after one full turn, so the
        // expected list starts with it.
        round.prepend(round.takeLast());
        QCOMPARE(back, round);
    }

    void proportionalScales()
    {
        const auto form = Open(1, TPeriod::DouzeMois);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const auto ratio = [&form] {
            QCoreApplication::processEvents();
            const QRectF plot = form->Chart->plotArea();
            const double days = (form->AxisDates->max() - form->AxisDates->min()) / 86400000.0;
            const double points = form->AxisScores->max() - form->AxisScores->min();
            // Days per pixel over score points per pixel; 1 means one day across takes as many
            // pixels as one point up.
            return (days / plot.width()) / (points / plot.height());
        };
        // Before the box is ticked the two scales differ by more than half.
        QVERIFY(std::abs(ratio() - 1) > 0.5);
        form->CheckBoxProportionnel->click();
        QVERIFY2(std::abs(ratio() - 1) < 0.01, qPrintable(QString::number(ratio())));
        // A new size changes the plot, and the scales must be made equal again.
        form->resize(900, 500); // the plot area changes: the scales stay equal
        QVERIFY2(std::abs(ratio() - 1) < 0.01, qPrintable(QString::number(ratio())));
        // Proportional mode changes only the axes, not which sessions are shown: twelve months
        // still hold 7 points.
        QCOMPARE(Points(*form).size(), 7);
        form->CheckBoxProportionnel->click();
        QVERIFY(std::abs(ratio() - 1) > 0.5);
    }

    // At its smallest the window shows each control of its bar whole and apart, and the marks
    // only inside the plot, never over the score or date labels around it.
    void smallestWindowStaysReadable_data()
    {
        QTest::addColumn<int>("arme");
        QTest::newRow("crowded marks") << 3;
        QTest::newRow("marks from edge to edge") << 1;
    }
    void smallestWindowStaysReadable()
    {
        QFETCH(int, arme);
        const auto form = Open(arme, TPeriod::Tout);
        // The smallest size the window accepts, which the next check confirms it took.
        form->resize(form->minimumSize());
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        QCOMPARE(form->size(), form->minimumSize());
        const QList<QWidget *> controls = {form->SpeedBExportPNG, form->LabelAffiche,      form->ComboBoxPeriode,
                                           form->Label1,          form->ComboBoxEtiquette, form->CheckBoxProportionnel,
                                           form->CheckBoxMoyenne, form->CheckBoxTendance,  form->ButtonClose};
        QList<QRect> places;
        for (QWidget *w : controls) {
            const QString name = w->objectName();
            QVERIFY2(w->isVisible(), qPrintable(name));
            // The picture button has its fixed square, around its picture; texts need their size.
            const QSize needed = w == form->SpeedBExportPNG ? form->SpeedBExportPNG->iconSize() : w->sizeHint();
            QVERIFY2(w->width() >= needed.width() && w->height() >= needed.height(), qPrintable(name));
            // Each control's rectangle in window coordinates, to compare with the window and with
            // the controls already placed.
            const QRect place(w->mapTo(form.get(), QPoint()), w->size());
            QVERIFY2(form->rect().contains(place), qPrintable(name));
            for (const QRect &other : places)
                QVERIFY2(!other.intersects(place), qPrintable(name));
            places << place;
        }
        const QRectF plot = form->Chart->plotArea();
        // Even at the smallest size the plot keeps at least 150 pixels of height.
        QVERIFY2(plot.height() >= 150, qPrintable(QString::number(plot.height())));
        const QList<QRectF> marks = form->MarkRects();
        const QStringList texts = form->MarkTexts();
        QVERIFY(!marks.isEmpty());
        for (int i = 0; i < marks.size(); ++i)
            QVERIFY2(plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(marks[i]), qPrintable(texts.value(i)));
    }

    // The export button's picture comes from the program's SVG set: sharp at 200 % too.
    void exportButtonPicture()
    {
        // A bare window, neither shown nor given a weapon: the icon is set when the form is built.
        TFormGraphiques form;
        const QIcon icon = form.SpeedBExportPNG->icon();
        // Asked for 64×64, the icon yields that size rather than a smaller one.
        QCOMPARE(icon.actualSize(QSize(64, 64)), QSize(64, 64));
        const QImage drawn = icon.pixmap(QSize(64, 64)).toImage();
        QVERIFY(!drawn.isNull());
        // Pixel for pixel the same as the program's own "export-png" picture at that size.
        QCOMPARE(drawn, Picture("export-png").pixmap(QSize(64, 64)).toImage());
    }

    void exportPng()
    {
        // The title holds "/" and ":", both replaced by "-" in the proposed file name.
        const auto form = Open(1, TPeriod::Tout, QStringLiteral("Tir/Précision: 22LR"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        const QString file = m_dir.filePath(QStringLiteral("chart.png"));
        TScriptedPrompts prompts;

        // The scripted prompt answers the save dialog with this path.
        prompts.AnswerFile(file);
        form->ActionExportChartPNG->trigger();
        // The save dialog is the first of the two recorded prompts.
        QCOMPARE(prompts.Shown.size(), size_t(2));
        const TFileDialogRequest &r = prompts.Shown.front().request;
        QCOMPARE(prompts.Shown.front().kind, K::SaveFile);
        QCOMPARE(r.Title, QStringLiteral("Enregistrer le graphique au format PNG"));
        // Filters are written as description|pattern.
        QCOMPARE(r.Filter, QStringLiteral("Image PNG (*.png)|*.png"));
        QCOMPARE(r.DefaultExt, QStringLiteral("png"));
        QCOMPARE(r.InitialDir, m_dir.filePath(QStringLiteral("Graphiques")));
        QCOMPARE(r.FileName, QStringLiteral("Scores Tir-Précision- 22LR - période Tout"));
        // The saved file is opened after writing it.
        QCOMPARE(prompts.Opened, QStringList{file});
        const QImage saved(file);
        // The chart as it is on screen, with its statistics line below it.
        QCOMPARE(saved.size(), form->PanelGraphique->size());
        QVERIFY(saved.height() > form->Chart1->height());
        QCOMPARE(form->LabelStatistiques->parentWidget(), form->PanelGraphique);
        // Kept to tell later whether the file was rewritten.
        const QByteArray first = Digest(file);

        // The same name again: Cancel keeps the file, Yes replaces it.
        prompts.Clear();
        // Removing the marks changes the picture, so a rewritten file has a different digest.
        form->ComboBoxEtiquette->setCurrentIndex(int(TMarkStyle::None));
        prompts.AnswerFile(file);
        // The existing file makes the window ask before replacing; the negative answer must leave
        // the file untouched.
        prompts.AnswerNo();
        form->ActionExportChartPNG->trigger();
        // The question uses \r\n between its two sentences.
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral(
                     "Un graphique avec le même nom existe déjà !\r\nRemplacer le graphique existant ?")});
        QCOMPARE(Digest(file), first);
        QVERIFY(prompts.Opened.isEmpty());

        prompts.Clear();
        prompts.AnswerFile(file);
        prompts.AnswerYes();
        form->ActionExportChartPNG->trigger();
        // Yes replaces the file with the picture without marks.
        QVERIFY(Digest(file) != first);
        QCOMPARE(prompts.Opened, QStringList{file});

        // Cancelling the dialog does nothing more.
        prompts.Clear();
        prompts.AnswerCancel();
        form->ActionExportChartPNG->trigger();
        // A cancelled save dialog is the only prompt shown.
        QCOMPARE(prompts.Shown.size(), size_t(1));
        QVERIFY(prompts.Opened.isEmpty());

        // A file that cannot be written is reported, not opened.
        prompts.Clear();
        // The "absent" folder does not exist, so the file cannot be written.
        const QString nowhere = m_dir.filePath(QStringLiteral("absent/chart.png"));
        prompts.AnswerFile(nowhere);
        form->ActionExportChartPNG->trigger();
        QCOMPARE(prompts.Texts(K::Error).size(), 1);
        // The error names the file that could not be written.
        QVERIFY(prompts.Texts(K::Error).first().contains(nowhere));
        QVERIFY(prompts.Opened.isEmpty());
        // No file, not even an empty one, is left at that path.
        QVERIFY(!QFile::exists(nowhere));
    }

    // The lists offer the events and ranges of the weapon's scored sessions, in French order;
    // the choice narrows the points, and the mean, trend and statistics follow it.
    void filtersNarrowThePoints_data()
    {
        // The means: all six give 505 / 6 ≈ 84,17; Pistolet gives (90 + 92) / 2 = 91; Club gives
        // (90 + 80 + 88) / 3 = 86; the 25 April session scored 0 is counted nowhere.
        QTest::addColumn<QString>("epreuve");
        QTest::addColumn<QString>("stand");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("mean");
        const QString a = "2024-01-10=90", b = "2024-02-10=92", c = "2024-03-10=80", d = "2024-04-10=85",
                      none = "2024-04-20=70", g = "2024-05-01=88";
        QTest::newRow("none") << "Toutes"
                              << "Toutes" << QStringList{a, b, c, d, none, g} << "Moyenne : 84,17";
        QTest::newRow("event") << "Pistolet 10 m"
                               << "Toutes" << QStringList{a, b} << "Moyenne : 91";
        QTest::newRow("range") << "Toutes"
                               << "Club" << QStringList{a, c, g} << "Moyenne : 86";
        QTest::newRow("both") << "Carabine 50 m"
                              << "Bordeaux" << QStringList{d} << "Moyenne : 85";
        QTest::newRow("both, accented event") << "Écoles de tir"
                                              << "Club" << QStringList{g} << "Moyenne : 88";
        // A pair with no session gives no point and an empty mean legend.
        QTest::newRow("both, nothing shot there") << "Écoles de tir"
                                                  << "Bordeaux" << QStringList{} << "";
    }
    void filtersNarrowThePoints()
    {
        QFETCH(QString, epreuve);
        QFETCH(QString, stand);
        QFETCH(QStringList, points);
        QFETCH(QString, mean);
        const auto form = Open(8, TPeriod::Tout, QStringLiteral("Filtres - Épreuves"));
        // "Jamais tirée" holds no scored session of this weapon.
        QCOMPARE(Items(form->ComboBoxEpreuve),
                 (QStringList{"Toutes", "Carabine 50 m", "Écoles de tir", "Pistolet 10 m"}));
        QCOMPARE(Items(form->ComboBoxStand), (QStringList{"Toutes", "Bordeaux", "Club"}));
        // The munition list is not shown in this window.
        QVERIFY(!form->ComboBoxMunition->isVisibleTo(form.get())); // the group chart's
        Choose(form->ComboBoxEpreuve, epreuve);
        Choose(form->ComboBoxStand, stand);
        QCOMPARE(Points(*form), points);
        QCOMPARE(form->MeanLegend(), mean);
        // The statistics line starts with the count of points shown.
        QCOMPARE(form->StatisticsLine().startsWith(QStringLiteral("Sessions : %1").arg(points.size())), true);
        // The empty message is set exactly when no point is shown.
        QCOMPARE(form->EmptyMessage().isEmpty(), !points.isEmpty());
        // The title says what narrows the chart.
        QString second = QStringLiteral("période : Tout");
        // The second title line adds each filter that is not "Toutes", after " · ".
        if (epreuve != QLatin1String("Toutes"))
            second += QStringLiteral(" · épreuve : ") + epreuve;
        if (stand != QLatin1String("Toutes"))
            second += QStringLiteral(" · stand : ") + stand;
        QCOMPARE(form->TitleLines().at(1), second);
        // The filters stay when the period changes.
        form->ComboBoxPeriode->setCurrentIndex(int(TPeriod::MoisEnCours));
        QCOMPARE(form->ComboBoxEpreuve->currentText(), epreuve);
        QCOMPARE(form->ComboBoxStand->currentText(), stand);
    }

    // Nothing to show: a sentence in the middle of the chart, a statistics line that says so.
    void emptySelectionSaysSo()
    {
        // Weapon 4 has no session at all, whatever the period.
        const auto form = Open(4, TPeriod::Tout, QStringLiteral("Vide - Rien"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        QCOMPARE(
            form->EmptyMessage(),
            QStringLiteral("Aucune session avec un score pour cette arme, cette période, cette épreuve et ce "
                           "stand.\nChoisissez une autre période, ou « Toutes » dans les listes Épreuve et Stand."));
        QCOMPARE(form->StatisticsLine(), QStringLiteral("Sessions : 0"));
        // The label shows the same line as StatisticsLine, here only the count.
        QCOMPARE(form->LabelStatistiques->text(), QStringLiteral("Sessions : 0"));
        QVERIFY(form->BestLegend().isEmpty());
        // With nothing to name, the legend is hidden.
        QVERIFY(!form->Chart->legend()->isVisible());
        // The message is drawn inside the plot, and only while there is no point.
        const auto shownMessage = [](const TFormGraphiques &f) -> QGraphicsSimpleTextItem * {
            for (QGraphicsItem *i : f.Chart->childItems()) {
                auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i);
                if (t && t->isVisible() && t->text() == f.EmptyMessage() && !t->text().isEmpty())
                    return t;
            }
            return nullptr;
        };
        const QGraphicsSimpleTextItem *text = shownMessage(*form);
        QVERIFY(text);
        // The text's box in chart coordinates, like the plot area.
        const QRectF box = text->mapRectToParent(text->boundingRect());
        QVERIFY2(form->Chart->plotArea().contains(box.center()),
                 qPrintable(QStringLiteral("%1 %2").arg(box.x()).arg(box.y())));
        const auto full = Open(1, TPeriod::MoisEnCours);
        // A window with points has no message and shows no such text item.
        QVERIFY(full->EmptyMessage().isEmpty());
        QVERIFY(!shownMessage(*full));
        QCOMPARE(full->Chart1LineSeries->count(), 2);
    }

    void statisticsLine_data()
    {
        QTest::addColumn<int>("arme");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("line");
        // 90 and 95,5: the sample deviation, 3,89 (the population one would be 2,75).
        QTest::newRow("two sessions") << 1 << int(TPeriod::MoisEnCours)
                                      << "Sessions : 2 · Meilleur : 95,5 · Moyenne : 92,75 · Écart type : 3,89";
        // One value has no sample deviation, written as a dash.
        QTest::newRow("one session: no deviation")
            << 2 << int(TPeriod::Tout) << "Sessions : 1 · Meilleur : 50 · Moyenne : 50 · Écart type : —";
        QTest::newRow("one day, two sessions")
            << 6 << int(TPeriod::Tout) << "Sessions : 2 · Meilleur : 90 · Moyenne : 85 · Écart type : 7,07";
    }
    void statisticsLine()
    {
        QFETCH(int, arme);
        QFETCH(int, period);
        QFETCH(QString, line);
        const auto form = Open(arme, TPeriod(period));
        QCOMPARE(form->StatisticsLine(), line);
        // The label below the chart shows the same line.
        QCOMPARE(form->LabelStatistiques->text(), line);
        // Below the chart, in what the export saves.
        QCOMPARE(form->LabelStatistiques->parentWidget(), form->PanelGraphique);
    }

    void chartStatistics_data()
    {
        QTest::addColumn<QList<double>>("values");
        // highestIsBest picks the best as the largest value or, for group sizes, the smallest.
        QTest::addColumn<bool>("highestIsBest");
        // The pattern sets the decimals: "0.##" drops trailing zeros, "0.00" keeps two; the unit
        // follows each value after a space.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // Mean 353,75 / 4 = 88,4375 → 88,44; squared deviations sum to about 123,55, over 3 gives
        // 41,18 and sqrt 6,42, where dividing by 4 would give 5,56.
        QTest::newRow("scores: sample deviation, not 5,56")
            << QList<double>{90, 95.5, 88.25, 80} << true << "0.##"
            << ""
            << "Sessions : 4 · Meilleur : 95,5 · Moyenne : 88,44 · Écart type : 6,42";
        QTest::newRow("groups: the smallest is the best")
            << QList<double>{1.2, 0.8, 1.0} << false << "0.00"
            << "MOA"
            << "Sessions : 3 · Meilleur : 0,80 MOA · Moyenne : 1,00 MOA · Écart type : 0,20 MOA";
        QTest::newRow("all equal") << QList<double>{85, 85} << true << "0.##"
                                   << ""
                                   << "Sessions : 2 · Meilleur : 85 · Moyenne : 85 · Écart type : 0";
        QTest::newRow("one") << QList<double>{77.5} << true << "0.##"
                             << ""
                             << "Sessions : 1 · Meilleur : 77,5 · Moyenne : 77,5 · Écart type : —";
        // With no values only the count is written.
        QTest::newRow("none") << QList<double>{} << true << "0.##"
                              << ""
                              << "Sessions : 0";
    }
    void chartStatistics()
    {
        QFETCH(QList<double>, values);
        QFETCH(bool, highestIsBest);
        QFETCH(QString, pattern);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QList<QPointF> points;
        for (int i = 0; i < values.size(); ++i)
            points << QPointF(i, values[i]);
        const TChartStats stats = ChartStatistics(points, highestIsBest);
        QCOMPARE(stats.Count, int(values.size()));
        // The deviation exists only for more than one value.
        QCOMPARE(stats.StdDev.has_value(), values.size() > 1);
        QCOMPARE(StatisticsText(stats, pattern, unit), text);
    }

    void bestIndex_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("highestIsBest");
        QTest::addColumn<int>("best");
        QTest::newRow("highest") << QList<double>{5, 9, 1} << true << 1;
        QTest::newRow("lowest") << QList<double>{5, 9, 1} << false << 2;
        // Equal best values resolve to the latest, index 2 rather than 0.
        QTest::newRow("tie: the latest") << QList<double>{9, 5, 9, 3} << true << 2;
        // No point gives -1.
        QTest::newRow("none") << QList<double>{} << true << -1;
    }
    void bestIndex()
    {
        QFETCH(QList<double>, values);
        QFETCH(bool, highestIsBest);
        QFETCH(int, best);
        QList<QPointF> points;
        for (int i = 0; i < values.size(); ++i)
            points << QPointF(i, values[i]);
        QCOMPARE(BestIndex(points, highestIsBest), best);
    }

    // The best session has a star of its own and its label in the legend, whatever the boxes.
    void bestIsMarked()
    {
        const auto form = Open(1, TPeriod::Tout);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Index 8 of weapon 1's full list is 1 June 2024 with 99, above every other score.
        QCOMPARE(form->BestSeries->points(),
                 (QList<QPointF>{form->Chart1LineSeries->points().at(8)})); // 01/06/2024: 99
        QCOMPARE(form->BestSeries->markerShape(), QScatterSeries::MarkerShapeStar);
        QCOMPARE(form->BestLegend(), QStringLiteral("Meilleur : 99 le 01/06/2024"));
        QCOMPARE(form->BestSeries->name(), form->BestLegend());
        // The best's legend marker shows although no box is checked.
        QVERIFY(MarkerShown(*form, form->BestSeries));
        // A filter moves it to the best of what is shown.
        form->ComboBoxPeriode->setCurrentIndex(int(TPeriod::MoisEnCours));
        // The best follows the period: in May 2024 it is 95,5 on 31 May.
        QCOMPARE(form->BestLegend(), QStringLiteral("Meilleur : 95,5 le 31/05/2024"));
        QCOMPARE(form->BestSeries->points().size(), 1);
    }

    void movingAverage_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<double>>("line");
        // Each value averages the last n points up to it; the first ones average what there is:
        // with n = 3, index 2 gives (10 + 20 + 30) / 3 = 20, index 4 gives (30 + 40 + 50) / 3 =
        // 40.
        QTest::newRow("over two") << QList<double>{10, 20, 30, 40} << 2 << QList<double>{10, 15, 25, 35};
        QTest::newRow("over three, the first ones over what there is")
            << QList<double>{10, 20, 30, 40, 50} << 3 << QList<double>{10, 15, 20, 30, 40};
        QTest::newRow("N = 1: the points themselves") << QList<double>{10, 20, 5} << 1 << QList<double>{10, 20, 5};
        QTest::newRow("N larger than the count: the running mean")
            << QList<double>{10, 20, 30, 40} << 10 << QList<double>{10, 15, 20, 25};
        // n = 0 acts as a window of one point.
        QTest::newRow("N = 0 taken as 1") << QList<double>{10, 20} << 0 << QList<double>{10, 20};
        QTest::newRow("none") << QList<double>{} << 5 << QList<double>{};
    }
    void movingAverage()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, n);
        QFETCH(QList<double>, line);
        QList<QPointF> points;
        for (int i = 0; i < values.size(); ++i)
            points << QPointF(1000.0 * i, values[i]);
        const QList<QPointF> got = MovingAverage(points, n);
        QCOMPARE(got.size(), line.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].x(), points[i].x());
            QVERIFY2(std::abs(got[i].y() - line[i]) < 1e-9, qPrintable(QString::number(got[i].y())));
        }
    }

    // The box shows the line over the chosen number of sessions; 5 at first.
    void movingAverageLine()
    {
        const auto form = Open(8, TPeriod::Tout, QStringLiteral("Filtres - Épreuves"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->SpinBoxGlissante->value(), 5);
        // The spin box text adds "sessions" after the number.
        QCOMPARE(form->SpinBoxGlissante->text(), QStringLiteral("5 sessions"));
        QVERIFY(!form->CheckBoxMoyenneGlissante->isChecked());
        QVERIFY(!form->MovingSeries->isVisible());
        // Line and legend marker stay hidden until the box is checked.
        QVERIFY(!MarkerShown(*form, form->MovingSeries));
        form->CheckBoxMoyenneGlissante->click();
        QVERIFY(form->MovingSeries->isVisible());
        QVERIFY(MarkerShown(*form, form->MovingSeries));
        QCOMPARE(form->MovingLegend(), QStringLiteral("Moyenne glissante sur 5 sessions"));
        // 90, 92, 80, 85, 70, 88: the sixth over the five before it and itself, 92..88.
        const QList<QPointF> line = form->MovingSeries->points();
        QCOMPARE(line.size(), 6);
        // Weapon 8's six scored sessions are 90, 92, 80, 85, 70, 88; the 25 April 0 is left out.
        QCOMPARE(line.last().y(), (92.0 + 80 + 85 + 70 + 88) / 5);
        QCOMPARE(line.first().y(), 90.0);
        form->SpinBoxGlissante->setValue(1);
        QCOMPARE(form->SpinBoxGlissante->text(), QStringLiteral("1 session"));
        QCOMPARE(form->MovingLegend(), QStringLiteral("Moyenne glissante sur 1 session"));
        // A window of one session gives back the series itself.
        QCOMPARE(form->MovingSeries->points(), form->Chart1LineSeries->points());
        // Applied after the filters.
        form->SpinBoxGlissante->setValue(2);
        Choose(form->ComboBoxStand, QStringLiteral("Club"));
        // Filtered to Club, the points are 90, 80, 88; the last pair gives (80 + 88) / 2 = 84.
        QCOMPARE(form->MovingSeries->points().last().y(), (80.0 + 88) / 2);
        QVERIFY(form->MovingSeries->isVisible());
    }

    void dateTickSteps_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("maxTicks");
        // years says whether the step counts years rather than months; count is how many of them
        // per step.
        QTest::addColumn<bool>("years");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QDate>>("ends"); // the widened range's ends
        QTest::newRow("3 weeks: the month around them") << QDate(2024, 5, 5) << QDate(2024, 5, 26) << 8 << false << 1
                                                        << QList<QDate>{QDate(2024, 5, 1), QDate(2024, 6, 1)};
        QTest::newRow("3 weeks across two months") << QDate(2024, 5, 20) << QDate(2024, 6, 10) << 8 << false << 1
                                                   << QList<QDate>{QDate(2024, 5, 1), QDate(2024, 7, 1)};
        QTest::newRow("8 months, room for each") << QDate(2024, 1, 15) << QDate(2024, 9, 15) << 10 << false << 1
                                                 << QList<QDate>{QDate(2024, 1, 1), QDate(2024, 10, 1)};
        QTest::newRow("8 months, narrow") << QDate(2024, 1, 15) << QDate(2024, 9, 15) << 6 << false << 2
                                          << QList<QDate>{QDate(2024, 1, 1), QDate(2024, 11, 1)};
        QTest::newRow("3 years: half years") << QDate(2021, 3, 10) << QDate(2024, 3, 1) << 8 << false << 6
                                             << QList<QDate>{QDate(2021, 1, 1), QDate(2024, 7, 1)};
        QTest::newRow("3 years, narrow: years") << QDate(2021, 3, 10) << QDate(2024, 3, 1) << 4 << true << 1
                                                << QList<QDate>{QDate(2021, 1, 1), QDate(2025, 1, 1)};
        QTest::newRow("15 years: every 5") << QDate(2009, 6, 1) << QDate(2024, 5, 31) << 8 << true << 5
                                           << QList<QDate>{QDate(2005, 1, 1), QDate(2025, 1, 1)};
        QTest::newRow("15 years, wide: every 2") << QDate(2009, 6, 1) << QDate(2024, 5, 31) << 10 << true << 2
                                                 << QList<QDate>{QDate(2008, 1, 1), QDate(2026, 1, 1)};
        QTest::newRow("up to the year 2999") << QDate(2023, 5, 30) << QDate(2999, 12, 31) << 8 << true << 200
                                             << QList<QDate>{QDate(2000, 1, 1), QDate(3000, 1, 1)};
        QTest::newRow("one day, on a month's first") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << 8 << false << 1
                                                     << QList<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 1)};
    }
    void dateTickSteps()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, maxTicks);
        QFETCH(bool, years);
        QFETCH(int, count);
        QFETCH(QList<QDate>, ends);
        const TDateStep step = DateTickStep(first, last, maxTicks);
        QCOMPARE(step.Years, years);
        QCOMPARE(step.Count, count);
        // Floor and ceiling round the ends down and up to the step's boundaries.
        const QDate from = DateTickFloor(first, step), to = DateTickCeil(last, step);
        QCOMPARE((QList<QDate>{from, to}), ends);
        const QList<QDate> ticks = DateTicks(from, to, step);
        // ticks.size() − 1 is the count of intervals.
        QVERIFY(ticks.size() - 1 <= maxTicks);
        QCOMPARE(ticks.first(), from);
        QCOMPARE(ticks.last(), to);
        // Round: the first of a month counted from January (or of a year that is a multiple), one
        // step apart.
        for (int i = 0; i < ticks.size(); ++i) {
            const QDate &t = ticks[i];
            QCOMPARE(t.day(), 1);
            if (years)
                QVERIFY2(t.month() == 1 && t.year() % count == 0, qPrintable(t.toString(Qt::ISODate)));
            else
                QVERIFY2((t.month() - 1) % count == 0, qPrintable(t.toString(Qt::ISODate)));
            if (i > 0)
                QCOMPARE(t, ticks[i - 1].addMonths(years ? 12 * count : count));
        }
    }

    void dateTickLabels()
    {
        // Month steps name the abbreviated French month and the year; year steps only the year.
        QCOMPARE(DateTickLabel(QDate(2024, 1, 1), TDateStep{false, 1}), QStringLiteral("janv. 2024"));
        QCOMPARE(DateTickLabel(QDate(2024, 6, 1), TDateStep{false, 3}), QStringLiteral("juin 2024"));
        QCOMPARE(DateTickLabel(QDate(2020, 1, 1), TDateStep{true, 5}), QStringLiteral("2020"));
        // Only the dates between both ends, both included.
        QCOMPARE(DateTicks(QDate(2024, 1, 2), QDate(2024, 4, 1), TDateStep{false, 1}),
                 (QList<QDate>{QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 4, 1)}));
        // A range with no month's first inside it gives no tick.
        QVERIFY(DateTicks(QDate(2024, 1, 2), QDate(2024, 1, 30), TDateStep{false, 1}).isEmpty());
    }

    // On the chart: the date axis ends on round dates, its ticks are on them and name them.
    void dateAxisOnRoundDates_data()
    {
        QTest::addColumn<int>("arme");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("proportional");
        QTest::newRow("a month") << 1 << int(TPeriod::MoisEnCours) << false;
        QTest::newRow("a year") << 1 << int(TPeriod::DouzeMois) << false;
        QTest::newRow("two years, 300 sessions") << 5 << int(TPeriod::Tout) << false;
        QTest::newRow("up to 2999") << 1 << int(TPeriod::Tout) << false;
        QTest::newRow("proportional") << 5 << int(TPeriod::Tout) << true;
        QTest::newRow("empty") << 4 << int(TPeriod::Tout) << false;
    }
    void dateAxisOnRoundDates()
    {
        QFETCH(int, arme);
        QFETCH(int, period);
        QFETCH(bool, proportional);
        const auto form = Open(arme, TPeriod(period));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        if (proportional)
            form->CheckBoxProportionnel->click();
        QCoreApplication::processEvents();
        const QList<QDate> ticks = form->TickDates();
        // A proportional axis may hold one tick; otherwise the axis ends on at least two.
        QVERIFY(ticks.size() >= (proportional ? 1 : 2));
        const QStringList labels = form->TickLabels();
        QCOMPARE(labels.size(), ticks.size());
        // Two ticks in the same month are a year apart or more, so the labels are years.
        const bool years = ticks.size() > 1 && ticks[1].month() == ticks[0].month();
        for (int i = 0; i < ticks.size(); ++i) {
            QCOMPARE(ticks[i].day(), 1);
            QCOMPARE(labels[i], years ? QString::number(ticks[i].year())
                                      : QLocale().toString(ticks[i], QStringLiteral("MMM yyyy")));
            // Each label sits on its date.
            QCOMPARE(form->AxisDates->endValue(labels[i]), double(ticks[i].startOfDay().toMSecsSinceEpoch()));
        }
        const auto ms = [](const QDate &d) { return double(d.startOfDay().toMSecsSinceEpoch()); };
        // Without proportional mode the axis starts and ends on its first and last ticks.
        if (!proportional) {
            QCOMPARE(form->AxisDates->min(), ms(ticks.first()));
            QCOMPARE(form->AxisDates->max(), ms(ticks.last()));
        }
        // Labels at least a label's width apart.
        const double plotWidth = form->Chart->plotArea().width();
        if (ticks.size() > 1)
            QVERIFY(plotWidth / (ticks.size() - 1) >= 80);
        // Every point lies inside.
        for (const QPointF &p : form->Chart1LineSeries->points())
            QVERIFY(p.x() >= form->AxisDates->min() && p.x() <= form->AxisDates->max());
    }
};

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstGraphiques)
#include "tst_graphiques.moc"
