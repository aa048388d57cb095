/*
 * Tests the main window's exports and the windows its menus open, with a French locale pinned at
 * start-up and a small logbook of two weapons, one stand and one session. Each test builds its own
 * fixture, starts the main form, answers file and confirmation prompts in advance through
 * fx.prompts, triggers an action, then checks the bytes written, the prompts shown and the files
 * opened. Modal windows are handled by a zero-delay timer queued before the trigger: it runs
 * inside the window's event loop, records what it sees and closes the window so that trigger
 * returns.
 */
#include "core/clock.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Reads a whole file; a missing or unreadable file gives an empty array, so the checks on it fail
// instead of erroring.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TExportFixture : TMainFixture {
    QString db;
    TExportFixture()
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Club.db"));
        // Weapon 1 has an empty photo name and weapon 2 one that climbs out of the photo folder;
        // the stand name holds a ';' and quotes to exercise CSV escaping; the session's
        // 'cible.png' is written by sessionPhotoOpensTheViewer.
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_rang, F_image) VALUES "
                 "(1, 'Tikka', 'T3x', '.308 Winchester', 'A', ''), (2, 'CZ', '457', '.22 LR', 'B', '../Club.db');"
                 "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Stand; des \"Pins\"');"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_idstand, F_tirs, F_score, F_image) VALUES "
                 "(1, " +
                     Jd(QDate(2026, 3, 2)) + ", 1, 20, 95.5, 'cible.png');");
        WriteSettings(db);
    }
};
} // namespace

class TstMainExports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The expected texts use French forms such as 02/03/2026 and 95,5; the fixed day puts the
        // session of 2 March 2026 in the same year as today.
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void statisticsAsText()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        const QString path = form.Settings().Rapports_Statistiques + QStringLiteral("stats.txt");
        fx.prompts.AnswerFile(path);
        form.ActionExportStatsTexte->trigger();
        QCOMPARE(fx.prompts.Shown.front().request.FileName,
                 QStringLiteral("Statistiques Tikka - T3x-L'année en cours"));
        QCOMPARE(fx.prompts.Shown.front().request.Filter, QStringLiteral("Fichiers txt(*.txt),|*.txt"));
        const QByteArray text = Bytes(path);
        // The text export has no UTF-8 byte order mark, unlike the CSV, which starts with one.
        QVERIFY(!text.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
        // Splitting on CR LF leaves an empty item after the last terminator, so 18 lines give 19
        // items.
        QCOMPARE(lines.size(), 19); // 18 lines, each ended by CR LF
        QCOMPARE(lines[0], QStringLiteral("Statistiques des sessions Tikka - T3x"));
        QCOMPARE(lines[1], QStringLiteral("Période L'année en cours"));
        QCOMPARE(lines[2], QString(60, '-'));
        // Labels are padded to one column: "Total tirs" (10 characters) plus 24 spaces and "Total
        // tirs de la vue" (20) plus 14 spaces both put the value at column 34.
        QCOMPARE(lines[4], QStringLiteral("Total tirs") + QString(24, ' ') + QStringLiteral("20"));
        QCOMPARE(lines[11], QStringLiteral("Total tirs de la vue") + QString(14, ' ') + QStringLiteral("20"));
        QCOMPARE(fx.prompts.Opened, QStringList{path});

        // An existing file and Cancel: nothing written.
        fx.prompts.Clear();
        // The file is rewritten with known bytes so that the overwrite confirmation appears and
        // its refusal can be checked.
        QFile::remove(path);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("ancien");
        old.close();
        fx.prompts.AnswerFile(path);
        // This No answers the Yes/Cancel overwrite confirmation; the file keeps "ancien" and
        // nothing is opened.
        fx.prompts.AnswerNo();
        form.ActionExportStatsTexte->trigger();
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("Le fichier ") + path +
                             QStringLiteral(" existe déjà !\r\nRemplacer le fichier existant ?")});
        QCOMPARE(Bytes(path), QByteArray("ancien"));
        QVERIFY(fx.prompts.Opened.isEmpty());
    }

    void sessionsAsCsv()
    {
        // A ';' inside a field becomes a space, a field with quotes is wrapped in quotes with each
        // quote doubled, an empty field stays empty, and runs of blanks collapse with the ends
        // trimmed.
        QCOMPARE(TMainForm::CsvLine({"a;b", "dit \"x\"", "", "  deux   blancs  "}),
                 QStringLiteral("a b;\"dit \"\"x\"\"\";;deux blancs"));
        TExportFixture fx;
        TMainForm &form = fx.Start();
        const QString path = form.Settings().Rapports_Sessions + QStringLiteral("sessions.csv");
        fx.prompts.AnswerFile(path);
        form.ActionExportSessionsCSV->trigger();
        QCOMPARE(fx.prompts.Shown.front().request.FileName, QStringLiteral("Tikka - T3x_L'année en cours"));
        // The stand's ';' became a space and its quotes were doubled; its " *" suffix is the one
        // the sessions grid shows; event and ammunition are empty, and 95.5 is written with a
        // decimal comma.
        QCOMPARE(Bytes(path), QByteArray("\xEF\xBB\xBF"
                                         "Date;Lieu;Epreuve;Munitions;Nb. Tirs;Scores\r\n"
                                         "02/03/2026;\"Stand des \"\"Pins\"\" *\";;;20;95,5\r\n"));
        QVERIFY(fx.prompts.Opened.isEmpty()); // the CSV is not opened
    }

    void weaponAndStatisticsSheets()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        const QString weapon = form.Settings().Rapports_Armes + QStringLiteral("arme.pdf");
        fx.prompts.AnswerFile(weapon);
        form.ActionExportArmePDF->trigger();
        QCOMPARE(fx.prompts.Shown.front().request.FileName, QStringLiteral("Tikka - T3x"));
        // Only the "%PDF" header is checked, not the pages.
        QVERIFY(Bytes(weapon).startsWith("%PDF"));
        const QString sessions = form.Settings().Rapports_Sessions + QStringLiteral("sessions.pdf");
        fx.prompts.AnswerFile(sessions);
        form.ActionExportSessionsPDF->trigger();
        QVERIFY(Bytes(sessions).startsWith("%PDF"));
        const QString stats = form.Settings().Rapports_Statistiques + QStringLiteral("stats.pdf");
        fx.prompts.AnswerFile(stats);
        form.ActionExportStatsPdf->trigger();
        QVERIFY(Bytes(stats).startsWith("%PDF"));
        // Each PDF is opened after it is written, in export order, whereas the CSV is not.
        QCOMPARE(fx.prompts.Opened, (QStringList{weapon, sessions, stats}));
        QVERIFY(fx.prompts.Texts(K::Error).isEmpty());
    }

    void weaponPhotos()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        form.ActionShowPhotoArme->trigger();
        // The three kinds are joined so that exactly one message of any kind is expected.
        QCOMPARE(fx.prompts.Texts(K::Information) + fx.prompts.Texts(K::Warning) + fx.prompts.Texts(K::Error),
                 QStringList{QStringLiteral("Aucune photo associée à cette arme !")});
        // A stored name that climbs out of the photo folder is refused.
        fx.prompts.Clear();
        form.SelectWeapon(2);
        form.ActionShowPhotoArme->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information) + fx.prompts.Texts(K::Warning) + fx.prompts.Texts(K::Error),
                 QStringList{QStringLiteral("La photo n'existe pas ou a été déplacée !")});
    }

    void sessionPhotoOpensTheViewer()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // The picture takes the name the session stores, in the session photo folder, so the
        // viewer finds it.
        QVERIFY(picture.save(form.Settings().Photos_Sessions + QStringLiteral("cible.png")));
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                shown = w->windowTitle();
                w->close();
            }
        });
        form.ActionShowPhotoSeance->trigger();
        QCOMPARE(shown, QStringLiteral("Photo"));
        // An empty prompt log means the viewer opened without any message.
        QVERIFY(fx.prompts.Shown.empty());
    }

    void windowsOpenModally()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        // Each pass queues its own timer, since a single-shot timer fires once.
        for (QAction *action : {form.ActionShowGraphScore, form.ActionShowConvertisseur}) {
            QString shown;
            QTimer::singleShot(0, [&shown] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    shown = QString::fromLatin1(w->metaObject()->className());
                    w->close();
                }
            });
            action->trigger();
            // The action's object name becomes the failure message, naming the action that opened
            // no modal window.
            QVERIFY2(!shown.isEmpty(), qPrintable(action->objectName()));
        }
        QVERIFY(fx.prompts.Shown.empty());
    }

    void cataloguesOpenAndRefreshTheView()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        QCOMPARE(form.GridSessions->Cells(1, 1), QStringLiteral("Stand; des \"Pins\" *"));
        const struct {
            QAction *action;
            const char *cls;
        } windows[] = {{form.ActionShowOptique, "TFormOptic"},
                       {form.ActionShowEpreuves, "TFormEpreuves"},
                       {form.ActionShowMunitions, "TFormMunitions"},
                       {form.ActionShowStands, "TFormStands"},
                       {form.ActionShowNotes, "TFormBlocNotes"}};
        // A main window off the screen's middle: the catalogues still open in the middle of the screen.
        form.showNormal();
        // Pinning the main window to the top-left corner makes centring on the screen
        // distinguishable from centring on the main window.
        form.setGeometry(0, 0, 1000, 700);
        for (const auto &w : windows) {
            QString shown;
            // The starting offset of (99, 99) makes the check fail if the timer never ran.
            QPoint offCentre(99, 99);
            QTimer::singleShot(0, [&shown, &offCentre] {
                if (QWidget *win = QApplication::activeModalWidget()) {
                    shown = QString::fromLatin1(win->metaObject()->className());
                    // The offset from the centre of the screen's available area; the check below
                    // allows 3 pixels for rounding.
                    offCentre = win->frameGeometry().center() - win->screen()->availableGeometry().center();
                    // What the user changes in a catalogue shows in the main window afterwards.
                    DataModule1->Write(TWriteKind::Update, QStringLiteral("UPDATE T_STANDS SET F_name = 'Nouveau nom'"),
                                       {}, QStringLiteral("Erreur : "));
                    win->close();
                }
            });
            w.action->trigger();
            QCOMPARE(shown, QString::fromLatin1(w.cls));
            QVERIFY2(std::abs(offCentre.x()) <= 3 && std::abs(offCentre.y()) <= 3, w.cls);
        }
        // The main window's sessions grid now shows the new name, still with its " *" suffix.
        QCOMPARE(form.GridSessions->Cells(1, 1), QStringLiteral("Nouveau nom *"));
        QVERIFY(fx.prompts.Shown.empty());
    }

    void calculatorIsNotModal()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        form.ActionShowCalc->trigger();
        QVERIFY(form.CalculatorOpen);
        QVERIFY(!QApplication::activeModalWidget());
        // Refreshes the Tools menu as opening it would; the calculator item must be disabled while
        // one is open.
        form.MenuOutilsClick();
        QVERIFY(!form.MenuOutils->findChild<QAction *>(QStringLiteral("MenuShowCalc"))->isEnabled());
        form.ActionShowCalc->trigger(); // a second one is refused
        QWidget *calc = nullptr;
        int shown = 0;
        // Counts visible top-level calculator windows other than the main form; exactly one shows
        // that the second trigger opened nothing.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &form && w->inherits("TFormCalc"))
                ++shown, calc = w;
        QCOMPARE(shown, 1);
        calc->close();
        // Closing the calculator clears the flag, so another one may be opened.
        QVERIFY(!form.CalculatorOpen);
    }

    void manualMissing()
    {
        TExportFixture fx;
        TMainForm &form = fx.Start();
        // The program folder is pointed at a subfolder this test does not create, so the manual
        // cannot be found.
        form.ExeDir = fx.dir.filePath(QStringLiteral("programme/"));
        form.ActionHelp->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("Fichier de la documentation introuvable")});
    }
};

QTEST_MAIN(TstMainExports)
#include "tst_mainexports.moc"
