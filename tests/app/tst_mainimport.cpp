/*
 * Qt Test cases for the main form's export of every session to CSV, its import of sessions from
 * CSV, and the menu entries and shortcut for both. Each case builds a fixture that copies a
 * template logbook, fills it with SQL and writes settings so that Start opens it. Answers to file,
 * yes/no and message prompts are queued on fx.prompts before an action is triggered, and the log
 * is read afterwards. Modal windows block inside trigger(), so a zero-delay QTimer callback queued
 * beforehand drives them with keys and clicks. initTestCase fixes the locale and today's date,
 * which keeps the date and decimal-comma formats in the expected bytes stable.
 */
#include "catalogs/formstock.h"
#include "core/clock.h"
#include "core/preferences.h"
#include "data/datamodule.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "tools/formimportsessions.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Gives an empty array when the file cannot be opened, so a missing export fails the comparison
// instead of crashing.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open or a short write stops the whole run through qFatal, so no test reads a
// half-written input.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Two weapons, one stand whose name holds the separator and double quotes, and two sessions:
// weapon 1 on the later date at stand 1, and weapon 2 on the earlier date with no stand (-1) and a
// score of 0.
struct TImportFixture : TMainFixture {
    // Path of the copied logbook, kept so a test can restart the form on it or query it directly.
    QString db;
    TImportFixture()
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Club.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_rang, F_image) VALUES "
                 "(1, 'Tikka', 'T3x', '.308 Winchester', 'A', ''), (2, 'CZ', '457', '.22 LR', 'B', '');"
                 "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Stand; des \"Pins\"');"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_idstand, F_tirs, F_score, F_image) VALUES "
                 "(1, " +
                     Jd(QDate(2026, 3, 2)) + ", 1, 20, 95.5, 'cible.png'), (2, " + Jd(QDate(2026, 3, 1)) +
                     ", -1, 50, 0, '');");
        // Start opens whichever logbook the settings name, so this must come after the inserts.
        WriteSettings(db);
    }
};

// The object name must exist, or the run stops.
bool ItemEnabled(QMenu *menu, const char *name)
{
    QAction *a = menu->findChild<QAction *>(QLatin1String(name));
    if (!a)
        qFatal("no menu item %s", name);
    // aboutToShow is emitted first, so any handler that refreshes item states runs before the
    // state is read.
    emit menu->aboutToShow();
    return a->isEnabled();
}
} // namespace

class TstMainImport : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all cases.
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    // Every session of every weapon in one file named "Toutes les sessions" in the sessions'
    // report folder: byte-order mark, CR LF, the header, a value holding the separator quoted.
    void exportAllSessions()
    {
        TImportFixture fx;
        TMainForm &form = fx.Start();
        auto *action = form.findChild<QAction *>(QStringLiteral("ActionExportAllSessions"));
        QVERIFY(action);
        const QString path = form.Settings().Rapports_Sessions + QStringLiteral("toutes.csv");
        // The file answer is queued before trigger(), because the action asks for the path while
        // it runs.
        fx.prompts.AnswerFile(path);
        action->trigger();
        QVERIFY2(fx.prompts.Texts(K::Error).isEmpty(), qPrintable(fx.prompts.Texts().join('\n')));
        // The first prompt shown is the save dialog, whose request carries the suggested name,
        // folder and filter.
        const TFileDialogRequest &request = fx.prompts.Shown.front().request;
        QCOMPARE(request.FileName, QStringLiteral("Toutes les sessions"));
        QCOMPARE(request.InitialDir, form.Settings().Rapports_Sessions);
        QCOMPARE(request.Filter, QStringLiteral("Fichiers csv(*.csv),|*.csv"));
        const QByteArray bytes = Bytes(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "Date;Arme;Stand;Épreuve;Munition;Optique;Nombre de tirs;MDS;Score;Météo;"
                                 "Température (°C);Vent (m/s);Pression (hPa);Humidité (%);Vitesse moyenne;"
                                 "Vitesse écart type (SD);Vitesse écart maximal (ES);Énergie moyenne;Coût;"
                                 "Décuivrant;Décarbonant;Nettoyage MDS;Grand entretien;Meilleur groupe (MOA);"
                                 "Notes\r\n"));
        // Splitting on LF leaves an empty piece after the final CR LF: header, two rows, then the
        // empty tail.
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 4); // three lines, each ended by CR LF
        for (int i = 0; i < 3; ++i)
            QVERIFY(lines[i].endsWith('\r'));
        QVERIFY(lines[3].isEmpty());
        // By weapon (CZ before Tikka), whatever the date.
        QCOMPARE(lines[1], QByteArray("01/03/2026;CZ - 457;;;;;50;;0;;0;0;0;0;;;;;;;;;;;\r"));
        // The stand name is quoted because it holds ';', and each inner quote is doubled; 95.5 is
        // written as 95,5.
        QCOMPARE(lines[2],
                 QByteArray("02/03/2026;Tikka - T3x;\"Stand; des \"\"Pins\"\"\";;;;20;;95,5;;0;0;0;0;;;;;;;;;;;\r"));
        QVERIFY(fx.prompts.Opened.isEmpty()); // a CSV is not opened, as the other CSV export
        QVERIFY(fx.prompts.Texts(K::Information).isEmpty());

        // Without the groups' table (a logbook opened read-only), the column is empty and the
        // user is told why.
        DataModule1->ExecuteDirect(QStringLiteral("DROP TABLE X_GROUPES"));
        // Clears the prompt log and any leftover answers before the second export.
        fx.prompts.Clear();
        fx.prompts.AnswerFile(path);
        // The target file now exists, so the export asks whether to replace it, and this queued
        // yes is consumed.
        fx.prompts.AnswerYes(); // replace the file
        action->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("Ce carnet ne contient pas la table des groupes : elle n'a pas pu y être "
                                            "créée à son ouverture (carnet en lecture seule ?). La colonne « Meilleur "
                                            "groupe (MOA) » du fichier est donc vide.")});
        // Equal bytes show the missing table changes only the message, since the group column was
        // already empty.
        QCOMPARE(Bytes(path), bytes);
    }

    // Names and notes a spreadsheet would run as formulas are written as text (a leading
    // apostrophe) in the CSV of the shown sessions, of all sessions and of the stock; numbers,
    // negative ones too, stay numbers. The import takes the apostrophe off: the file reads back
    // into the same names and notes.
    void formulaCellsAreWrittenAsText()
    {
        TMainFixture fx;
        // Uses its own template copy rather than the import fixture, so only this weapon, stand,
        // event and ammunition exist.
        const QString db = CopyTemplate(fx.Logbooks(), QStringLiteral("Piege.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_rang, F_image) VALUES "
                 "(1, '=cmd|'' /C calc''!A0', 'X', '.22 LR', 'A', '');"
                 "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, '+1+cmd|'' /C calc''!A0');"
                 "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, '-2+3');"
                 "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre) VALUES "
                 "(1, '@SUM(1)', 'Match', '.22 LR');"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_idstand, F_idepreuve, F_idmunition, F_tirs, F_score, "
                 "F_temperature, F_notes, F_image) VALUES (1, " +
                     Jd(QDate(2026, 3, 2)) + ", 1, 1, 1, 20, 95.5, -2.5, '=HYPERLINK(\"http://x\";\"y\")', '');");
        fx.WriteSettings(db);
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        // Inserted after Start, through the open connection; the 80 expected in the stock file
        // matches these 100 less the 20 shots of the session using the same ammunition.
        DataModule1->ExecuteDirect(QStringLiteral("INSERT INTO X_STOCK_MOUVEMENTS (F_idmunition, F_type, F_date, "
                                                  "F_quantite, F_prixtotal) VALUES (1, 0, %1, 100, 55)")
                                       .arg(Jd(QDate(2026, 3, 1))));
        const QString folder = form.Settings().Rapports_Sessions;

        const QString shown = folder + QStringLiteral("affichees.csv");
        fx.prompts.AnswerFile(shown);
        form.ActionExportSessionsCSV->trigger();
        // The export of the shown sessions prefixes an apostrophe to the stand, event and
        // ammunition texts. Doubled quotes in the SQL literals come out as single apostrophes.
        QCOMPARE(Bytes(shown), QByteArray("\xEF\xBB\xBF"
                                          "Date;Lieu;Epreuve;Munitions;Nb. Tirs;Scores\r\n"
                                          "02/03/2026;'+1+cmd|' /C calc'!A0;'-2+3;'@SUM(1) - Match;20;95,5\r\n"));

        const QString all = folder + QStringLiteral("toutes.csv");
        fx.prompts.AnswerFile(all);
        form.findChild<QAction *>(QStringLiteral("ActionExportAllSessions"))->trigger();
        const QList<QByteArray> lines = Bytes(all).split('\n');
        // Header, one row and the empty tail after the last CR LF.
        QCOMPARE(lines.size(), 3);
        // The temperature of -2.5 is written as -2,5 with no apostrophe, because it is a number.
        QVERIFY2(lines[1].startsWith("02/03/2026;'=cmd|' /C calc'!A0 - X;'+1+cmd|' /C calc'!A0;'-2+3;'@SUM(1) - "
                                     "Match;;20;;95,5;;-2,5;"),
                 lines[1].constData());
        // The notes end the row inside quotes: the value holds ';' and double quotes, and the
        // apostrophe sits inside the quoted field.
        QVERIFY2(lines[1].endsWith(";\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"\r"), lines[1].constData());

        const QString stock = folder + QStringLiteral("stock.csv");
        bool saved = false;
        // The callback runs once the stock window's modal loop spins. If no such window is active,
        // it returns, saved stays false and the check after trigger() fails.
        QTimer::singleShot(0, [&] {
            auto *s = qobject_cast<TFormStock *>(QApplication::activeModalWidget());
            if (!s)
                return;
            fx.prompts.AnswerFile(stock);
            s->ButtonSaveCSV->click();
            saved = true;
            // Closing the window ends its modal loop, so the trigger below returns.
            s->close();
        });
        form.findChild<QAction *>(QStringLiteral("ActionShowStock"))->trigger();
        QVERIFY(saved);
        QVERIFY2(Bytes(stock).contains("\r\n'@SUM(1) - Match;.22 LR;80;"), Bytes(stock).constData());
        QVERIFY2(fx.prompts.Texts(K::Error).isEmpty(), qPrintable(fx.prompts.Texts().join('\n')));

        // Back through the import, into an emptied logbook: the same catalogue entries and notes.
        DataModule1->ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS"));
        bool walked = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFormImportSessions *>(QApplication::activeModalWidget());
            if (!d)
                qFatal("the import window is not shown");
            // Return in the file field loads the file. The next Return accepts the recognised
            // column titles and moves on to the names page.
            d->EditFichier->setText(all);
            QTest::keyClick(d->EditFichier, Qt::Key_Return);
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            QCOMPARE(d->Page(), int(TFormImportSessions::PageNoms));
            // With nothing to create, every name read back with its apostrophe removed matched the
            // existing catalogue entries.
            QVERIFY(d->CheckCreer.empty()); // every name found in the catalogues
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            QCOMPARE(d->GridApercu->Cells(5, 1), QStringLiteral("À importer"));
            // The last Return on the preview page runs the import and closes the window.
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            walked = true;
        });
        form.findChild<QAction *>(QStringLiteral("ActionImportSessions"))->trigger();
        QVERIFY(walked);
        // Index 1 in all four columns means each name matched its entry. The notes come back with
        // no leading apostrophe, and the temperature stays -2.5.
        QCOMPARE(ScalarText(db, "SELECT F_idarme || '|' || F_idstand || '|' || F_idepreuve || '|' || F_idmunition || "
                                "'|' || F_temperature || '|' || F_notes FROM T_SESSIONS"),
                 QStringLiteral("1|1|1|1|-2.5|=HYPERLINK(\"http://x\";\"y\")"));
    }

    // Ctrl+Shift+E belongs to this command alone, and both commands need a logbook.
    void shortcutAndMenu()
    {
        TImportFixture fx;
        // Empty settings make Start open no logbook, so both menu items must be disabled.
        fx.WriteSettings(QString());
        TMainForm &form = fx.Start();
        QStringList owners;
        // Widget-context shortcuts fire only while their widget has focus, so they cannot compete
        // and are left out.
        for (QAction *a : form.findChildren<QAction *>())
            if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+E")) &&
                a->shortcutContext() != Qt::WidgetShortcut)
                owners << a->objectName();
        QCOMPARE(owners, QStringList{QStringLiteral("ActionExportAllSessions")});
        QVERIFY(!ItemEnabled(form.MenuFiles, "MenuExportAllSessions"));
        QVERIFY(!ItemEnabled(form.MenuFiles, "MenuImportSessions"));
        // Next to the export of the shown sessions.
        QStringList names;
        for (QAction *a : form.MenuFiles->actions())
            names << a->objectName();
        // The order is checked as three consecutive entries starting at the export of the shown
        // sessions.
        const qsizetype csv = names.indexOf(QStringLiteral("MenuExportCSV"));
        QCOMPARE(names.mid(csv, 3),
                 (QStringList{QStringLiteral("MenuExportCSV"), QStringLiteral("MenuExportAllSessions"),
                              QStringLiteral("MenuImportSessions")}));
        // The form is restarted on the fixture's logbook to see both items enabled.
        fx.Stop();
        fx.WriteSettings(fx.db);
        TMainForm &open = fx.Start();
        QVERIFY(open.DatabaseOpen);
        QVERIFY(ItemEnabled(open.MenuFiles, "MenuExportAllSessions"));
        QVERIFY(ItemEnabled(open.MenuFiles, "MenuImportSessions"));
    }

    // From the menu to the logbook: the dialog walked with the keyboard, the views refreshed, the
    // choice of columns remembered for the next run.
    void importFromTheMenu()
    {
        TImportFixture fx;
        TMainForm &form = fx.Start();
        const QString csv = fx.dir.filePath(QStringLiteral("tableur.csv"));
        // Comma-separated, with titles the import does not recognise, three date formats and the
        // weapon name in three letter cases. The last row has no score.
        WriteFile(csv, "Quand,Fusil,Coups,Points\r\n"
                       "2026-03-10,tikka - t3x,30,97.5\r\n"
                       "02/03/2026,Tikka - T3x,20,95.5\r\n" // stored already
                       "11/03/26,TIKKA - T3X,10,\r\n");
        bool walked = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFormImportSessions *>(QApplication::activeModalWidget());
            if (!d)
                qFatal("the import window is not shown");
            d->EditFichier->setText(csv);
            // Because the titles are unknown, each column's field is set by finding the combo item
            // whose data holds it.
            QTest::keyClick(d->EditFichier, Qt::Key_Return);
            // Unknown titles: the user picks the fields.
            const QList<int> fields = {int(TImportField::Date), int(TImportField::Arme), int(TImportField::Tirs),
                                       int(TImportField::Score)};
            for (int c = 0; c < 4; ++c)
                d->ComboColonnes[c]->setCurrentIndex(d->ComboColonnes[c]->findData(fields[c]));
            // Return on the last combo leaves the columns page.
            QTest::keyClick(d->ComboColonnes[3], Qt::Key_Return);
            QCOMPARE(d->Page(), int(TFormImportSessions::PageNoms));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            QCOMPARE(d->Page(), int(TFormImportSessions::PageApercu));
            // Preview row 2 is the row matching the fixture's stored session, so it is not
            // imported.
            QCOMPARE(d->GridApercu->Cells(5, 2), QStringLiteral("Déjà enregistrée"));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            walked = true;
        });
        form.findChild<QAction *>(QStringLiteral("ActionImportSessions"))->trigger();
        QVERIFY(walked);
        // Two of the three rows are imported, because one was already stored.
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{QStringLiteral("2 sessions importées.")});
        // The fixture's single session for weapon 1 plus the two imported ones.
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS WHERE F_idarme = 1"), 3);
        QCOMPARE(form.GridArmes->Cells(0, form.GridArmes->Row()), QStringLiteral("Tikka - T3x"));
        QCOMPARE(form.GridSessions->RowCount(), 4);
        // The chosen mapping is kept in the preferences as field=title entries.
        QVERIFY(form.Preferences().ImportColonnes.contains(QStringLiteral("arme=Fusil")));
        fx.Stop();
        // Reloading from the file beside the config after Stop shows the choice was written to
        // disk, not only held in memory.
        const TPreferences kept = TPreferences::Load(TPreferences::FileNameBeside(fx.Cfg()));
        // Given the kept entries, the same unknown titles now map to the fields picked in the
        // dialog.
        const TImportMapping guess = GuessMapping({"Quand", "Fusil", "Coups", "Points"}, kept.ImportColonnes);
        QCOMPARE(guess,
                 (TImportMapping{TImportField::Date, TImportField::Arme, TImportField::Tirs, TImportField::Score}));
    }
};

QTEST_MAIN(TstMainImport)
#include "tst_mainimport.moc"
