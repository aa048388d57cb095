#include "app/formmultiinfos.h"
#include "core/clock.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
struct TShownInfos {
    QString Caption, Title;
    QStringList Lines;
    bool Shown = false;
};

// Runs `action` and reads the viewer it shows; `then` may act on the viewer before it closes.
TShownInfos Capture(QAction *action, const std::function<void(TFormMultiInfos &)> &then = {})
{
    TShownInfos out;
    QTimer::singleShot(0, [&] {
        if (auto *v = qobject_cast<TFormMultiInfos *>(QApplication::activeModalWidget())) {
            out.Shown = true;
            out.Caption = v->windowTitle();
            out.Title = v->PanelInfos->text();
            out.Lines = v->MemoNotes->toPlainText().split('\n');
            if (then)
                then(*v);
            v->close();
        }
    });
    action->trigger();
    QCoreApplication::processEvents(); // lets a timer that found no viewer run now
    return out;
}

QString Line(const QString &label, const QString &value, int width)
{
    return label + QString(std::max(1, width - int(label.size())), ' ') + value;
}

struct TInfoFixture : TMainFixture {
    QString db;
    explicit TInfoFixture(const QString &extra = {})
    {
        db = CopyTemplate(Logbooks(), QStringLiteral("Infos.db"));
        Exec(db, "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele, F_hauteur, F_illumination) VALUES (1, 'Zeiss', "
                 "'V4', 4.5, 1);"
                 "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_rang, F_dateachat, F_pasrayures, "
                 "F_sensrayures, "
                 "F_optique, F_optiquedefaut, F_mds, F_maxtirdecuivrant, F_maxtirentretien, F_notes) VALUES "
                 "(1, 'Tikka', 'T3x', '.308 Winchester', 'A', " +
                     Jd(QDate(2021, 4, 2)) +
                     ", 11, 1, 1, 1, 0, 150, 0, 'Ligne 1\r\nLigne 2');"
                     "INSERT INTO T_STANDS (F_idx, F_name, F_departement, F_favori) VALUES (1, 'Stand A', 1000, 0), "
                     "(2, 'Stand B', 0, 1);"
                     "INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_idstand, F_idoptique, F_tirs, "
                     "F_vitesse_moyenne, F_vitesse_es) "
                     "VALUES (1, 1, " +
                     Jd(QDate(2026, 1, 5)) + ", 1, -1, 20, 812.5, 0);" + extra);
        WriteSettings(db);
    }
};
} // namespace

class TstMainInfos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    void weaponNeverCleaned()
    {
        TInfoFixture fx;
        TMainForm &form = fx.Start();
        const TShownInfos i = Capture(form.ActionShowArmesInfos);
        QVERIFY(i.Shown);
        QCOMPARE(i.Caption, QStringLiteral("Informations Arme"));
        QCOMPARE(i.Title, QStringLiteral("Tikka - T3x"));
        QCOMPARE(i.Lines.mid(0, 3),
                 (QStringList{"CARACTÉRISTIQUES", Line("Marque", "Tikka", 28), Line("Modèle", "T3x", 28)}));
        QVERIFY(i.Lines.contains(Line("Date d'achat", "02/04/2021", 28)));
        QVERIFY(i.Lines.contains(Line("Pas de rayures", "1/11", 28)));
        QVERIFY(i.Lines.contains(Line("Optique de visée", "OUI (Zeiss - V4)", 28)));
        QVERIFY(i.Lines.contains(Line("Tirs avant décuivrant/déplombant", "150", 28)));
        QVERIFY(!i.Lines.contains(QStringLiteral("DERNIERS ENTRETIENS")));
        QVERIFY(!i.Lines.contains(QStringLiteral("DERNIER GRAND ENTRETIEN")));
        QCOMPARE(i.Lines.mid(i.Lines.size() - 4), (QStringList{"Notes", "", "Ligne 1", "Ligne 2"}));
    }

    void weaponCleaned()
    {
        TInfoFixture fx("UPDATE T_ARMES SET F_maxtirentretien = 1000;"
                        "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs, F_decuivrant, F_entretien) VALUES (1, " +
                        Jd(QDate(2026, 2, 1)) + ", 30, 1, 1), (1, " + Jd(QDate(2026, 3, 1)) + ", 12, 0, 0);");
        TMainForm &form = fx.Start();
        const TShownInfos i = Capture(form.ActionShowArmesInfos);
        const int at = int(i.Lines.indexOf(QStringLiteral("DERNIERS ENTRETIENS")));
        QVERIFY(at > 0);
        QCOMPARE(i.Lines.mid(at + 1, 2), (QStringList{Line("Date du dernier décuivrant/déplombant", "01/02/2026", 42),
                                                      Line("Nb. de tirs depuis décuivrant/déplombant", "12", 42)}));
        const int service = int(i.Lines.indexOf(QStringLiteral("DERNIER GRAND ENTRETIEN")));
        QVERIFY(service > at);
        QCOMPARE(i.Lines.mid(service + 1, 3), (QStringList{Line("Date du dernier grand entretien", "01/02/2026", 42),
                                                           Line("Nb. tirs au dernier grand entretien", "50", 42),
                                                           Line("Nb. tirs depuis le grand entretien", "12", 42)}));
    }

    void sessionAndChronograph()
    {
        TInfoFixture fx;
        TMainForm &form = fx.Start();
        const TShownInfos i = Capture(form.ActionShowLineSession);
        QCOMPARE(i.Title, QStringLiteral("Session du 05/01/2026"));
        QCOMPARE(i.Lines[0], Line("Session du", "05/01/2026", 24));
        QVERIFY(i.Lines.contains(Line("Stand de tir", "Stand A", 24)));
        QVERIFY(i.Lines.contains(Line("Vitesse moyenne", "812,5", 24)));
        QVERIFY(!i.Lines.contains(Line("Ecart maximal", "0", 24))); // zero values are left out
    }

    void catalogueInformation()
    {
        TInfoFixture fx;
        TMainForm &form = fx.Start();
        QVERIFY(!Capture(form.ActionShowOptiquesInfos).Shown); // recorded without optic
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{QStringLiteral("Aucune optique trouvée")});
        QVERIFY(!Capture(form.ActionShowMunitionsInfos).Shown);
        const TShownInfos stand = Capture(form.ActionShowStandsInfos);
        QCOMPARE(stand.Caption, QStringLiteral("Informations Stand de tir"));
        QVERIFY(stand.Lines.contains(Line("Département", "1000", 20)));
        QVERIFY(!stand.Lines.contains(QStringLiteral("Ce stand est classé comme favori")));
        fx.dm.Write(TWriteKind::Update, QStringLiteral("UPDATE T_SESSIONS SET F_idstand = 2, F_idoptique = 1"), {},
                    QStringLiteral("Erreur : "));
        QCOMPARE(Capture(form.ActionShowStandsInfos).Lines.last(), QStringLiteral("Ce stand est classé comme favori"));
        const TShownInfos optic = Capture(form.ActionShowOptiquesInfos);
        QVERIFY(optic.Lines.contains(Line("Hauteur", "4,5", 22)));
        QVERIFY(optic.Lines.contains(Line("Illumination", "OUI", 22)));
    }

    void savingTheText()
    {
        TInfoFixture fx;
        TMainForm &form = fx.Start();
        const QString path = form.Settings().Rapports_Armes + QStringLiteral("Tikka - T3x.txt");
        fx.prompts.AnswerFile(path);
        Capture(form.ActionShowArmesInfos, [](TFormMultiInfos &v) { v.SpeedBSaveText->click(); });
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        QVERIFY(bytes.startsWith("CARACT\xC3\x89RISTIQUES\r\n"));
        QVERIFY(bytes.endsWith("Ligne 2\r\n"));
        QCOMPARE(fx.prompts.Shown.front().request.FileName, QStringLiteral("Tikka - T3x"));
        QCOMPARE(fx.prompts.Shown.front().request.InitialDir, form.Settings().Rapports_Armes);
        // Onto the existing file, Cancel: nothing written.
        fx.prompts.Clear();
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien");
        f.close();
        fx.prompts.AnswerFile(path);
        fx.prompts.AnswerNo();
        Capture(form.ActionShowArmesInfos, [](TFormMultiInfos &v) { v.SpeedBSaveText->click(); });
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("ancien"));
    }
};

QTEST_MAIN(TstMainInfos)
#include "tst_maininfos.moc"
