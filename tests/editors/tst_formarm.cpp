/*
 * Drives the weapon form TFormArm through Qt Test: its controls, labels and defaults, how
 * LoadValues and ReadValues carry a TArmValues record in and out, and the rules it applies when an
 * edit is left or the dialog is accepted. The fixture copies a template logbook into a temporary
 * folder, adds four optics, and opens it through a TDataModule1 that the global DataModule1 points
 * to. It also pins the French locale and today's date, so texts and empty-date readings are fixed.
 * Most tests build a fresh form, act on it with key events, clipboard pastes or button clicks, and
 * compare what is shown and read back. Modal dialogs get their actions queued with zero-delay
 * timers that fire once exec's event loop runs, and file prompts go through TScriptedPrompts,
 * which answers them and records what was asked.
 */
#include "core/clock.h"
#include "data/datamodule.h"
#include "editors/formarm.h"
#include "filesizelimit.h"
#include "refusedkeyhint.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "tools/formconvertisseur.h"
#include "widgets/colorbox.h"
#include "widgets/dateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {

// Searches every label in the control's top-level window for one whose buddy is the control. A
// control that no label points to gives a marker text, so the comparison fails with a readable
// value instead of an empty string.
QString LabelOf(const QWidget *control)
{
    for (const QLabel *label : control->window()->findChildren<QLabel *>())
        if (label->buddy() == control)
            return label->text();
    return QStringLiteral("<no label>");
}

// Returns false if the window never becomes active. The focus and typing tests need an active
// window, so that setFocus produces real focus-in and focus-out events.
bool ShowActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Key presses carrying each character, accented letters included (QTest::keyClicks takes ASCII).
void TypeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        // ASCII goes through QTest::keyClick, which maps the character to its key.
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            // Other characters are sent as a press and release pair with no key code, carrying the
            // character only as event text, which is what a line edit inserts.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
}

// Focus into the edit, type or paste, then leave it for another control.
void TypeAndLeave(QLineEdit *edit, const QString &keys, QWidget *next)
{
    // The edit needs focus to receive the keys. Moving focus to another control afterwards is what
    // triggers the edit's leave rule.
    edit->setFocus();
    TypeText(edit, keys);
    next->setFocus();
}

void PasteAndLeave(QLineEdit *edit, const QString &text, QWidget *next)
{
    edit->setFocus();
    // Selecting everything first makes the paste replace any text already there rather than insert
    // into it.
    edit->selectAll();
    // The clipboard is set before Ctrl+V so the key press finds the intended text.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    next->setFocus();
}

} // namespace

// Each private slot is a test case run in declaration order. A slot ending in _data feeds rows to
// the slot of the same name. The temporary directory holds the logbook copy for the whole run, and
// m_dm owns the module the global points to.
class TstFormArm : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TDataModule1> m_dm;

    // Every field differs from a new form's defaults, so a round trip that drops or resets any
    // field shows up. Notes holds a bare LF, which comes back as CR LF.
    TArmValues Stored()
    {
        TArmValues v;
        v.Marque = QStringLiteral("Tikka");
        v.Modele = QStringLiteral("T3x Tac A1");
        v.Type = QStringLiteral("Carabine à verrou");
        v.Calibre = QStringLiteral(".308 Winchester");
        v.Rang = QStringLiteral("C");
        v.Notes = QStringLiteral("Canon fileté\nBipied");
        v.Image = QStringLiteral("tikka.jpg");
        v.DateAchat = QDate(2021, 4, 17);
        v.LongueurCanon = 24;
        v.PasRayures = 11;
        v.SensRayures = 0;
        v.Optique = 1;
        v.OptiqueDefaut = 3;
        v.Mds = 1;
        v.MaxDecuivrant = 300;
        v.MaxDecarbonant = 150;
        v.MaxModerateur = 500;
        v.MaxEntretien = 2000;
        v.Color = 0x0000FF;
        return v;
    }

private slots:
    void initTestCase()
    {
        // The locale is pinned so locale-dependent texts match the expected strings. Today is
        // pinned to 15 June 2025 so empty dates and the calendar read a known day.
        PinFrenchLocale();
        Clock::SetToday(QDate(2025, 6, 15));
        // Inserts land in a throwaway copy. The four optics go in keyed 7, 3, 9, 5, out of make
        // order, so the form's sorting can be checked.
        const QString path = CopyTemplate(m_dir.path());
        Exec(path, "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele) VALUES "
                   "(7, 'Zeiss', 'V8'), (3, 'Athlon', 'Ares'), (9, 'Bushnell', 'AAA'), (5, 'Athlon', 'Argos');");
        m_dm = std::make_unique<TDataModule1>();
        // The global is set before opening, since the form reads its optic list through it when
        // constructed.
        DataModule1 = m_dm.get();
        // Lives only across OpenDatabaseFile, so any prompt raised while opening is taken by it.
        TScriptedPrompts quiet;
        QVERIFY(m_dm->OpenDatabaseFile(path));
    }

    void cleanupTestCase()
    {
        // The global is cleared before the module is destroyed, so it never points at a freed
        // object.
        DataModule1 = nullptr;
        m_dm.reset();
        Clock::SetToday(QDate());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("maxLength"); // -1 for the lists
        QTest::newRow("make") << "LabeledEditMarque"
                              << "Marque *" << 50;
        QTest::newRow("model") << "LabeledEditModele"
                               << "Modèle *" << 50;
        QTest::newRow("rank") << "ComboBoxRang"
                              << "Classement" << -1;
        QTest::newRow("calibre") << "ComboBoxCalibre"
                                 << "Calibre (expl : .308) *" << -1;
        QTest::newRow("type") << "LabeledEditType"
                              << "Type" << 60;
        QTest::newRow("date") << "DateEditAchat"
                              << "Date d'acquisition" << -1;
        QTest::newRow("colour") << "ColorBox"
                                << "Attribuer une couleur" << -1;
        QTest::newRow("notes") << "MemoNotes"
                               << "Notes" << -1;
        QTest::newRow("sight") << "ComboBoxOptique"
                               << "Lunette ?" << -1;
        QTest::newRow("default sight") << "ComboBoxOptiqueDefaut"
                                       << "Lunette ou point rouge par défaut" << -1;
        QTest::newRow("moderator") << "ComboBoxMDS"
                                   << "Modérateur de son (MDS)" << -1;
        QTest::newRow("barrel") << "LabeledEditCanonLength"
                                << "Longueur du canon (pouces)" << 10;
        QTest::newRow("twist") << "LabeledEditRayures"
                               << "Pas de rayures (1/...)" << 10;
        QTest::newRow("direction") << "ComboBoxSensRotation"
                                   << "Sens de rotation" << -1;
        QTest::newRow("copper") << "LabeledEditdecuivrant"
                                << "Nombre de tirs avant décuivrant ou déplombant" << 6;
        QTest::newRow("carbon") << "LabeledEditDecarbonant"
                                << "Nombre de tirs avant décarbonant" << 6;
        QTest::newRow("moderator cleaning") << "LabeledEditCleanMDS"
                                            << "Nombre de tirs avant nettoyage du MDS" << 6;
        QTest::newRow("service") << "LabeledEditEntretien"
                                 << "Nombre de tirs avant le grand entretien" << 6;
        // 32767 is QLineEdit's default maximum length, so the photo edit keeps Qt's default limit.
        QTest::newRow("photo") << "LabeledEditDirPhotos"
                               << "Photographie associée" << 32767;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(int, maxLength);
        // findChild goes by object name, so a renamed widget fails at QVERIFY(w).
        TFormArm f;
        auto *w = f.findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(LabelOf(w), label);
        // Length is checked only for line edits; the -1 in the other rows is never compared.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            QCOMPARE(edit->maxLength(), maxLength);
        if (auto *combo = qobject_cast<QComboBox *>(w))
            QVERIFY(!combo->isEditable()); // no typed text in any list
    }

    void defaultsOfANewWeapon()
    {
        TFormArm f;
        // Size and texts are compared literally; the & in each button text marks its keyboard
        // accelerator.
        QCOMPARE(f.size(), QSize(640, 591));
        QCOMPARE(f.ButtonOk->text(), QStringLiteral("&Ok"));
        QCOMPARE(f.ButtonCancel->text(), QStringLiteral("A&nnuler"));
        QCOMPARE(f.ButtonRechercherPhoto->text(), QStringLiteral("&Ajouter"));
        QCOMPARE(f.ButtonRechercherPhoto->toolTip(), QStringLiteral("Rechercher une photo sur l'ordinateur"));
        QCOMPARE(f.ButtonSupprimerPhotos->text(), QStringLiteral("Su&pprimer"));
        QCOMPARE(f.ButtonSupprimerPhotos->toolTip(), QStringLiteral("Supprimer le lien vers la photo"));
        QCOMPARE(f.ButtonConvertisseur->text(), QStringLiteral("&Convertisseur"));
        QCOMPARE(f.ButtonConvertisseur->toolTip(), QStringLiteral("Afficher le convertisseur de mesures"));
        QCOMPARE(f.GroupBoxOptions->title(), QStringLiteral("Caractéristiques optionnelles"));
        QCOMPARE(f.GroupBoxEntretien->title(), QStringLiteral("Entretien"));
        QVERIFY(f.LabeledEditDirPhotos->isReadOnly());

        // The rank list holds A to Z and shows all 26 without scrolling. The calibre list holds
        // 166 entries and starts with none selected.
        QCOMPARE(f.ComboBoxRang->count(), 26);
        QCOMPARE(f.ComboBoxRang->itemText(0), QStringLiteral("A"));
        QCOMPARE(f.ComboBoxRang->itemText(25), QStringLiteral("Z"));
        QCOMPARE(f.ComboBoxRang->currentText(), QStringLiteral("A"));
        QCOMPARE(f.ComboBoxRang->maxVisibleItems(), 26);
        QCOMPARE(f.ComboBoxCalibre->count(), 166);
        QCOMPARE(f.ComboBoxCalibre->itemText(0), QStringLiteral("4 mm Flobert"));
        QCOMPARE(f.ComboBoxCalibre->itemText(165), QStringLiteral("12 Gauge"));
        QCOMPARE(f.ComboBoxCalibre->currentIndex(), -1);
        QCOMPARE(f.ComboBoxCalibre->maxVisibleItems(), 30);
        QCOMPARE(f.ComboBoxOptique->currentText(), QStringLiteral("Non"));
        QCOMPARE(f.ComboBoxMDS->currentText(), QStringLiteral("Non"));
        QCOMPARE(f.ComboBoxSensRotation->currentText(), QStringLiteral("Droite"));
        QCOMPARE(f.ComboBoxOptiqueDefaut->maxVisibleItems(), 20);
        // Disabled because the sight list starts on "Non".
        QVERIFY(!f.ComboBoxOptiqueDefaut->isEnabled());
        // 0x808080 reads the same in either byte order, so it is gray however colours are packed.
        QCOMPARE(f.SelectedColor(), 0x808080);
        QCOMPARE(f.ColorBox->currentText(), QStringLiteral("Gris"));

        // What the add command stores when only the required fields are given.
        f.LabeledEditMarque->setText(QStringLiteral("Sako"));
        f.LabeledEditModele->setText(QStringLiteral("85"));
        // Index 15 of the calibre list is .22 LR, as the check below confirms.
        f.ComboBoxCalibre->setCurrentIndex(15);
        // ReadValues takes the date to use when the date text is empty. Passing the pinned today
        // gives 15 June 2025.
        const TArmValues v = f.ReadValues(Clock::Today());
        QVERIFY(TFormArm::HasRequiredFields(v));
        QCOMPARE(v.Calibre, QStringLiteral(".22 LR"));
        QCOMPARE(v.Rang, QStringLiteral("A"));
        QCOMPARE(v.DateAchat, QDate(2025, 6, 15)); // empty date text
        QCOMPARE(v.LongueurCanon, 0);
        QCOMPARE(v.MaxEntretien, 0);
        // The default rotation "Droite" reads as 1.
        QCOMPARE(v.SensRayures, 1);
        QCOMPARE(v.Optique, 0);
        // No selected default optic reads as -1.
        QCOMPARE(v.OptiqueDefaut, -1);
        QCOMPARE(v.Mds, 0);
        QCOMPARE(v.Color, 0x808080);
    }

    // The constructor fills the default optic list from T_OPTIQUES, as "make - model" texts with
    // each optic's key as item data.
    void opticListIsSortedAndCarriesKeys()
    {
        TFormArm f;
        // By make, then model.
        QCOMPARE(f.ComboBoxOptiqueDefaut->count(), 4);
        const QStringList texts = {"Athlon - Ares", "Athlon - Argos", "Bushnell - AAA", "Zeiss - V8"};
        // Sorting by make then model turns insertion keys 7, 3, 9, 5 into 3, 5, 9, 7. Keys are
        // checked beside texts because the data must move with its text.
        const QList<int> keys = {3, 5, 9, 7};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(f.ComboBoxOptiqueDefaut->itemText(i), texts[i]);
            QCOMPARE(f.ComboBoxOptiqueDefaut->itemData(i).toInt(), keys[i]);
        }
        // Filling the list selects nothing.
        QCOMPARE(f.ComboBoxOptiqueDefaut->currentIndex(), -1);
        QVERIFY(!m_dm->SQLQuery1.Active()); // the shared query is left closed
    }

    void noLogbookGivesAnEmptyOpticList()
    {
        // The global is null only while the constructor runs, which is when the list is read. It
        // is restored right away so later tests keep the logbook.
        TDataModule1 *saved = DataModule1;
        DataModule1 = nullptr;
        TFormArm f;
        DataModule1 = saved;
        QCOMPARE(f.ComboBoxOptiqueDefaut->count(), 0);
        // The calibre list does not depend on the logbook.
        QCOMPARE(f.ComboBoxCalibre->count(), 166);
    }

    void storedWeaponRoundTrips()
    {
        TFormArm f;
        f.setWindowTitle(QStringLiteral("Modifier une arme"));
        const TArmValues in = Stored();
        f.LoadValues(in);
        // Queued with a zero timer so the click happens inside exec's event loop; a click before
        // exec would have no running dialog to accept.
        QTimer::singleShot(0, &f, [&f] { f.ButtonOk->click(); });
        QCOMPARE(f.exec(), int(QDialog::Accepted));
        // The passed date only matters for an empty date edit. Here the loaded date is kept, so
        // 1899-12-30 never appears.
        const TArmValues out = f.ReadValues(QDate(1899, 12, 30));
        QCOMPARE(out.Marque, in.Marque);
        QCOMPARE(out.Modele, in.Modele);
        QCOMPARE(out.Type, in.Type);
        QCOMPARE(out.Calibre, in.Calibre);
        QCOMPARE(out.Rang, in.Rang);
        QCOMPARE(out.Notes, QStringLiteral("Canon fileté\r\nBipied")); // an older LF written as the file's CR LF
        QCOMPARE(out.Image, in.Image);
        QCOMPARE(out.DateAchat, in.DateAchat);
        QCOMPARE(out.LongueurCanon, in.LongueurCanon);
        QCOMPARE(out.PasRayures, in.PasRayures);
        QCOMPARE(out.SensRayures, in.SensRayures);
        QCOMPARE(out.Optique, in.Optique);
        QCOMPARE(out.OptiqueDefaut, in.OptiqueDefaut);
        QCOMPARE(out.Mds, in.Mds);
        QCOMPARE(out.MaxDecuivrant, in.MaxDecuivrant);
        QCOMPARE(out.MaxDecarbonant, in.MaxDecarbonant);
        QCOMPARE(out.MaxModerateur, in.MaxModerateur);
        QCOMPARE(out.MaxEntretien, in.MaxEntretien);
        QCOMPARE(out.Color, in.Color);
        // 0x0000FF has 0xFF in its low byte, the red byte, so the colour list selects its red
        // item.
        QCOMPARE(f.ColorBox->currentText(), QStringLiteral("Rouge"));
        // Shown as day, month, then four-digit year.
        QCOMPARE(f.DateEditAchat->Text(), QStringLiteral("17/04/2021"));
    }

    // Values the lists do not hold select nothing; zeros show as the edits' rules say.
    void loadingOddValues()
    {
        TFormArm f;
        TArmValues in = Stored();
        // Matching is exact: one lower-case letter is enough to select nothing.
        in.Calibre = QStringLiteral(".308 winchester"); // not the table's spelling
        // Two letters, outside the A to Z items.
        in.Rang = QStringLiteral("AA");
        in.OptiqueDefaut = 99; // a deleted optic
        in.LongueurCanon = 0;
        in.PasRayures = 0;
        in.MaxDecuivrant = 0;
        // A negative count is shown like zero.
        in.MaxDecarbonant = -5;
        in.MaxModerateur = 0;
        in.MaxEntretien = 0;
        in.DateAchat = QDate();
        // Not one of the named colours, so the list shows it as a custom entry.
        in.Color = 0x00123456;
        f.LoadValues(in);
        // Shown before checking, so whatever the form does when it appears has run.
        QVERIFY(ShowActive(f));
        QCOMPARE(f.ComboBoxCalibre->currentIndex(), -1);
        QCOMPARE(f.ComboBoxRang->currentIndex(), -1);
        QCOMPARE(f.ComboBoxOptiqueDefaut->currentIndex(), -1);
        // Enabled because Stored() sets Optique to 1.
        QVERIFY(f.ComboBoxOptiqueDefaut->isEnabled());
        // Barrel length and twist show zero as "0", while the four shot counts show zero and
        // negative values as empty.
        QCOMPARE(f.LabeledEditCanonLength->text(), QStringLiteral("0"));
        QCOMPARE(f.LabeledEditRayures->text(), QStringLiteral("0"));
        for (QLineEdit *e :
             {f.LabeledEditdecuivrant, f.LabeledEditDecarbonant, f.LabeledEditCleanMDS, f.LabeledEditEntretien})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QVERIFY(f.DateEditAchat->IsEmpty());

        // accept() is called directly, so the values read are what the accept step leaves in the
        // form.
        f.accept();
        const TArmValues out = f.ReadValues(QDate(1899, 12, 30));
        QCOMPARE(out.Calibre, QString());
        QVERIFY(!TFormArm::HasRequiredFields(out)); // the calibre must be chosen again
        QCOMPARE(out.Rang, QStringLiteral("AA"));   // kept, not lost
        QCOMPARE(out.OptiqueDefaut, -1);
        QCOMPARE(out.MaxDecarbonant, -5); // hidden, untouched: written back as stored
        QCOMPARE(out.MaxEntretien, 0);
        // The empty date takes the date passed to ReadValues.
        QCOMPARE(out.DateAchat, QDate(1899, 12, 30));
        QCOMPARE(out.Color, 0x00123456);
        // 0x00123456 has low byte 0x56, then 0x34, then 0x12. Red 56, green 34 and blue 12 give
        // #563412.
        QCOMPARE(f.ColorBox->currentText(), QStringLiteral("Personnalisée (#563412)"));
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("marque");
        QTest::addColumn<QString>("modele");
        // This is an index into the calibre list, with -1 for none.
        QTest::addColumn<int>("calibre");
        QTest::addColumn<bool>("ok");
        QTest::newRow("all given") << "Sako"
                                   << "85" << 73 << true;
        QTest::newRow("no make") << ""
                                 << "85" << 73 << false;
        // Blanks alone do not count as a model.
        QTest::newRow("blank model") << "Sako"
                                     << "   " << 73 << false;
        QTest::newRow("no calibre") << "Sako"
                                    << "85" << -1 << false;
    }

    void requiredFields()
    {
        QFETCH(QString, marque);
        QFETCH(QString, modele);
        QFETCH(int, calibre);
        QFETCH(bool, ok);
        TFormArm f;
        f.LabeledEditMarque->setText(marque);
        f.LabeledEditModele->setText(modele);
        // setCurrentIndex(-1) clears the selection.
        f.ComboBoxCalibre->setCurrentIndex(calibre);
        QCOMPARE(TFormArm::HasRequiredFields(f.ReadValues(Clock::Today())), ok);
    }

    void sightRule()
    {
        TFormArm f;
        // Shown first, since the enable rule is checked on a visible form.
        QVERIFY(ShowActive(f));
        QVERIFY(!f.ComboBoxOptiqueDefaut->isEnabled());
        // Moving off index 0, which is "Non", enables the default optic list.
        f.ComboBoxOptique->setCurrentIndex(1);
        QVERIFY(f.ComboBoxOptiqueDefaut->isEnabled());
        f.ComboBoxOptiqueDefaut->setCurrentIndex(2);
        // Index 2 of the sorted list holds key 9.
        QCOMPARE(f.ReadValues(Clock::Today()).OptiqueDefaut, 9);
        // Back on "Non", the list is disabled and its selection cleared, so no earlier choice is
        // saved.
        f.ComboBoxOptique->setCurrentIndex(0);
        QVERIFY(!f.ComboBoxOptiqueDefaut->isEnabled());
        QCOMPARE(f.ComboBoxOptiqueDefaut->currentIndex(), -1);
        QCOMPARE(f.ReadValues(Clock::Today()).OptiqueDefaut, -1);
    }

    // Stored with "Non" and a default optic: the optic is dropped when shown, and -1 is saved.
    void sightNoDropsAStoredDefaultOptic()
    {
        TFormArm f;
        TArmValues in = Stored();
        in.Optique = 0;
        in.OptiqueDefaut = 5;
        f.LoadValues(in);
        // Key 5 sits at index 1 of the sorted list.
        QCOMPARE(f.ComboBoxOptiqueDefaut->currentIndex(), 1); // selected until the rule runs
        bool enabled = true;
        int shownIndex = 0;
        // Runs inside exec, after the form is shown. State is captured before Enter accepts.
        QTimer::singleShot(0, &f, [&] {
            enabled = f.ComboBoxOptiqueDefaut->isEnabled();
            shownIndex = f.ComboBoxOptiqueDefaut->currentIndex();
            // Enter accepts the form, as the exec result below confirms.
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Enter);
        });
        QCOMPARE(f.exec(), int(QDialog::Accepted));
        QVERIFY(!enabled);
        QCOMPARE(shownIndex, -1);
        QCOMPARE(f.ReadValues(Clock::Today()).OptiqueDefaut, -1);
    }

    void firstLetterRule_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("leading blank, lower case") << "LabeledEditMarque"
                                                   << " tikka"
                                                   << "Tikka";
        QTest::newRow("rest kept as typed") << "LabeledEditModele"
                                            << "t3x tAC"
                                            << "T3x tAC";
        // The capital is not applied to an accented first letter.
        QTest::newRow("accented first letter unchanged")
            << "LabeledEditMarque" << QStringLiteral("éclair") << QStringLiteral("éclair");
        QTest::newRow("digit first") << "LabeledEditType"
                                     << "  1er modèle  "
                                     << "1er modèle";
        // Blanks only are trimmed to nothing.
        QTest::newRow("blanks only") << "LabeledEditType"
                                     << "   "
                                     << "";
        QTest::newRow("already capital") << "LabeledEditModele"
                                         << "Victrix"
                                         << "Victrix";
    }

    void firstLetterRule()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TFormArm f;
        // An active window is needed for the focus to move and fire the leave rule.
        QVERIFY(ShowActive(f));
        auto *e = f.findChild<QLineEdit *>(edit);
        // Moving focus to the notes applies the rule. The next check confirms the edit really lost
        // focus.
        TypeAndLeave(e, typed, f.MemoNotes);
        QVERIFY(!e->hasFocus());
        QCOMPARE(e->text(), shown);
    }

    void numberEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("read");
        // Typed keys are filtered one by one: the minus, the letter, the blank and the comma are
        // refused, so only 2, 4 and 5 reach the field.
        QTest::newRow("letters and minus typed are dropped") << "LabeledEditCanonLength" << false << "-2a4 ,5"
                                                             << "245" << 245;
        QTest::newRow("typed digits") << "LabeledEditdecuivrant" << false << "300"
                                      << "300" << 300;
        // Pasted text is not filtered key by key. When the edit is left, text that is not a whole
        // number is cleared and reads as 0.
        QTest::newRow("pasted number then letter") << "LabeledEditRayures" << true << "12a"
                                                   << "" << 0;
        QTest::newRow("pasted decimal") << "LabeledEditEntretien" << true << "1,5"
                                        << "" << 0;
        // Eleven nines exceed the 10-character limit and any 32-bit value, and the field ends
        // empty.
        QTest::newRow("eleven digits") << "LabeledEditCanonLength" << true << "99999999999"
                                       << "" << 0;
        // 2147483648 is one past the largest 32-bit signed value, 2147483647, which the next row
        // keeps.
        QTest::newRow("just past 32 bits") << "LabeledEditRayures" << true << "2147483648"
                                           << "" << 0;
        QTest::newRow("largest 32-bit value") << "LabeledEditRayures" << true << "2147483647"
                                              << "2147483647" << 2147483647;
        // Surrounding blanks are trimmed and are no reason to clear the field.
        QTest::newRow("pasted with blanks") << "LabeledEditCleanMDS" << true << " 42 "
                                            << "42" << 42;
        // The shot-count edits hold 6 characters, so typing stops after 123456.
        QTest::newRow("six characters at most") << "LabeledEditDecarbonant" << false << "12345678"
                                                << "123456" << 123456;
    }

    void numberEdits()
    {
        QFETCH(QString, edit);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(int, read);
        TFormArm f;
        QVERIFY(ShowActive(f));
        auto *e = f.findChild<QLineEdit *>(edit);
        if (paste)
            PasteAndLeave(e, input, f.MemoNotes);
        else
            TypeAndLeave(e, input, f.MemoNotes);
        QVERIFY(!e->hasFocus());
        QCOMPARE(e->text(), shown);
        const TArmValues v = f.ReadValues(Clock::Today());
        // Maps the edit's name to its field. Any unlisted name falls to MaxEntretien, so a row for
        // another edit needs its own branch here.
        const int got = edit == "LabeledEditCanonLength"   ? v.LongueurCanon
                        : edit == "LabeledEditRayures"     ? v.PasRayures
                        : edit == "LabeledEditdecuivrant"  ? v.MaxDecuivrant
                        : edit == "LabeledEditDecarbonant" ? v.MaxDecarbonant
                        : edit == "LabeledEditCleanMDS"    ? v.MaxModerateur
                                                           : v.MaxEntretien;
        QCOMPARE(got, read);
    }

    // A refused key says why beside the field for a few seconds and changes nothing: "4,49"
    // typed in the barrel length no longer passes silently for 449.
    void refusedKeyIsExplained()
    {
        TFormArm f;
        QVERIFY(ShowActive(f));
        QLineEdit *e = f.LabeledEditCanonLength;
        // Cleared so that only what is typed here counts.
        e->clear();
        e->setFocus();
        TypeText(e, QStringLiteral("4"));
        // An accepted digit shows no hint.
        QVERIFY(!ShownRefusedKeyHintLabel());
        // A comma is refused: the text stays "4" and the hint explains why.
        TypeText(e, QStringLiteral(","));
        const QLabel *hint = ShownRefusedKeyHintLabel();
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral("Nombre entier attendu"));
        QCOMPARE(e->text(), QStringLiteral("4"));
        // Just under the field, from its left edge.
        const QRect field(e->mapToGlobal(QPoint(0, 0)), e->size());
        QVERIFY2(hint->x() >= field.left() && hint->x() < field.right(), qPrintable(QString::number(hint->x())));
        // The hint's top must fall within 8 pixels below the field's bottom edge.
        QVERIFY2(hint->y() > field.bottom() && hint->y() <= field.bottom() + 8, qPrintable(QString::number(hint->y())));
        // Typing goes on while the hint shows: 4 followed by 49 gives 449.
        TypeText(e, QStringLiteral("49"));
        QCOMPARE(e->text(), QStringLiteral("449"));
        // Polls for up to 6 seconds until the hint hides by itself; its going does not change the
        // text.
        QTRY_VERIFY_WITH_TIMEOUT(!ShownRefusedKeyHintLabel(), 6000);
        QCOMPARE(e->text(), QStringLiteral("449"));
    }

    // Enter confirms without leaving the edit: its exit rule still applies.
    void enterAppliesTheFocusedEditsRule()
    {
        TFormArm f;
        bool active = false;
        QString pasted;
        // The whole sequence runs inside exec. The window is only shown by exec, so activation is
        // awaited here.
        QTimer::singleShot(0, &f, [&] {
            active = QTest::qWaitForWindowActive(&f);
            f.LabeledEditMarque->setFocus();
            // The leading blank and the lower case are fixed when focus moves on to another edit.
            QTest::keyClicks(f.LabeledEditMarque, QStringLiteral(" sako"));
            f.LabeledEditModele->setText(QStringLiteral("85"));
            f.ComboBoxCalibre->setCurrentIndex(73);
            f.LabeledEditEntretien->setFocus();
            QApplication::clipboard()->setText(QStringLiteral("15x"));
            // A paste bypasses the per-key filter, so 15x stays in the field until the rule runs.
            QTest::keyClick(f.LabeledEditEntretien, Qt::Key_V, Qt::ControlModifier);
            pasted = f.LabeledEditEntretien->text();
            // Return accepts the dialog while the focus stays in this edit. The edit's rule still
            // clears 15x, which then reads as 0.
            QTest::keyClick(f.LabeledEditEntretien, Qt::Key_Return);
        });
        QCOMPARE(f.exec(), int(QDialog::Accepted));
        QVERIFY(active);
        QCOMPARE(pasted, QStringLiteral("15x"));
        QCOMPARE(f.LabeledEditMarque->text(), QStringLiteral("Sako")); // left when the focus moved
        QVERIFY(f.LabeledEditEntretien->text().isEmpty());
        const TArmValues v = f.ReadValues(Clock::Today());
        QCOMPARE(v.Marque, QStringLiteral("Sako"));
        QCOMPARE(v.Calibre, QStringLiteral(".308 Winchester"));
        QCOMPARE(v.MaxEntretien, 0);
    }

    void escapeAndCancelReject()
    {
        // Any prompt the form shows would be recorded here, and none must be.
        TScriptedPrompts prompts;
        TFormArm f;
        QTimer::singleShot(0, &f, [&f] {
            QTest::keyClicks(f.LabeledEditMarque, QStringLiteral("x"));
            // Escape rejects even with typed text, without asking to confirm.
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        QCOMPARE(f.exec(), int(QDialog::Rejected));
        // The same form can be run again, and Cancel rejects too.
        QTimer::singleShot(0, &f, [&f] { f.ButtonCancel->click(); });
        QCOMPARE(f.exec(), int(QDialog::Rejected));
        QVERIFY(prompts.Shown.empty());
    }

    void choosingAPhotoLinksItsBareName()
    {
        TScriptedPrompts prompts;
        QTemporaryDir photos;
        TFormArm f;
        // The photo folder is both the dialog's start folder and where chosen pictures are copied.
        f.SetPhotoFolder(photos.path());
        f.LabeledEditDirPhotos->setText(QStringLiteral("ancienne.jpg"));
        // A cancelled choice leaves the existing link.
        prompts.AnswerCancel();
        f.ButtonRechercherPhoto->click();
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("ancienne.jpg"));
        QCOMPARE(prompts.Shown.size(), size_t(1));
        const TFileDialogRequest &r = prompts.Shown[0].request;
        QCOMPARE(prompts.Shown[0].kind, K::OpenFile);
        QCOMPARE(r.Title, QStringLiteral("Sélectionner une photo"));
        // Descriptions and pattern lists alternate, separated by |, with a trailing |.
        QCOMPARE(r.Filter, QStringLiteral("Tous les fichiers images|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Images JPEG "
                                          "(*.jpg;*.jpeg)|*.jpg;*.jpeg|Images PNG (*.png)|*.png|Images Bitmap "
                                          "(*.bmp)|*.bmp|Images GIF (*.gif)|*.gif|"));
        QCOMPARE(r.InitialDir, photos.path());
        QVERIFY(r.FileName.isEmpty());

        // Helpers that write and read the picture files; read gives empty bytes when a file cannot
        // be opened.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        const auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        // A picture from elsewhere is copied into the photo folder, so its bare name finds it.
        QTemporaryDir elsewhere;
        const QString picked = elsewhere.filePath(QStringLiteral("Tikka T3x.png"));
        write(picked, "tikka");
        prompts.AnswerFile(picked);
        f.ButtonRechercherPhoto->click();
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("Tikka T3x.png"));
        // Only the copy is in the photo folder, and the link stores just its file name, blank
        // included.
        QCOMPARE(QDir(photos.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tikka T3x.png")});
        QCOMPARE(read(photos.filePath(QStringLiteral("Tikka T3x.png"))), QByteArray("tikka"));
        // The picked file stays where it was: it is copied, not moved.
        QVERIFY(QFile::exists(picked));

        // Another picture of that name does not replace it.
        QTemporaryDir other;
        write(other.filePath(QStringLiteral("Tikka T3x.png")), "autre tikka");
        prompts.AnswerFile(other.filePath(QStringLiteral("Tikka T3x.png")));
        f.ButtonRechercherPhoto->click();
        // A name already taken gets " (2)" before the extension, and the first copy keeps its
        // bytes.
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("Tikka T3x (2).png"));
        QCOMPARE(read(photos.filePath(QStringLiteral("Tikka T3x.png"))), QByteArray("tikka"));
        QCOMPARE(read(photos.filePath(QStringLiteral("Tikka T3x (2).png"))), QByteArray("autre tikka"));
        QCOMPARE(prompts.Texts(K::Error), QStringList());

        // A copy that fails is said, and the field keeps the picture it had.
        const QString big = elsewhere.filePath(QStringLiteral("grande.jpg"));
        // Holds 256 KiB, four times the 64 KiB limit set below.
        write(big, QByteArray(256 * 1024, 'g'));
        prompts.AnswerFile(big);
        {
            // With the limit in scope, writing the copy fails. Active() checks that the limit
            // could be set.
            TFileSizeLimit limit(64 * 1024);
            QVERIFY(limit.Active());
            f.ButtonRechercherPhoto->click();
        }
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("Tikka T3x (2).png"));
        // The error names the destination path in the platform's native separators.
        QCOMPARE(prompts.Texts(K::Error),
                 QStringList{QStringLiteral("La photo n'a pas pu être copiée dans le dossier des photos : l'écriture "
                                            "de %1 a échoué.")
                                 .arg(QDir::toNativeSeparators(photos.filePath(QStringLiteral("grande.jpg"))))});
        // Hidden files are counted too: only the two earlier pictures remain, so the failed copy
        // leaves nothing behind.
        QCOMPARE(QDir(photos.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // Every scripted answer was consumed, one dialog per click.
        QVERIFY(prompts.AllAnswersUsed());
    }

    void removingThePhotoLink()
    {
        TScriptedPrompts prompts;
        QTemporaryDir photos;
        const QString file = QDir(photos.path()).filePath(QStringLiteral("tikka.jpg"));
        // Creates an empty picture file for the link to point at.
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        TFormArm f;
        f.SetPhotoFolder(photos.path());

        // Blanks only count as no link.
        f.LabeledEditDirPhotos->setText(QStringLiteral("   "));
        f.ButtonSupprimerPhotos->click();
        QVERIFY(prompts.Shown.empty()); // nothing to remove, nothing asked

        f.LabeledEditDirPhotos->setText(QStringLiteral("tikka.jpg"));
        // Declining keeps the link; the following Yes clears it.
        prompts.AnswerNo();
        f.ButtonSupprimerPhotos->click();
        QCOMPARE(f.LabeledEditDirPhotos->text(), QStringLiteral("tikka.jpg"));
        prompts.AnswerYes();
        f.ButtonSupprimerPhotos->click();
        QVERIFY(f.LabeledEditDirPhotos->text().isEmpty());
        // The same confirmation was asked twice, once for each click after the blank case.
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList(2, QStringLiteral("Etes vous sûr(e) de supprimer le lien vers la photo ?")));
        // Removing the link leaves the file on disk.
        QVERIFY(QFile::exists(file));
        QCOMPARE(f.ReadValues(Clock::Today()).Image, QString());
    }

    void converterOpensModally()
    {
        TFormArm f;
        QVERIFY(ShowActive(f));
        QString seen;
        // The converter runs modally inside the button's click, so its closing is queued
        // beforehand.
        QTimer::singleShot(0, &f, [&seen] {
            auto *conv = qobject_cast<TFormConvertisseur *>(QApplication::activeModalWidget());
            if (!conv)
                return;
            seen = conv->windowTitle();
            conv->ButtonClose->click();
        });
        f.ButtonConvertisseur->click();
        QCOMPARE(seen, QStringLiteral("Convertisseur de mesures"));
        // No converter remains as a child of the form once it is closed.
        QVERIFY(f.findChildren<TFormConvertisseur *>().isEmpty()); // freed when closed
        QVERIFY(f.isVisible());
    }

    void colours()
    {
        TFormArm f;
        const struct {
            int bgr;
            const char *name;
        } named[] = {{0x000000, "Noir"}, {0x0000FF, "Rouge"}, {0xFF0000, "Bleu"},
                     {0x008000, "Vert"}, {0x00FFFF, "Jaune"}, {0xF0CAA6, "Bleu ciel"}};
        // Each named colour is given in BGR order, selects its list item, and reads back
        // unchanged.
        for (const auto &c : named) {
            f.SetSelectedColor(c.bgr);
            QCOMPARE(f.ColorBox->currentText(), QString::fromUtf8(c.name));
            QCOMPARE(f.SelectedColor(), c.bgr);
        }
        // Red in the low byte.
        QCOMPARE(TColorBox::ToQColor(0x0000FF), QColor(255, 0, 0));
        // Red is packed low, green next and blue high, so 0x12, 0x34, 0x56 become 0x563412.
        QCOMPARE(TColorBox::FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);

        // The first item lets the user pick any colour; cancelling keeps the previous one.
        QTimer::singleShot(0, &f, [] {
            // Accepts the dialog with red 0x10, green 0x20 and blue 0x30.
            if (auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
                d->setCurrentColor(QColor(0x10, 0x20, 0x30));
                d->accept();
            }
        });
        f.ColorBox->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices. The
        // signal is emitted by hand to open the colour dialog.
        emit f.ColorBox->activated(0);
        // With red packed low, the chosen colour becomes 0x302010.
        QCOMPARE(f.SelectedColor(), 0x302010);
        QTimer::singleShot(0, &f, [] {
            if (auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget()))
                d->reject();
        });
        f.ColorBox->setCurrentIndex(0);
        emit f.ColorBox->activated(0);
        // Rejecting the dialog keeps the colour chosen before.
        QCOMPARE(f.SelectedColor(), 0x302010);
    }

    void dateReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: not a date
        QTest::newRow("short format") << "05/03/2024" << QDate(2024, 3, 5);
        QTest::newRow("single digits") << "5/3/2024" << QDate(2024, 3, 5);
        QTest::newRow("other separator, blanks") << " 5-3-2024 " << QDate(2024, 3, 5);
        // Two-digit years: 24 reads as 2024 and 80 as 1980.
        QTest::newRow("two-digit year, recent") << "05/03/24" << QDate(2024, 3, 5);
        QTest::newRow("two-digit year, last century") << "05/03/80" << QDate(1980, 3, 5);
        QTest::newRow("zero date") << "30/12/1899" << QDate(1899, 12, 30);
        // Days that do not exist are refused, and so is text that is not three day, month, year
        // fields split by single separators.
        QTest::newRow("no such day") << "31/02/2024" << QDate();
        QTest::newRow("month past 12") << "05/13/2024" << QDate();
        QTest::newRow("two fields") << "05/03" << QDate();
        QTest::newRow("trailing separator") << "05/03/2024/" << QDate();
        QTest::newRow("doubled separator") << "05//03/2024" << QDate();
        QTest::newRow("letters") << "hier" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void dateReading()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QDate got;
        // TryStrToDate returns whether it read a date, and the out date is only compared when it
        // did.
        QCOMPARE(TryStrToDate(text, got), date.isValid());
        if (date.isValid())
            QCOMPARE(got, date);
    }

    void dateEdit()
    {
        TFormArm f;
        QVERIFY(ShowActive(f));
        TDateEdit *d = f.DateEditAchat;
        // Shown as two-digit day and month with a four-digit year.
        d->SetDate(QDate(2024, 1, 1));
        QCOMPARE(d->Text(), QStringLiteral("01/01/2024"));
        // Unreadable text goes back to the last date when the edit is left.
        d->LineEdit()->setFocus();
        d->LineEdit()->selectAll();
        // Day 32 cannot be read, so leaving the edit restores 01/01/2024.
        QTest::keyClicks(d->LineEdit(), QStringLiteral("32/01/2024"));
        f.MemoNotes->setFocus();
        QCOMPARE(d->Text(), QStringLiteral("01/01/2024"));
        // A readable short form is shown in full.
        d->LineEdit()->setFocus();
        d->LineEdit()->selectAll();
        // A short day and month with a two-digit year are accepted and redisplayed as 07/02/2023.
        QTest::keyClicks(d->LineEdit(), QStringLiteral("7/2/23"));
        f.MemoNotes->setFocus();
        QCOMPARE(d->Text(), QStringLiteral("07/02/2023"));
        // Emptied: the command decides which date that stands for.
        d->LineEdit()->setFocus();
        d->LineEdit()->selectAll();
        // Delete on the selected text empties the edit.
        QTest::keyClick(d->LineEdit(), Qt::Key_Delete);
        f.MemoNotes->setFocus();
        QVERIFY(d->IsEmpty());
        // An empty edit reads as whichever date ReadValues is given.
        QCOMPARE(f.ReadValues(QDate(1899, 12, 30)).DateAchat, QDate(1899, 12, 30));
        QCOMPARE(f.ReadValues(Clock::Today()).DateAchat, QDate(2025, 6, 15));

        // The calendar shows its headings and day names and sets the date.
        d->ShowCalendar();
        // With the edit empty, the calendar opens on the pinned today.
        QCalendarWidget *cal = d->Calendar();
        QVERIFY(cal->isVisible());
        QVERIFY(cal->isNavigationBarVisible());
        QCOMPARE(cal->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
        QCOMPARE(cal->selectedDate(), QDate(2025, 6, 15)); // today when empty
        // clicked is emitted directly, as a day click would emit it. It closes the calendar and
        // writes the date.
        emit cal->clicked(QDate(2025, 6, 2));
        QVERIFY(!cal->isVisible());
        QCOMPARE(d->Text(), QStringLiteral("02/06/2025"));
        // The edit holds a date now, so the date passed to ReadValues is not used.
        QCOMPARE(f.ReadValues(QDate()).DateAchat, QDate(2025, 6, 2));
    }
};

// QTEST_MAIN builds the QApplication these widget tests need and runs the slots. The moc include
// is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstFormArm)
#include "tst_formarm.moc"
