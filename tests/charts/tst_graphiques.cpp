#include "core/clock.h"
#include "core/periods.h"
#include "charts/formgraphiques.h"
#include "data/datamodule.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTimeAxis>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <memory>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {

QByteArray Digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// The series' points as "yyyy-MM-dd=score", in series order.
QStringList Points(const TFormGraphiques &form)
{
    QStringList out;
    for (const QPointF &p : form.Chart1LineSeries->points())
        out << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString(Qt::ISODate) + QLatin1Char('=') +
                   QString::number(p.y());
    return out;
}

} // namespace

class TstGraphiques : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_db;
    std::unique_ptr<TScriptedPrompts> m_openPrompts;
    std::unique_ptr<TDataModule1> m_dm;

    // A window for one weapon, shown as the main window shows it.
    std::unique_ptr<TFormGraphiques> Open(qint32 idArme, TPeriod period,
                                          const QString &title = QStringLiteral("Marque - Modèle"))
    {
        auto form = std::make_unique<TFormGraphiques>();
        form->SetIdArme(idArme);
        form->SetTitreSession(title);
        form->SetPeriodeAffichee(int(period));
        form->SetPhotosGraphiques(m_dir.filePath(QStringLiteral("Graphiques")));
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        QVERIFY(m_dir.isValid());
        Clock::SetToday(QDate(2024, 5, 31));
        m_db = CopyTemplate(m_dir.path());
        const auto session = [](int arme, const QDate &date, const QString &score) {
            return QStringLiteral("INSERT INTO T_SESSIONS (F_idarme, F_date, F_score, F_tirs) VALUES (%1, %2, %3, 10);")
                .arg(arme)
                .arg(Jd(date), score);
        };
        // Inserted out of date order: the chart sorts by date.
        QString sql = QStringLiteral("INSERT INTO T_ARMES (F_idx, F_marque, F_modele) VALUES (1,'Marque','Modèle'),"
                                     "(2,'Autre','Arme'),(3,'Douze','Sessions'),(4,'Vide','Rien');");
        sql += session(1, QDate(2024, 2, 29), "88.25") + session(1, QDate(2024, 5, 31), "95.5") +
               session(1, QDate(2023, 5, 30), "61") + session(1, QDate(2024, 5, 2), "90") +
               session(1, QDate(2024, 2, 28), "80") + session(1, QDate(2024, 1, 1), "85") +
               session(1, QDate(2023, 12, 31), "70") + session(1, QDate(2023, 5, 31), "60") +
               session(1, QDate(2024, 6, 1), "99") + session(1, QDate(2999, 12, 31), "42") +
               session(1, QDate(3000, 1, 1), "43") + session(1, QDate(2024, 5, 10), "0") +
               session(1, QDate(2024, 5, 11), "NULL") + session(1, QDate(2024, 5, 12), "-5") +
               session(2, QDate(2024, 5, 15), "50");
        const double scores[] = {91.5, 91.5, 92, 92, 93.5, 93.5, 92, 92, 91.5, 91.5, 94, 94};
        for (int i = 0; i < 12; ++i)
            sql += session(3, QDate(2024, 1, 5).addDays(i * 2), QString::number(scores[i])); // marks crowd
        Exec(m_db, sql);

        m_openPrompts = std::make_unique<TScriptedPrompts>();
        m_dm = std::make_unique<TDataModule1>();
        QVERIFY(m_dm->OpenDatabaseFile(m_db));
        DataModule1 = m_dm.get();
        m_openPrompts.reset();
    }

    void cleanupTestCase()
    {
        DataModule1 = nullptr;
        m_dm.reset();
        Clock::SetToday(QDate());
    }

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
        const auto form = Open(1, TPeriod(period));
        QCOMPARE(form->ComboBoxPeriode->currentIndex(), period);
        QCOMPARE(form->ComboBoxEtiquette->currentIndex(), 0);
        QCOMPARE(Points(*form), points);
        QCOMPARE(form->TitleLines(), (QStringList{QStringLiteral("Graphique des scores : Marque - Modèle"),
                                                  QStringLiteral("période : ") + PeriodCaptions().at(period)}));

        // Changing the period in the window redraws from the logbook.
        form->ComboBoxPeriode->setCurrentIndex(int(TPeriod::MoisEnCours));
        QCOMPARE(Points(*form), (QStringList{"2024-05-02=90", "2024-05-31=95.5"}));
        QCOMPARE(form->TitleLines().at(1), QStringLiteral("période : Le mois en cours"));
    }

    void otherWeaponsAreLeftOut()
    {
        const auto form = Open(2, TPeriod::Tout);
        QCOMPARE(Points(*form), QStringList{"2024-05-15=50"});
    }

    void emptyChartKeepsItsTitle()
    {
        const auto form = Open(4, TPeriod::MoisEnCours, QStringLiteral("Vide <Rien> & Co"));
        QVERIFY(form->Chart1LineSeries->points().isEmpty());
        QVERIFY(form->MarkTexts().isEmpty());
        QCOMPARE(form->TitleLines(), (QStringList{QStringLiteral("Graphique des scores : Vide <Rien> & Co"),
                                                  QStringLiteral("période : Le mois en cours")}));
        // Both lines reach the chart, the weapon's text as text.
        QCOMPARE(form->Chart->title(), QStringLiteral("<div align=\"center\">Graphique des scores : Vide &lt;Rien&gt; "
                                                      "&amp; Co<br>période : Le mois en cours</div>"));
    }

    void markTexts_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("texts");
        // The label keeps its trailing blank and the format adds one before the value.
        QTest::newRow("La date et la valeur") << 0 << QStringList{"02/05/24  90", "31/05/24  95,5"};
        QTest::newRow("La date") << 1 << QStringList{"02/05/24 ", "31/05/24 "};
        QTest::newRow("La valeur") << 2 << QStringList{"90", "95,5"};
        QTest::newRow("Aucune") << 3 << QStringList{};
    }
    void markTexts()
    {
        QFETCH(int, style);
        QFETCH(QStringList, texts);
        const auto form = Open(1, TPeriod::MoisEnCours);
        form->ComboBoxEtiquette->setCurrentIndex(style);
        QCOMPARE(int(form->MarkStyle()), style);
        QCOMPARE(form->MarkTexts(), texts);
        QCOMPARE(form->Chart1LineSeries->count(), 2); // the points stay whatever the marks
    }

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
        QCOMPARE(ChartMarkText(TMarkStyle::Value, QString(), value), text);
        QCOMPARE(ChartMarkText(TMarkStyle::LabelValue, ChartDateLabel(QDate(2024, 3, 9)), value), "09/03/24  " + text);
    }

    void marksAreReadable()
    {
        const auto form = Open(3, TPeriod::Tout, QStringLiteral("Douze - Sessions"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        QCOMPARE(form->Chart1LineSeries->count(), 12);
        const QList<QRectF> rects = form->MarkRects();
        QCOMPARE(rects.size(), 12);
        const QRectF chartArea = form->Chart->rect();
        for (int i = 0; i < rects.size(); ++i) {
            QVERIFY2(chartArea.contains(rects[i]), qPrintable(QString::number(i)));
            for (int j = i + 1; j < rects.size(); ++j)
                QVERIFY2(!rects[i].intersects(rects[j]), qPrintable(QStringLiteral("%1 / %2").arg(i).arg(j)));
        }
        QCOMPARE(form->MarkTexts().first(), QStringLiteral("05/01/24  91,5"));
    }

    void proportionalScales()
    {
        const auto form = Open(1, TPeriod::DouzeMois);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const auto ratio = [&form] {
            QCoreApplication::processEvents();
            const QRectF plot = form->Chart->plotArea();
            const double days =
                (form->AxisDates->max().toMSecsSinceEpoch() - form->AxisDates->min().toMSecsSinceEpoch()) / 86400000.0;
            const double points = form->AxisScores->max() - form->AxisScores->min();
            return (days / plot.width()) / (points / plot.height());
        };
        QVERIFY(std::abs(ratio() - 1) > 0.5);
        form->CheckBoxProportionnel->click();
        QVERIFY2(std::abs(ratio() - 1) < 0.01, qPrintable(QString::number(ratio())));
        form->resize(900, 500); // the plot area changes: the scales stay equal
        QVERIFY2(std::abs(ratio() - 1) < 0.01, qPrintable(QString::number(ratio())));
        QCOMPARE(Points(*form).size(), 7);
        form->CheckBoxProportionnel->click();
        QVERIFY(std::abs(ratio() - 1) > 0.5);
    }

    void exportPng()
    {
        const auto form = Open(1, TPeriod::Tout, QStringLiteral("Tir/Précision: 22LR"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        const QString file = m_dir.filePath(QStringLiteral("chart.png"));
        TScriptedPrompts prompts;

        prompts.AnswerFile(file);
        form->ActionExportChartPNG->trigger();
        QCOMPARE(prompts.Shown.size(), size_t(2));
        const TFileDialogRequest &r = prompts.Shown.front().request;
        QCOMPARE(prompts.Shown.front().kind, K::SaveFile);
        QCOMPARE(r.Title, QStringLiteral("Enregistrer le graphique au format PNG"));
        QCOMPARE(r.Filter, QStringLiteral("Image PNG (*.png)|*.png"));
        QCOMPARE(r.DefaultExt, QStringLiteral("png"));
        QCOMPARE(r.InitialDir, m_dir.filePath(QStringLiteral("Graphiques")));
        QCOMPARE(r.FileName, QStringLiteral("Scores Tir-Précision- 22LR - période Tout"));
        QCOMPARE(prompts.Opened, QStringList{file});
        const QImage saved(file);
        QCOMPARE(saved.size(), form->Chart1->size()); // the chart as it is on screen
        const QByteArray first = Digest(file);

        // The same name again: Cancel keeps the file, Yes replaces it.
        prompts.Clear();
        form->ComboBoxEtiquette->setCurrentIndex(int(TMarkStyle::None));
        prompts.AnswerFile(file);
        prompts.AnswerNo();
        form->ActionExportChartPNG->trigger();
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral(
                     "Un graphique avec le même nom existe déjà !\r\nRemplacer le graphique existant ?")});
        QCOMPARE(Digest(file), first);
        QVERIFY(prompts.Opened.isEmpty());

        prompts.Clear();
        prompts.AnswerFile(file);
        prompts.AnswerYes();
        form->ActionExportChartPNG->trigger();
        QVERIFY(Digest(file) != first);
        QCOMPARE(prompts.Opened, QStringList{file});

        // Cancelling the dialog does nothing more.
        prompts.Clear();
        prompts.AnswerCancel();
        form->ActionExportChartPNG->trigger();
        QCOMPARE(prompts.Shown.size(), size_t(1));
        QVERIFY(prompts.Opened.isEmpty());

        // A file that cannot be written is reported, not opened.
        prompts.Clear();
        const QString nowhere = m_dir.filePath(QStringLiteral("absent/chart.png"));
        prompts.AnswerFile(nowhere);
        form->ActionExportChartPNG->trigger();
        QCOMPARE(prompts.Texts(K::Error).size(), 1);
        QVERIFY(prompts.Texts(K::Error).first().contains(nowhere));
        QVERIFY(prompts.Opened.isEmpty());
        QVERIFY(!QFile::exists(nowhere));
    }
};

QTEST_MAIN(TstGraphiques)
#include "tst_graphiques.moc"
