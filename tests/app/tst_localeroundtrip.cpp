// Dates typed in the windows must come back as they were typed, whatever the desktop's language.
// The test command runs this program under C.UTF-8, en_US.UTF-8 and fr_FR.UTF-8: the locale comes
// from the program's own start-up code with the system's locale, never from a pinned one.
#include "../ballistics/ballisticsfixture.h"
#include "../catalogs/catalogtesting.h"
#include "ballistics/formajustervitesse.h"
#include "catalogs/formadddocument.h"
#include "catalogs/formaddmouvement.h"
#include "catalogs/formdocuments.h"
#include "catalogs/formstock.h"
#include "editors/formaddsessions.h"
#include "editors/formarm.h"
#include "mainfixture.h"
#include "widgets/appsetup.h"
#include "widgets/dateedit.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTranslator>

using namespace TestLogbook;
using CatalogTesting::AnswerDialog;

namespace {

// Words an English desktop would put on screen: month and day names, and Qt's own buttons.
const QStringList &EnglishWords()
{
    static const QStringList words = [] {
        QStringList w;
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        for (int m = 1; m <= 12; ++m)
            w << en.monthName(m) << en.monthName(m, QLocale::ShortFormat);
        for (int d = 1; d <= 7; ++d)
            w << en.dayName(d) << en.dayName(d, QLocale::ShortFormat);
        w << "Cancel"
          << "Today"
          << "Folder"
          << "Yes"
          << "Close"
          << "Apply"
          << "Save"
          << "Open";
        for (QString &s : w)
            s = s.toLower();
        // French abbreviations too: "mar." is Tuesday, "oct." and "nov." the same months.
        for (const char *french : {"mar", "oct", "nov"})
            w.removeAll(QString::fromLatin1(french));
        return w;
    }();
    return words;
}

// The texts a user sees in a window, its date fields' calendars opened one after the other.
QStringList ShownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            texts << l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            texts << e->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            texts << c->currentText();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << g->title();
    }
    for (TDateEdit *date : window->findChildren<TDateEdit *>()) {
        if (!date->isVisibleTo(window))
            continue;
        date->ShowCalendar();
        QCalendarWidget *calendar = date->Calendar();
        for (auto *b : calendar->findChildren<QAbstractButton *>())
            texts << b->text();
        auto *view = calendar->findChild<QTableView *>();
        if (view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->index(0, c).data().toString();
        // The week starts on Monday.
        if (view && view->model())
            texts << QStringLiteral("first=") + view->model()->index(0, 0).data().toString();
        calendar->window()->hide();
    }
    return texts;
}

QStringList EnglishOn(QWidget *window)
{
    QStringList found;
    const QStringList texts = ShownTexts(window);
    for (const QString &text : texts)
        for (const QString &word :
             text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
            if (EnglishWords().contains(word))
                found << text;
    if (!texts.filter(QStringLiteral("first=")).isEmpty() &&
        !texts.filter(QStringLiteral("first=")).constFirst().startsWith(QStringLiteral("first=lun")))
        found << texts.filter(QStringLiteral("first=")).constFirst();
    return found;
}

// Types a date into the field as a user does, then leaves it with Tab.
void TypeDate(TDateEdit *date, const QString &text)
{
    date->LineEdit()->setFocus();
    date->LineEdit()->selectAll();
    QTest::keyClicks(date->LineEdit(), text);
    QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
}

// Goes through the field without typing: in, then out.
void PassThrough(TDateEdit *date)
{
    date->LineEdit()->setFocus();
    QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
}

template <class TDialog> TDialog *Active()
{
    auto *d = qobject_cast<TDialog *>(QApplication::activeModalWidget());
    if (!d)
        qFatal("the dialog is not shown");
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d))
        qWarning("the dialog did not become active");
    return d;
}

struct TRoundTripFixture : TMainFixture {
    QString db;
    TRoundTripFixture()
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Dates.db"));
        Exec(db, QString::fromUtf8(BallisticsTesting::LogbookSql()) +
                     "UPDATE T_ARMES SET F_rang = 'A', F_dateachat = " + Jd(QDate(2021, 4, 5)) +
                     " WHERE F_idx = 1;"
                     "INSERT INTO T_STANDS (F_idx, F_name) VALUES (1, 'Stand');"
                     "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'Épreuve');");
        WriteSettings(db);
    }
    QString Value(const char *sql) const { return ScalarText(db, QString::fromUtf8(sql)); }
};

// Every date the test writes, as the file holds it.
const char *const kDatesSql =
    "SELECT (SELECT group_concat(F_idx || '=' || ifnull(F_dateachat, ''), ' ') FROM T_ARMES) || ' | ' || "
    "(SELECT group_concat(F_date, ' ') FROM T_SESSIONS) || ' | ' || "
    "(SELECT group_concat(F_date, ' ') FROM X_STOCK_MOUVEMENTS) || ' | ' || "
    "(SELECT group_concat(ifnull(F_datedebut, 'NULL') || '/' || F_dateexpiration, ' ') FROM X_DOCUMENTS) || ' | ' || "
    "(SELECT group_concat(F_date, ' ') FROM X_RELEVES_BALISTIQUES)";

} // namespace

class TstLocaleRoundTrip : public QObject
{
    Q_OBJECT
    QTranslator m_qtTexts;

private slots:
    void initTestCase()
    {
        SetupApplication(QLocale::system(), m_qtTexts);
        Clock::SetToday(QDate(2026, 12, 17));
        qInfo("system locale: %s", qPrintable(QLocale::system().name()));
    }

    // Numbers, names and Qt's own texts are French whatever the system's language; the file
    // dialog's type column included, which Qt's French file lacks.
    void frenchEverywhere()
    {
        QCOMPARE(QLocale().toString(2.6), QStringLiteral("2,6"));
        QCOMPARE(QLocale().toString(12345), QStringLiteral("12345"));
        QCOMPARE(QLocale().standaloneMonthName(12), QStringLiteral("décembre"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        QTemporaryDir dir;
        QCOMPARE(QFileIconProvider().type(QFileInfo(dir.path())), QStringLiteral("Dossier"));
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(QStringLiteral("zqx")),
                 QStringLiteral("Fichier zqx"));
    }

    // A weapon with a purchase date, a session, a stock movement, a document with an expiry and
    // a truing observation, typed in their windows; after closing and reopening, each window shows
    // its date, and OK on the untouched windows writes back the very same values.
    void datesTypedComeBack()
    {
        TRoundTripFixture fx;
        TMainForm &form = fx.Start();
        QStringList english;

        // The existing weapon: in and out of its purchase date, OK: unchanged.
        QVERIFY(form.GridArmes->RowCount() > 1);
        QTimer::singleShot(0, [&] {
            auto *f = Active<TFormArm>();
            QCOMPARE(f->DateEditAchat->Text(), QStringLiteral("05/04/2021"));
            english << EnglishOn(f);
            PassThrough(f->DateEditAchat);
            f->ButtonOk->click();
        });
        form.SelectWeapon(1);
        form.ActionEditArme->trigger();
        QCOMPARE(fx.Value("SELECT F_dateachat FROM T_ARMES WHERE F_idx = 1"), Jd(QDate(2021, 4, 5)));

        // A new weapon bought on a typed day.
        QTimer::singleShot(0, [&] {
            auto *f = Active<TFormArm>();
            f->LabeledEditMarque->setText(QStringLiteral("Sako"));
            f->LabeledEditModele->setText(QStringLiteral("TRG 22"));
            f->ComboBoxCalibre->setCurrentIndex(f->ComboBoxCalibre->findText(QStringLiteral(".308 Winchester")));
            f->ComboBoxRang->setCurrentIndex(f->ComboBoxRang->findText(QStringLiteral("B")));
            TypeDate(f->DateEditAchat, QStringLiteral("3/2/2020"));
            QCOMPARE(f->DateEditAchat->Text(), QStringLiteral("03/02/2020"));
            f->ButtonOk->click();
            if (f->isVisible())
                f->reject();
        });
        form.ActionAddArme->trigger();
        QCOMPARE(fx.Value("SELECT F_dateachat FROM T_ARMES WHERE F_marque = 'Sako'"), Jd(QDate(2020, 2, 3)));

        // A session of the first weapon.
        form.SelectWeapon(1);
        QTimer::singleShot(0, [&] {
            auto *f = Active<TFormAddSessions>();
            english << EnglishOn(f);
            TypeDate(f->DateEditSession, QStringLiteral("14/07/2026"));
            f->ComboBoxStands->setCurrentIndex(0);
            f->ComboBoxEpreuves->setCurrentIndex(0);
            f->ComboBoxMunitions->setCurrentIndex(0);
            f->LabeledEditTirs->setText(QStringLiteral("20"));
            f->ButtonOk->click();
            if (f->isVisible())
                f->reject();
        });
        form.ActionAddSession->trigger();
        QCOMPARE(fx.Value("SELECT F_date FROM T_SESSIONS"), Jd(QDate(2026, 7, 14)));

        // A purchase of ammunition.
        {
            TFormStock stock(&form);
            stock.show();
            AnswerDialog<TFormAddMouvement>([&](TFormAddMouvement *d) {
                english << EnglishOn(d);
                d->ComboBoxMunition->setCurrentIndex(d->ComboBoxMunition->findData(qint64(1)));
                TypeDate(d->DateEditMouvement, QStringLiteral("01/12/2026"));
                d->SpinEditQuantite->setValue(100);
                d->LabeledEditPrixTotal->setText(QStringLiteral("45"));
            });
            fx.prompts.AnswerNo(); // the ammunition's unit price stays
            stock.ButtonAchat->click();
            QCOMPARE(fx.Value("SELECT F_date FROM X_STOCK_MOUVEMENTS"), Jd(QDate(2026, 12, 1)));
        }

        // A document with an expiry, its start left empty.
        {
            TFormDocuments documents(&form);
            documents.show();
            AnswerDialog<TFormAddDocument>([&](TFormAddDocument *d) {
                english << EnglishOn(d);
                d->LabeledEditLibelle->setText(QStringLiteral("Licence"));
                TypeDate(d->DateEditExpiration, QStringLiteral("31.08.2027"));
            });
            documents.ActionAdd->trigger();
            QCOMPARE(fx.Value("SELECT ifnull(F_datedebut, 'NULL') || '/' || F_dateexpiration FROM X_DOCUMENTS"),
                     QStringLiteral("NULL/") + Jd(QDate(2027, 8, 31)));
        }

        // A truing observation.
        {
            auto window = BallisticsTesting::Window308();
            QTimer::singleShot(0, [&] {
                auto *d = Active<TFormAjusterVitesse>();
                english << EnglishOn(d);
                d->ButtonNouveau->click();
                TypeDate(d->EditDate, QStringLiteral("02/06/2026"));
                d->EditDistance->setText(QStringLiteral("300"));
                d->EditCorrection->setText(QStringLiteral("U1,5"));
                d->ButtonAjouter->click();
                d->reject();
            });
            window->ActionAjusterVitesse->trigger();
            QCOMPARE(fx.Value("SELECT F_date FROM X_RELEVES_BALISTIQUES"), Jd(QDate(2026, 6, 2)));
        }
        QCOMPARE(english.join(QStringLiteral(" | ")), QString());
        QVERIFY(fx.prompts.Texts(TScriptedPrompts::Kind::Information).isEmpty());
        QVERIFY(fx.prompts.Texts(TScriptedPrompts::Kind::Warning).isEmpty());

        // Closed and reopened: each window shows its date; OK untouched changes nothing.
        const QString before = fx.Value(kDatesSql);
        fx.Stop();
        TMainForm &again = fx.Start();
        for (const qint32 weapon : {1, 4}) {
            QTimer::singleShot(0, [&] {
                auto *f = Active<TFormArm>();
                QCOMPARE(f->DateEditAchat->Text(),
                         weapon == 1 ? QStringLiteral("05/04/2021") : QStringLiteral("03/02/2020"));
                PassThrough(f->DateEditAchat);
                f->ButtonOk->click();
            });
            QVERIFY(again.SelectWeapon(weapon));
            again.ActionEditArme->trigger();
        }
        QVERIFY(again.SelectWeapon(1));
        QTimer::singleShot(0, [&] {
            auto *f = Active<TFormAddSessions>();
            QCOMPARE(f->DateEditSession->Text(), QStringLiteral("14/07/2026"));
            PassThrough(f->DateEditSession);
            f->ButtonOk->click();
            if (f->isVisible())
                f->reject();
        });
        again.ActionEditSession->trigger();
        {
            TFormStock stock(&again);
            stock.show();
            stock.GridMouvements->SetRow(1);
            AnswerDialog<TFormAddMouvement>([](TFormAddMouvement *d) {
                QCOMPARE(d->DateEditMouvement->Text(), QStringLiteral("01/12/2026"));
                PassThrough(d->DateEditMouvement);
            });
            stock.ButtonEditMouvement->click();
        }
        {
            TFormDocuments documents(&again);
            documents.show();
            documents.Grid->SetRow(1);
            AnswerDialog<TFormAddDocument>([](TFormAddDocument *d) {
                QCOMPARE(d->DateEditDebut->Text(), QString());
                QCOMPARE(d->DateEditExpiration->Text(), QStringLiteral("31/08/2027"));
                PassThrough(d->DateEditDebut);
                PassThrough(d->DateEditExpiration);
            });
            documents.ActionEdit->trigger();
        }
        {
            auto window = BallisticsTesting::Window308();
            QTimer::singleShot(0, [&] {
                auto *d = Active<TFormAjusterVitesse>();
                QCOMPARE(d->GridReleves->Cells(1, 1), QStringLiteral("02/06/2026"));
                d->GridReleves->SetRow(1);
                QCOMPARE(d->EditDate->Text(), QStringLiteral("02/06/2026"));
                PassThrough(d->EditDate);
                d->ButtonModifier->click();
                d->reject();
            });
            window->ActionAjusterVitesse->trigger();
        }
        QCOMPARE(fx.Value(kDatesSql), before);
        QCOMPARE(before, QStringLiteral("1=%1 2= 3= 4=%2 | %3 | %4 | NULL/%5 | %6")
                             .arg(Jd(QDate(2021, 4, 5)), Jd(QDate(2020, 2, 3)), Jd(QDate(2026, 7, 14)),
                                  Jd(QDate(2026, 12, 1)), Jd(QDate(2027, 8, 31)), Jd(QDate(2026, 6, 2))));
    }

    // Text that is not a date is refused as it is typed or left: the field keeps its last good
    // date and says what it expects; it never empties itself.
    void unreadableTextKeepsTheDate()
    {
        TDateEdit edit;
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.SetDate(QDate(2021, 4, 5));
        edit.LineEdit()->setFocus();
        edit.LineEdit()->selectAll();
        QTest::keyClicks(edit.LineEdit(), QStringLiteral("Dec"));
        auto *hint = edit.findChild<QLabel *>(QStringLiteral("RefusedKeyHint"));
        QVERIFY(hint && hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Date attendue sous la forme jj/mm/aaaa"));
        QCOMPARE(edit.Text(), QStringLiteral("05/04/2021")); // the letters were refused
        edit.LineEdit()->selectAll();
        QTest::keyClicks(edit.LineEdit(), QStringLiteral("31/02/2021"));
        hint->hide();
        edit.EditExit();
        QCOMPARE(edit.Date(), QDate(2021, 4, 5));
        QVERIFY(hint->isVisible());
        edit.SetDate(DayZero()); // a weapon's "no purchase date"
        QCOMPARE(edit.Text(), QString());
    }
};

QTEST_MAIN(TstLocaleRoundTrip)
#include "tst_localeroundtrip.moc"
