/*
 * Checks the main window's information viewers: for a weapon, a session, a stand, an optic, an
 * ammunition and an event, it checks the window caption, the title and each line of the text, and
 * also the text and PDF exports. Each test builds a logbook with TInfoFixture, starts the window
 * and triggers a command through Capture. Capture reads the modal TFormMultiInfos and can click
 * its buttons before closing it. Expected rows come from Line, so the label column width is
 * written once per check. Scripted prompts answer the file and confirmation dialogs, and the
 * external tools pdftotext and pdfimages read back the PDFs.
 */
#include "app/formmultiinfos.h"
#include "core/clock.h"
#include "mainfixture.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {
// What Capture read from the viewer. Shown stays false and the other fields stay empty when the
// active modal widget was not a TFormMultiInfos, for example when the command only shows a
// message.
struct TShownInfos {
    QString Caption, Title;
    QStringList Lines;
    bool Shown = false;
};

// Runs `action` and reads the viewer it shows; `then` may act on the viewer before it closes.
TShownInfos Capture(QAction *action, const std::function<void(TFormMultiInfos &)> &then = {})
{
    TShownInfos out;
    // The timer is queued before the trigger. A viewer opened modally runs its own event loop, and
    // that loop fires this zero-delay timer while the viewer is on screen.
    QTimer::singleShot(0, [&] {
        if (auto *v = qobject_cast<TFormMultiInfos *>(QApplication::activeModalWidget())) {
            out.Shown = true;
            out.Caption = v->windowTitle();
            out.Title = v->PanelInfos->text();
            // Splitting on '\n' keeps blank lines as "" entries, so tests can compare exact slices
            // by index.
            out.Lines = v->MemoNotes->toPlainText().split('\n');
            // Runs before close, so clicks on the save buttons act on the live viewer, and any
            // file prompts they raise are answered inside the same loop.
            if (then)
                then(*v);
            v->close();
        }
    });
    action->trigger();
    // The lambda holds out by reference, so it must run before this function returns and out is
    // destroyed.
    QCoreApplication::processEvents(); // lets a timer that found no viewer run now
    return out;
}

// Pads the label with spaces up to width and then adds the value. It always puts at least one
// space. Example: "Marque" (6 chars) at width 28 gets 22 spaces, so "Tikka" starts at column 28.
// "Tirs avant décuivrant/déplombant" (32 chars) gives 28 - 32 = -4, which max raises to 1 space.
QString Line(const QString &label, const QString &value, int width)
{
    return label + QString(std::max(1, width - int(label.size())), ' ') + value;
}

// The base logbook. Optic 1 (Zeiss V4, height 4.5, illuminated). Weapon 1 has a rifling of 11,
// optic 1, a copper-cleaning limit of 150, no service limit, and notes split by CRLF. Stand A
// (department 1000, not a favourite) and stand B (favourite). Session 1 is on 5 Jan 2026 at stand
// 1 with optic -1, 20 shots, mean speed 812.5 and spread 0. The extra SQL runs after these
// inserts, so it can update or add to them.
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
    // The French locale and the fixed date make dates read 02/04/2021 and decimals use a comma, as
    // the expected strings need.
    void initTestCase()
    {
        PinFrenchLocale();
        Clock::SetToday(QDate(2026, 3, 15));
    }

    // No session has a cleaning or service flag, so neither maintenance heading may appear.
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
        // F_pasrayures 11 is shown as a one-in-N twist.
        QVERIFY(i.Lines.contains(Line("Pas de rayures", "1/11", 28)));
        QVERIFY(i.Lines.contains(Line("Optique de visée", "OUI (Zeiss - V4)", 28)));
        QVERIFY(i.Lines.contains(Line("Tirs avant décuivrant/déplombant", "150", 28)));
        QVERIFY(!i.Lines.contains(QStringLiteral("DERNIERS ENTRETIENS")));
        QVERIFY(!i.Lines.contains(QStringLiteral("DERNIER GRAND ENTRETIEN")));
        // The CRLF in F_notes becomes two lines, after a "Notes" heading and a blank line, at the
        // very end of the text.
        QCOMPARE(i.Lines.mid(i.Lines.size() - 4), (QStringList{"Notes", "", "Ligne 1", "Ligne 2"}));
    }

    void weaponCleaned()
    {
        // The service limit becomes 1000. Two sessions are added: 1 Feb 2026 with 30 shots and
        // both the copper-cleaning and service flags, and 1 Mar 2026 with 12 shots and no flags.
        TInfoFixture fx("UPDATE T_ARMES SET F_maxtirentretien = 1000;"
                        "INSERT INTO T_SESSIONS (F_idarme, F_date, F_tirs, F_decuivrant, F_entretien) VALUES (1, " +
                        Jd(QDate(2026, 2, 1)) + ", 30, 1, 1), (1, " + Jd(QDate(2026, 3, 1)) + ", 12, 0, 0);");
        TMainForm &form = fx.Start();
        const TShownInfos i = Capture(form.ActionShowArmesInfos);
        const int at = int(i.Lines.indexOf(QStringLiteral("DERNIERS ENTRETIENS")));
        QVERIFY(at > 0);
        // Only the 1 Mar session (12 shots) comes after the last cleaning on 01/02/2026. The
        // labels are longer here, so the column is 42 wide.
        QCOMPARE(i.Lines.mid(at + 1, 2), (QStringList{Line("Date du dernier décuivrant/déplombant", "01/02/2026", 42),
                                                      Line("Nb. de tirs depuis décuivrant/déplombant", "12", 42)}));
        const int service = int(i.Lines.indexOf(QStringLiteral("DERNIER GRAND ENTRETIEN")));
        QVERIFY(service > at);
        // Shots at the service count the 5 Jan session and the service session itself: 20 + 30 =
        // 50. Only the 1 Mar session (12) counts since.
        QCOMPARE(i.Lines.mid(service + 1, 3), (QStringList{Line("Date du dernier grand entretien", "01/02/2026", 42),
                                                           Line("Nb. tirs au dernier grand entretien", "50", 42),
                                                           Line("Nb. tirs depuis le grand entretien", "12", 42)}));
    }

    void sessionAndChronograph()
    {
        TInfoFixture fx;
        TMainForm &form = fx.Start();
        const TShownInfos i = Capture(form.ActionShowLineSession);
        // The viewer title and the first line both carry the session date, and the stand name
        // comes from F_idstand 1.
        QCOMPARE(i.Title, QStringLiteral("Session du 05/01/2026"));
        QCOMPARE(i.Lines[0], Line("Session du", "05/01/2026", 24));
        QVERIFY(i.Lines.contains(Line("Stand de tir", "Stand A", 24)));
        // 812.5 is printed with the French decimal comma.
        QVERIFY(i.Lines.contains(Line("Vitesse moyenne", "812,5", 24)));
        QVERIFY(!i.Lines.contains(Line("Ecart maximal", "0", 24))); // zero values are left out
    }

    // Weather never entered is left out of the session's conditions, on screen and in both exports.
    void sessionWeatherLeavesOutWhatWasNotEntered()
    {
        // Wind and pressure are stored as 0 and humidity as NULL. Only the weather text and the
        // temperature are real readings.
        TInfoFixture fx("UPDATE T_SESSIONS SET F_meteo = 'Pluie', F_temperature = 8, F_vent = 0, "
                        "F_pressionatm = 0, F_humidite = NULL;");
        TMainForm &form = fx.Start();
        const QString text = fx.dir.filePath(QStringLiteral("Session.txt"));
        const QString pdf = fx.dir.filePath(QStringLiteral("Session.pdf"));
        // The file answers are used in order: the first goes to the text save and the second to
        // the PDF save, matching the click order below.
        fx.prompts.AnswerFile(text);
        fx.prompts.AnswerFile(pdf);
        const TShownInfos i = Capture(form.ActionShowLineSession, [](TFormMultiInfos &v) {
            v.SpeedBSaveText->click();
            v.SpeedBSavePDF->click();
        });
        const int at = int(i.Lines.indexOf(QStringLiteral("Conditions de tir")));
        QVERIFY(at > 0);
        // The conditions line sits two lines under its heading. The three missing readings leave
        // no empty separators.
        QCOMPARE(i.Lines.value(at + 2), QStringLiteral("Pluie | Temp. 8 °C"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(f.readAll());
        // The saved text uses CRLF line endings.
        QVERIFY(saved.contains(QStringLiteral("\r\nPluie | Temp. 8 °C\r\n")));
        QProcess toText;
        // pdftotext must be on the PATH. The "-" argument sends the text to standard output.
        toText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(toText.waitForFinished(60000));
        const QString printed = QString::fromUtf8(toText.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("Pluie | Temp. 8 °C")), qPrintable(printed));
        // The unit or label of each missing reading must appear in neither export.
        for (const QString &missing : {QStringLiteral("hPa"), QStringLiteral("m/s"), QStringLiteral("Humidité")}) {
            QVERIFY2(!saved.contains(missing), qPrintable(missing));
            QVERIFY2(!printed.contains(missing), qPrintable(missing));
        }
        // Both exported paths were recorded as opened, the text first.
        QCOMPARE(fx.prompts.Opened, (QStringList{text, pdf}));
    }

    // The session's groups in mm, MOA and MRAD, and its target pictures with their captions, on
    // screen and in both exports; the PDF prints the pictures on a second page, a name leading
    // out of the photo folder as a missing picture.
    void sessionGroupsAndPictures()
    {
        // Session 1 is also given a picture name, next to the photo rows added below.
        TInfoFixture fx("UPDATE T_SESSIONS SET F_image = 'cible.png' WHERE F_idx = 1;");
        TMainForm &form = fx.Start();
        const QString photos = form.Settings().Photos_Sessions;
        // The photo folder from the settings may not exist yet, so it is created before the
        // picture is saved into it.
        QVERIFY(QDir().mkpath(photos));
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(QDir(photos).filePath(QStringLiteral("cible.png"))));
        // A second picture saved outside the photo folder; the photo row reaches it through
        // '../../dehors.png'.
        QVERIFY(picture.save(fx.dir.filePath(QStringLiteral("dehors.png"))));
        // Group 1: 18.6 mm at 100 m is 0.186 mrad, shown as 0,19, and 18.6 / 29.09 gives 0,64 MOA.
        // Offsets of -3 up and 7.25 right read as 3,00 mm down and 7,25 mm right. Group 2: 87.3 mm
        // at 300 m gives 0,29 MRAD and 1,00 MOA. Its NULL offsets and notes add no centre line and
        // no note line.
        fx.dm.ExecuteDirect(QStringLiteral(
            "INSERT INTO X_GROUPES (F_idsession, F_distance, F_tirs, F_taille, F_decalagehaut, F_decalagedroite, "
            "F_notes) VALUES (1, 100, 5, 18.6, -3, 7.25, 'à froid'), (1, 300, 10, 87.3, NULL, NULL, NULL);"
            "INSERT INTO X_PHOTOS_SESSIONS (F_idsession, F_image, F_legende, F_rang) VALUES "
            "(1, 'cible.png', 'Premier groupe', 0), (1, '../../dehors.png', 'Hors du dossier', 1)"));
        const QString text = fx.dir.filePath(QStringLiteral("Groupes.txt"));
        const QString pdf = fx.dir.filePath(QStringLiteral("Groupes.pdf"));
        fx.prompts.AnswerFile(text);
        fx.prompts.AnswerFile(pdf);
        const TShownInfos i = Capture(form.ActionShowLineSession, [](TFormMultiInfos &v) {
            v.SpeedBSaveText->click();
            v.SpeedBSavePDF->click();
        });
        const QStringList expected{
            "Groupements",
            "",
            "1. 100 m, 5 tirs : 18,60 mm = 0,64 MOA = 0,19 MRAD",
            "   Centre du groupe : 3,00 mm vers le bas, 7,25 mm vers la droite",
            "   à froid",
            "2. 300 m, 10 tirs : 87,30 mm = 1,00 MOA = 0,29 MRAD",
            QString(52, '-'),
            "Photos de cible",
            "",
            "1. cible.png : Premier groupe",
            "2. ../../dehors.png : Hors du dossier",
        };
        const int at = int(i.Lines.indexOf(QStringLiteral("Groupements")));
        QVERIFY(at > 0);
        QCOMPARE(i.Lines.mid(at, expected.size()), expected);
        QFile f(text);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The text export holds the same block with CRLF between lines.
        QVERIFY(QString::fromUtf8(f.readAll()).contains(expected.join(QStringLiteral("\r\n"))));
        QProcess toText;
        // -layout keeps each printed line whole. Form feeds split the output into pages.
        toText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(toText.waitForFinished(60000));
        const QStringList pages = QString::fromUtf8(toText.readAllStandardOutput()).split(QLatin1Char('\f'));
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].contains(QStringLiteral("1. 100 m, 5 tirs : 18,60 mm = 0,64 MOA = 0,19 MRAD")));
        // On the PDF's second page the captions are numbered without file names, and the picture
        // read from outside the folder is shown as not found.
        QVERIFY2(pages[1].contains(QStringLiteral("Photos de cible")) &&
                     pages[1].contains(QStringLiteral("1. Premier groupe")) &&
                     pages[1].contains(QStringLiteral("2. Hors du dossier")) &&
                     pages[1].contains(QStringLiteral("Photo introuvable")),
                 qPrintable(pages[1]));
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished(60000));
        // Only the picture of the photo folder was read.
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size() - 2, 1);
        QCOMPARE(fx.prompts.Opened, (QStringList{text, pdf}));
    }

    void catalogueInformation()
    {
        TInfoFixture fx;
        TMainForm &form = fx.Start();
        // The session's F_idoptique is -1, so only the information message is shown.
        QVERIFY(!Capture(form.ActionShowOptiquesInfos).Shown); // recorded without optic
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{QStringLiteral("Aucune optique trouvée")});
        // The fixture gives the session no ammunition row, so no viewer opens.
        QVERIFY(!Capture(form.ActionShowMunitionsInfos).Shown);
        const TShownInfos stand = Capture(form.ActionShowStandsInfos);
        QCOMPARE(stand.Caption, QStringLiteral("Informations Stand de tir"));
        // The stand viewer uses a 20-wide label column. Stand A is not a favourite, so the
        // favourite sentence is absent.
        QVERIFY(stand.Lines.contains(Line("Département", "1000", 20)));
        QVERIFY(!stand.Lines.contains(QStringLiteral("Ce stand est classé comme favori")));
        // Moves the session to stand B (a favourite) and to optic 1 for the next checks.
        fx.dm.Write(TWriteKind::Update, QStringLiteral("UPDATE T_SESSIONS SET F_idstand = 2, F_idoptique = 1"), {},
                    QStringLiteral("Erreur : "));
        QCOMPARE(Capture(form.ActionShowStandsInfos).Lines.last(), QStringLiteral("Ce stand est classé comme favori"));
        const TShownInfos optic = Capture(form.ActionShowOptiquesInfos);
        // The optic height 4.5 is printed with a decimal comma.
        QVERIFY(optic.Lines.contains(Line("Hauteur", "4,5", 22)));
        QVERIFY(optic.Lines.contains(Line("Illumination", "OUI", 22)));
    }

    // Every field of the record on its own line, each value in its own format; a wrong column or
    // pattern shows as a wrong line.
    void ammunitionAndEvent_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        // The same 52-dash rule that separates sections in the viewer text.
        const QString rule(52, '-');
        QTest::newRow("munition") << "ActionShowMunitionsInfos"
                                  << "Informations Munition"
                                  << "Lapua - Scenar-L"
                                  << QStringList{Line("Fabriquant", "Lapua", 24),
                                                 Line("Référence", "Scenar-L", 24),
                                                 Line("Calibre", ".308 Winchester", 24),
                                                 Line("Poids de la balle", "155,5", 24),
                                                 Line("Vélocité", "870,25", 24),
                                                 Line("Balistique", "0,508", 24),
                                                 Line("Fonction trainée", "G7", 24),
                                                 Line("Energie", "3807", 24),
                                                 rule,
                                                 Line("Nom de la balle", "Scenar", 24),
                                                 Line("Type de balle", "HPBT", 24),
                                                 Line("Diamètre de balle", "7,82", 24),
                                                 Line("Longueur de balle", "31,1", 24),
                                                 Line("Nom de l'amorce", "CCI BR2", 24),
                                                 Line("Nom de la poudre", "Vihtavuori N140", 24),
                                                 Line("Poids de la poudre", "44,7", 24),
                                                 Line("Longueur totale", "71,12", 24),
                                                 Line("Longueur de l'étui", "51,18", 24),
                                                 Line("Diamètre de l'étui", "11,94", 24),
                                                 Line("Diamètre du collet", "8,68", 24),
                                                 Line("Prix unitaire", "2,10", 24),
                                                 "",
                                                 rule,
                                                 "Notes",
                                                 "Lot 42",
                                                 "Triées au poids"};
        // The URL and the text fields are shown as stored. The description is split at its CRLF
        // like the notes.
        QTest::newRow("épreuve") << "ActionShowEpreuvesInfos"
                                 << "Informations Epreuve"
                                 << "Carabine 50 m couché"
                                 << QStringList{Line("Epreuve", "Carabine 50 m couché", 24),
                                                Line("Catégorie", "CARABINE 50 M", 24),
                                                Line("Distance", "50", 24),
                                                Line("Calibre", ".22 LR", 24),
                                                Line("Position de tir", "COUCHE", 24),
                                                Line("Règlement officiel", "https://example.org/reglement", 24),
                                                rule,
                                                "Descriptif",
                                                "Série de 60 coups",
                                                "Cible C50"};
    }
    // Each row names its command by the action's object name. The whole text is compared line by
    // line, so any missing, extra or misformatted field fails.
    void ammunitionAndEvent()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        // Keys other than the range's, and decoys under the range's key, so a viewer that reads
        // the wrong reference shows the wrong record.
        TInfoFixture fx(
            "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference) VALUES (1, 'Leurre', 'Leurre');"
            "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, "
            "F_balistique, "
            "F_fcttrainee, F_energie, F_balle, F_typeballe, F_diametreballe, F_longueurballe, F_amorce, F_poudre, "
            "F_poidspoudre, F_longueurtotale, F_longueuretui, F_diametreetui, F_diametrecollet, F_prixunitaire, "
            "F_notes) "
            "VALUES (3, 'Lapua', 'Scenar-L', '.308 Winchester', 155.5, 870.25, 0.5084, 'G7', 3807, 'Scenar', 'HPBT', "
            "7.82, "
            "31.1, 'CCI BR2', 'Vihtavuori N140', 44.7, 71.12, 51.18, 11.94, 8.68, 2.1, 'Lot 42' || char(13, 10) || "
            "'Triées au poids');"
            "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'Leurre');"
            "INSERT INTO T_EPREUVES (F_idx, F_epreuve, F_categorie, F_distance, F_calibre, F_positiontir, F_url, "
            "F_descriptif) "
            "VALUES (4, 'Carabine 50 m couché', 'CARABINE 50 M', 50, '.22 LR', 'COUCHE', "
            "'https://example.org/reglement', "
            "'Série de 60 coups' || char(13, 10) || 'Cible C50');"
            "UPDATE T_SESSIONS SET F_idmunition = 3, F_idepreuve = 4;");
        TMainForm &form = fx.Start();
        auto *action = form.findChild<QAction *>(command);
        // A row whose command names no action stops here instead of passing a null pointer to
        // Capture.
        QVERIFY(action);
        const TShownInfos i = Capture(action);
        QVERIFY(i.Shown);
        QCOMPARE(i.Caption, caption);
        QCOMPARE(i.Title, title);
        QCOMPARE(i.Lines, lines);
        // No prompt of any kind was raised while the record was shown.
        QVERIFY(fx.prompts.Shown.empty());
    }

    // A session whose reference leads nowhere: the message, no viewer.
    void ammunitionAndEventMissing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("munition") << "ActionShowMunitionsInfos"
                                  << "Aucune munition trouvée";
        QTest::newRow("épreuve") << "ActionShowEpreuvesInfos"
                                 << "Aucune épreuve trouvée";
    }
    void ammunitionAndEventMissing()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        // The range's key exists in every table: only the session's own reference may be read.
        TInfoFixture fx("INSERT INTO T_MUNITIONS (F_idx, F_fabriquant) VALUES (1, 'Leurre');"
                        "INSERT INTO T_EPREUVES (F_idx, F_epreuve) VALUES (1, 'Leurre');"
                        "UPDATE T_SESSIONS SET F_idmunition = 7, F_idepreuve = 7;");
        TMainForm &form = fx.Start();
        QVERIFY(!Capture(form.findChild<QAction *>(command)).Shown);
        // Exactly one information message, the one named by the data row.
        QCOMPARE(fx.prompts.Texts(K::Information), QStringList{message});
    }

    void savingTheText()
    {
        TInfoFixture fx;
        TMainForm &form = fx.Start();
        // The file is placed in the weapon reports folder from the settings and named after the
        // viewer title.
        const QString path = form.Settings().Rapports_Armes + QStringLiteral("Tikka - T3x.txt");
        fx.prompts.AnswerFile(path);
        Capture(form.ActionShowArmesInfos, [](TFormMultiInfos &v) { v.SpeedBSaveText->click(); });
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The file is UTF-8 (the É is written as two bytes) with CRLF endings. It starts with the
        // first heading and ends with the last note line.
        QVERIFY(bytes.startsWith("CARACT\xC3\x89RISTIQUES\r\n"));
        QVERIFY(bytes.endsWith("Ligne 2\r\n"));
        // The save prompt suggested the viewer title as the file name and the weapon reports
        // folder as the starting folder.
        QCOMPARE(fx.prompts.Shown.front().request.FileName, QStringLiteral("Tikka - T3x"));
        QCOMPARE(fx.prompts.Shown.front().request.InitialDir, form.Settings().Rapports_Armes);
        // Onto the existing file, Cancel: nothing written.
        fx.prompts.Clear();
        // Known content is written first, so any overwrite would show.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien");
        f.close();
        fx.prompts.AnswerFile(path);
        // The second queued answer refuses the overwrite confirmation.
        fx.prompts.AnswerNo();
        Capture(form.ActionShowArmesInfos, [](TFormMultiInfos &v) { v.SpeedBSaveText->click(); });
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("ancien"));
    }
};

QTEST_MAIN(TstMainInfos)
#include "tst_maininfos.moc"
