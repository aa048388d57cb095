// The group chart: the best group of each session in MOA (the true angle, whatever the distance),
// its filters, its statistics and export, a logbook without the groups' table, and how the main
// window and the score chart open it.
#include "charts/formgraphiques.h"
#include "comboitems.h"
#include "core/clock.h"
#include "core/periods.h"
#include "data/chartsessions.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "mainfixture.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <functional>
#include <memory>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {

// Weapon 1 with two loads, an event, two ranges; weapon 2 has a group of its own.
const char *const kFixture =
    "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'Tikka', 'T3x'), (2, 'Autre', 'Arme');"
    "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre) VALUES (1, 'Lapua', 'Scenar', '.308'),"
    " (2, 'Sellier', 'FMJ', '.308'), (3, 'Jamais', 'Groupée', '.308');"
    "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'F-Class');"
    "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Club'), (2, 'Camp');"
    "INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idmunition, F_idepreuve, F_idstand, F_score, F_tirs) VALUES "
    // no score, yet groups: a point
    " (1, 1, %1, 1, 1, 1, 0, 20),"
    " (2, 1, %2, 1, 1, 2, 95, 20),"
    " (3, 1, %3, 1, -1, 1, 0, 10),"
    // a score, no group: no point
    " (4, 1, %4, 1, 1, 1, 90, 10),"
    // its only group has no distance, so no angle: no point
    " (5, 1, %5, 1, 1, 1, 0, 10),"
    // the other load
    " (6, 1, %6, 2, 1, 1, 0, 10),"
    " (7, 2, %3, 1, 1, 1, 0, 10),"
    " (8, 1, %7, 3, 1, 1, 88, 10);"
    "INSERT INTO X_GROUPES (F_idsession, F_distance, F_tirs, F_taille) VALUES "
    // 30 mm at 50 m is 2,06 MOA; 58,18 mm at 200 m is 1,00 MOA: the larger group is the better one.
    " (1, 50, 5, 30), (1, 200, 5, 58.18),"
    // 40 mm at 100 m (1,38) beats 25 mm at 50 m (1,72).
    " (2, 100, 5, 40), (2, 50, 5, 25),"
    // 60 mm at 300 m: 0,69.
    " (3, 300, 5, 60),"
    " (5, 0, 5, 10),"
    // the only grouped session of load 3, without an angle: the load is not offered
    " (8, 0, 5, 12),"
    " (6, 100, 5, 20),"
    " (7, 100, 5, 10);";

// Fills the placeholders %1 to %7 with day numbers from Jd. %3 is used twice, so sessions 3 and 7
// fall on the same day. %7 puts session 8 in December 2023, outside the current year when today is
// 2024-06-30.
QString FixtureSql()
{
    return QString::fromUtf8(kFixture).arg(Jd(QDate(2024, 1, 10)), Jd(QDate(2024, 2, 10)), Jd(QDate(2024, 3, 10)),
                                           Jd(QDate(2024, 3, 20)), Jd(QDate(2024, 4, 5)), Jd(QDate(2024, 1, 20)),
                                           Jd(QDate(2023, 12, 1)));
}

// The series' points as "yyyy-MM-dd=MOA" to the hundredth.
QStringList Points(const TFormGraphiques &form)
{
    // QString::number writes a dot whatever the locale, so these strings read "1.00" while the
    // chart's own texts read "1,00".
    QStringList out;
    // x holds milliseconds since the epoch, so it is turned back into a date; y is the MOA value.
    for (const QPointF &p : form.Chart1LineSeries->points())
        out << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString(Qt::ISODate) + QLatin1Char('=') +
                   QString::number(p.y(), 'f', 2);
    return out;
}

} // namespace

class TstGraphiquesGroupes : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the logbook copied into m_dir, which holds the fixture for every test.
    QString m_db;
    // Owns the data module that the global DataModule1 points to; tests that point DataModule1
    // elsewhere set it back to this one.
    std::unique_ptr<TDataModule1> m_dm;

    // Builds a group chart with no parent for one weapon and period, then shows it. The period
    // goes in as an int. Exports go to a "Graphiques" folder inside the temporary directory, which
    // exportPng checks.
    std::unique_ptr<TFormGraphiques> Open(qint32 idArme, TPeriod period)
    {
        auto form = std::make_unique<TFormGraphiques>(nullptr, TChartKind::Groupes);
        form->SetIdArme(idArme);
        form->SetTitreSession(QStringLiteral("Tikka - T3x"));
        form->SetPeriodeAffichee(int(period));
        form->SetPhotosGraphiques(m_dir.filePath(QStringLiteral("Graphiques")));
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        // The French locale makes decimals print with a comma, as the expected texts need.
        PinFrenchLocale();
        QVERIFY(m_dir.isValid());
        // With today pinned to 2024-06-30, "L'année en cours" covers 2024, so session 8
        // (2023-12-01) is outside it.
        Clock::SetToday(QDate(2024, 6, 30));
        m_db = CopyTemplate(m_dir.path());
        {
            // The probe sits in its own block so its connection is closed before Exec writes the
            // fixture into the file.
            TDataModule1 probe; // X_GROUPES, as the program creates it at open
            probe.Connect(m_db);
            QVERIFY(EnsureExtensions(probe));
        }
        Exec(m_db, FixtureSql());
        // The scripted prompts live only while the logbook is opened.
        TScriptedPrompts prompts;
        m_dm = std::make_unique<TDataModule1>();
        QVERIFY(m_dm->OpenDatabaseFile(m_db));
        // The forms read through the global, so it must be set before any form is built.
        DataModule1 = m_dm.get();
    }

    void cleanupTestCase()
    {
        // The global is cleared before the module it points to is destroyed, then the clock is
        // unpinned with an invalid date.
        DataModule1 = nullptr;
        m_dm.reset();
        Clock::SetToday(QDate());
    }

    // One point per session with a group that has an angle: its smallest angle, from the true
    // angle at each group's own distance.
    void pointsAreTheBestGroupInMoa()
    {
        // Weapon 1, load 1, all of 2024 keeps sessions 1, 2, 3 and 5. Session 5 is dropped because
        // its only group has no distance. Session 4 has no group, and sessions 6 to 8 have another
        // load or weapon.
        TChartFilter filter;
        filter.IdArme = 1;
        filter.First = QDate(2024, 1, 1);
        filter.Last = QDate(2024, 12, 31);
        filter.IdMunition = 1;
        const std::vector<TChartSession> sessions = ChartSessions::Read(*m_dm, TChartKind::Groupes, filter);
        QCOMPARE(int(sessions.size()), 3);
        QCOMPARE(sessions[0].IdSession, 1);
        // Of session 1's two groups, the 200 m one wins at 1,00 MOA against 2,06.
        QCOMPARE(sessions[0].Distance, 200.0);
        // Groupes counts all of the session's groups, not only the one that gave the value.
        QCOMPARE(sessions[0].Groupes, 2);
        QVERIFY2(std::abs(sessions[0].Value - 1.0) < 1e-3, qPrintable(QString::number(sessions[0].Value, 'f', 6)));
        QCOMPARE(sessions[1].IdSession, 2);
        QCOMPARE(sessions[1].Distance, 100.0);
        // 40 mm at 100 m gives about 1.3751 MOA, which beats the 25 mm group at 50 m (about 1.72).
        QVERIFY(std::abs(sessions[1].Value - 1.3751) < 1e-4);
        QCOMPARE(sessions[2].IdSession, 3);
        QVERIFY(std::abs(sessions[2].Value - 0.6876) < 1e-4);

        const auto form = Open(1, TPeriod::AnneeEnCours);
        QCOMPARE(form->objectName(), QStringLiteral("FormGraphiquesGroupes"));
        // The load of the latest session with groups is chosen at first.
        QCOMPARE(form->ComboBoxMunition->currentText(), QStringLiteral("Lapua - Scenar"));
        // The points are in date order, one per session, each at its best group's MOA.
        QCOMPARE(Points(*form), (QStringList{"2024-01-10=1.00", "2024-02-10=1.38", "2024-03-10=0.69"}));
        QCOMPARE(form->TitleLines(), (QStringList{QStringLiteral("Graphique des groupements : Tikka - T3x"),
                                                  QStringLiteral("période : L'année en cours · munition : Lapua - "
                                                                 "Scenar")}));
        QCOMPARE(form->AxisScores->titleText(), QStringLiteral("MEILLEUR GROUPEMENT (MOA)"));
        // Marks use the dd/MM/yy date, two spaces, then the value with a comma.
        QCOMPARE(form->MarkTexts(), (QStringList{"10/01/24  1,00", "10/02/24  1,38", "10/03/24  0,69"}));
        // The smallest is the best.
        QCOMPARE(form->BestLegend(), QStringLiteral("Meilleur : 0,69 MOA le 10/03/2024"));
        // The best marker sits on the smallest value, the third point.
        QCOMPARE(form->BestSeries->points(), (QList<QPointF>{form->Chart1LineSeries->points().at(2)}));
        // Mean: (1.0 + 1.3751 + 0.6876) / 3 is about 1.02. The deviation 0,34 is the sample form:
        // the squared gaps sum to about 0.237, divided by 2 gives 0.1185, whose root is about
        // 0.344. Dividing by 3 would give 0,28.
        QCOMPARE(form->StatisticsLine(),
                 QStringLiteral("Sessions : 3 · Meilleur : 0,69 MOA · Moyenne : 1,02 MOA · Écart type : 0,34 MOA"));
        QCOMPARE(form->MeanLegend(), QStringLiteral("Moyenne : 1,02 MOA"));
        // Only the unit of the trend is checked, not its slope.
        QVERIFY(form->TrendLegend().endsWith(QStringLiteral(" MOA par mois")));
        // Which group a point is, and why, is said in the window.
        QVERIFY(form->LabelMethode->isVisibleTo(form.get()));
        QVERIFY(
            form->LabelMethode->text().startsWith(QStringLiteral("Un point par session : son meilleur groupement")));
        // An angle never goes below zero on the axis; the score chart's equal scales mean nothing here.
        QVERIFY(form->AxisScores->min() >= 0);
        QVERIFY(!form->CheckBoxProportionnel->isVisibleTo(form.get()));
        // The group chart has no button to open itself, so the pointer is null.
        QVERIFY(!form->ButtonGroupes);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("munition");
        QTest::addColumn<QString>("epreuve");
        QTest::addColumn<QString>("stand");
        QTest::addColumn<QStringList>("points");
        // Each row picks a load, event and range by their shown text and gives the expected
        // points.
        QTest::newRow("one load") << "Lapua - Scenar"
                                  << "Toutes"
                                  << "Toutes" << QStringList{"2024-01-10=1.00", "2024-02-10=1.38", "2024-03-10=0.69"};
        // Every load adds session 6 (load 2, 20 mm at 100 m, about 0.69), placed between the
        // others by date.
        QTest::newRow("every load") << "Toutes"
                                    << "Toutes"
                                    << "Toutes"
                                    << QStringList{"2024-01-10=1.00", "2024-01-20=0.69", "2024-02-10=1.38",
                                                   "2024-03-10=0.69"};
        // Session 3 has event -1, so filtering on F-Class drops it.
        QTest::newRow("event") << "Lapua - Scenar"
                               << "F-Class"
                               << "Toutes" << QStringList{"2024-01-10=1.00", "2024-02-10=1.38"};
        // Session 2 is at the "Camp" range, so "Club" drops it.
        QTest::newRow("range") << "Lapua - Scenar"
                               << "Toutes"
                               << "Club" << QStringList{"2024-01-10=1.00", "2024-03-10=0.69"};
        QTest::newRow("event and range") << "Lapua - Scenar"
                                         << "F-Class"
                                         << "Camp" << QStringList{"2024-02-10=1.38"};
        // Sellier has only one session, and it is at "Club", so "Camp" leaves nothing: this tests
        // the empty chart.
        QTest::newRow("nothing") << "Sellier - FMJ"
                                 << "Toutes"
                                 << "Camp" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, munition);
        QFETCH(QString, epreuve);
        QFETCH(QString, stand);
        QFETCH(QStringList, points);
        const auto form = Open(1, TPeriod::AnneeEnCours);
        // Loads, events and ranges of the sessions with a group that has an angle ("Jamais - Groupée"
        // has one group, without a distance).
        QCOMPARE(Items(form->ComboBoxMunition), (QStringList{"Toutes", "Lapua - Scenar", "Sellier - FMJ"}));
        // Session 3's event -1 adds no entry; only F-Class is offered.
        QCOMPARE(Items(form->ComboBoxEpreuve), (QStringList{"Toutes", "F-Class"}));
        // Ranges are listed here in name order, Camp before Club.
        QCOMPARE(Items(form->ComboBoxStand), (QStringList{"Toutes", "Camp", "Club"}));
        // Each combo is changed in turn and the test reads the points after all three. findText
        // needs the exact shown text.
        form->ComboBoxMunition->setCurrentIndex(form->ComboBoxMunition->findText(munition));
        form->ComboBoxEpreuve->setCurrentIndex(form->ComboBoxEpreuve->findText(epreuve));
        form->ComboBoxStand->setCurrentIndex(form->ComboBoxStand->findText(stand));
        QCOMPARE(Points(*form), points);
        // The session count in the statistics always matches the number of points.
        QCOMPARE(form->StatisticsLine().startsWith(QStringLiteral("Sessions : %1").arg(points.size())), true);
        if (points.isEmpty()) {
            // With no points the window shows a message and no best legend. With points the
            // message is empty.
            QVERIFY(form->EmptyMessage().startsWith(QStringLiteral("Aucune session avec un groupement")));
            QVERIFY(form->BestLegend().isEmpty());
        } else {
            QVERIFY(form->EmptyMessage().isEmpty());
        }
    }

    // One point: no deviation, no trend, a mark and a best all the same.
    void onePoint()
    {
        const auto form = Open(1, TPeriod::AnneeEnCours);
        // Load 2 has one session with a group in 2024.
        form->ComboBoxMunition->setCurrentIndex(form->ComboBoxMunition->findText(QStringLiteral("Sellier - FMJ")));
        QCOMPARE(Points(*form), QStringList{"2024-01-20=0.69"});
        // A sample deviation needs two values, so one point shows a dash. The best and the mean
        // are both that one value.
        QCOMPARE(form->StatisticsLine(),
                 QStringLiteral("Sessions : 1 · Meilleur : 0,69 MOA · Moyenne : 0,69 MOA · Écart type : —"));
        QVERIFY(form->TrendLegend().isEmpty());
        QCOMPARE(form->BestLegend(), QStringLiteral("Meilleur : 0,69 MOA le 20/01/2024"));
    }

    // At its smallest the window keeps a readable plot above its two lines of text.
    void smallestWindow()
    {
        const auto form = Open(1, TPeriod::AnneeEnCours);
        // The window is resized to its minimum and must stay there. That size must still leave at
        // least 150 pixels of plot height.
        form->resize(form->minimumSize());
        // Waiting for the window to be exposed, then processing events, lets the layout settle
        // before sizes are read.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        QCOMPARE(form->size(), form->minimumSize());
        QVERIFY2(form->Chart->plotArea().height() >= 150,
                 qPrintable(QString::number(form->Chart->plotArea().height())));
        for (QWidget *w : {static_cast<QWidget *>(form->LabelStatistiques), static_cast<QWidget *>(form->LabelMethode),
                           static_cast<QWidget *>(form->ButtonClose), static_cast<QWidget *>(form->SpinBoxGlissante)}) {
            // Each widget of the bottom rows must lie wholly inside the window.
            QVERIFY2(form->rect().contains(QRect(w->mapTo(form.get(), QPoint()), w->size())),
                     qPrintable(w->objectName()));
            // Word-wrapped labels must get at least the height their width needs, so no text is
            // cut.
            QVERIFY2(w->height() >= w->heightForWidth(w->width()) || !w->hasHeightForWidth(),
                     qPrintable(w->objectName()));
        }
    }

    // The same keys as the score chart, the load's list after the period.
    void keyboard()
    {
        const auto form = Open(1, TPeriod::AnneeEnCours);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Focus starts on the close button.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->ButtonClose));
        const QStringList expected{
            "ComboBoxPeriode", "ComboBoxMunition", "ComboBoxEpreuve",          "ComboBoxStand",    "ComboBoxEtiquette",
            "CheckBoxMoyenne", "CheckBoxTendance", "CheckBoxMoyenneGlissante", "SpinBoxGlissante", "ButtonClose"};
        QStringList chain;
        // There are as many Tab presses as names. The first Tab wraps from ButtonClose to
        // ComboBoxPeriode, and the last one lands back on ButtonClose.
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(chain, expected);
        // Up from the chosen load: every load.
        form->ComboBoxMunition->setFocus();
        // Up from "Lapua - Scenar" (index 1) moves to index 0, "Toutes", which gives the four
        // points of the "every load" row.
        QTest::keyClick(form->ComboBoxMunition, Qt::Key_Up);
        QCOMPARE(form->ComboBoxMunition->currentText(), QStringLiteral("Toutes"));
        QCOMPARE(Points(*form).size(), 4);
        // Escape closes the window, which is then hidden.
        QTest::keyClick(form->ButtonClose, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
    }

    void exportPng()
    {
        const auto form = Open(1, TPeriod::AnneeEnCours);
        // The window must be exposed and laid out so the saved image has the panel's real size.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        const QString file = m_dir.filePath(QStringLiteral("groupes.png"));
        TScriptedPrompts prompts;
        // The save dialog is answered with this path.
        prompts.AnswerFile(file);
        form->ActionExportChartPNG->trigger();
        QCOMPARE(prompts.Shown.front().kind, K::SaveFile);
        // The suggested name joins "Groupements", the title and the period, with no extension.
        QCOMPARE(prompts.Shown.front().request.FileName,
                 QStringLiteral("Groupements Tikka - T3x - période L'année en cours"));
        QCOMPARE(prompts.Shown.front().request.InitialDir, m_dir.filePath(QStringLiteral("Graphiques")));
        QCOMPARE(prompts.Opened, QStringList{file});
        const QImage saved(file);
        // Only the chart panel is saved, not the whole window. The method text must fall inside
        // the image.
        QCOMPARE(saved.size(), form->PanelGraphique->size());
        QVERIFY(form->LabelMethode->geometry().bottom() < saved.height());
    }

    // A logbook opened read-only has no X_GROUPES: the window says why instead of an empty frame;
    // the score chart still works.
    void withoutTheGroupsTable()
    {
        const QString bare = CopyTemplate(m_dir.path(), QStringLiteral("SansGroupes.db"));
        Exec(bare, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1, 'Tikka', 'T3x');"
                   "INSERT INTO T_SESSIONS (F_idarme, F_date, F_score, F_tirs) VALUES (1, " +
                       Jd(QDate(2024, 2, 1)) + ", 90, 10);");
        TDataModule1 readOnly;
        // Opened read-only, the bare copy never gets X_GROUPES, as the next check confirms.
        readOnly.Connect(bare, true);
        QVERIFY(!ExtensionTableExists(readOnly, "X_GROUPES"));
        // The forms read the read-only logbook through the global until it is set back after the
        // block.
        DataModule1 = &readOnly;
        {
            // The block ends the form's life before the global is set back and before readOnly
            // goes away.
            const auto form = Open(1, TPeriod::Tout);
            QVERIFY(Points(*form).isEmpty());
            QVERIFY2(form->EmptyMessage().startsWith(
                         QStringLiteral("Ce carnet ne contient pas la table des groupements : elle n'a pas pu y être "
                                        "créée à son ouverture (carnet en lecture seule ?).")),
                     qPrintable(form->EmptyMessage()));
            // With no groups table, only "Toutes" is offered.
            QCOMPARE(Items(form->ComboBoxMunition), QStringList{"Toutes"});
            // A form built without a kind is the score chart. The one session scored 90 gives its
            // one point.
            TFormGraphiques scores;
            scores.SetIdArme(1);
            scores.SetPeriodeAffichee(int(TPeriod::Tout));
            scores.show();
            QCOMPARE(scores.Chart1LineSeries->count(), 1);
        }
        DataModule1 = m_dm.get();
    }

    // From the score chart: its button and Ctrl+Shift+G open the group chart of the same weapon,
    // period, event and range, above the score chart.
    void openedFromTheScoreChart()
    {
        // The score chart is opened on all periods with the F-Class event, so the group chart
        // should inherit both.
        TFormGraphiques scores;
        scores.SetIdArme(1);
        scores.SetTitreSession(QStringLiteral("Tikka - T3x"));
        scores.SetPeriodeAffichee(int(TPeriod::Tout));
        scores.show();
        scores.ComboBoxEpreuve->setCurrentIndex(scores.ComboBoxEpreuve->findText(QStringLiteral("F-Class")));
        QCOMPARE(scores.ActionShowGraphGroupes->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+G")));
        // The same checks run once by shortcut and once by button.
        for (const bool byKey : {true, false}) {
            if (byKey) {
                // The window shortcut only fires in the active window.
                scores.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&scores));
            }
            QStringList seen;
            // The group chart opens modally, so the check runs from a zero timer inside its event
            // loop. Closing the chart ends that loop and lets the click or key return.
            QTimer::singleShot(0, [&seen, &scores] {
                auto *g = qobject_cast<TFormGraphiques *>(QApplication::activeModalWidget());
                if (!g)
                    return;
                // "1" means the group chart's parent is the score chart.
                seen << g->objectName() << QString::number(g->parentWidget() == &scores)
                     << g->ComboBoxPeriode->currentText() << g->ComboBoxEpreuve->currentText()
                     << g->ComboBoxStand->currentText() << Points(*g).join(QLatin1Char(' '));
                g->close();
            });
            if (byKey)
                QTest::keyClick(&scores, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
            else
                scores.ButtonGroupes->click();
            // The period and event are copied and the range stays "Toutes". Sessions 1 and 2
            // remain; session 3 has no event.
            QCOMPARE(seen, (QStringList{"FormGraphiquesGroupes", "1", "Tout", "F-Class", "Toutes",
                                        "2024-01-10=1.00 2024-02-10=1.38"}));
        }
    }

    // The main window: "Graphiques" menu after the score chart, Ctrl+Shift+G taken by nothing else,
    // the selected weapon's chart on the session view's period.
    void openedFromTheMainWindow()
    {
        // The main window builds its own data module, so the global is cleared until the fixture
        // is gone.
        DataModule1 = nullptr; // the window's own data module, as in the program
        {
            TMainFixture fx;
            const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Groupes.db"));
            {
                TDataModule1 probe;
                // The probe adds X_GROUPES before the fixture fills it, as in initTestCase.
                probe.Connect(db);
                QVERIFY(EnsureExtensions(probe));
            }
            Exec(db, FixtureSql());
            fx.WriteSettings(db);
            TMainForm &form = fx.Start();
            QVERIFY(form.DatabaseOpen);
            // Row 0 is the header. Selecting the Tikka row and calling the click handler makes it
            // the current weapon.
            for (int row = 1; row < form.GridArmes->RowCount(); ++row) {
                if (form.GridArmes->Cells(0, row).contains(QStringLiteral("Tikka"))) {
                    form.GridArmes->SetRow(row);
                    form.GridArmesClick();
                }
            }
            QVERIFY(form.LabelTitleSession->text().contains(QStringLiteral("Tikka")));

            auto *action = form.findChild<QAction *>(QStringLiteral("ActionShowGraphGroupes"));
            QVERIFY(action);
            QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+G")));
            // Every action with the same shortcut in the window context is collected; only the
            // group chart's action may own it.
            QStringList owners;
            for (QAction *a : form.findChildren<QAction *>())
                if (a->shortcut() == action->shortcut() && a->shortcutContext() == Qt::WindowShortcut)
                    owners << a->objectName();
            QCOMPARE(owners, QStringList{"ActionShowGraphGroupes"});
            const QList<QAction *> items = form.MenuGraphiques->actions();
            // Returns an action's index in the Graphiques menu, or the list size if it is absent.
            const auto at = [&items](const QString &name) {
                return std::find_if(items.begin(), items.end(),
                                    [&name](QAction *a) { return a->objectName() == name; }) -
                       items.begin();
            };
            // The group chart item must come right after the score chart item.
            QCOMPARE(at(QStringLiteral("MenuShowGraphGroupes")), at(QStringLiteral("MenuShowGraphScores")) + 1);
            // Emitting aboutToShow runs the menu's update, which must leave the group item
            // enabled.
            emit form.MenuGraphiques->aboutToShow();
            QVERIFY(items.at(at(QStringLiteral("MenuShowGraphGroupes")))->isEnabled());

            // Runs a command that opens the modal group chart. A zero timer reads the chart's
            // name, first title line, period and point count, then closes it. Returns "" if no
            // modal chart appeared.
            const auto open = [&form](const std::function<void()> &command) {
                QString shown;
                QTimer::singleShot(0, [&shown] {
                    auto *g = qobject_cast<TFormGraphiques *>(QApplication::activeModalWidget());
                    if (!g)
                        return;
                    shown = g->objectName() + QLatin1Char('|') + g->TitleLines().at(0) + QLatin1Char('|') +
                            g->ComboBoxPeriode->currentText() + QLatin1Char('|') +
                            QString::number(g->Chart1LineSeries->count());
                    g->close();
                });
                command();
                return shown;
            };
            // The expected title follows the main window's session title, and the period follows
            // its period combo. The chart should have three points.
            const QString expected = QStringLiteral("FormGraphiquesGroupes|Graphique des groupements : ") +
                                     form.LabelTitleSession->text() + QLatin1Char('|') +
                                     form.ComboBoxAffiche->currentText() + QStringLiteral("|3");
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            QCOMPARE(open([&form] { QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier); }),
                     expected);
            QAction *item = items.at(at(QStringLiteral("MenuShowGraphGroupes")));
            QCOMPARE(open([item] { item->trigger(); }), expected);
            // Neither way of opening may show any prompt.
            QCOMPARE(fx.prompts.Texts(), QStringList());
        }
        // The main window's module is gone at the block's end, so the global can point back to the
        // shared one.
        DataModule1 = m_dm.get();
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include supplies the
// Q_OBJECT code for this class, which is defined in the .cpp.
QTEST_MAIN(TstGraphiquesGroupes)
#include "tst_graphiquesgroupes.moc"
