/*
 * Tests the session editor dialog TFormAddSessions against a fresh copy of the logbook database
 * for every test. init copies a template into a temporary folder, seeds ranges, events, ammunition
 * and optics with fixed keys, and opens it through a TDataModule1 that becomes the global
 * DataModule1; cleanup clears that global before destroying the module and the folder. Each test
 * builds the form from a weapon made by Weapon, then drives its widgets directly, with simulated
 * keys or through sub-dialogs answered by a queued timer. The tests check the lists, loading and
 * reading back TSessionValues, the table statements, per-key and on-exit input rules, the prompts
 * captured by TScriptedPrompts, pictures and the focus order. The locale is pinned to French and
 * today to 2025-06-15, so decimal commas and default dates are predictable.
 */
#include "catalogs/formaddblocnotes.h"
#include "catalogs/formaddepreuve.h"
#include "catalogs/formaddmunitions.h"
#include "catalogs/formaddoptic.h"
#include "catalogs/formaddstands.h"
#include "charts/formcalculscore.h"
#include "comboitems.h"
#include "core/clock.h"
#include "data/datamodule.h"
#include "editors/formaddsessions.h"
#include "editors/formarm.h"
#include "refusedkeyhint.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "widgets/dateedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {

// Shows and activates the window, then waits until it is really active; the result is false if it
// never is, so callers wrap it in QVERIFY. Tests that type keys or move focus need this, since
// keys and focus changes only reach widgets of the active window.
bool ShowActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Types key by key, so the edit's per-key filter judges every character, then moves the focus to
// next so the rule run on leaving the field also applies; next must accept focus, and the tests
// pass MemoNotes.
void TypeAndLeave(QLineEdit *edit, const QString &keys, QWidget *next)
{
    edit->setFocus();
    QTest::keyClicks(edit, keys);
    next->setFocus();
}

// selectAll makes the paste replace whatever the edit held; the text then arrives in one piece
// through the clipboard and Ctrl+V rather than key by key, which is how the tests reach the checks
// made on leaving the field with text the key filter would refuse.
void PasteAndLeave(QLineEdit *edit, const QString &text, QWidget *next)
{
    edit->setFocus();
    edit->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    next->setFocus();
}

// Fills the next modal dialog once the event loop runs it, then presses OK.
template <class TDialog> void AnswerDialog(std::function<void(TDialog *)> fill, bool *seen)
{
    // The zero-delay timer runs only once an event loop turns, which is inside the modal dialog's
    // own loop after the caller clicks the button that opens it, so this must be armed before that
    // click; fill and seen are captured by value, and seen must outlive the dialog.
    QTimer::singleShot(0, [fill, seen] {
        // qobject_cast gives null when no modal widget is active or when it is of another type
        // than the one expected.
        auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        // An unexpected or missing dialog is closed so the blocked caller returns; seen stays
        // false and the caller's QVERIFY(seen) reports it.
        if (!dialog) {
            if (auto *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        // fill runs before OK, so the values it sets are what the dialog validates and stores.
        fill(dialog);
        dialog->ButtonOk->click();
        // OK refused for a missing field leaves the dialog open: give up as a user would.
        if (dialog->isVisible())
            dialog->ButtonCancel->click();
    });
}

// Builds the smallest weapon record the form needs: key 1, the calibre that filters the ammunition
// list, a default optic key where -1 means none, and the colour 0x0000FF, which titleBand reads as
// red in the 0x00BBGGRR layout.
TIdARM Weapon(const QString &calibre, qint32 defaultOptic = -1)
{
    TIdARM a;
    a.Idx = 1;
    a.Calibre = calibre;
    a.OptiqueDefaut = defaultOptic;
    a.Color = 0x0000FF;
    return a;
}

} // namespace

// Fixture for the session editor: each test gets its own temporary folder, database copy and data
// module, created in init and released in cleanup.
class TstFormAddSessions : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owned here; the code under test reaches it only through the global DataModule1, which init
    // points at it.
    std::unique_ptr<TDataModule1> m_dm;
    // Path of the database copy, also read directly by ScalarInt to check what really reached the
    // file.
    QString m_path;

    // Runs a raw statement through the data module with a binder that binds nothing; QVERIFY
    // inside this helper returns only from the helper, so a failed write marks the test failed
    // while the caller goes on.
    void Sql(const QString &sql)
    {
        QVERIFY(DataModule1->Write(
            TWriteKind::Update, sql, [](TSqlQuery &) {}, QStringLiteral("test : ")));
    }

private slots:
    // Run once: the French locale gives the comma as decimal separator in every expected text, and
    // the pinned date is the "today" the form falls back to.
    void initTestCase()
    {
        // Decimal texts such as "97,46" and the key filters in decimalKeys depend on this locale.
        PinFrenchLocale();
        Clock::SetToday(QDate(2025, 6, 15));
    }

    // Every test starts from a new folder and a new database copy, so rows written by one test
    // (sessions, quick-created records, favourite changes) never reach the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = CopyTemplate(m_dir->path());
        // Seeded keys used below: ranges 1 to 3 with 1 and 3 favourite; events 4 and 5; ammunition
        // 6 and 8 in .308 Winchester and 7 in 9 mm Luger; optics 9 and 10.
        Exec(m_path,
             "INSERT INTO T_STANDS (F_idx, F_name, F_favori) VALUES (1, 'Zénith TSC', 1), (2, 'Alpha 200 m', 0), "
             "(3, 'Mercure', 1);"
             "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (4, 'Précision 300 m'), (5, 'Benchrest');"
             "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre) VALUES "
             "(6, 'Sako', 'Gamehead', '.308 Winchester'), (7, 'Geco', 'Target', '9 mm Luger'), "
             "(8, 'Lapua', 'Scenar', '.308 Winchester');"
             "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele) VALUES (9, 'Zeiss', 'V8'), (10, 'Athlon', 'Ares');");
        // Built after the data is written, so it opens the seeded file rather than an empty one.
        m_dm = std::make_unique<TDataModule1>();
        // The global is set before the database is opened and before any form is built, since both
        // go through DataModule1.
        DataModule1 = m_dm.get();
        // The instance lives only while the database opens, so any prompt raised then is taken by
        // it rather than shown.
        TScriptedPrompts quiet;
        QVERIFY(m_dm->OpenDatabaseFile(m_path));
    }

    // Order matters: the global is cleared first so nothing reaches a destroyed module, the module
    // is released next, and the folder with the database file goes last.
    void cleanup()
    {
        DataModule1 = nullptr;
        m_dm.reset();
        m_dir.reset();
    }

    // A null date hands "today" back to the clock for anything run after this test case.
    void cleanupTestCase() { Clock::SetToday(QDate()); }

    // A new form lists every catalogue in name order, preselects a favourite range, leaves event,
    // ammunition and optic unselected, filters ammunition by the weapon's calibre and dates the
    // session today.
    void listsFromCatalogues()
    {
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        // Items, from the test helpers, gives a combo box's texts in list order; the seeded order
        // differs, so this checks the sorting.
        QCOMPARE(Items(f.ComboBoxStands), QStringList({"Alpha 200 m", "Mercure", "Zénith TSC"}));
        // Two ranges marked (old data): the later one in name order is preselected.
        QCOMPARE(f.ComboBoxStands->currentText(), QStringLiteral("Zénith TSC"));
        QCOMPARE(Items(f.ComboBoxEpreuves), QStringList({"Benchrest", "Précision 300 m"}));
        QCOMPARE(f.ComboBoxEpreuves->currentIndex(), -1);
        QVERIFY(f.CheckBoxCalibre->isChecked());
        // Only keys 6 and 8 share the weapon's calibre; key 7 is filtered out while the calibre
        // box is ticked. Labels read maker, " - ", reference, two spaces and the calibre in
        // brackets.
        QCOMPARE(Items(f.ComboBoxMunitions),
                 QStringList({"Lapua - Scenar  (.308 Winchester)", "Sako - Gamehead  (.308 Winchester)"}));
        QCOMPARE(f.ComboBoxMunitions->currentIndex(), -1);
        // The leading empty item lets the user choose no optic at all.
        QCOMPARE(Items(f.ComboBoxOptics), QStringList({"", "Athlon - Ares", "Zeiss - V8"}));
        QCOMPARE(f.ComboBoxOptics->currentIndex(), -1);
        // The pinned clock's date, not the machine's.
        QCOMPARE(f.DateEditSession->Date(), QDate(2025, 6, 15));
    }

    // Without any favourite no range is preselected, and an empty optic catalogue gives an empty
    // list rather than a lone blank item.
    void noFavouriteNoOpticItem()
    {
        // Both writes go through the data module before the form is built, so the form reads the
        // changed catalogues.
        Sql(QStringLiteral("UPDATE T_STANDS SET F_favori = 0"));
        Sql(QStringLiteral("DELETE FROM T_OPTIQUES"));
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QCOMPARE(f.ComboBoxStands->currentIndex(), -1);
        // No optic: no empty item either.
        QCOMPARE(f.ComboBoxOptics->count(), 0);
    }

    // The calibre box filters the ammunition list, a weapon without calibre is never filtered, and
    // each toggle reloads the list and drops the current choice.
    void ammunitionFilter()
    {
        {
            // A weapon without calibre shows all ammunition even with the box ticked.
            TFormAddSessions f(Weapon(QString()));
            QVERIFY(f.CheckBoxCalibre->isChecked());
            QCOMPARE(f.ComboBoxMunitions->count(), 3);
        }
        // Only key 7 is in 9 mm Luger, so the ticked box leaves a single item.
        TFormAddSessions f(Weapon(QStringLiteral("9 mm Luger")));
        QCOMPARE(Items(f.ComboBoxMunitions), QStringList({"Geco - Target  (9 mm Luger)"}));
        f.ComboBoxMunitions->setCurrentIndex(0);
        // Unticking shows all three entries and the earlier choice is not carried over to the
        // longer list.
        f.CheckBoxCalibre->click();
        QCOMPARE(f.ComboBoxMunitions->count(), 3);
        QCOMPARE(f.ComboBoxMunitions->currentIndex(), -1); // the choice is lost
        f.ComboBoxMunitions->setCurrentIndex(1);
        // Ticking again shrinks the list back to one item and again clears the selection, here
        // made at index 1 which the short list no longer has.
        f.CheckBoxCalibre->click();
        QCOMPARE(f.ComboBoxMunitions->count(), 1);
        QCOMPARE(f.ComboBoxMunitions->currentIndex(), -1);
    }

    // Rows: optic 9 exists and is preselected; key 42 is in no list, so nothing is shown; -1 means
    // the weapon has no default optic.
    void newSession_data()
    {
        QTest::addColumn<int>("defaultOptic");
        QTest::addColumn<QString>("optic");
        QTest::newRow("default optic in the list") << 9 << "Zeiss - V8";
        QTest::newRow("default optic deleted") << 42 << "";
        QTest::newRow("no default optic") << -1 << "";
    }
    // PrepareNewSession sets the shot count to "0" and preselects the weapon's default optic when
    // it is in the list; the values read back carry the favourite range and today's date.
    void newSession()
    {
        QFETCH(int, defaultOptic);
        QFETCH(QString, optic);
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester"), defaultOptic));
        // Called after construction, as the editor does for a new session.
        f.PrepareNewSession();
        QCOMPARE(f.ComboBoxOptics->currentText(), optic);
        QCOMPARE(f.LabeledEditTirs->text(), QStringLiteral("0"));
        // Zero shots is a valid session; only the event and the ammunition are missing here.
        QVERIFY(!f.HasRequiredFields());
        // Index 0 in each list is enough to complete the required fields for this check.
        f.ComboBoxEpreuves->setCurrentIndex(0);
        f.ComboBoxMunitions->setCurrentIndex(0);
        QVERIFY(f.HasRequiredFields());
        const TSessionValues v = f.ReadValues();
        QCOMPARE(v.Tirs, 0);
        // Range 1 is the favourite preselected by the form, so no range was picked by hand.
        QCOMPARE(v.IdStand, 1);
        // -1 stands for no optic; 9 is the only default that can be shown here.
        QCOMPARE(v.IdOptique, optic.isEmpty() ? -1 : 9);
        QCOMPARE(v.Date, QDate(2025, 6, 15));
    }

    // Each row empties exactly one of the five required fields; the empty row empties none and
    // must pass.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("emptied");
        QTest::newRow("date") << "date";
        QTest::newRow("range") << "range";
        QTest::newRow("event") << "event";
        QTest::newRow("ammunition") << "ammunition";
        QTest::newRow("shots") << "shots";
        QTest::newRow("nothing") << "";
    }
    // All required fields are filled first (favourite range, today's date, shots "0", event and
    // ammunition at index 1), so the single emptied one decides the result.
    void requiredFields()
    {
        QFETCH(QString, emptied);
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.PrepareNewSession();
        f.ComboBoxEpreuves->setCurrentIndex(1);
        f.ComboBoxMunitions->setCurrentIndex(1);
        if (emptied == "date")
            f.DateEditSession->SetDate(QDate());
        else if (emptied == "range")
            f.ComboBoxStands->setCurrentIndex(-1);
        else if (emptied == "event")
            f.ComboBoxEpreuves->setCurrentIndex(-1);
        else if (emptied == "ammunition")
            f.ComboBoxMunitions->setCurrentIndex(-1);
        else if (emptied == "shots")
            f.LabeledEditTirs->clear();
        // Passes only for the row that empties nothing.
        QCOMPARE(f.HasRequiredFields(), emptied.isEmpty());
        // The refusal text names the same five fields the rows empty, in the form's order.
        QCOMPARE(TFormAddSessions::RequiredMessage(),
                 QStringLiteral("Les champs \"Date\", \"Lieu\", \"Epreuve\", \"Munition\" et \"Nombre de Tirs\" "
                                "sont obligatoires"));
    }

    // Stored values are shown, then read back unchanged when nothing is touched.
    void loadAndReadBack()
    {
        // The keys 2, 5, 8 and 10 differ from the defaults and first items, so a correct display
        // proves lookup by key rather than by position; the figures mix a three-decimal score, a
        // negative temperature and whole values, and the texts carry spaces and a bare line feed.
        TSessionValues v;
        v.Date = QDate(2024, 2, 29);
        v.IdStand = 2;
        v.IdEpreuve = 5;
        v.IdMunition = 8;
        v.IdOptique = 10;
        v.Tirs = 25;
        v.Mds = 1;
        v.Decuivrant = 1;
        v.Decarbonnant = 0;
        v.CleaneMds = 1;
        v.Entretien = 0;
        v.Score = 97.456;
        v.Temperature = -5;
        v.Vent = 3.25;
        v.Pressionatm = 1013;
        v.Humidite = 65;
        v.VitesseMoyenne = 812.4;
        v.VitesseSD = 6.1;
        v.VitesseES = 18;
        v.EnergieMoyenne = 3250.5;
        v.Meteo = QStringLiteral(" Beau ");
        v.Notes = QStringLiteral("Ligne 1\nLigne 2 ");
        v.Image = QStringLiteral("séance.jpg");

        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.LoadValues(v);
        // Range key 2 is shown by its name, and ammunition key 8 by its full label.
        QCOMPARE(f.ComboBoxStands->currentText(), QStringLiteral("Alpha 200 m"));
        QCOMPARE(f.ComboBoxMunitions->currentText(), QStringLiteral("Lapua - Scenar  (.308 Winchester)"));
        QCOMPARE(f.LabeledEditTirs->text(), QStringLiteral("25"));
        // 97.456 is shown rounded to two decimals with the French comma.
        QCOMPARE(f.EditScore->text(), QStringLiteral("97,46"));
        // The other figures keep only the decimals they need: -5, 3,25, 812,4 and 1013 are not
        // padded to two places.
        QCOMPARE(f.EditTemperature->text(), QStringLiteral("-5"));
        QCOMPARE(f.EditVent->text(), QStringLiteral("3,25"));
        QCOMPARE(f.EditVitesseMoyenne->text(), QStringLiteral("812,4"));
        QCOMPARE(f.EditPressionatm->text(), QStringLiteral("1013"));
        // Flags stored as 1 tick their boxes and those stored as 0 leave them clear.
        QVERIFY(f.CheckBoxMDS->isChecked() && f.CheckBoxDecuivrant->isChecked());
        QVERIFY(!f.CheckBoxDecarbonant->isChecked() && !f.CheckBoxGrandEntretien->isChecked());

        // Read back with nothing touched: every field must equal what was loaded, apart from the
        // line breaks in the notes.
        const TSessionValues r = f.ReadValues();
        QCOMPARE(r.Date, v.Date);
        QCOMPARE(r.IdStand, 2);
        QCOMPARE(r.IdEpreuve, 5);
        QCOMPARE(r.IdMunition, 8);
        QCOMPARE(r.IdOptique, 10);
        QCOMPARE(r.Tirs, 25);
        QCOMPARE(r.Mds, 1);
        QCOMPARE(r.Decuivrant, 1);
        QCOMPARE(r.Decarbonnant, 0);
        QCOMPARE(r.CleaneMds, 1);
        QCOMPARE(r.Entretien, 0);
        QCOMPARE(r.Score, 97.456); // shown with two decimals, kept exactly while untouched
        QCOMPARE(r.Temperature, -5.0);
        QCOMPARE(r.Vent, 3.25);
        QCOMPARE(r.Pressionatm, 1013);
        QCOMPARE(r.Humidite, 65);
        QCOMPARE(r.VitesseMoyenne, 812.4);
        QCOMPARE(r.VitesseSD, 6.1);
        QCOMPARE(r.VitesseES, 18.0);
        QCOMPARE(r.EnergieMoyenne, 3250.5);
        QCOMPARE(r.Meteo, v.Meteo);                               // as they stand, not trimmed
        QCOMPARE(r.Notes, QStringLiteral("Ligne 1\r\nLigne 2 ")); // the logbook's line breaks
        QCOMPARE(r.Image, v.Image);

        // A figure the user retypes is read as typed; one typed back as shown is the stored one.
        f.EditScore->setText(QStringLiteral("97,4"));
        // A changed text is parsed with the French comma, giving 97.4.
        QCOMPARE(f.ReadValues().Score, 97.4);
        f.EditScore->setText(QStringLiteral("97,46"));
        // Typing back exactly the shown "97,46" restores the stored 97.456 rather than 97.46.
        QCOMPARE(f.ReadValues().Score, 97.456);
        f.EditScore->clear();
        // An empty figure reads as 0.
        QCOMPARE(f.ReadValues().Score, 0.0);
    }

    // Default values (every figure 0) with range and ammunition keys that no longer exist show
    // nothing selected and empty figure fields, and read back without the stale keys.
    void zeroFiguresAndMissingKeys()
    {
        TSessionValues v; // every figure 0
        v.Date = QDate(2024, 1, 1);
        v.IdStand = 99;    // deleted range
        v.IdMunition = 99; // deleted ammunition
        v.IdOptique = -1;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.LoadValues(v);
        // A key missing from the list leaves the list unselected instead of failing to load.
        QCOMPARE(f.ComboBoxStands->currentIndex(), -1);
        QCOMPARE(f.ComboBoxMunitions->currentIndex(), -1);
        QVERIFY(f.CheckBoxCalibre->isChecked());
        // The shot count shows "0", unlike the other zero figures, which are shown empty in the
        // loop below.
        QCOMPARE(f.LabeledEditTirs->text(), QStringLiteral("0"));
        // The failure message names the edit by its object name.
        for (QLineEdit *e : {f.EditScore, f.EditTemperature, f.EditVent, f.EditPressionatm, f.EditHumidite,
                             f.EditVitesseMoyenne, f.EditVitesseSD, f.EditVitesseES, f.EditEnergieMoyenne})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        // Range, event and ammunition are all unselected, so the required check fails.
        QVERIFY(!f.HasRequiredFields());
        const TSessionValues r = f.ReadValues();
        QCOMPARE(r.Score, 0.0);
        QCOMPARE(r.Temperature, 0.0);
        // The unknown key 99 is not carried back: an unselected range reads -1.
        QCOMPARE(r.IdStand, -1);
        // The empty first optic item stores -1.
        f.ComboBoxOptics->setCurrentIndex(0);
        // Index 0 is the empty item the optic list starts with.
        QCOMPARE(f.ReadValues().IdOptique, -1);
    }

    // A stored session shows its ammunition whatever its calibre: the filter is dropped for one
    // of another calibre (as for a session like the last), so OK keeps it without a touch.
    void loadShowsTheStoredAmmunition_data()
    {
        // Rows: key 8 shares the weapon's calibre, so the filter stays on; key 7 is 9 mm, so the
        // filter is dropped to show it; keys 99 and -1 show nothing and keep the filter.
        QTest::addColumn<qint32>("munition");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("shown");
        QTest::newRow("same calibre") << 8 << true << "Lapua - Scenar  (.308 Winchester)";
        QTest::newRow("another calibre") << 7 << false << "Geco - Target  (9 mm Luger)";
        QTest::newRow("deleted ammunition") << 99 << true << "";
        QTest::newRow("none") << -1 << true << "";
    }
    // Loading must show the stored ammunition, and only a shown one counts as filled and is read
    // back.
    void loadShowsTheStoredAmmunition()
    {
        QFETCH(qint32, munition);
        QFETCH(bool, filtered);
        QFETCH(QString, shown);
        TSessionValues v;
        v.Date = QDate(2024, 1, 1);
        v.IdStand = 2;
        v.IdEpreuve = 5;
        v.IdMunition = munition;
        v.Tirs = 30;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.LoadValues(v);
        QCOMPARE(f.CheckBoxCalibre->isChecked(), filtered);
        QCOMPARE(f.ComboBoxMunitions->currentText(), shown);
        QCOMPARE(f.HasRequiredFields(), !shown.isEmpty());
        // An ammunition that could not be shown reads back as -1, not as its stored key.
        QCOMPARE(f.ReadValues().IdMunition, shown.isEmpty() ? -1 : munition);
    }

    // The statements and the binding match the table: insert, read back, update.
    void valuesThroughTheTable()
    {
        // Inserts a session with kInsertSQL, reads it back through FromQuery, updates it with
        // kUpdateSQL and reads it again, so the statements' parameters and the columns FromQuery
        // reads must match the table.
        TSessionValues v;
        v.Date = QDate(2024, 5, 4);
        v.IdStand = 1;
        v.IdEpreuve = 4;
        v.IdMunition = 6;
        v.Tirs = 40;
        v.Temperature = -2.5;
        v.Score = 88.5;
        v.VitesseES = 12.5;
        v.Humidite = 80;
        v.Meteo = QStringLiteral("Pluie");
        // Notes already in CRLF form go through the table unchanged.
        v.Notes = QStringLiteral("a\r\nb");
        QVERIFY(DataModule1->Write(
            TWriteKind::Insert, QString::fromUtf8(TSessionValues::kInsertSQL),
            [&](TSqlQuery &q) {
                v.Bind(q);
                // The weapon key is bound on its own, since Bind does not set :idarme.
                q.BindInt(QStringLiteral(":idarme"), 3);
            },
            QStringLiteral("Erreur insertion de la Session : ")));
        // Filled by LastInsertId with the key just created.
        qint32 key = 0;
        QVERIFY(DataModule1->LastInsertId(QStringLiteral("T_SESSIONS"), key));
        // Captures the key by value once it is known; the shared SQLQuery1 is closed after each
        // read so the next statement can reuse it.
        const auto read = [key] {
            TSqlQuery &q = DataModule1->SQLQuery1;
            q.SetSQL(QStringLiteral("SELECT * FROM T_SESSIONS WHERE F_idx = :idx"));
            q.BindInt(QStringLiteral(":idx"), key);
            q.Open();
            const TSessionValues r = TSessionValues::FromQuery(q);
            q.Close();
            return r;
        };
        TSessionValues r = read();
        QCOMPARE(r.Date, v.Date);
        QCOMPARE(r.IdEpreuve, 4);
        // IdOptique was left at its default and comes back as -1.
        QCOMPARE(r.IdOptique, -1);
        QCOMPARE(r.Tirs, 40);
        QCOMPARE(r.Temperature, -2.5);
        QCOMPARE(r.VitesseES, 12.5);
        QCOMPARE(r.Humidite, 80);
        QCOMPARE(r.Notes, v.Notes);

        // Only the range and the score change, so the update must keep every other column as it
        // was.
        r.IdStand = 2;
        r.Score = 91;
        QVERIFY(DataModule1->Write(
            TWriteKind::Update, QString::fromUtf8(TSessionValues::kUpdateSQL),
            [&](TSqlQuery &q) {
                r.Bind(q);
                // :idx selects the row to update; the weapon key is not bound here.
                q.BindInt(QStringLiteral(":idx"), key);
            },
            QStringLiteral("Erreur modification de la Session : ")));
        const TSessionValues u = read();
        QCOMPARE(u.IdStand, 2);
        QCOMPARE(u.Score, 91.0);
        QCOMPARE(u.Temperature, -2.5);
        // Read straight from the file; the table holds this single session, so its weapon key must
        // still be 3 after the update.
        QCOMPARE(ScalarInt(m_path, QStringLiteral("SELECT F_idarme FROM T_SESSIONS")), 3);
    }

    // Rows give the keys typed and the text expected; pointLocale switches to the C locale, whose
    // separator is the point.
    void decimalKeys_data()
    {
        QTest::addColumn<bool>("pointLocale");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // In French the typed point is turned into the comma.
        QTest::newRow("point becomes comma") << false << "12.5"
                                             << "12,5";
        // After the first separator another one is dropped, so "1,2.3" becomes "1,23".
        QTest::newRow("second separator dropped") << false << "1,2.3"
                                                  << "1,23";
        // The minus and letters are refused key by key in these fields, leaving "5".
        QTest::newRow("minus and letters dropped") << false << "-5a"
                                                   << "5";
        // In the C locale a typed comma becomes the point.
        QTest::newRow("comma becomes point") << true << "7,25"
                                             << "7.25";
    }
    // The same keys typed into each of the seven decimal edits must give the same text; the locale
    // is set before the form is built and set back to French afterwards.
    void decimalKeys()
    {
        QFETCH(bool, pointLocale);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        if (pointLocale)
            QLocale::setDefault(QLocale::c());
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(ShowActive(f));
        for (QLineEdit *e : {f.EditScore, f.EditTemperature, f.EditVent, f.EditVitesseMoyenne, f.EditVitesseSD,
                             f.EditVitesseES, f.EditEnergieMoyenne}) {
            // Leaving the edit also runs its exit rule, so the text compared is what remains after
            // both rules.
            TypeAndLeave(e, keys, f.MemoNotes);
            QCOMPARE(e->text(), text);
        }
        if (pointLocale)
            PinFrenchLocale();
    }

    // Pasted text bypasses the per-key filter and is judged when the field is left: blanks
    // trimmed, a valid number kept, anything else emptied.
    void exitChecks_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("decimal with blanks") << "EditScore"
                                             << " 4,5 "
                                             << "4,5";
        // Two separators make no number, so the field is emptied.
        QTest::newRow("two separators") << "EditVent"
                                        << "1,2,3"
                                        << "";
        // A pasted negative is kept, though a typed minus is refused, as refusedKeyHints shows.
        QTest::newRow("pasted negative temperature") << "EditTemperature"
                                                     << "-3,5"
                                                     << "-3,5";
        QTest::newRow("not a number") << "EditVitesseSD"
                                      << "abc"
                                      << "";
        QTest::newRow("integer") << "LabeledEditTirs"
                                 << " 12 "
                                 << "12";
        // Ten digits exceed a 32-bit integer and the field is emptied.
        QTest::newRow("integer beyond 32 bits") << "LabeledEditTirs"
                                                << "9999999999"
                                                << "";
        // An integer field empties a decimal value rather than rounding it.
        QTest::newRow("decimal in an integer edit") << "EditPressionatm"
                                                    << "1013,5"
                                                    << "";
        QTest::newRow("humidity") << "EditHumidite"
                                  << "55"
                                  << "55";
    }
    void exitChecks()
    {
        QFETCH(QString, edit);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(ShowActive(f));
        // Found by object name; the QVERIFY makes a missing name fail clearly instead of crashing.
        auto *e = f.findChild<QLineEdit *>(edit);
        QVERIFY(e);
        PasteAndLeave(e, pasted, f.MemoNotes);
        QCOMPARE(e->text(), kept);
    }

    // Integer edits keep only digits as keys are typed: the letter, the minus and the comma of
    // "1a2-3,4" are dropped.
    void integerKeys()
    {
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(ShowActive(f));
        for (QLineEdit *e : {f.LabeledEditTirs, f.EditPressionatm, f.EditHumidite}) {
            // Each edit starts empty so the typed keys alone make its text.
            e->clear();
            TypeAndLeave(e, QStringLiteral("1a2-3,4"), f.MemoNotes);
            QCOMPARE(e->text(), QStringLiteral("1234"));
        }
    }

    // A refused key says why beside its field; digits and one separator say nothing.
    void refusedKeyHints_data()
    {
        // A refused key shows a hint that says whether a decimal or an integer was expected;
        // ShownRefusedKeyHint gives the hint shown, empty when none.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter in the score") << "EditScore"
                                             << "9a"
                                             << "Nombre décimal attendu"
                                             << "9";
        QTest::newRow("second separator") << "EditVent"
                                          << "1,5,"
                                          << "Nombre décimal attendu"
                                          << "1,5";
        // The minus is refused in the temperature too; only a pasted negative is kept.
        QTest::newRow("minus in the temperature") << "EditTemperature"
                                                  << "-"
                                                  << "Nombre décimal attendu"
                                                  << "";
        QTest::newRow("comma in the shots") << "LabeledEditTirs"
                                            << "3,"
                                            << "Nombre entier attendu"
                                            << "3";
        QTest::newRow("point in the pressure") << "EditPressionatm"
                                               << "1013."
                                               << "Nombre entier attendu"
                                               << "1013";
        // A typed point becomes the comma without any hint.
        QTest::newRow("decimal typed well") << "EditScore"
                                            << "95.5"
                                            << ""
                                            << "95,5";
        QTest::newRow("integer typed well") << "EditHumidite"
                                            << "55"
                                            << ""
                                            << "55";
    }
    void refusedKeyHints()
    {
        QFETCH(QString, edit);
        QFETCH(QString, keys);
        QFETCH(QString, hint);
        QFETCH(QString, text);
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(ShowActive(f));
        auto *e = f.findChild<QLineEdit *>(edit);
        QVERIFY(e);
        // Keys are typed without leaving the field, so only the per-key filter acts, never the
        // exit rule.
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, keys);
        QCOMPARE(ShownRefusedKeyHint(), hint);
        QCOMPARE(e->text(), text);
    }

    // On leaving, the weather text is trimmed and its first letter raised to a capital; a text
    // starting with an accented letter is kept as pasted.
    void weatherFirstLetter()
    {
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(ShowActive(f));
        PasteAndLeave(f.EditMeteo, QStringLiteral("  nuageux, vent ouest "), f.MemoNotes);
        QCOMPARE(f.EditMeteo->text(), QStringLiteral("Nuageux, vent ouest"));
        PasteAndLeave(f.EditMeteo, QStringLiteral("éclaircies"), f.MemoNotes);
        QCOMPARE(f.EditMeteo->text(), QStringLiteral("éclaircies"));
    }

    // accept() runs the exit rule of the focused field only: the score's "9,8,7" is emptied, while
    // the emptied date, not focused, is not set back to today, so OK is refused with the required
    // message and the dialog stays open.
    void okRunsTheFocusedExitRule()
    {
        // Captures the required-fields message instead of showing it.
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(ShowActive(f));
        f.EditScore->setFocus();
        f.EditScore->setText(QStringLiteral("9,8,7"));
        f.DateEditSession->LineEdit()->clear();
        // Called directly rather than through the OK button, so the focus stays on the score while
        // the rules run.
        f.accept();
        QCOMPARE(f.EditScore->text(), QString());
        // Only one exit rule runs: the date, not focused, stays empty and fails the check.
        QVERIFY(!f.HasRequiredFields());
        QCOMPARE(prompts.Texts(K::Information), QStringList{TFormAddSessions::RequiredMessage()});
        QVERIFY(f.isVisible());
    }

    // Leaving an emptied date sets it back to today's pinned date, replacing the earlier 2020
    // value.
    void emptyDateBackToToday()
    {
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(ShowActive(f));
        f.DateEditSession->SetDate(QDate(2020, 1, 2));
        f.DateEditSession->LineEdit()->setFocus();
        f.DateEditSession->LineEdit()->clear();
        f.MemoNotes->setFocus();
        QCOMPARE(f.DateEditSession->Date(), QDate(2025, 6, 15));
    }

    // Each row lists the answers given to successive input boxes, the wind text expected
    // afterwards and the warnings expected; the edit starts at "7", which must survive a cancel.
    void windConversion_data()
    {
        QTest::addColumn<QStringList>("answers"); // "" cancels
        QTest::addColumn<QString>("vent");
        QTest::addColumn<QStringList>("warnings");
        const QString invalid = QStringLiteral("Veuillez saisir une valeur numérique valide (ex: 12.5).");
        const QString negative = QStringLiteral("La vitesse ne peut pas être négative.");
        // 36 km/h divided by 3.6 gives 10 m/s, written with two decimals and the comma.
        QTest::newRow("36 km/h") << QStringList{"36"} << "10,00" << QStringList{};
        QTest::newRow("zero") << QStringList{"0"} << "0,00" << QStringList{};
        // A typed point is accepted: 12.5 / 3.6 = 3.472..., shown as "3,47".
        QTest::newRow("point typed") << QStringList{"12.5"} << "3,47" << QStringList{};
        // -5 brings the negative-speed warning and the box comes back; 45 / 3.6 = 12.5 is shown as
        // "12,50".
        QTest::newRow("negative then valid") << QStringList{"-5", "45"} << "12,50" << QStringList{negative};
        // A non-number brings the invalid-value warning and the box again; the cancel that follows
        // keeps "7".
        QTest::newRow("not a number then cancel") << QStringList{"vite", ""} << "7" << QStringList{invalid};
        QTest::newRow("cancel") << QStringList{""} << "7" << QStringList{};
        // "1000000" is refused with the invalid-value warning; cancelling the next box keeps "7".
        QTest::newRow("too long for the edit") << QStringList{"1000000", ""} << "7" << QStringList{invalid};
    }
    void windConversion()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, vent);
        QFETCH(QStringList, warnings);
        TScriptedPrompts prompts;
        // Answers are queued in the order the boxes will appear; AnswerNo cancels a box and
        // AnswerFile gives the text typed into it.
        for (const QString &a : answers) {
            if (a.isEmpty())
                prompts.AnswerNo(); // closes the input box
            else
                prompts.AnswerFile(a);
        }
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.EditVent->setText(QStringLiteral("7"));
        // The button is clicked without showing the form; the input boxes and warnings go through
        // the scripted prompts.
        f.SpeedBConversMS->click();
        QCOMPARE(f.EditVent->text(), vent);
        QCOMPARE(prompts.Texts(K::Warning), warnings);
        // One input box per answer: each refused value reopens the box.
        QCOMPARE(prompts.Texts(K::Input).size(), answers.size());
        // Every warning and input box carries its expected title.
        for (const auto &shown : prompts.Shown)
            if (shown.kind == K::Warning || shown.kind == K::Input)
                QCOMPARE(shown.title, shown.kind == K::Warning ? QStringLiteral("Erreur")
                                                               : QStringLiteral("Conversion km/h -> m/s"));
        // Fails if any queued answer was left unused, that is if fewer boxes were shown than
        // scripted.
        QVERIFY(prompts.AllAnswersUsed());
    }

    // The photo link opens a file only when it exists inside the photo folder, and removing the
    // link asks first and keeps the name when the answer is No.
    void photoLink()
    {
        // The photo folder lies inside the test's temporary folder; a second file beside it,
        // outside the photo folder, is what "../dehors.jpg" reaches.
        const QString folder = m_dir->filePath(QStringLiteral("Photos/"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("cible.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QFile outside(m_dir->filePath(QStringLiteral("dehors.jpg")));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();

        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.SetPhotoFolder(folder);
        f.LabeledEditDirPhotos->setText(QStringLiteral("cible.jpg"));
        f.ButtonOpenImg->click();
        // Opened records each path the form asked to open: the folder joined with the stored name.
        QCOMPARE(prompts.Opened, QStringList{folder + QStringLiteral("cible.jpg")});
        // A missing file, or a stored name that leaves the folder, opens nothing.
        for (const QString &name : {QStringLiteral("absente.jpg"), QStringLiteral("../dehors.jpg")}) {
            f.LabeledEditDirPhotos->setText(name);
            f.ButtonOpenImg->click();
        }
        // Neither the missing file nor the name climbing out of the folder added a path.
        QCOMPARE(prompts.Opened.size(), 1);

        prompts.AnswerNo();
        f.ButtonSupprimerPhotos->click();
        // After the No answer the name last typed is still there.
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("../dehors.jpg"));
        prompts.AnswerYes();
        f.ButtonSupprimerPhotos->click();
        QCOMPARE(f.LabeledEditDirPhotos->text(), QString());
        // The confirmation shown is a Yes/Cancel question with this text.
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel).value(0),
                 QStringLiteral("Etes vous sûr(e) de supprimer le lien vers la photo ?"));
    }

    // Pictures added in order, captioned, moved and removed with the keyboard; the first one is
    // the session's F_image. Without the pictures' table a new one replaces the only one.
    void pictures()
    {
        // Pictures are added through the file prompt, captioned, reordered and removed with keys,
        // with the first picture read back as the session's Image; with the pictures' table
        // switched off a new picture replaces the only one.
        const QString folder = m_dir->filePath(QStringLiteral("Photos/"));
        QDir().mkpath(folder);
        // Each QFile closes when destroyed at the end of its loop pass, leaving three empty files.
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
            QFile file(folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.SetPhotoFolder(folder);
        TSessionValues stored;
        stored.Image = QStringLiteral("a.jpg");
        f.LoadValues(stored);
        // true means the pictures' table is available, so several pictures and captions are kept;
        // the list starts with the stored a.jpg.
        f.SetPictures(true, {{QStringLiteral("a.jpg"), QStringLiteral("Premier")}});
        QVERIFY(ShowActive(f));
        // Each Space on the focused search button opens the file prompt, answered with the queued
        // full path; the picture is added by its name within the folder.
        for (const char *name : {"b.jpg", "c.jpg"}) {
            prompts.AnswerFile(folder + QLatin1String(name));
            f.ButtonRechercherPhoto->setFocus();
            QTest::keyClick(f.ButtonRechercherPhoto, Qt::Key_Space);
        }
        // Two added after the loaded one, and the selection follows the picture just added.
        QCOMPARE(f.ListPhotos->rowCount(), 3);
        QCOMPARE(f.ListPhotos->currentRow(), 2); // the picture just added
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("c.jpg"));
        f.EditLegende->setFocus();
        QTest::keyClicks(f.EditLegende, QStringLiteral("Vent de gauche"));
        // The caption typed goes live into column 1 of the selected row.
        QCOMPARE(f.ListPhotos->item(2, 1)->text(), QStringLiteral("Vent de gauche"));
        // c moves to the top, with its caption: it becomes the one other programs show.
        f.ButtonPhotoMonter->setFocus();
        QTest::keyClick(f.ButtonPhotoMonter, Qt::Key_Space);
        QTest::keyClick(f.ButtonPhotoMonter, Qt::Key_Space);
        QTest::keyClick(f.ButtonPhotoMonter, Qt::Key_Space); // already first: stays
        QCOMPARE(f.ReadPictures(),
                 (std::vector<TPhotoSeance>{{QStringLiteral("c.jpg"), QStringLiteral("Vent de gauche")},
                                            {QStringLiteral("a.jpg"), QStringLiteral("Premier")},
                                            {QStringLiteral("b.jpg"), QString()}}));
        // The session's Image follows the first picture of the list.
        QCOMPARE(f.ReadValues().Image, QStringLiteral("c.jpg"));
        f.ButtonPhotoDescendre->setFocus();
        // One move down puts c second; the selection follows it to row 1.
        QTest::keyClick(f.ButtonPhotoDescendre, Qt::Key_Space);
        QCOMPARE(f.ReadPictures().at(1).Image, QStringLiteral("c.jpg"));
        // The list goes by the arrows; removing asks first.
        f.ListPhotos->setFocus();
        // From row 1, Up selects row 0, and the name and caption fields follow the selected row.
        QTest::keyClick(f.ListPhotos, Qt::Key_Up);
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("a.jpg"));
        QCOMPARE(f.EditLegende->text(), QStringLiteral("Premier"));
        prompts.AnswerYes();
        // After the Yes answer the selected a.jpg is removed and c stays first, so Image is
        // unchanged.
        f.ButtonSupprimerPhotos->click();
        QCOMPARE(f.ReadPictures(),
                 (std::vector<TPhotoSeance>{{QStringLiteral("c.jpg"), QStringLiteral("Vent de gauche")},
                                            {QStringLiteral("b.jpg"), QString()}}));
        QCOMPARE(f.ReadValues().Image, QStringLiteral("c.jpg"));
        QVERIFY(prompts.Texts(K::Warning).isEmpty());

        // Switching the table off keeps only the first picture and disables the caption field.
        f.SetPictures(false, f.ReadPictures());
        QCOMPARE(f.ReadPictures().size(), size_t(1));
        QVERIFY(!f.EditLegende->isEnabled());
        prompts.AnswerFile(folder + QStringLiteral("a.jpg"));
        f.ButtonRechercherPhoto->click();
        // The picture chosen replaces the only one, and its caption is empty.
        QCOMPARE(f.ReadPictures(), (std::vector<TPhotoSeance>{{QStringLiteral("a.jpg"), QString()}}));
    }

    // The groups' and pictures' buttons answer their Alt letters while a text field has the focus.
    // The groups' and pictures' buttons answer their Alt letters while a text field has the focus
    // (a mnemonic clicks after the button's short press animation).
    void groupAndPictureMnemonics()
    {
        // Alt letters act while a text field has the focus: M moves the selected picture up, D
        // moves it down, J adds a group row and G removes one; QTRY_COMPARE waits because the
        // click comes after the button's press animation.
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        TSessionValues stored;
        stored.Image = QStringLiteral("a.jpg");
        f.LoadValues(stored);
        f.SetPictures(true, {{QStringLiteral("a.jpg"), QString()}, {QStringLiteral("b.jpg"), QString()}});
        QVERIFY(ShowActive(f));
        // Selects b.jpg in row 1, so Alt+M can move it first.
        f.ListPhotos->setCurrentCell(1, 0);
        f.EditLegende->setFocus();
        QTest::keyClick(&f, Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(f.ReadPictures().at(0).Image, QStringLiteral("b.jpg"));
        QTest::keyClick(&f, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(f.ReadPictures().at(0).Image, QStringLiteral("a.jpg"));
        const int rows = f.GridGroupes->rowCount();
        // The focus is put back on a text field before each group mnemonic.
        f.EditLegende->setFocus();
        QTest::keyClick(&f, Qt::Key_J, Qt::AltModifier);
        QTRY_COMPARE(f.GridGroupes->rowCount(), rows + 1);
        f.EditLegende->setFocus();
        QTest::keyClick(&f, Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(f.GridGroupes->rowCount(), rows);
    }

    // A range made with "+" and marked favourite becomes the only favourite, joins the sorted list
    // and is selected, while the other lists keep their state and no prompt is shown.
    void quickRangeBecomesFavourite()
    {
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        // An event chosen beforehand, checked after the sub-dialog closes.
        f.ComboBoxEpreuves->setCurrentIndex(1);
        bool seen = false;
        QString caption;
        // Armed before the click that opens the sub-dialog; its caption is kept to check the
        // title.
        AnswerDialog<TFormAddStands>(
            [&](TFormAddStands *d) {
                caption = d->windowTitle();
                d->LabeledEditNom->setText(QStringLiteral("Beta club"));
                d->CheckBoxFavori->setChecked(true);
            },
            &seen);
        f.SpeedBAddStand->click();
        QVERIFY(seen);
        QCOMPARE(caption, QStringLiteral("Ajouter un Stand ou lieu de tir"));
        // Read from the file: the two seeded favourites are no longer marked, leaving only the new
        // range.
        QCOMPARE(ScalarInt(m_path, QStringLiteral("SELECT COUNT(*) FROM T_STANDS WHERE F_favori = 1")), 1);
        QCOMPARE(Items(f.ComboBoxStands), QStringList({"Alpha 200 m", "Beta club", "Mercure", "Zénith TSC"}));
        QCOMPARE(f.ComboBoxStands->currentText(), QStringLiteral("Beta club"));
        QCOMPARE(f.ComboBoxEpreuves->currentIndex(), 1); // the other lists keep their state
        QVERIFY(prompts.Shown.empty());
    }

    // OK with one required field missing keeps the editor open with everything typed and puts the
    // focus on that field; once it is filled, OK closes.
    void refusedOkKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("date") << "date";
        QTest::newRow("range") << "ComboBoxStands";
        QTest::newRow("event") << "ComboBoxEpreuves";
        QTest::newRow("ammunition") << "ComboBoxMunitions";
        QTest::newRow("shots") << "LabeledEditTirs";
    }
    // OK with one required field emptied keeps the dialog open and rejected, shows the message
    // once, puts the focus on the missing field and keeps everything typed; once the field is
    // filled, OK accepts.
    void refusedOkKeepsWhatWasTyped()
    {
        QFETCH(QString, missing);
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.PrepareNewSession();
        QVERIFY(ShowActive(f));
        // Every required field and a few optional ones are filled first, so the row's emptied
        // field is the only gap.
        f.ComboBoxStands->setCurrentIndex(0);
        f.ComboBoxEpreuves->setCurrentIndex(1);
        f.ComboBoxMunitions->setCurrentIndex(1);
        f.LabeledEditTirs->setText(QStringLiteral("30"));
        f.EditScore->setText(QStringLiteral("97,3"));
        f.MemoNotes->setPlainText(QStringLiteral("Vent de travers"));
        f.CheckBoxDecuivrant->setChecked(true);
        // Enter pressed in another field: an emptied date is not left, so not set back to today.
        f.EditScore->setFocus();
        QWidget *expected = nullptr;
        // The date is handled apart, since the focus lands on its inner line edit; the other names
        // are found as combo boxes, and the shot count is the remaining case.
        if (missing == QLatin1String("date")) {
            f.DateEditSession->LineEdit()->clear();
            expected = f.DateEditSession->LineEdit();
        } else if (auto *list = f.findChild<QComboBox *>(missing)) {
            list->setCurrentIndex(-1);
            expected = list;
        } else {
            f.LabeledEditTirs->clear();
            expected = f.LabeledEditTirs;
        }
        // The button click goes through the same checks as pressing Enter.
        f.ButtonOk->click();
        QVERIFY(f.isVisible());
        // A dialog kept open keeps its default Rejected result.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.Texts(K::Information), QStringList{TFormAddSessions::RequiredMessage()});
        // The focus is moved to the field that made OK fail.
        QCOMPARE(f.focusWidget(), expected);
        QCOMPARE(f.EditScore->text(), QStringLiteral("97,3"));
        QCOMPARE(f.MemoNotes->toPlainText(), QStringLiteral("Vent de travers"));
        QVERIFY(f.CheckBoxDecuivrant->isChecked());
        // Filled in, OK closes.
        if (missing == QLatin1String("date"))
            f.DateEditSession->SetDate(QDate(2025, 6, 1));
        else if (auto *list = f.findChild<QComboBox *>(missing))
            list->setCurrentIndex(0);
        else
            f.LabeledEditTirs->setText(QStringLiteral("0"));
        // Now complete, OK closes the dialog and accepts it.
        f.ButtonOk->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The message was shown for the first OK only.
        QCOMPARE(prompts.Texts(K::Information).size(), 1);
    }

    // A record created with "+" is selected in its list; an ammunition of another calibre makes
    // the list show every calibre.
    void quickCreationSelectsTheNewRecord_data()
    {
        // Rows name the list the "+" button feeds, the label expected selected afterwards and
        // whether the calibre filter should still be on.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("calibreFilter");
        QTest::newRow("range, not favourite") << "ComboBoxStands"
                                              << "Bravo" << true;
        QTest::newRow("event") << "ComboBoxEpreuves"
                               << "Carabine 50 m" << true;
        QTest::newRow("optic") << "ComboBoxOptics"
                               << "Leupold - Mark 5" << true;
        QTest::newRow("ammunition of the weapon's calibre") << "ComboBoxMunitions"
                                                            << "Norma - Diamond  (.308 Winchester)" << true;
        QTest::newRow("ammunition without calibre") << "ComboBoxMunitions"
                                                    << "Norma - Diamond  ()" << false;
    }
    // Each "+" sub-dialog is answered by AnswerDialog, and the record created must be selected in
    // its list with no prompt shown.
    void quickCreationSelectsTheNewRecord()
    {
        QFETCH(QString, list);
        QFETCH(QString, selected);
        QFETCH(bool, calibreFilter);
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        bool seen = false;
        if (list == QLatin1String("ComboBoxStands")) {
            AnswerDialog<TFormAddStands>([](TFormAddStands *d) { d->LabeledEditNom->setText(QStringLiteral("Bravo")); },
                                         &seen);
            f.SpeedBAddStand->click();
        } else if (list == QLatin1String("ComboBoxEpreuves")) {
            AnswerDialog<TFormAddEpreuve>(
                [](TFormAddEpreuve *d) { d->LabeledEditEpreuve->setText(QStringLiteral("Carabine 50 m")); }, &seen);
            f.SpeedBAddEpreuve->click();
        } else if (list == QLatin1String("ComboBoxOptics")) {
            AnswerDialog<TFormAddOptic>(
                [](TFormAddOptic *d) {
                    d->LabeledEditMarque->setText(QStringLiteral("Leupold"));
                    d->LabeledEditModele->setText(QStringLiteral("Mark 5"));
                },
                &seen);
            f.SpeedBAddOptique->click();
        } else {
            // Captured by value, so the lambda still holds calibreFilter when the timer runs.
            AnswerDialog<TFormAddMunitions>(
                [=](TFormAddMunitions *d) {
                    d->LabeledEditFabriquant->setText(QStringLiteral("Norma"));
                    d->LabeledEditreference->setText(QStringLiteral("Diamond"));
                    // findText gives the calibre's index in the sub-dialog's list; -1 leaves the
                    // calibre unset, and that ammunition only shows once the filter is dropped.
                    d->ComboBoxCalibre->setCurrentIndex(
                        calibreFilter ? d->ComboBoxCalibre->findText(QStringLiteral(".308 Winchester")) : -1);
                },
                &seen);
            f.SpeedBAddMunitions->click();
        }
        QVERIFY(seen);
        // The label of an ammunition without calibre ends with empty brackets.
        QCOMPARE(f.findChild<QComboBox *>(list)->currentText(), selected);
        QCOMPARE(f.CheckBoxCalibre->isChecked(), calibreFilter);
        QVERIFY(prompts.Shown.empty());
    }

    // A session like an earlier one: its range, event, ammunition, optic and silencer, nothing else.
    void preparedLikeAnEarlierSession()
    {
        // PrepareLike copies range, event, ammunition, optic and the silencer box from an earlier
        // session, resets the shot count to 0, clears score and notes and dates the session today.
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester"), 9));
        TSessionValues earlier;
        earlier.IdStand = 2;
        earlier.IdEpreuve = 5;
        earlier.IdMunition = 8;
        // The weapon's default optic 9 is not used in its place: the optic stays empty.
        earlier.IdOptique = -1; // none: not the weapon's default optic either
        earlier.Mds = 1;
        earlier.Tirs = 60;
        earlier.Score = 98;
        earlier.Notes = QStringLiteral("x");
        earlier.Date = QDate(2025, 1, 1);
        f.PrepareLike(earlier);
        QCOMPARE(f.ComboBoxStands->currentText(), QStringLiteral("Alpha 200 m"));
        QCOMPARE(f.ComboBoxEpreuves->currentText(), QStringLiteral("Benchrest"));
        QCOMPARE(f.ComboBoxMunitions->currentText(), QStringLiteral("Lapua - Scenar  (.308 Winchester)"));
        QVERIFY(f.CheckBoxCalibre->isChecked());
        QCOMPARE(f.ComboBoxOptics->currentText(), QString());
        QVERIFY(f.CheckBoxMDS->isChecked());
        QCOMPARE(f.LabeledEditTirs->text(), QStringLiteral("0"));
        QCOMPARE(f.EditScore->text(), QString());
        QCOMPARE(f.MemoNotes->toPlainText(), QString());
        QCOMPARE(f.DateEditSession->Date(), QDate(2025, 6, 15));
    }

    // Rows: a reference is given, with the calibre left empty, so the record is stored; without a
    // reference it is refused.
    void quickAmmunition_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("stored");
        QTest::newRow("calibre may stay empty") << "Match" << true;
        QTest::newRow("reference missing") << "" << false;
    }
    // The weapon has no calibre, so the list shows every ammunition; a first choice is made so a
    // refused creation can be seen to keep it.
    void quickAmmunition()
    {
        QFETCH(QString, reference);
        QFETCH(bool, stored);
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QString()));
        f.ComboBoxMunitions->setCurrentIndex(0);
        const QString chosen = f.ComboBoxMunitions->currentText();
        bool seen = false;
        // Only maker and reference are filled; when OK is refused AnswerDialog clicks Cancel.
        AnswerDialog<TFormAddMunitions>(
            [&](TFormAddMunitions *d) {
                d->LabeledEditFabriquant->setText(QStringLiteral("RWS"));
                d->LabeledEditreference->setText(reference);
            },
            &seen);
        f.SpeedBAddMunitions->click();
        QVERIFY(seen);
        // The file and the list must agree: one more record when stored, the seeded three
        // otherwise.
        QCOMPARE(ScalarInt(m_path, QStringLiteral("SELECT COUNT(*) FROM T_MUNITIONS")), stored ? 4 : 3);
        QCOMPARE(f.ComboBoxMunitions->count(), stored ? 4 : 3);
        // The new record is selected; a refused one changes no list.
        QCOMPARE(f.ComboBoxMunitions->currentText(), stored ? QStringLiteral("RWS - Match  ()") : chosen);
        // A refused creation shows the ammunition dialog's own required message, and no prompt
        // appears when stored.
        QCOMPARE(prompts.Texts(K::Information),
                 stored ? QStringList() : QStringList{TFormAddMunitions::QuickRequiredMessage()});
    }

    // Rows: the calculator's result is inserted into the score, or the calculator is cancelled.
    void scoreFromCalculator_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("inserted") << true;
        QTest::newRow("cancelled") << false;
    }
    // The score calculator is answered by a timer that fills its simplified page and presses
    // Insert or Cancel; only Insert replaces the score's "50".
    void scoreFromCalculator()
    {
        QFETCH(bool, ok);
        TScriptedPrompts prompts;
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        f.EditScore->setText(QStringLiteral("50"));
        QString result;
        bool seen = false;
        // Armed before the click, like AnswerDialog, because the click blocks until the calculator
        // closes.
        QTimer::singleShot(0, [&] {
            auto *c = qobject_cast<TFormCalculScore *>(QApplication::activeModalWidget());
            seen = c != nullptr;
            if (!c) {
                if (auto *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            c->PageControlScore->setCurrentWidget(c->TabSimplifie);
            c->EditPoints->setText(QStringLiteral("47"));
            c->EditNbTirs->setText(QStringLiteral("5"));
            // The result is computed inside the calculator, and that text is what Insert must
            // copy.
            c->ButtonCalculSimple->click();
            result = c->EditResultatSimplifie->text();
            (ok ? c->ButtonInsert : c->ButtonCancel)->click();
        });
        f.ButtonCalculScore->click();
        QVERIFY(seen);
        // On failure the message joins every prompt text with '|', showing what stood in the way.
        QVERIFY2(!result.isEmpty(), qPrintable(prompts.Texts().join(QLatin1Char('|'))));
        QCOMPARE(f.EditScore->text(), ok ? result : QStringLiteral("50"));
    }

    // Every edit dialog starts on its first field, and Tab walks the form in its order (a notes
    // field included, without typing a tab) back to the first; Shift+Tab goes back one.
    void focusChains_data()
    {
        // Rows name each edit dialog and the object names Tab must reach from its first field, in
        // order.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("chain");
        const QStringList photoRow{"LabeledEditDirPhotos", "ButtonRechercherPhoto", "ButtonSupprimerPhotos"};
        const QStringList okCancel{"ButtonOk", "ButtonCancel"};
        const auto words = [](const char *names) { return QString::fromLatin1(names).split(QLatin1Char(' ')); };
        // Left column down to its photo row, then the right column; the flat "+" and "km/h"
        // buttons and disabled controls are no stops.
        QTest::newRow("weapon") << "FormArm"
                                << words("LabeledEditMarque LabeledEditModele ComboBoxRang ComboBoxCalibre "
                                         "LabeledEditType DateEditAchat ColorBox MemoNotes") +
                                       photoRow +
                                       words("ButtonConvertisseur ComboBoxOptique ComboBoxMDS "
                                             "LabeledEditCanonLength LabeledEditRayures ComboBoxSensRotation "
                                             "LabeledEditdecuivrant LabeledEditDecarbonant LabeledEditCleanMDS "
                                             "LabeledEditEntretien") +
                                       okCancel;
        QTest::newRow("session") << "FormAddSessions"
                                 << words("DateEditSession ComboBoxStands ComboBoxEpreuves CheckBoxCalibre "
                                          "ComboBoxMunitions ComboBoxOptics LabeledEditTirs CheckBoxMDS EditScore "
                                          "ButtonCalculScore MemoNotes EditMeteo EditTemperature EditVent "
                                          "EditPressionatm EditHumidite EditVitesseMoyenne EditVitesseSD "
                                          "EditVitesseES EditEnergieMoyenne CheckBoxDecuivrant CheckBoxDecarbonant "
                                          "CheckBoxNettoyageMds CheckBoxGrandEntretien CheckBoxSeanceControlee "
                                          "GridGroupes ButtonAjouterGroupe ButtonSupprimerGroupe ListPhotos") +
                                        photoRow +
                                        words("ButtonOpenImg ButtonPhotoMonter ButtonPhotoDescendre "
                                              "ButtonConvertisseur") +
                                        okCancel;
        QTest::newRow("optic") << "FormAddOptic"
                               << words("LabeledEditMarque LabeledEditModele LabeledEditZoom LabeledEditHauteur "
                                        "DateEditAchat LabeledEditReticule ComboBoxPlanFocal ComboBoxIllumination "
                                        "ComboBoxSystMesure ComboBoValeurClic MemoNotes") +
                                      photoRow + words("ButtonConvertisseur") + okCancel;
        QTest::newRow("ammunition")
            << "FormAddMunitions"
            << words("LabeledEditFabriquant LabeledEditreference ComboBoxCalibre LabeledEditPoidsBalle "
                     "LabeledEditVelocite LabeledEditBalistique ComboBoxModeleTrainee LabeledEditEnergie "
                     "LabeledEditPrixUnit LabeledEditNomBalle LabeledEditTypeBalle LabeledEditDiametreBalle "
                     "LabeledEditLongueurBalle LabeledEditAmorce LabeledEditPoudre LabeledEditPoidsPoudre "
                     "LabeledEditLongueurTotale LabeledEditLongueurEtui LabeledEditDiametreEtui "
                     "LabeledEditDiametreCollet MemoNotes") +
                   photoRow + words("ButtonConvertisseur") + okCancel;
        QTest::newRow("event") << "FormAddEpreuve"
                               << words("LabeledEditEpreuve ComboBoxCategorie LabeledEditDistance ComboBoxCalibre "
                                        "ComboBoxPosition LabeledEditUrl MemoNotes") +
                                      photoRow + okCancel;
        QTest::newRow("range") << "FormAddStands"
                               << words("LabeledEditNom LabeledEditAdresse LabeledEditCodePostal LabeledEditVille "
                                        "LabeledEditPays LabeledEditTelephone LabeledEditMail LabeledEditUrl "
                                        "MemoNotes CheckBoxFavori") +
                                      photoRow + okCancel;
        QTest::newRow("note") << "FormAddBlocNotes"
                              << words(
                                     "LabeledEditNotes DateEditNotes ComboBoxCategorie CheckBoxEpingle MemoNotesAdd") +
                                     photoRow + okCancel;
    }
    // The walk presses Tab until the focus comes back to the first name; at most 60 steps are
    // taken, so a chain that never closes ends with a longer list and fails the comparison.
    void focusChains()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, chain);
        std::unique_ptr<QDialog> d;
        if (dialog == QLatin1String("FormArm"))
            d = std::make_unique<TFormArm>();
        else if (dialog == QLatin1String("FormAddSessions"))
            d = std::make_unique<TFormAddSessions>(Weapon(QStringLiteral(".308 Winchester")));
        else if (dialog == QLatin1String("FormAddOptic"))
            d = std::make_unique<TFormAddOptic>();
        else if (dialog == QLatin1String("FormAddMunitions"))
            d = std::make_unique<TFormAddMunitions>();
        else if (dialog == QLatin1String("FormAddEpreuve"))
            d = std::make_unique<TFormAddEpreuve>();
        else if (dialog == QLatin1String("FormAddStands"))
            d = std::make_unique<TFormAddStands>();
        else
            d = std::make_unique<TFormAddBlocNotes>();
        // Focus and Tab only work in an active window.
        QVERIFY(ShowActive(*d));
        // A date's inner edit goes by the date's name.
        const auto nameOf = [](const QWidget *w) {
            // A date widget's inner edit, named DateText, is reported under its parent's name.
            return w->objectName() == QLatin1String("DateText") ? w->parentWidget()->objectName() : w->objectName();
        };
        QStringList walked;
        for (int i = 0; i < 60; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Stops at the first return to the starting field without adding it a second time.
            if (!walked.isEmpty() && nameOf(focus) == walked.constFirst())
                break;
            walked << nameOf(focus);
            // A plain text edit's contents are kept so the check below can prove Tab moved the
            // focus instead of typing a tab.
            const QString before =
                focus->inherits("QPlainTextEdit") ? static_cast<QPlainTextEdit *>(focus)->toPlainText() : QString();
            QTest::keyClick(focus, Qt::Key_Tab);
            if (focus->inherits("QPlainTextEdit"))
                QCOMPARE(static_cast<QPlainTextEdit *>(focus)->toPlainText(), before);
        }
        QCOMPARE(walked, chain);
        // The walk ended on the first field: Tab moves to the second and Shift+Tab must bring the
        // focus back to the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(nameOf(QApplication::focusWidget()), chain.constFirst());
    }

    // The calculator button stays disabled until an opener is set, and the opener is called with
    // the dialog itself.
    void calculatorOpener()
    {
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QVERIFY(!f.ButtonCalculatrice->isEnabled());
        QList<QWidget *> from;
        // Records each widget the opener receives instead of opening a calculator.
        f.SetCalculatorOpener([&from](QWidget *w) { from << w; });
        f.ButtonCalculatrice->click();
        QCOMPARE(from, QList<QWidget *>{&f}); // the dialog owns the calculator, or it is frozen
    }

    // The title band starts grey, takes the weapon's text and colour from SetTitleArm, and the
    // dialog opens at 1200 by 700.
    void titleBand()
    {
        TFormAddSessions f(Weapon(QStringLiteral(".308 Winchester")));
        QCOMPARE(f.PanelTitleArm->palette().color(QPalette::Window), QColor(0x5C, 0x5C, 0x5C));
        f.SetTitleArm(QStringLiteral("Tikka - T3x"), 0x0000FF); // 0x00BBGGRR: red
        QCOMPARE(f.PanelTitleArm->text(), QStringLiteral("Tikka - T3x"));
        QCOMPARE(f.PanelTitleArm->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(f.size(), QSize(1200, 700));
    }
};

// QTEST_MAIN builds a QApplication, which these widget tests need, and runs every private slot;
// the moc include is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstFormAddSessions)
#include "tst_formaddsessions.moc"
