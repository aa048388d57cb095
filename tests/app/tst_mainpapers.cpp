// The main window's commands of the papers and the stock: where they are, when they are enabled,
// their shortcuts, the weapon's papers saved and shown, and a logbook without the tables.
#include "app/formmultiinfos.h"
#include "catalogs/formdocuments.h"
#include "catalogs/formstock.h"
#include "core/clock.h"
#include "editors/formarmadmin.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/dateedit.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Copies the Papiers.db template and adds one weapon, Glock 17, at key 1.
struct TPapersFixture : TMainFixture {
    QString db;
    TPapersFixture()
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Papiers.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_rang) VALUES "
                 "(1, 'Glock', '17', '9X19 Parabellum', 'A');");
        WriteSettings(db);
    }
    // Finds an action by object name anywhere under the main form. It returns null when there is
    // none.
    QAction *Action(const char *name) const { return form->findChild<QAction *>(QLatin1String(name)); }
};

// The title of the modal window a command shows (empty when none), closed at once.
QString ShownWindow(QAction *action)
{
    // The result is the modal widget's object name, such as FormDocuments. It stays empty when the
    // command shows no modal window.
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            w->close();
        }
    });
    action->trigger();
    // The lambda holds shown by reference, so it must run before this returns, even when no window
    // opened.
    QCoreApplication::processEvents();
    return shown;
}
} // namespace

class TstMainPapers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    // In the "Armes" menu, the weapon's pop-up and the "Munitions" menu, enabled by their rule; the
    // shortcuts are taken by no other command of the window.
    void placesEnablingAndShortcuts()
    {
        TPapersFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        // Looks for actions inside each menu by object name, so a command missing from a menu
        // fails the next check.
        const auto item = [](QMenu *menu, const char *name) { return menu->findChild<QAction *>(QLatin1String(name)); };
        QAction *fiche = item(form.MenuArmes, "MenuFicheAdmin");
        QAction *documents = item(form.MenuArmes, "MenuShowDocuments");
        QAction *popup = item(form.PopupMenuGridArme, "PopupMenuFicheAdmin");
        QAction *stock = item(form.MenuMunitions, "MenuShowStock");
        QVERIFY(fiche && documents && popup && stock);
        QVERIFY(form.MenuArmes->actions().contains(fiche));
        QVERIFY(form.PopupMenuGridArme->actions().contains(popup));
        // The signals are emitted by hand because no menu is opened. The checks then read the
        // enabled states after each emission.
        emit form.MenuArmes->aboutToShow();
        emit form.PopupMenuGridArme->aboutToShow();
        emit form.MenuMunitions->aboutToShow();
        QVERIFY(fiche->isEnabled() && documents->isEnabled() && popup->isEnabled() && stock->isEnabled());
        // No weapon selected: no papers to show; the documents and the stock stay open to reach.
        form.GridArmes->setCurrentIndex(QModelIndex());
        // Clears the current index and sets row 0, leaving no weapon row current.
        form.GridArmes->SetRow(0);
        emit form.MenuArmes->aboutToShow();
        emit form.PopupMenuGridArme->aboutToShow();
        // The admin entries follow CondW() for this selection, while the documents entry stays
        // enabled.
        QCOMPARE(fiche->isEnabled(), form.CondW());
        QCOMPARE(popup->isEnabled(), form.CondW());
        QVERIFY(documents->isEnabled());
        // Closed logbook: nothing.
        fx.prompts.AnswerYes();
        form.ActionCloseDatabase->trigger();
        QVERIFY(!form.DatabaseOpen);
        emit form.MenuArmes->aboutToShow();
        emit form.MenuMunitions->aboutToShow();
        QVERIFY(!fiche->isEnabled() && !documents->isEnabled() && !stock->isEnabled());

        // Collects every window-wide shortcut under its key with the actions that use it. Each of
        // the three commands must be the only owner of its key.
        QMap<QKeySequence, QStringList> owners;
        for (QAction *a : form.findChildren<QAction *>())
            if (!a->shortcut().isEmpty() && a->shortcutContext() == Qt::WindowShortcut)
                owners[a->shortcut()] << a->objectName();
        for (const char *name : {"ActionFicheAdmin", "ActionShowDocuments", "ActionShowStock"}) {
            QAction *a = fx.Action(name);
            QVERIFY(a);
            QCOMPARE(owners.value(a->shortcut()), QStringList{QLatin1String(name)});
        }
    }

    // Typed in the dialog, stored, shown in the weapon's information; Ctrl+D and Ctrl+M open the
    // documents and the stock.
    void weaponPapersSavedAndShown()
    {
        TPapersFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectedWeapon());
        bool seen = false;
        // Fills the dialog from inside its modal loop. If another modal window is active, seen
        // stays false and the check fails.
        QTimer::singleShot(0, [&seen] {
            auto *d = qobject_cast<TFormArmAdmin *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            QCOMPARE(d->LabelArme->text(), QStringLiteral("Glock - 17"));
            d->LabeledEditNumeroSerie->setText(QStringLiteral("BKXP771"));
            d->ComboBoxCategorie->setCurrentIndex(d->ComboBoxCategorie->findText(QStringLiteral("B")));
            d->ComboBoxTitre->setCurrentIndex(d->ComboBoxTitre->findText(QStringLiteral("Autorisation")));
            d->LabeledEditNumeroTitre->setText(QStringLiteral("A-2022-0098"));
            d->DateEditTitre->SetDate(QDate(2022, 1, 12));
            // The price is typed with a comma and stored as 645.5. IFNULL turns the unset seller
            // into an empty field.
            d->LabeledEditPrixAchat->setText(QStringLiteral("645,5"));
            d->ButtonOk->click();
        });
        fx.Action("ActionFicheAdmin")->trigger();
        QVERIFY(seen);
        // Saving raised no prompt at all.
        QCOMPARE(fx.prompts.Texts(), QStringList());
        QCOMPARE(ScalarText(fx.db, "SELECT F_numeroserie || '|' || F_categorie || '|' || F_titre || '|' || "
                                   "F_prixachat || '|' || IFNULL(F_vendeur, '') FROM X_ARMES_ADMIN WHERE F_idarme = 1"),
                 QStringLiteral("BKXP771|B|Autorisation|645.5|"));

        QStringList lines;
        QTimer::singleShot(0, [&lines] {
            if (auto *v = qobject_cast<TFormMultiInfos *>(QApplication::activeModalWidget())) {
                lines = v->MemoNotes->toPlainText().split('\n');
                v->close();
            }
        });
        form.ActionShowArmesInfos->trigger();
        const qsizetype at = lines.indexOf(QStringLiteral("FICHE ADMINISTRATIVE"));
        QVERIFY2(at > 0, qPrintable(lines.join('\n')));
        // The papers section follows its heading. The permit line joins the permit type, number
        // and date, and the price gets two decimals and the euro sign.
        QCOMPARE(lines.mid(at + 1, 4),
                 QStringList({QStringLiteral("Numéro de série             BKXP771"),
                              QStringLiteral("Catégorie                   B"),
                              QStringLiteral("Titre de détention          Autorisation n° A-2022-0098 du 12/01/2022"),
                              QStringLiteral("Prix d'achat                645,50 €")}));

        QCOMPARE(ShownWindow(fx.Action("ActionShowDocuments")), QStringLiteral("FormDocuments"));
        QCOMPARE(ShownWindow(fx.Action("ActionShowStock")), QStringLiteral("FormStock"));
    }

    // A logbook that did not receive the tables (opened read-only): the commands say so plainly and
    // open nothing.
    void withoutTheTables()
    {
        TPapersFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.DatabaseOpen);
        // The tables are dropped after the logbook is open, so the commands meet them missing at
        // run time.
        for (const char *table : {"X_DOCUMENTS", "X_ARMES_ADMIN", "X_STOCK_MOUVEMENTS", "X_STOCK_SEUILS"})
            fx.dm.ExecuteDirect(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        for (const char *name : {"ActionFicheAdmin", "ActionShowDocuments", "ActionShowStock"}) {
            // Clears the prompts before each command, so the count checks that command's messages
            // only.
            fx.prompts.Clear();
            QCOMPARE(ShownWindow(fx.Action(name)), QString());
            const QStringList said = fx.prompts.Texts(K::Information);
            // Each command gives exactly one information message and opens no window.
            QCOMPARE(said.size(), 1);
            QVERIFY2(said[0].startsWith(QStringLiteral("Ce carnet ne contient pas les tables des papiers et du "
                                                       "stock")),
                     qPrintable(said[0]));
        }
        // The weapon's information still shows, without papers.
        QStringList lines;
        // The weapon viewer is read the same way as in the test above.
        QTimer::singleShot(0, [&lines] {
            if (auto *v = qobject_cast<TFormMultiInfos *>(QApplication::activeModalWidget())) {
                lines = v->MemoNotes->toPlainText().split('\n');
                v->close();
            }
        });
        form.ActionShowArmesInfos->trigger();
        QVERIFY(!lines.isEmpty());
        // Without X_ARMES_ADMIN the viewer still opens, with no papers section.
        QVERIFY(!lines.contains(QStringLiteral("FICHE ADMINISTRATIVE")));
    }
};

QTEST_MAIN(TstMainPapers)
#include "tst_mainpapers.moc"
