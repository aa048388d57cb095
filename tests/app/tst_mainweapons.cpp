#include "core/clock.h"
#include "widgets/stringgrid.h"
#include "editors/formarm.h"
#include "mainfixture.h"
#include "testlogbook.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// Answers the weapon editor once it shows: fills it, then OK (true) or Cancel (false).
void AnswerEditor(const std::function<void(TFormArm &)> &fill, bool ok, QString *caption = nullptr)
{
    QTimer::singleShot(0, [=] {
        auto *form = qobject_cast<TFormArm *>(QApplication::activeModalWidget());
        if (!form)
            qFatal("the weapon editor is not shown");
        if (caption)
            *caption = form->windowTitle();
        fill(*form);
        if (ok)
            form->accept();
        else
            form->reject();
    });
}

void Fill(TFormArm &f, const QString &marque, const QString &modele, const QString &calibre, const QString &rang)
{
    f.LabeledEditMarque->setText(marque);
    f.LabeledEditModele->setText(modele);
    f.ComboBoxCalibre->setCurrentIndex(f.ComboBoxCalibre->findText(calibre));
    f.ComboBoxRang->setCurrentIndex(f.ComboBoxRang->findText(rang));
}

struct TWeaponFixture : TMainFixture {
    QString db;
    TWeaponFixture()
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Armes.db"));
        Exec(db, "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_rang, F_maxtirdecuivrant) VALUES "
                 "(1, 'Anschütz', '1907', '.22 LR', 'A', 0), (2, 'Tikka', 'T3x', 'Calibre maison', 'C', 150);"
                 "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs) VALUES (2, " + Jd(QDate(2026, 1, 2)) + ", 10), (2, "
                 + Jd(QDate(2026, 1, 3)) + ", 20), (1, " + Jd(QDate(2026, 1, 4)) + ", 5);");
        WriteSettings(db);
    }
};
} // namespace

class TstMainWeapons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void addSelectsTheNewWeapon()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QString caption;
        AnswerEditor([](TFormArm &f) { Fill(f, QStringLiteral(" Sako "), QStringLiteral("TRG 22"), QStringLiteral("6.5 Creedmoor"), QStringLiteral("B")); },
                     true, &caption);
        form.ActionAddArme->trigger();
        QCOMPARE(caption, QStringLiteral("Ajouter une arme"));
        QCOMPARE(form.GridArmes->RowCount(), 4);
        QCOMPARE(form.GridArmes->Row(), 2); // sorted between rank A and rank C
        QCOMPARE(form.GridArmes->Cells(0, 2), QStringLiteral("Sako - TRG 22"));
        QCOMPARE(form.LabelTitleSession->text(), QStringLiteral("Sako - TRG 22"));
        QCOMPARE(ScalarText(fx.db, "SELECT F_marque || '|' || F_calibre || '|' || F_rang || '|' || F_dateachat || '|' || "
                                   "F_optiquedefaut FROM T_ARMES WHERE F_idx = 3"),
                 QStringLiteral("Sako|6.5 Creedmoor|B|") + Jd(QDate(2026, 3, 15)) + QStringLiteral("|-1"));
        QVERIFY(fx.prompts.Shown.empty());
    }

    void addRefusesMissingFields()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        AnswerEditor([](TFormArm &f) { Fill(f, QStringLiteral("Sako"), QStringLiteral("  "), QStringLiteral(".308 Winchester"), QStringLiteral("A")); }, true);
        form.ActionAddArme->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("La marque, le modèle et le calibre de l'arme sont obligatoires\r\nEnregistrement de l'arme non validé")});
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 2);
        // Cancel stores nothing either.
        AnswerEditor([](TFormArm &f) { Fill(f, "A", "B", ".22 LR", "A"); }, false);
        form.ActionAddArme->trigger();
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 2);
    }

    void editKeepsTheRowSelected()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(1));
        QString caption;
        AnswerEditor([](TFormArm &f) {
            QCOMPARE(f.LabeledEditMarque->text(), QStringLiteral("Anschütz"));
            f.LabeledEditModele->setText(QStringLiteral("1913"));
            f.ComboBoxRang->setCurrentIndex(f.ComboBoxRang->findText(QStringLiteral("Z")));
        }, true, &caption);
        form.ActionEditArme->trigger();
        QCOMPARE(caption, QStringLiteral("Modifier une arme"));
        QCOMPARE(form.GridArmes->Cells(0, form.GridArmes->Row()), QStringLiteral("Anschütz - 1913"));
        QCOMPARE(form.GridArmes->Row(), 2); // now after rank C
        QCOMPARE(ScalarText(fx.db, "SELECT F_modele || F_rang FROM T_ARMES WHERE F_idx = 1"), QStringLiteral("1913Z"));
    }

    void editWithAnUnknownCalibre()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(2));
        AnswerEditor([](TFormArm &f) {
            QCOMPARE(f.ComboBoxCalibre->currentIndex(), -1); // not in the list: nothing selected
            QCOMPARE(f.LabeledEditdecuivrant->text(), QStringLiteral("150"));
            QCOMPARE(f.LabeledEditDecarbonant->text(), QString()); // 0 shows empty
        }, true);
        form.ActionEditArme->trigger();
        QCOMPARE(fx.prompts.Texts(K::Information),
                 QStringList{QStringLiteral("La marque, le modèle et le calibre de l'arme sont obligatoires\r\nEnregistrement de l'arme non valide")});
        QCOMPARE(ScalarText(fx.db, "SELECT F_calibre FROM T_ARMES WHERE F_idx = 2"), QStringLiteral("Calibre maison"));
    }

    void deleteAsksAndTakesTheSessions()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(form.SelectWeapon(2));
        fx.prompts.AnswerNo();
        form.ActionDellArme->trigger();
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel),
                 QStringList{QStringLiteral("La suppression d'une arme entraine la suppression de toutes les données "
                                            "associées à cette arme ainsi que toutes les séances réalisées avec celle-ci !"
                                            "\r\nEtes-vous sûr(e) de vouloir supprimer l'arme : Tikka - T3x ?")});
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 2);
        fx.prompts.AnswerYes();
        form.ActionDellArme->trigger();
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_ARMES"), 1);
        QCOMPARE(ScalarInt(fx.db, "SELECT COUNT(*) FROM T_SESSIONS"), 1);
        QCOMPARE(form.GridArmes->Row(), 1);
        QCOMPARE(form.LabelTitleSession->text(), QStringLiteral("Anschütz - 1907"));
    }

    void reachableFromEverywhere()
    {
        TWeaponFixture fx;
        TMainForm &form = fx.Start();
        // Double click on the weapon list opens the editor on that weapon.
        QString caption;
        AnswerEditor([](TFormArm &) {}, false, &caption);
        const QRect r = form.GridArmes->visualRect(form.GridArmes->model()->index(0, 0));
        QTest::mouseDClick(form.GridArmes->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(caption, QStringLiteral("Modifier une arme"));
        // Shortcut, pop-up item and tool button reach the same commands.
        caption.clear();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        AnswerEditor([](TFormArm &) {}, false, &caption);
        QTest::keyClick(form.GridArmes, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(caption, QStringLiteral("Ajouter une arme"));
        caption.clear();
        AnswerEditor([](TFormArm &) {}, false, &caption);
        form.PopupMenuGridArme->findChild<QAction *>(QStringLiteral("PopupMenuEditArme"))->trigger();
        QCOMPARE(caption, QStringLiteral("Modifier une arme"));
        caption.clear();
        AnswerEditor([](TFormArm &) {}, false, &caption);
        form.findChild<QAbstractButton *>(QStringLiteral("SpeedButtonAddArme"))->click();
        QCOMPARE(caption, QStringLiteral("Ajouter une arme"));
        fx.prompts.AnswerNo();
        form.MenuArmes->findChild<QAction *>(QStringLiteral("MenuIDelArme"))->trigger();
        QCOMPARE(fx.prompts.Texts(K::ConfirmYesCancel).size(), 1);
    }

    void nothingWithoutALogbook()
    {
        TMainFixture fx;
        TMainForm &form = fx.Start();
        form.ActionAddArme->trigger();
        form.ActionEditArme->trigger();
        form.ActionDellArme->trigger();
        QVERIFY(fx.prompts.Shown.empty());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TstMainWeapons)
#include "tst_mainweapons.moc"
