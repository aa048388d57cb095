/*
 * Tests the PDF sheets written for weapons, ammunition, optics, ranges, events, free text and
 * statistics, and the save-dialog flow around them. initTestCase pins a French locale and a fixed
 * today, copies the template database into a temporary folder, seeds a few rows per table and
 * opens it in one data module that every test shares. Each sheet test writes a PDF, reads it back
 * with the probe helpers as lines keyed by their y in millimetres, and compares them with the
 * layout that Sheet builds. The dialog tests script the prompts, then check what was asked, what
 * was written and what was opened. cleanup clears the font folder override after each test, so the
 * font-less export cannot affect the tests that follow it.
 */
#include "core/clock.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "pdfprobe.h"
#include "reports/exportflow.h"
#include "reports/pdfengine.h"
#include "reports/pdffonts.h"
#include "reports/pdfsheets.h"
#include "reports/sheetexports.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace PdfProbe;
using namespace TestLogbook;
using K = TScriptedPrompts::Kind;

namespace {

using TLines = QMap<int, QString>;

// Overwrite question in its plain form, without the file name; exportFlow compares the texts shown
// after the dialog against it.
const QString kPdfQuestion = QStringLiteral("Le fichier PDF existe déjà !\r\nRemplacer le fichier existant ?");
// Error expected when the file cannot be written, as in exportFlow's "folder missing" row.
const QString kSaveError =
    QStringLiteral("Erreur lors de l'enregistrement du fichier, vérifier que celui-ci ne soit pas déjà ouvert !");

// A row as it reads back (trailing blanks are not visible in a PDF).
QString R(const QString &label, const QString &value, int width = 23)
{
    // PadLabel's padding to width can leave blanks after an empty or short value; they are dropped
    // so the expected text matches what a PDF reads back.
    QString line = PadLabel(label, value, width);
    // Chops every trailing space, so a label with an empty value compares equal to the padded
    // label alone, with no blanks after it.
    while (line.endsWith(' '))
        line.chop(1);
    return line;
}

// Expected lines of a record sheet: title at 25, groups from 37 every 5 mm and 15 mm after each
// group's last row, then the notes heading and its text 7 mm lower.
QMap<int, QString> Sheet(const QString &title, const QList<QStringList> &groups, const QString &notesHeading = {},
                         const QStringList &notes = {})
{
    // Worked example with the weapon sheet: rows at 37..57, 72..92 and 107..127, then the notes
    // heading at 142 and the note lines at 149 and 154.
    QMap<int, QString> lines{{25, title}};
    int y = 37;
    for (const QStringList &group : groups) {
        for (const QString &row : group) {
            lines[y] = row;
            y += 5;
        }
        // y has already moved 5 mm past the last row, so adding 10 more gives the 15 mm gap
        // between groups.
        y += 10;
    }
    // An empty heading drops the whole notes block; a heading with no notes still takes its own
    // line, as the range sheet and the empty optic expect.
    if (!notesHeading.isEmpty()) {
        lines[y] = notesHeading;
        y += 7;
        for (const QString &line : notes) {
            lines[y] = line;
            y += 5;
        }
    }
    return lines;
}

// The page's lines without the footer, which is checked on its own.
QMap<int, QString> BodyLines(const QString &pdf)
{
    // Words are grouped into lines keyed by their y in millimetres, which are the same keys that
    // Sheet produces.
    const auto words = Words(pdf);
    auto lines = Lines(words);
    // take removes the footer so CompareLines never sees it; if the footer is wrong, a marker is
    // put back at 272 and the comparison reports it as an unexpected line.
    const QString footer = lines.take(272);
    if (!footer.startsWith(QStringLiteral("Tavelrix - Gestion des sessions de tir")))
        lines[272] = QStringLiteral("missing footer: ") + footer;
    // The footer must carry today's date, pinned to 15/03/2024 in initTestCase, and its "Date"
    // word must sit on the footer baseline (within 0.25) and start at x=160 (within 0.1).
    const TWord *date = Find(words, QStringLiteral("15/03/2024"));
    const auto label = std::find_if(words.cbegin(), words.cend(), [](const TWord &w) {
        return w.Text == QLatin1String("Date") && std::abs(w.Baseline() - 272) < 0.25;
    });
    // Any of the three failures replaces the footer entry with a marker that no expected map
    // contains.
    if (!date || label == words.cend() || std::abs(label->XMin - 160) > 0.1)
        lines[272] = QStringLiteral("footer date misplaced");
    return lines;
}

} // namespace

class TstPdfSheets : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Opened on the seeded copy in initTestCase and reset explicitly in cleanupTestCase; every
    // test reads through it and checks its shared query afterwards.
    std::unique_ptr<TDataModule1> m_dm;

    // Only builds a path inside the temporary folder; callers create folders themselves when they
    // need them.
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Two passes: every expected y must hold exactly its text, and every y read back must be
    // expected, so both missing lines and extra lines fail.
    void CompareLines(const QMap<int, QString> &actual, const QMap<int, QString> &expected)
    {
        // value() yields an empty string for a y that was not read, and no expected text is empty,
        // so a missing line always fails here.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(QStringLiteral("y=%1: got [%2], expected [%3]")
                                                                          .arg(it.key())
                                                                          .arg(actual.value(it.key()), it.value())));
        // Maps iterate in key order, so the first unexpected line reported is the topmost one on
        // the page.
        for (auto it = actual.cbegin(); it != actual.cend(); ++it)
            QVERIFY2(expected.contains(it.key()),
                     qPrintable(QStringLiteral("unexpected y=%1: [%2]").arg(it.key()).arg(it.value())));
    }

private slots:
    void initTestCase()
    {
        // The expected values below use comma decimals such as "2700,26" and dd/MM/yyyy dates, so
        // they depend on this locale.
        PinFrenchLocale();
        // Fixes the date printed in every footer, which BodyLines checks.
        Clock::SetToday(QDate(2024, 3, 15));
        QVERIFY(m_dir.isValid());
        // db is the path of the copy; all rows are inserted into it before the data module opens
        // it.
        const QString db = CopyTemplate(m_dir.path());
        // Optic 1 fills every column; optic 2 has a zero height, NULL texts and no date, for the
        // "empty values" row of opticSheet.
        Exec(db,
             QStringLiteral(
                 "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele, F_hauteur, F_zoom, F_dateachat, F_reticule, "
                 "F_planfocal, F_illumination, F_typereglage, F_valeurreglage100, F_notes) VALUES "
                 "(1, 'Varlen', 'PX 5-25x56', 38.5, '5-25', %1, 'P4L', 'Premier', 1, 'MRAD', '1 cm', 'Réglée à 100 m'),"
                 "(2, 'Korvo', 'Mini', 0, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL);")
                 .arg(Jd(QDate(2022, 1, 31))));
        // Weapon 1 is complete, with optic 1 as its default sight. Weapons 2 to 4 have no sight, a
        // sight with default -1, and a default of 99 that no optic row has; weaponSight uses them.
        Exec(db,
             QStringLiteral(
                 "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_type, F_calibre, F_dateachat, F_longueurcanon, "
                 "F_pasrayures, F_sensrayures, F_optique, F_optiquedefaut, F_mds, F_maxtirdecuivrant, "
                 "F_maxtirdecarbonant, F_maxtirmoderateur, F_maxtirentretien, F_notes) VALUES "
                 "(1, 'Brenmark', 'T3 Tactical', 'Carabine', '.308 Win', %1, 51, 11, 1, 1, 1, 1, 200, 500, 0, 1000, "
                 "'Première ligne\r\n\r\nDeuxième paragraphe'),"
                 "(2, 'Brenmark', 'Sans optique', NULL, NULL, NULL, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, NULL),"
                 "(3, 'Brenmark', 'Sans défaut', NULL, NULL, NULL, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, NULL),"
                 "(4, 'Brenmark', 'Optique effacée', NULL, NULL, NULL, 0, 0, 0, 1, 99, 0, 0, 0, 0, 0, NULL);")
                 .arg(Jd(QDate(2021, 6, 12))));
        // Ammunition 1 is complete but has a zero weight; rows 2 and 3 hold the zero, negative and
        // rounding cases for ammunitionAmounts.
        Exec(db,
             "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, "
             "F_balistique, F_fcttrainee, F_energie, F_balle, F_typeballe, F_diametreballe, F_longueurballe, "
             "F_amorce, F_poudre, F_poidspoudre, F_longueurtotale, F_longueuretui, F_diametreetui, "
             "F_diametrecollet, F_prixunitaire, F_notes) VALUES "
             "(1, 'Lapoix', 'Match 10', '.308 Win', 0, 2700.256, 0.5, 'G7', 0, 'Scenar', 'HPBT', 7.82, 31, "
             "'Large Rifle', 'N140', 2.5, 71.1, 51.18, 11.9, 8.7, 0.4, 'Lot 42'),"
             "(2, 'Lapoix', 'B', NULL, 9.5, 0, 0, NULL, 3200, NULL, NULL, 0, 0, NULL, NULL, 0, 0, 0, 0, 0, 0, NULL),"
             "(3, 'Lapoix', 'C', NULL, 10, -1, 0.4567, NULL, 0, NULL, NULL, 0, 0, NULL, NULL, 0, 0, 0, 0, 0, 1.5, "
             "NULL);");
        // The department is 0, which the range sheet still prints as "0".
        Exec(db,
             "INSERT INTO T_STANDS (F_idx, F_name, F_adresse, F_departement, F_ville, F_pays, F_telephone, F_mail, "
             "F_url, F_notes) VALUES (1, 'Stand du Lac', '3 route du Lac', 0, 'Annecy', 'France', '04 50 00 00 00', "
             "'contact@stand.example', 'https://stand.example', NULL);");
        // The description keeps its quotes and has a newline, which eventSheet expects as two note
        // lines.
        Exec(db, "INSERT INTO T_EPREUVES (F_idx, F_epreuve, F_categorie, F_distance, F_calibre, F_positiontir, F_url, "
                 "F_descriptif) VALUES (1, 'Carabine 300 m', 'ISSF', 300, '.308 Win', 'Couché', "
                 "'https://regles.example', 'Tir sur \"cible\" C200\n20 coups');");
        // Opened only after seeding, so every row is present when the first test runs.
        m_dm = std::make_unique<TDataModule1>();
        QVERIFY(m_dm->OpenDatabaseFile(db));
    }
    void cleanupTestCase() { m_dm.reset(); }
    // exportWithoutFonts points the font folder at an empty directory; resetting it after each
    // test keeps other sheets from losing their fonts.
    void cleanup() { SetPdfFontFolder(QString()); }

    void weaponSheet()
    {
        // Every prompt shown while it lives is recorded in Shown; a direct PdfArme call must show
        // none.
        TScriptedPrompts prompts;
        const QString pdf = Path("arme.pdf");
        QVERIFY(PdfArme(1, pdf));
        QVERIFY(prompts.Shown.empty());
        QVERIFY(!m_dm->SQLQuery1.Active()); // the shared query is left closed
        // Expected values: 51 prints as "51 pouces (1295 mm)" since 51 × 25.4 = 1295.4, twist 11
        // as "1/11", direction 1 as "Droite", the default optic by its brand and model, counters
        // padded to 28, and a total of 0 because the weapon has no sessions.
        CompareLines(BodyLines(pdf),
                     Sheet("Brenmark - T3 Tactical",
                           {{R("Marque", "Brenmark"), R("Modèle", "T3 Tactical"), R("Type", "Carabine"),
                             R("Calibre", ".308 Win"), R("Date d'achat", "12/06/2021")},
                            {R("Longueur du canon", "51 pouces (1295 mm)"),
                             R("Pas de rayures", "1/11 (1 tour en 11 pouces)"), R("Sens de rotation", "Droite"),
                             R("Optique de visée", "OUI (Varlen - PX 5-25x56)"), R("Modérateur de son", "OUI")},
                            {R("Tirs avant décuivrant", "200", 28), R("Tirs avant Décarbonant", "500", 28),
                             R("Tirs avant Nettoyage MDS", "0", 28), R("Tirs avant Grand Entretien", "1000", 28),
                             R("Total des tirs", "0", 28)}},
                           "Notes", {"Première ligne", "Deuxième paragraphe"}));
        // Both faces in the file, the title in the bold one.
        const auto fonts = Fonts(pdf);
        // Exactly two fonts, both embedded and under different names.
        QCOMPARE(fonts.size(), size_t(2));
        QVERIFY(fonts[0].Embedded && fonts[1].Embedded && fonts[0].Name != fonts[1].Name);
    }

    // The weapon's papers, when it has any, make a fourth group before the notes.
    void weaponSheetWithPapers()
    {
        TScriptedPrompts prompts;
        // The papers table must exist before the row can be inserted.
        QVERIFY(EnsureExtensions(*m_dm));
        m_dm->ExecuteDirect(QStringLiteral("INSERT INTO X_ARMES_ADMIN (F_idarme, F_numeroserie, F_categorie, F_titre, "
                                           "F_numerotitre, F_datetitre, F_prixachat) VALUES (1, 'BT-4471', 'C', "
                                           "'Déclaration', 'D-2021-7', %1, 1890.5)")
                                .arg(Jd(QDate(2021, 6, 12))));
        const QString pdf = Path("arme-papiers.pdf");
        // The result is kept and the row deleted before QVERIFY, since a failing QVERIFY returns
        // at once and would leave the papers row for later weapon tests.
        const bool written = PdfArme(1, pdf);
        m_dm->ExecuteDirect(QStringLiteral("DELETE FROM X_ARMES_ADMIN"));
        QVERIFY(written);
        QVERIFY(prompts.Shown.empty());
        // The fourth group fills 142..157, which pushes the notes heading to 172; the price 1890.5
        // prints as "1890,50 €".
        CompareLines(
            BodyLines(pdf),
            Sheet("Brenmark - T3 Tactical",
                  {{R("Marque", "Brenmark"), R("Modèle", "T3 Tactical"), R("Type", "Carabine"),
                    R("Calibre", ".308 Win"), R("Date d'achat", "12/06/2021")},
                   {R("Longueur du canon", "51 pouces (1295 mm)"), R("Pas de rayures", "1/11 (1 tour en 11 pouces)"),
                    R("Sens de rotation", "Droite"), R("Optique de visée", "OUI (Varlen - PX 5-25x56)"),
                    R("Modérateur de son", "OUI")},
                   {R("Tirs avant décuivrant", "200", 28), R("Tirs avant Décarbonant", "500", 28),
                    R("Tirs avant Nettoyage MDS", "0", 28), R("Tirs avant Grand Entretien", "1000", 28),
                    R("Total des tirs", "0", 28)},
                   {R("Numéro de série", "BT-4471"), R("Catégorie", "C"),
                    R("Titre de détention", "Déclaration n° D-2021-7 du 12/06/2021"), R("Prix d'achat", "1890,50 €")}},
                  "Notes", {"Première ligne", "Deuxième paragraphe"}));
    }

    // None of these weapons stores a twist direction (0), so all three print "Gauche"; the sight
    // column follows F_optique, whatever the default sight holds.
    void weaponSight_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("sight");
        QTest::addColumn<QString>("direction");
        QTest::newRow("no sight") << 2 << "NON"
                                  << "Gauche";
        QTest::newRow("sight, no default") << 3 << "OUI"
                                           << "Gauche";
        QTest::newRow("default sight deleted") << 4 << "OUI"
                                               << "Gauche";
    }
    void weaponSight()
    {
        QFETCH(int, key);
        QFETCH(QString, sight);
        QFETCH(QString, direction);
        const QString pdf = Path(QStringLiteral("arme%1.pdf").arg(key));
        QVERIFY(PdfArme(key, pdf));
        const auto lines = BodyLines(pdf);
        // The y values follow Sheet's layout: the first group ends at 57, and the second runs from
        // 72 to 92.
        QCOMPARE(lines.value(57), R("Date d'achat", QString())); // no date stored
        // Nothing stored is nothing printed, not "0 pouce" nor "1/0".
        QCOMPARE(lines.value(72), R("Longueur du canon", QString()));
        QCOMPARE(lines.value(77), R("Pas de rayures", QString()));
        QCOMPARE(lines.value(82), R("Sens de rotation", direction));
        QCOMPARE(lines.value(87), R("Optique de visée", sight));
        QCOMPARE(lines.value(92), R("Modérateur de son", "NON"));
    }

    // The weapon sheet prints the weapon's photo beside its first group and the shots of all its
    // sessions; units follow the weapon window (inches). A photo name leading out of the folder
    // prints no photo.
    void weaponSheetPhotoTotalAndUnits_data()
    {
        // The number of images that pdfimages must list for each stored photo name.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("images");
        QTest::newRow("photo in its folder") << "arme.png" << 1;
        QTest::newRow("name leading outside") << "../dehors.png" << 0;
        QTest::newRow("missing file") << "absente.png" << 0;
    }
    void weaponSheetPhotoTotalAndUnits()
    {
        QFETCH(QString, stored);
        QFETCH(int, images);
        // arme.png is saved inside the photo folder and dehors.png one level above it, so
        // "../dehors.png" names a file that exists; only the path leading out of the folder stops
        // it from printing.
        const QString folder = Path(QStringLiteral("PhotosArmes"));
        QDir().mkpath(folder);
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(folder + QStringLiteral("/arme.png")));
        QVERIFY(picture.save(Path(QStringLiteral("dehors.png"))));
        TScriptedPrompts prompts;
        // Weapon 2 gets the photo name and a length and twist of 1, to check the singular "pouce".
        // Sessions 901 and 902 add up to 155 shots for weapon 2, while 903 belongs to weapon 1 and
        // must not count.
        m_dm->ExecuteDirect(QStringLiteral("UPDATE T_ARMES SET F_image = '%1', F_longueurcanon = 1, F_pasrayures = 1 "
                                           "WHERE F_idx = 2; INSERT INTO T_SESSIONS (F_idx, F_idarme, F_date, F_tirs) "
                                           "VALUES (901, 2, 2460000.5, 120), (902, 2, 2460001.5, 35), "
                                           "(903, 1, 2460001.5, 1000)")
                                .arg(stored));
        const QString pdf = Path(QStringLiteral("arme-photo.pdf"));
        // The third argument is the folder where the photo name is looked up.
        const bool written = PdfArme(2, pdf, folder);
        // Restored before any check, so a failure cannot leave weapon 2 changed for weaponSight or
        // other tests.
        m_dm->ExecuteDirect(QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx > 900; UPDATE T_ARMES SET F_image = "
                                           "NULL, F_longueurcanon = 0, F_pasrayures = 0 WHERE F_idx = 2"));
        QVERIFY(written);
        QVERIFY(prompts.Shown.empty());
        const auto lines = BodyLines(pdf);
        // 1 inch is 25.4 mm, which prints rounded as 25 mm.
        QCOMPARE(lines.value(72), R("Longueur du canon", "1 pouce (25 mm)"));
        QCOMPARE(lines.value(77), R("Pas de rayures", "1/1 (1 tour en 1 pouce)"));
        QCOMPARE(lines.value(127), R("Total des tirs", "155", 28));
        const QStringList list = QString::fromUtf8(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
                                     .split('\n', Qt::SkipEmptyParts);
        // The list has two header lines, then one line per image.
        QCOMPARE(list.size() - 2, images); // two title lines
        if (images == 0)
            return;
        // In the top right corner, clear of the labels and values of the first group.
        const QImage page = Render(pdf);
        // The box starts inverted, so the first matching pixel sets all four edges.
        int left = page.width(), top = page.height(), right = 0, bottom = 0;
        // Right of 120 mm and above the first group's rule, where no text reaches (text edges
        // are grey too).
        for (int y = 0; y < 630; ++y)
            for (int x = 1200; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) > 40 && qGray(page.pixel(x, y)) < 140) { // the green, in grey
                    // Only mid-grey pixels count: the green photo falls in this range while the
                    // white page does not.
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // With 1200 px at 120 mm, the scale is 10 px per mm, so the photo must lie within about x
        // 134.8–190.2 mm and y 31.8–60.2 mm.
        QVERIFY2(left >= 1348 && right <= 1902 && top >= 318 && bottom <= 602,
                 qPrintable(QStringLiteral("%1,%2 - %3,%4").arg(left).arg(top).arg(right).arg(bottom)));
    }

    // The session information's PDF: the text first, then the target pictures as thumbnails with
    // their captions, six to a page; a missing picture keeps its place and caption.
    void infosWithPictures()
    {
        // Seven pictures: the first and the third to seventh use the same file, and the second has
        // an empty path, so it stands as the missing picture.
        const QString folder = Path(QStringLiteral("PhotosSessions"));
        QDir().mkpath(folder);
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(folder + QStringLiteral("/cible.png")));
        std::vector<TPdfPicture> pictures{{folder + QStringLiteral("/cible.png"), QStringLiteral("Premier groupe")},
                                          {QString(), QStringLiteral("Photo hors du dossier")}};
        for (int i = 3; i <= 7; ++i)
            pictures.push_back({folder + QStringLiteral("/cible.png"), QStringLiteral("Série %1").arg(i)});
        TScriptedPrompts prompts;
        const QString pdf = Path(QStringLiteral("infos-photos.pdf"));
        // The text fills page 1, pictures 1–6 go on page 2, and the seventh goes on page 3.
        QVERIFY(
            PdfTexte(QStringLiteral("Session du 05/01/2026"), QStringLiteral("Groupements\n1. 100 m"), pdf, pictures));
        QVERIFY(prompts.Shown.empty());
        QCOMPARE(PageCount(pdf), 3);
        const QString second = QString::fromUtf8(Run(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                          QStringLiteral("2"), QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        // Page 2 repeats the title, heads the thumbnails with "Photos de cible", numbers each
        // caption, and prints "Photo introuvable" where the missing picture would be.
        for (const char *text : {"Session du 05/01/2026", "Photos de cible", "1. Premier groupe",
                                 "2. Photo hors du dossier", "Photo introuvable", "6. Série 6"})
            QVERIFY2(second.contains(QString::fromUtf8(text)), text);
        // Picture 7 must overflow to the next page, and the body text must stay on page 1 only.
        QVERIFY(!second.contains(QStringLiteral("7. Série 7")));
        QVERIFY(!second.contains(QStringLiteral("Groupements")));
        const QString third = QString::fromUtf8(
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                                              QStringLiteral("3"), pdf, QStringLiteral("-")}));
        QVERIFY(third.contains(QStringLiteral("7. Série 7")));
        // Six pictures read, each drawn once: five on page 2, one on page 3.
        const QStringList list = QString::fromUtf8(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
                                     .split('\n', Qt::SkipEmptyParts)
                                     .mid(2);
        QCOMPARE(list.size(), 6);
        QCOMPARE(list.filter(QRegularExpression(QStringLiteral("^\\s*2\\s"))).size(), 5);
        // Without pictures the export stays one page.
        QVERIFY(PdfTexte(QStringLiteral("Session"), QStringLiteral("x"), pdf));
        QCOMPARE(PageCount(pdf), 1);
    }

    void ammunitionSheet()
    {
        const QString pdf = Path("munition.pdf");
        // Weight 0 prints empty, 2700.256 prints as "2700,26", 0.5 as "0,500" and 0.4 as "0,40";
        // an energy of 0 still prints "0". The double space in "Nom  de la balle" is the label as
        // the sheet prints it.
        QVERIFY(PdfMunition(1, pdf));
        CompareLines(
            BodyLines(pdf),
            Sheet("Lapoix - Match 10",
                  {{R("Fabriquant", "Lapoix"), R("Référence", "Match 10"), R("Calibre", ".308 Win"),
                    R("Poids de la balle", ""), R("Vélocité", "2700,26"), R("Balistique", "0,500"),
                    R("Fonction de trainée", "G7"), R("Energie", "0")},
                   {R("Nom  de la balle", "Scenar"), R("Type de balle", "HPBT"), R("Diamètre de la balle", "7,82"),
                    R("Longueur de la balle", "31"), R("Nom de l'Amorce", "Large Rifle"), R("Nom de la poudre", "N140"),
                    R("Poids de la poudre", "2,5"), R("Longueur totale", "71,1"), R("Longueur de l'étui", "51,18"),
                    R("Diamètre de l'étui", "11,9"), R("Diamètre du collet", "8,7"), R("Prix unitaire", "0,40")}},
                  "Notes", {"Lot 42"}));
    }

    // Amounts: empty at 0 or below, "0.##", "0.000" and "0.00" otherwise.
    void ammunitionAmounts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("velocity");
        QTest::addColumn<QString>("bc");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("energy");
        // Row 2: weight 9.5 prints as "9,5"; velocity, ballistic coefficient and price are 0, so
        // they print empty; energy 3200 prints as it is.
        QTest::newRow("9.5 and zeros") << 2 << "9,5"
                                       << ""
                                       << ""
                                       << ""
                                       << "3200";
        // Row 3: weight 10 prints as "10" with no decimals, velocity -1 prints empty, 0.4567
        // rounds to "0,457", and 1.5 prints as "1,50".
        QTest::newRow("10, negative, 0.4567") << 3 << "10"
                                              << ""
                                              << "0,457"
                                              << "1,50"
                                              << "0";
    }
    void ammunitionAmounts()
    {
        QFETCH(int, key);
        QFETCH(QString, weight);
        QFETCH(QString, velocity);
        QFETCH(QString, bc);
        QFETCH(QString, price);
        QFETCH(QString, energy);
        const QString pdf = Path(QStringLiteral("munition%1.pdf").arg(key));
        QVERIFY(PdfMunition(key, pdf));
        const auto lines = BodyLines(pdf);
        // Positions from Sheet: the first group's eight rows run from 37 to 72, and the twelfth
        // row of the second group lands at 142.
        QCOMPARE(lines.value(52), R("Poids de la balle", weight));
        QCOMPARE(lines.value(57), R("Vélocité", velocity));
        QCOMPARE(lines.value(62), R("Balistique", bc));
        QCOMPARE(lines.value(72), R("Energie", energy));
        QCOMPARE(lines.value(142), R("Prix unitaire", price));
        // The drag function is NULL in both rows, so the line is the bare label.
        QCOMPARE(lines.value(67), QStringLiteral("Fonction de trainée")); // null text
    }

    void opticSheet_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<TLines>("expected");
        // Height 38.5 prints as "38,5", the stored date as 31/01/2022, and illumination 1 as
        // "OUI".
        QTest::newRow("full") << 1
                              << Sheet("Varlen - PX 5-25x56",
                                       {{R("Marque", "Varlen"), R("Modèle", "PX 5-25x56"), R("Hauteur", "38,5"),
                                         R("Zoom", "5-25"), R("Date d'achat", "31/01/2022")},
                                        {R("Réticule", "P4L"), R("Plan focal", "Premier"),
                                         R("Illumination réticule", "OUI"), R("Système de mesure", "MRAD"),
                                         R("Valeur de clic", "1 cm")}},
                                       "Notes", {"Réglée à 100 m"});
        // A height of 0 is still printed; empty texts and no date print nothing.
        QTest::newRow("empty values") << 2
                                      << Sheet("Korvo - Mini",
                                               {{R("Marque", "Korvo"), R("Modèle", "Mini"), R("Hauteur", "0"), "Zoom",
                                                 "Date d'achat"},
                                                {"Réticule", "Plan focal", R("Illumination réticule", "NON"),
                                                 "Système de mesure", "Valeur de clic"}},
                                               "Notes");
    }
    void opticSheet()
    {
        QFETCH(int, key);
        QFETCH(TLines, expected);
        const QString pdf = Path(QStringLiteral("optique%1.pdf").arg(key));
        // Each key writes its own file, so the two data rows never overwrite each other.
        QVERIFY(PdfOptique(key, pdf));
        CompareLines(BodyLines(pdf), expected);
    }

    void rangeSheet()
    {
        const QString pdf = Path("stand.pdf");
        // One group of eight rows from 37 to 72; the range has NULL notes, so the "Notes" heading
        // stands alone at 87.
        QVERIFY(PdfStand(1, pdf));
        CompareLines(BodyLines(pdf),
                     Sheet("Stand du Lac",
                           {{R("Nom du stand", "Stand du Lac"), R("Adresse", "3 route du Lac"), R("Département", "0"),
                             R("Ville", "Annecy"), R("Pays", "France"), R("Téléphone", "04 50 00 00 00"),
                             R("Email", "contact@stand.example"), R("Site web", "https://stand.example")}},
                           "Notes"));
    }

    void eventSheet()
    {
        const QString pdf = Path("epreuve.pdf");
        // The description is split at its newline into two lines under "Descriptif", with its
        // quotes kept.
        QVERIFY(PdfEpreuve(1, pdf));
        CompareLines(BodyLines(pdf),
                     Sheet("Carabine 300 m",
                           {{R("Nom de l'épreuve", "Carabine 300 m"), R("Catégorie", "ISSF"), R("Distance", "300"),
                             R("Calibre", ".308 Win"), R("Position de tir", "Couché"),
                             R("Règlement officiel", "https://regles.example")}},
                           "Descriptif", {"Tir sur \"cible\" C200", "20 coups"}));
    }

    // No caller passes an unknown key; the sheet then shows its labels with no values.
    void unknownKey()
    {
        const QString pdf = Path("inconnue.pdf");
        // Export of an event key that has no row; a file is still written and the call still
        // returns true.
        QVERIFY(PdfEpreuve(999, pdf));
        QVERIFY(!m_dm->SQLQuery1.Active());
        const auto lines = BodyLines(pdf);
        QCOMPARE(lines.value(37), QStringLiteral("Nom de l'épreuve"));
        QCOMPARE(lines.value(47), R("Distance", ""));
        // The title comes from the record, so with no record nothing prints at 25.
        QVERIFY(!lines.contains(25));
    }

    void textSheet()
    {
        const QString pdf = Path("texte.pdf");
        const QString longLine = QStringLiteral("Un paragraphe assez long pour passer à la ligne : il compte bien plus "
                                                "de quatre-vingts caractères au total.");
        // The long line wraps at a word boundary into two lines. The blank lines between the
        // paragraphs take no rows, so "Fin" follows at 47.
        QVERIFY(PdfTexte(QStringLiteral("Note : réglages"), longLine + "\r\n\r\n\r\nFin", pdf));
        CompareLines(BodyLines(pdf), {{25, "Note : réglages"},
                                      {37, "Un paragraphe assez long pour passer à la ligne : il compte bien plus de"},
                                      {42, "quatre-vingts caractères au total."},
                                      {47, "Fin"}});
    }

    void statisticsSheet_data()
    {
        QTest::addColumn<QStringList>("values"); // column 1 then column 3
        // Left values for rows 0–5, then right values for rows 0–5; the last right value is
        // deliberately empty.
        QTest::newRow("filled") << QStringList{"1250", "300", "41,67", "30", "312,50", "12,40",
                                               "220",  "40",  "44",    "5",  "55",     ""};
        QTest::newRow("no session in the period") << QStringList(12, QString());
    }
    void statisticsSheet()
    {
        QFETCH(QStringList, values);
        const QStringList left{
            "Total tirs",           "Total tirs avec MDS", "Moyenne de tirs par session", "Nb. total de sessions",
            "Coût total de la vue", "Coût de la sélection"};
        const QStringList right{"Total tirs de la vue",      "Total tirs MDS de la vue",
                                "Moyenne de tirs de la vue", "Nb. total de sessions de la vue",
                                "Coût de la session",        "Nb. tirs de la sélection"};
        // Columns 0 and 2 hold the labels and columns 1 and 3 the values; with no fixed rows, all
        // six rows are data.
        TStringGrid grid;
        grid.SetFixedRows(0);
        grid.SetColCount(4);
        grid.SetRowCount(6);
        for (int row = 0; row < 6; ++row) {
            grid.SetCells(0, row, left[row]);
            grid.SetCells(1, row, values[row]);
            grid.SetCells(2, row, right[row]);
            grid.SetCells(3, row, values[6 + row]);
        }
        // Spaces in the data tag become underscores in the file name.
        const QString pdf = Path(QStringLiteral("stats-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(PdfStatistiques("Statistiques des sessions Brenmark T3", "Période Mois en cours", pdf, &grid));
        // Subtitle at 32; the left pairs run from 44 to 69 and the right pairs from 84 to 109, all
        // padded to width 34.
        QMap<int, QString> expected{{25, "Statistiques des sessions Brenmark T3"}, {32, "Période Mois en cours"}};
        for (int row = 0; row < 6; ++row) {
            expected[44 + 5 * row] = R(left[row], values[row], 34);
            expected[84 + 5 * row] = R(right[row], values[6 + row], 34);
        }
        CompareLines(BodyLines(pdf), expected);
        // The thick rule under the subtitle, the thin one after the first group only.
        const auto rules = DarkRunsDown(Render(pdf), 185, 16, 265);
        // Only two rules: one at 34 mm under the subtitle and one at 76 mm between the two groups,
        // each within 0.3 mm.
        QCOMPARE(rules.size(), size_t(2));
        QVERIFY(std::abs(rules[0].CentreMm - 34) < 0.3);
        QVERIFY(std::abs(rules[1].CentreMm - 76) < 0.3);
    }

    // The save dialog of each export: title, filter, extension, folder and cleaned name.
    void exportDialogs_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The weapon name is trimmed, with '/' and ':' becoming '-', as in the optic, note and
        // information rows.
        QTest::newRow("weapon") << 0 << "Enregistrer les infos de l'arme sélectionnée au format PDF"
                                << "Brenmark-T3 - .308";
        // The statistics name joins the fixed title, the cleaned name and "Période " plus the
        // period, with '-' between them.
        QTest::newRow("statistics") << 1 << "Enregistrer les statistiques au format PDF"
                                    << "Statistiques des sessions Brenmark-T3-Période Mois en cours";
        QTest::newRow("ammunition") << 2 << "Enregistrer la munition au format PDF"
                                    << "Lapoix - Match 10";
        QTest::newRow("optic") << 3 << "Enregistrer l'optique au format PDF"
                               << "Varlen PX-5";
        QTest::newRow("range") << 4 << "Enregistrer le stand au format PDF"
                               << "Stand du Lac";
        QTest::newRow("event") << 5 << "Enregistrer l'épreuve de tir au format PDF"
                               << "Carabine 300 m";
        QTest::newRow("note") << 6 << "Enregistrer la note au format PDF"
                              << "Réglage -1-";
        QTest::newRow("information") << 7 << "Enregistrer les infos en PDF sous..."
                                     << "Arme - Brenmark";
    }
    void exportDialogs()
    {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(QString, name);
        TScriptedPrompts prompts;
        // Cancelling the save dialog must end every export with false, before anything is written.
        prompts.AnswerCancel();
        // The folder keeps its trailing slash and must reach the dialog exactly as given.
        const QString folder = Path("Rapports/");
        TStringGrid grid;
        bool written = true;
        switch (which) {
        case 0:
            written = ExportArmePdf(1, " Brenmark/T3 : .308 ", folder);
            break;
        case 1:
            written = ExportStatistiquesPdf("Brenmark/T3", "Mois en cours", &grid, folder);
            break;
        case 2:
            written = ExportMunitionPdf(1, "Lapoix - Match 10", folder);
            break;
        case 3:
            written = ExportOptiquePdf(1, "Varlen PX|5", folder);
            break;
        case 4:
            written = ExportStandPdf(1, "Stand du Lac", folder);
            break;
        case 5:
            written = ExportEpreuvePdf(1, "Carabine 300 m", folder);
            break;
        case 6:
            written = ExportNotePdf("Réglage <1>", "x", folder);
            break;
        case 7:
            written = ExportInfosPdf("Arme : Brenmark", "x", folder);
            break;
        }
        QVERIFY(!written);
        QCOMPARE(prompts.Shown.size(), size_t(1));
        const auto &shown = prompts.Shown.front();
        QCOMPARE(shown.kind, K::SaveFile);
        QCOMPARE(shown.request.Title, title);
        QCOMPARE(shown.request.Filter, QStringLiteral("Fichiers pdf(*.pdf),|*.pdf"));
        QCOMPARE(shown.request.DefaultExt, QStringLiteral("pdf"));
        QCOMPARE(shown.request.InitialDir, folder);
        QCOMPARE(shown.request.FileName, name);
        QVERIFY(prompts.Opened.isEmpty());
        // The reports folder must either never be created or stay empty.
        QVERIFY(QDir(Path("Rapports")).isEmpty() || !QDir(Path("Rapports")).exists());
    }

    // The flow after the dialog: overwrite question, the sheet, then the written file opened.
    void exportFlow_data()
    {
        QTest::addColumn<QString>("target"); // relative to the test folder
        QTest::addColumn<bool>("exists");    // a file is there before
        QTest::addColumn<bool>("replace");   // answer to the question
        QTest::addColumn<bool>("written");
        QTest::addColumn<QStringList>("texts"); // messages and questions shown after the dialog
        QTest::newRow("new file") << "flow/new.pdf" << false << false << true << QStringList{};
        QTest::newRow("existing, Cancel") << "flow/old1.pdf" << true << false << false << QStringList{kPdfQuestion};
        QTest::newRow("existing, Yes") << "flow/old2.pdf" << true << true << true << QStringList{kPdfQuestion};
        // The "absent" subfolder does not exist, so writing fails and only the save error is
        // shown.
        QTest::newRow("folder missing") << "flow/absent/x.pdf" << false << false << false << QStringList{kSaveError};
    }
    void exportFlow()
    {
        QFETCH(QString, target);
        QFETCH(bool, exists);
        QFETCH(bool, replace);
        QFETCH(bool, written);
        QFETCH(QStringList, texts);
        // Only "flow" itself is created, so the "folder missing" row has a parent folder but no
        // "absent" folder inside it.
        QDir(m_dir.path()).mkpath("flow");
        const QString path = Path(target);
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Known content that a declined or failed export must leave untouched.
            f.write("ancien");
        }
        TScriptedPrompts prompts;
        prompts.AnswerFile(path);
        // The overwrite question is asked only when the file already exists, so only then is an
        // answer scripted; AllAnswersUsed then checks that each scripted answer was taken.
        if (exists)
            replace ? prompts.AnswerYes() : prompts.AnswerNo();
        QCOMPARE(ExportArmePdf(1, "Brenmark T3", Path("flow")), written);
        QVERIFY(prompts.AllAnswersUsed());
        // Only message and question kinds are kept, so the save dialog itself is not counted.
        QStringList shown; // what the user read after the dialog
        for (const auto &s : prompts.Shown)
            if (s.kind == K::ConfirmYesCancel || s.kind == K::Error || s.kind == K::Information || s.kind == K::Warning)
                shown << s.text;
        QCOMPARE(shown, texts);
        // The file is opened only after a successful write.
        QCOMPARE(prompts.Opened, written ? QStringList{path} : QStringList{});
        // Three outcomes: a new PDF, the old content kept, or no file at all.
        QFile f(path);
        if (written) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().startsWith("%PDF-"));
        } else if (exists) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("ancien"));
        } else {
            QVERIFY(!f.exists());
        }
    }

    // The three overwrite questions, and a proposed name used as given when asked.
    void overwriteQuestions()
    {
        const QString path = Path("question.pdf");
        {
            // The empty target is created inside a block, so the file is closed before the export
            // sees it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TScriptedPrompts prompts;
        prompts.AnswerFile(path);
        prompts.AnswerNo();
        // The information export asks the question that names the full path.
        QVERIFY(!ExportInfosPdf("Infos", "x", Path("")));
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"Le fichier " + path + " existe déjà !\r\nRemplacer le fichier existant ?"});

        prompts.Clear();
        prompts.AnswerFile(path);
        prompts.AnswerNo();
        // With CleanName off, the ':' stays in the proposed name; the Plain question leaves out
        // the file name.
        TExportDialog ballistic = PdfExportDialog("Enregistrer la grille au format PDF", Path(""), "Table: Balistique");
        ballistic.CleanName = false;
        ballistic.Question = TOverwriteQuestion::Plain;
        bool called = false;
        // The lambda returns true through the assignment, but after No it must never run, and
        // RunExport returns false.
        QVERIFY(!RunExport(ballistic, [&](const QString &) { return called = true; }));
        QVERIFY(!called);
        QCOMPARE(prompts.Shown.front().request.FileName, QStringLiteral("Table: Balistique"));
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"Le fichier existe déjà !\r\nRemplacer le fichier existant ?"});

        // Text exports: their own filter, the question naming the file, opened after writing.
        prompts.Clear();
        const QString txt = Path("stats.txt");
        {
            QFile f(txt);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        prompts.AnswerFile(txt);
        prompts.AnswerYes();
        // Text exports have their own filter and extension; the proposed name is still cleaned,
        // with '/' becoming '-'.
        const TExportDialog text =
            TextExportDialog("Enregistrer les statistiques sous...", Path(""), "Statistiques a/b");
        // Answering Yes lets the writer run; it reports success only if it opens the file and
        // writes all 7 bytes.
        QVERIFY(RunExport(text, [](const QString &p) {
            QFile f(p);
            return f.open(QIODevice::WriteOnly) && f.write("ligne\r\n") == 7;
        }));
        QCOMPARE(prompts.Shown.front().request.Filter, QStringLiteral("Fichiers txt(*.txt),|*.txt"));
        QCOMPARE(prompts.Shown.front().request.DefaultExt, QStringLiteral("txt"));
        QCOMPARE(prompts.Shown.front().request.FileName, QStringLiteral("Statistiques a-b"));
        QCOMPARE(prompts.Texts(K::ConfirmYesCancel),
                 QStringList{"Le fichier " + txt + " existe déjà !\r\nRemplacer le fichier existant ?"});
        // After a successful write, the text file is opened just as a PDF would be.
        QCOMPARE(prompts.Opened, QStringList{txt});
    }

    // A missing font reaches the caller's guard: no file, nothing opened.
    void exportWithoutFonts()
    {
        // An empty folder, so the sheet finds no font to embed.
        QTemporaryDir noFonts;
        SetPdfFontFolder(noFonts.path());
        const QString path = Path("sans-police.pdf");
        TScriptedPrompts prompts;
        prompts.AnswerFile(path);
        // The error leaves ExportStandPdf as a std::runtime_error, not as a false return or an
        // error prompt.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ExportStandPdf(1, "Stand du Lac", Path("")));
        QVERIFY(!QFile::exists(path));
        QVERIFY(prompts.Opened.isEmpty());
        // Only the save dialog was shown; no message was added for the failure.
        QCOMPARE(prompts.Shown.size(), size_t(1)); // the dialog only
        // The shared query is closed even though the export ended in an exception.
        QVERIFY(!m_dm->SQLQuery1.Active());
    }
};

// The test main runs every private slot in order, with initTestCase first and cleanup after each
// test.
QTEST_MAIN(TstPdfSheets)
#include "tst_pdfsheets.moc"
