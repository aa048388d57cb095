/*
 * Drives the session-import dialog through its four steps (file, columns, names to create,
 * preview) with key clicks and direct calls. It checks the page shown, where focus lands, the
 * messages in the window and what reaches the logbook database. Each test copies a template
 * logbook into the shared temporary folder, seeds one weapon and one range, writes a CSV beside it
 * and walks the dialog. TScriptedPrompts records the prompts the dialog shows and supplies their
 * answers. The executable is also its own child process: main looks for an environment variable
 * first and, when it is set, runs a single file read and prints what the parent test measures.
 */
#include "core/clock.h"
#include "data/datamodule.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "tools/formimportsessions.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace TestLogbook;

namespace {
// Stops the whole run with qFatal when the file cannot be opened or fewer bytes are written than
// given, since every later check would then fail for an unrelated reason.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Returns whichever child of the window holds focus; the keyboard tests send each key there, as a
// user's key press would go.
QWidget *Focus(QWidget &window)
{
    return window.focusWidget();
}
} // namespace

// Each slot gets a fresh logbook and CSV under one temporary folder that lives as long as the test
// object, so no test reads another's files.
class TstImportSessions : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // One counter serves both logbooks and CSV files, so every name in the folder differs: the
    // first logbook is d1.db, and a CSV made next is f2.csv.
    int m_files = 0;

    // Seeds one weapon with index 1 and one range, so import rows naming them match existing
    // records and only names absent from the logbook are offered for creation.
    QString NewLogbookPath()
    {
        const QString path = CopyTemplate(m_dir.path(), QStringLiteral("d%1.db").arg(++m_files));
        Exec(path, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre) VALUES (1, 'Tikka', 'T3x', '.308');"
                   "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Club');");
        return path;
    }

    // qFatal on failure, because every check after this needs the database open in the data
    // module.
    QString NewLogbook(TDataModule1 &dm)
    {
        const QString path = NewLogbookPath();
        if (!dm.OpenDatabaseFile(path))
            qFatal("cannot open %s", qPrintable(path));
        return path;
    }

    // The bytes are written exactly as given, so a test controls the byte order mark, the line
    // endings and the separators.
    QString NewCsv(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.csv").arg(++m_files));
        WriteFile(path, bytes);
        return path;
    }

    // Waits until the window is active, so focus is set and key clicks reach the dialog as they
    // would on screen.
    static void Show(TFormImportSessions &d)
    {
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
    }

private slots:
    // The French locale and a fixed date for today make the texts, number formats and date checks
    // the same on any machine.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    // The whole import with the keyboard alone: focus on the first field of each step, Tab in the
    // form's order, Space to tick, Enter to go on and at last to import.
    void keyboardWalk()
    {
        // Built before the dialog so that every prompt the dialog shows is recorded; the test ends
        // by checking that none appeared.
        TScriptedPrompts prompts;
        TDataModule1 dm;
        const QString db = NewLogbook(dm);
        // A UTF-8 byte order mark, CRLF endings and a decimal comma in the cost. The first row's
        // weapon is not in the logbook, and its range differs from the seeded one only in case.
        // The second row matches both.
        const QString csv = NewCsv("\xEF\xBB\xBF"
                                   "Date;Arme;Nombre de tirs;Stand;Coût\r\n"
                                   "01/03/2026;Sako - TRG 22;20;club;12,5\r\n"
                                   "02/03/2026;Tikka - T3x;30;Club;\r\n");
        TFormImportSessions d(dm, QString(), m_dir.path());
        Show(d);
        QCOMPARE(d.Page(), int(TFormImportSessions::PageFichier));
        QCOMPARE(Focus(d), d.EditFichier);
        QTest::keyClick(Focus(d), Qt::Key_Tab);
        QCOMPARE(Focus(d), d.ButtonParcourir);
        // Back-Tab returns focus to the file field before the path is typed into it.
        QTest::keyClick(Focus(d), Qt::Key_Backtab);
        QTest::keyClicks(d.EditFichier, csv);
        // Return on the file field acts as Next and reads the file.
        QTest::keyClick(Focus(d), Qt::Key_Return);

        QCOMPARE(d.Page(), int(TFormImportSessions::PageColonnes));
        // One combo box per CSV column, five here.
        QCOMPARE(d.ComboColonnes.size(), size_t(5));
        QCOMPARE(Focus(d), d.ComboColonnes[0]);
        // Tab visits the combo boxes in column order, one per key.
        for (size_t c = 1; c < d.ComboColonnes.size(); ++c) {
            QTest::keyClick(Focus(d), Qt::Key_Tab);
            QCOMPARE(Focus(d), d.ComboColonnes[c]);
        }
        // The cost is computed: recognised, not imported, and not offered.
        QComboBox *cost = d.ComboColonnes[4];
        QCOMPARE(cost->currentData().toInt(), int(TImportField::Ignorer));
        const int costItem = cost->findData(int(TImportField::Cout));
        QVERIFY(costItem > 0);
        // The combo's model is a QStandardItemModel, whose items carry the enabled flag: the cost
        // entry is listed but cannot be picked.
        QVERIFY(!qobject_cast<QStandardItemModel *>(cost->model())->item(costItem)->isEnabled());
        // After the last combo box, Tab reaches Previous, then Next.
        QTest::keyClick(Focus(d), Qt::Key_Tab);
        QCOMPARE(Focus(d), d.ButtonPrecedent);
        QTest::keyClick(Focus(d), Qt::Key_Tab);
        QCOMPARE(Focus(d), d.ButtonSuivant);
        QTest::keyClick(Focus(d), Qt::Key_Return);

        QCOMPARE(d.Page(), int(TFormImportSessions::PageNoms));
        // Only one box: the second row's weapon already exists and the range matched, so nothing
        // else needs creating.
        QCOMPARE(d.CheckCreer.size(), size_t(1));
        QCOMPARE(d.CheckCreer[0]->text(), QStringLiteral("Créer l'arme « Sako - TRG 22 » (1 ligne)"));
        QCOMPARE(Focus(d), d.CheckCreer[0]);
        // The calibre field stays disabled until its box is ticked.
        QVERIFY(!d.EditCalibre[0]->isEnabled());
        QTest::keyClick(Focus(d), Qt::Key_Space);
        QVERIFY(d.CheckCreer[0]->isChecked());
        QCOMPARE(Focus(d), d.EditCalibre[0]); // ticking asks for the calibre at once
        QTest::keyClicks(Focus(d), QStringLiteral("6.5 Creedmoor"));
        QTest::keyClick(Focus(d), Qt::Key_Return);

        QCOMPARE(d.Page(), int(TFormImportSessions::PageApercu));
        QCOMPARE(Focus(d), static_cast<QWidget *>(d.GridApercu));
        // A header row plus one row per CSV data row, so grid row 1 is the file's second line.
        QCOMPARE(d.GridApercu->RowCount(), 3);
        // Column 6 holds the row's state together with what it still needs created.
        QCOMPARE(d.GridApercu->Cells(6, 1), QStringLiteral("Prête (à créer : arme)"));
        QCOMPARE(d.LabelResume->text(), QStringLiteral("2 à importer, 0 déjà enregistrée(s) (ignorée(s)), 0 avec un "
                                                       "problème."));
        QCOMPARE(ScalarInt(db, "SELECT COUNT(*) FROM T_SESSIONS"), 0); // nothing written before the end
        QTest::keyClick(Focus(d), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Written() counts the sessions inserted, one per data row here.
        QCOMPARE(d.Written(), 2);
        QCOMPARE(ScalarInt(db, "SELECT COUNT(*) FROM T_SESSIONS"), 2);
        // The calibre typed on the names step went into the created weapon.
        QCOMPARE(ScalarText(db, "SELECT F_calibre FROM T_ARMES WHERE F_marque = 'Sako'"),
                 QStringLiteral("6.5 Creedmoor"));
        QVERIFY(prompts.Shown.empty());
    }

    // Escape leaves at any step, the last one too, and writes nothing; Back keeps the choices.
    void escapeAndBack()
    {
        TScriptedPrompts prompts;
        TDataModule1 dm;
        const QString db = NewLogbook(dm);
        // Three columns, LF endings and a weapon absent from the logbook, so the names step has
        // one box.
        const QString csv = NewCsv("Date;Arme;Nombre de tirs\n01/03/2026;Sako;20\n");
        TFormImportSessions d(dm, QString(), m_dir.path());
        Show(d);
        d.EditFichier->setText(csv);
        // The first Return reads the file; the second accepts the columns proposed.
        QTest::keyClick(Focus(d), Qt::Key_Return);
        QTest::keyClick(Focus(d), Qt::Key_Return);
        QCOMPARE(d.Page(), int(TFormImportSessions::PageNoms));
        // Space ticks the box and moves focus to the calibre field, so the text below is typed
        // there.
        QTest::keyClick(Focus(d), Qt::Key_Space);
        QTest::keyClicks(Focus(d), QStringLiteral(".22 LR"));
        QTest::keyClick(Focus(d), Qt::Key_Return);
        QCOMPARE(d.Page(), int(TFormImportSessions::PageApercu));
        // Going back from the preview must keep the tick and the calibre typed.
        d.ButtonPrecedent->click();
        QCOMPARE(d.Page(), int(TFormImportSessions::PageNoms));
        QVERIFY(d.CheckCreer[0]->isChecked());
        QCOMPARE(d.EditCalibre[0]->text(), QStringLiteral(".22 LR"));
        d.ButtonSuivant->click();
        QCOMPARE(d.Page(), int(TFormImportSessions::PageApercu));
        // Escape on the last step rejects the dialog before anything is written.
        QTest::keyClick(Focus(d), Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        QCOMPARE(ScalarInt(db, "SELECT COUNT(*) FROM T_SESSIONS"), 0);
        // Only the seeded weapon is there: the creation that was ticked was never carried out.
        QCOMPARE(ScalarInt(db, "SELECT COUNT(*) FROM T_ARMES"), 1);
    }

    // What stops a step is said in the window, and the step stays.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("message");
        // In refusals, "%1" is filled with the file's path for the messages that name the file.
        QTest::newRow("no such file") << QByteArray() << int(TFormImportSessions::PageFichier)
                                      << "Le fichier « %1 » n'existe pas.";
        // Only line breaks and a space, which count as empty once blanks are set aside.
        QTest::newRow("a blank file") << QByteArray("\r\n \r\n") << int(TFormImportSessions::PageFichier)
                                      << "Le fichier est vide.";
        QTest::newRow("a header alone") << QByteArray("Date;Arme\r\n") << int(TFormImportSessions::PageFichier)
                                        << "Le fichier ne contient que sa ligne d'en-tête : aucune session à importer.";
        // Three named columns plus c4 to c201 make 201, one more than the 200 in the message.
        QByteArray wide = "Date;Arme;Nombre de tirs";
        for (int c = 4; c <= 201; ++c)
            wide += ";c" + QByteArray::number(c);
        QTest::newRow("201 columns")
            << wide + "\r\n01/03/2026;Tikka - T3x;20\r\n"
            << int(TFormImportSessions::PageFichier)
            << "Le fichier « %1 » a trop de colonnes pour un tableau de sessions (plus de 200, "
               "ligne 1).";
        // This file reads well; the refusal comes at the columns step, where no column is set to
        // the shots.
        QTest::newRow("no column for the shots")
            << QByteArray("Date;Arme\r\n01/03/2026;Tikka - T3x\r\n") << int(TFormImportSessions::PageColonnes)
            << "Choisissez la colonne du champ « Nombre de tirs ».";
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, page);
        QFETCH(QString, message);
        TScriptedPrompts prompts;
        TDataModule1 dm;
        NewLogbook(dm);
        // An empty row gives a path in the folder that was never written.
        const QString csv = bytes.isEmpty() ? m_dir.filePath(QStringLiteral("absent.csv")) : NewCsv(bytes);
        TFormImportSessions d(dm, QString(), m_dir.path());
        Show(d);
        d.EditFichier->setText(csv);
        QTest::keyClick(Focus(d), Qt::Key_Return);
        // A second Return tries to leave the columns step, where this row's refusal is raised.
        if (page == TFormImportSessions::PageColonnes)
            QTest::keyClick(Focus(d), Qt::Key_Return);
        QCOMPARE(d.Page(), page);
        // File refusals appear in the reading label, and column refusals in their own label.
        const QLabel *label = page == TFormImportSessions::PageFichier ? d.LabelLecture : d.LabelProblemeColonnes;
        QCOMPARE(label->text(), message.contains(QLatin1String("%1")) ? message.arg(csv) : message);
        QVERIFY(d.isVisible());
        // A file refused at reading must produce no combo box at all.
        if (page == TFormImportSessions::PageFichier)
            QVERIFY(d.ComboColonnes.empty()); // no control made for a refused file
    }

    // A file of 100,000 columns is refused with the limit it passes, at once and before a line of
    // controls is made for any column (it once took minutes and 2 GB); the peak memory of a child
    // process doing it stays small.
    void hundredThousandColumnsAreRefusedQuickly()
    {
        const QString csv = m_dir.filePath(QStringLiteral("colonnes.csv"));
        QByteArray header = "Date;Arme;Nombre de tirs";
        // The header holds c4 to c100000 after the three named columns, so 100,000 columns in all.
        for (int c = 4; c <= 100000; ++c)
            header += ";c" + QByteArray::number(c);
        WriteFile(csv, header + "\r\n01/03/2026;Tikka - T3x;20\r\n");
        // The child is this same executable. main sees the variables and runs ImportInChild
        // instead of the tests, and the offscreen platform needs no display.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TST_IMPORT_CHILD"), csv);
        env.insert(QStringLiteral("TST_IMPORT_LOGBOOK"), NewLogbookPath());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // Five minutes at most, so a slow run still ends and reports its time through the check
        // below instead of hanging.
        QVERIFY(child.waitForFinished(300000));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // Four printed lines, in the order ImportInChild writes them; the split also leaves an
        // empty last item after the final newline, and stderr is shown when fewer lines came.
        const QList<QByteArray> out = child.readAllStandardOutput().split('\n');
        QVERIFY2(out.size() >= 4, child.readAllStandardError().constData());
        QCOMPARE(out[0].toInt(), int(TFormImportSessions::PageFichier));
        QCOMPARE(QString::fromUtf8(out[1]),
                 QStringLiteral("Le fichier « %1 » a trop de colonnes pour un tableau de sessions (plus de 200, "
                                "ligne 1).")
                     .arg(csv));
        QCOMPARE(out[2].toInt(), 0); // combo boxes made
        // VmHWM is in kB. A line missing from /proc leaves an empty field, which reads as 0 and is
        // refused by the check below.
        const qint64 peakKb = out[3].toLongLong();
        qInfo("%lld ms, peak %lld MB", elapsed, peakKb / 1024);
#if defined(__SANITIZE_ADDRESS__)
        const qint64 boundMb = 600; // the sanitizer's own bookkeeping
#else
        const qint64 boundMb = 200;
#endif
        // The bound applies to the child's peak resident size, so it covers everything the read
        // allocated.
        QVERIFY2(peakKb > 0 && peakKb < boundMb * 1024, qPrintable(QString::number(peakKb / 1024)));
        // Measured from the child's start to its end, start-up included.
        QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));
    }

    // Rows with a problem are shown; importing the others asks first, and a refusal keeps the
    // window open with nothing written.
    void problemsAskFirst()
    {
        TScriptedPrompts prompts;
        TDataModule1 dm;
        const QString db = NewLogbook(dm);
        // The third row's date names a day that February does not have; the second row is valid
        // and its weapon exists.
        const QString csv = NewCsv("Date;Arme;Nombre de tirs\n01/03/2026;Tikka - T3x;20\n31/02/2026;Tikka - T3x;10\n");
        TFormImportSessions d(dm, QString(), m_dir.path());
        Show(d);
        d.EditFichier->setText(csv);
        // File, columns, and then the names step, which has nothing to create here.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(Focus(d), Qt::Key_Return);
        QCOMPARE(d.Page(), int(TFormImportSessions::PageApercu));
        QCOMPARE(d.GridApercu->Cells(5, 2), QStringLiteral("Problème"));
        QCOMPARE(d.GridApercu->Cells(0, 2), QStringLiteral("3"));
        QVERIFY(d.GridApercu->Cells(6, 2).startsWith(QStringLiteral("Date : « 31/02/2026 »")));
        // The answer is queued before Return triggers the confirmation.
        prompts.AnswerNo();
        QTest::keyClick(Focus(d), Qt::Key_Return);
        // The text counts one refused row and one row to import, with CRLF between its two
        // sentences.
        QCOMPARE(prompts.Texts(TScriptedPrompts::Kind::ConfirmOkCancel),
                 QStringList{QStringLiteral("1 ligne(s) avec un problème ne seront pas importées.\r\nImporter les 1 "
                                            "autre(s) session(s) ?")});
        QVERIFY(d.isVisible());
        QCOMPARE(ScalarInt(db, "SELECT COUNT(*) FROM T_SESSIONS"), 0);
        // A second Return asks again, and this time the one valid row is written.
        prompts.AnswerYes();
        QTest::keyClick(Focus(d), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(ScalarInt(db, "SELECT COUNT(*) FROM T_SESSIONS"), 1);
    }
};

namespace {
// The import window of a child process reads `csv` (its first step), then prints the page it
// stands on, the reading's message, its number of combo boxes and its peak memory (VmHWM, kB).
int ImportInChild(const QString &csv, const QString &logbook)
{
    TScriptedPrompts prompts;
    TDataModule1 dm;
    // Exit code 2 with no output; the parent then finds fewer than four lines and shows stderr.
    if (!dm.OpenDatabaseFile(logbook))
        return 2;
    // The dialog is never shown. Next is called directly, so only the reading step runs, without
    // an event loop.
    TFormImportSessions d(dm, QString(), QString());
    d.EditFichier->setText(csv);
    d.ButtonSuivantClick();
    QByteArray peak;
    // A line reads like "VmHWM:     12345 kB": mid(6) drops the label, trimmed() removes the
    // blanks, and the first word is the number 12345.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').front();
    // The order must match what hundredThousandColumnsAreRefusedQuickly reads: page, message,
    // combo boxes counted over the whole dialog, then peak.
    std::printf("%d\n%s\n%d\n%s\n", d.Page(), d.LabelLecture->text().toUtf8().constData(),
                int(d.findChildren<QComboBox *>().size()), peak.constData());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Checked before the test attributes are set, so the child runs with a plain application.
    const QString child = qEnvironmentVariable("TST_IMPORT_CHILD");
    if (!child.isEmpty())
        return ImportInChild(child, qEnvironmentVariable("TST_IMPORT_LOGBOOK"));
    // A fixed 96 dpi keeps widget metrics the same across machines.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstImportSessions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importsessions.moc"
