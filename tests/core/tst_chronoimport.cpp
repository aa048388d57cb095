// Chronograph exports read from fixtures written by hand to each maker's layout.
#include "core/chronoimport.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Feeds hand-built chronograph exports and typed velocity lists to LireChrono, LireSaisieVitesses
// and LireFichierChrono, and checks what comes back in TLectureChrono: the series, units, shot
// numbers, times and dates, or the French error message with no series. Fixtures are byte
// constants, or are built by LabRadar() and re-encoded by Utf16(). Each data-driven slot pairs a
// *_data table with a body that fetches the same columns by name and type. Expected velocities are
// in m/s, so rows read in feet per second scale them by Ft. Separate slots check date parsing
// through LireDateChrono and string identity through MemeSerieChrono; the two enums are registered
// here so they can be QTest column types.
Q_DECLARE_METATYPE(TSourceChrono)
Q_DECLARE_METATYPE(TUniteVitesse)

namespace {

constexpr double Ft = 0.3048;

// The phone application on iOS, in English: blanks after the commas, decimal points, a note that
// holds a comma, the summary block and the date after the last separator line.
const QByteArray XeroIosAnglais = "Marlin,.357, 15,3grs W296, 158,0 gr\n"
                                  "#,SPEED (FPS),\xCE\x94 AVG (FPS),KE (FT-LB),POWER FACTOR (KGR\xE2\x8B\x85"
                                  "FT/S),TIME,CLEAN BORE,COLD BORE,SHOT NOTES\n"
                                  "1, 2808.2, 13.9, , , 1:41:26 PM, , , \"\"\n"
                                  "2, 2790.1, -4.2, , , 1:41:58 PM, , , \"\"\n"
                                  "3, 2784.6, -9.7, , , 12:02:31 PM, , , \"flyer, low\"\n"
                                  "-,,,,,,,,\n"
                                  "AVERAGE SPEED,2794.3\n"
                                  "STD DEV,12.4\n"
                                  "SPREAD,23.6\n"
                                  ",,,,,,,,\n"
                                  "DATE, \"April 6, 2024 at 1:36 PM\"\n"
                                  "PROJECTILE WEIGHT(GRAINS),158.0\n";

// On Android, in German: quoted decimal commas, except the bullet's weight; a byte-order mark
// before the header line.
const QByteArray XeroAndroidAllemand = "Laborierung 3\r\n"
                                       "\xEF\xBB\xBF#,Tempo (MPS),\xCE\x94 DURCHSCHN (MPS),KE (J),LEISTUNGSFAKTOR "
                                       "(KGR\xE2\x8B\x85"
                                       "FT/S),ZEIT,SAUBERER LAUF,KALTER LAUF,SCHUSSNOTIZEN\r\n"
                                       "1,\"488,3\",\"14,2\",\"1220,7\",\"5,0\",17:09:22,,,\r\n"
                                       "2,\"474,1\",\"0,0\",\"1151,0\",\"4,8\",17:09:40,,,\r\n"
                                       "-,,,,,,\r\n"
                                       "DURCHSCHNITTSGESCHWINDIGKEIT,\"481,2\"\r\n"
                                       "STANDARDABWEICHUNG,\"7,1\"\r\n"
                                       "STREUUNG,\"14,2\"\r\n"
                                       "GESCHOSSGEWICHT (GRAINS),158.0\r\n"
                                       "-,,,,,,\r\n"
                                       "Datum,\"JULI 02, 2024 17:08\"\r\n";

// In French, the mark before the title, and a date the program cannot read.
const QByteArray XeroFrancais = "\xEF\xBB\xBF"
                                "Essai poudre\n"
                                "#,VITESSE (MPS),\xCE\x94 MOY (MPS),EC (J),FACTEUR DE PUISSANCE,HEURE,CANON PROPRE,"
                                "CANON FROID,NOTES\n"
                                "1,\"850,5\",\"0,0\",,,09:15:00,,,\n"
                                "2,,,,,09:15:30,,,\n"
                                "3,\"851,5\",\"1,0\",,,09:16:00,,,\n"
                                "-,,,,,,\n"
                                "VITESSE MOYENNE,\"851,0\"\n"
                                "-,,,,,,\n"
                                "Date,\"le jour de la fête\"\n";

// Builds a semicolon-separated radar report: a separator hint, a header block whose series number
// 0042 becomes the title "Série 0042", a velocity unit taken from unite, then a blank line, the
// column header and the shots. Only the columns, the shots and the unit vary, so callers can drop
// or rename the V0 column or give an unknown unit.
QByteArray LabRadar(const QString &colonnes, const QStringList &lignes, const QString &unite = "fps")
{
    // The Stats lines stay in fps whatever unite says. The m/s row of strings_data still expects
    // MetresSeconde, so the unit must come from the "Units velocity" line.
    QString text = "sep=;\r\n"
                   "Device ID;LBR-0013572;;\r\n"
                   "Series No;0042;;\r\n"
                   "Total number of shots;4;;\r\n"
                   "Units velocity;" +
                   unite +
                   ";;\r\n"
                   "Units distances;yd;;\r\n"
                   "Units kinetic energy;ft-lbf;;\r\n"
                   "Stats - Average;2801.4;fps;\r\n"
                   "Stats - Highest;2812.0;fps;\r\n"
                   "Stats - Std. Dev;9.1;fps;\r\n"
                   "\r\n" +
                   colonnes + "\r\n";
    for (const QString &l : lignes)
        text += l + "\r\n";
    // Produced as UTF-8; Utf16() re-encodes this output for the rows that need the device's own
    // encodings.
    return text.toUtf8();
}

// Shot 0002 has every measurement cell empty and is skipped. The expected numbers are therefore 1
// 3 4, and the three velocities come from V0, not from V25 or V100.
const QByteArray LabRadarDeuxDistances = LabRadar(
    "Shot ID;V0;V25;V100;Ke0;Ke25;Ke100;PF0;Proj. Weight;Date;Time;",
    {"0001;2801.5;2790.0;2750.1;3049;3025;2939;490;175;04-06-2024;13:36:02;", "0002;;;;;;;;175;04-06-2024;13:36:40;",
     "0003;2790.2;2779.0;2739.0;3024;3001;2915;488;175;04-06-2024;13:37:15;",
     "0004;2812.0;2800.9;2761.3;3072;3048;2963;492;175;04-06-2024;13:37:51;"});

const QByteArray MagnetoSpeed = "Series,1,Shots,3\r\n"
                                "Min,2790,Max,2810\r\n"
                                "Avg,2800,S-D,10.0\r\n"
                                "ES,20,,\r\n"
                                ",,,\r\n"
                                "Series,Shot,Speed,\r\n"
                                "1,1,2800,fps\r\n"
                                "1,2,2790,fps\r\n"
                                "1,3,2810,fps\r\n"
                                "----,----,----,----\r\n"
                                "Series,2,Shots,2\r\n"
                                "Min,850.1,Max,851.3\r\n"
                                "Avg,850.7,S-D,0.8\r\n"
                                "ES,1.2,,\r\n"
                                ",,,\r\n"
                                "Series,Shot,Speed,\r\n"
                                "2,1,850.1,m/s\r\n"
                                "2,2,851.3,m/s\r\n"
                                "----,----,----,----\r\n";

// Renders each shot's time as HH:mm:ss, joined by spaces, with "-" for an invalid time. One string
// then compares all the times at once, and a shot without a time still keeps its place, as in the
// no-summary row.
QString Heures(const TSerieChrono &s)
{
    QStringList out;
    for (const QTime &t : s.Heures)
        out << (t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("-"));
    return out.join(QLatin1Char(' '));
}

// Joins the shot numbers with spaces, so skipped shots show as gaps, e.g. "1 3 4".
QString Numeros(const TSerieChrono &s)
{
    QStringList out;
    for (int n : s.Numeros)
        out << QString::number(n);
    return out.join(QLatin1Char(' '));
}

// Velocities pass through a floating multiplication by Ft on both sides, so each one is compared
// within 1e-9 rather than exactly. The message prints both values with 17 significant digits so
// that a difference in the last bits stays visible.
void CompareVitesses(const std::vector<double> &lues, const QList<double> &attendues)
{
    QCOMPARE(qsizetype(lues.size()), attendues.size());
    // A failing QCOMPARE on the sizes returns from this helper, so the loop only runs when both
    // lists have the same length and the indexing stays in range.
    for (qsizetype i = 0; i < attendues.size(); ++i)
        QVERIFY2(
            std::fabs(lues[i] - attendues[i]) < 1e-9,
            qPrintable(QStringLiteral("%1: %2 != %3").arg(i).arg(lues[i], 0, 'g', 17).arg(attendues[i], 0, 'g', 17)));
}

// Re-encodes a UTF-8 fixture to UTF-16 in the given byte order, writing the byte-order mark only
// when mark is true.
QByteArray Utf16(const QByteArray &utf8, QStringEncoder::Encoding encoding, bool mark)
{
    QStringEncoder encoder(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(QString::fromUtf8(utf8));
}

} // namespace

// QTest runs each private slot as a test. A slot named X_data supplies rows, and slot X runs once
// for each of them.
class TstChronoImport : public QObject
{
    Q_OBJECT
private slots:
    // One string per layout: what each file gives, velocities in m/s.
    void strings_data()
    {
        // QFETCH in strings() looks each column up by name and exact type. The enum columns
        // therefore rely on the Q_DECLARE_METATYPE lines above.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TSourceChrono>("source");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<TUniteVitesse>("unite");
        QTest::addColumn<QString>("numeros");
        QTest::addColumn<QList<double>>("vitesses");
        QTest::addColumn<QString>("heures");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("heure");
        QTest::addColumn<QString>("dateTexte");

        // The title holds commas and the note "flyer, low" holds one inside quotes, yet the title
        // comes back whole and three shots are read. 1:41:26 PM becomes 13:41:26 while 12:02:31 PM
        // stays 12:02:31, so 12 PM is noon. Date and hour come from the DATE line after the last
        // separator.
        QTest::newRow("Xero iOS, English, fps")
            << XeroIosAnglais << TSourceChrono::Xero << "Marlin,.357, 15,3grs W296, 158,0 gr"
            << TUniteVitesse::PiedsSeconde << "1 2 3" << QList<double>{2808.2 * Ft, 2790.1 * Ft, 2784.6 * Ft}
            << "13:41:26 13:41:58 12:02:31" << QDate(2024, 4, 6) << QTime(13, 36) << "";
        // The mark sits before the header line, not at the file start, and every line ends in
        // CRLF. Quoted decimal commas read as points: "488,3" gives 488.3.
        QTest::newRow("Xero Android, German, m/s, mark before line 2")
            << XeroAndroidAllemand << TSourceChrono::Xero << "Laborierung 3" << TUniteVitesse::MetresSeconde << "1 2"
            << QList<double>{488.3, 474.1} << "17:09:22 17:09:40" << QDate(2024, 7, 2) << QTime(17, 8) << "";
        // Shot 2 has no speed and is dropped, leaving numbers 1 3. The date text cannot be parsed,
        // so Date and Heure stay invalid and the raw text lands in DateTexte, which is empty in
        // every other row.
        QTest::newRow("Xero, French, mark before line 1, shot without speed, unreadable date")
            << XeroFrancais << TSourceChrono::Xero << "Essai poudre" << TUniteVitesse::MetresSeconde << "1 3"
            << QList<double>{850.5, 851.5} << "09:15:00 09:16:00" << QDate() << QTime() << "le jour de la fête";
        // A minimal file: a title, a header and one shot with no time column, so Heures shows "-".
        // With no summary block there is no date line, and the date stays invalid.
        QTest::newRow("Xero without summary block: no date")
            << QByteArray("T\n#,SPEED (FPS),X\n1, 2800.0, 0\n") << TSourceChrono::Xero << "T"
            << TUniteVitesse::PiedsSeconde << "1" << QList<double>{2800.0 * Ft} << "-" << QDate() << QTime() << "";
        // The title is "Série " followed by the series number from the header block. Heure matches
        // the first kept shot's time, 13:36:02, to the second.
        QTest::newRow("LabRadar, two distances, empty V0 skipped")
            << LabRadarDeuxDistances << TSourceChrono::LabRadar << "Série 0042" << TUniteVitesse::PiedsSeconde
            << "1 3 4" << QList<double>{2801.5 * Ft, 2790.2 * Ft, 2812.0 * Ft} << "13:36:02 13:37:15 13:37:51"
            << QDate(2024, 4, 6) << QTime(13, 36, 2) << "";
        // The day in the Date column is above 12, which shows the column is read month first. The
        // unit comes from "Units velocity", so the values stay in m/s.
        QTest::newRow("LabRadar, four distances, m/s, December")
            << LabRadar("Shot ID;V0;V50;V100;V150;V200;Ke0;Ke50;Ke100;Ke150;Ke200;PF0;Proj. Weight;Date;Time;",
                        {"0001;853.2;840.1;827.0;814.2;801.5;4100;3975;3852;3733;3616;490;175;12-13-2025;09:05:10;",
                         "0002;851.0;838.0;825.0;812.2;799.6;4079;3955;3833;3715;3599;488;175;12-13-2025;09:06:00;"},
                        "m/s")
            << TSourceChrono::LabRadar << "Série 0042" << TUniteVitesse::MetresSeconde << "1 2"
            << QList<double>{853.2, 851.0} << "09:05:10 09:06:00" << QDate(2025, 12, 13) << QTime(9, 5, 10) << "";
    }
    void strings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TSourceChrono, source);
        QFETCH(QString, titre);
        QFETCH(TUniteVitesse, unite);
        QFETCH(QString, numeros);
        QFETCH(QList<double>, vitesses);
        QFETCH(QString, heures);
        QFETCH(QDate, date);
        QFETCH(QTime, heure);
        QFETCH(QString, dateTexte);
        const TLectureChrono lu = LireChrono(bytes, QStringLiteral("export.csv"));
        // Erreur must be empty and exactly one series present before front() is read. A failed
        // QCOMPARE returns from the slot, so front() is never called on an empty vector.
        QCOMPARE(lu.Erreur, QString());
        QCOMPARE(lu.Series.size(), std::size_t(1));
        const TSerieChrono &s = lu.Series.front();
        QCOMPARE(s.Source, source);
        QCOMPARE(s.Titre, titre);
        QCOMPARE(s.Unite, unite);
        QCOMPARE(Numeros(s), numeros);
        // Velocities are compared in m/s whatever Unite holds; Unite records only the unit the
        // file used.
        CompareVitesses(s.Vitesses, vitesses);
        QCOMPARE(Heures(s), heures);
        QCOMPARE(s.Date, date);
        QCOMPARE(s.Heure, heure);
        QCOMPARE(s.DateTexte, dateTexte);
    }

    void labRadarIdentity()
    {
        // Device ID and series number from the header block come back unchanged. The sameString
        // rows show that MemeSerieChrono compares them for this source.
        const TLectureChrono lu = LireChrono(LabRadarDeuxDistances);
        QCOMPARE(lu.Series.size(), std::size_t(1));
        QCOMPARE(lu.Series[0].Appareil, QStringLiteral("LBR-0013572"));
        QCOMPARE(lu.Series[0].NumeroSerie, QStringLiteral("0042"));
    }

    // The LabRadar's own files: UTF-16 with or without its mark, NUL bytes left in them.
    void labRadarEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Every row carries the same report, so the body can expect the same results whatever the
        // encoding or padding.
        QTest::newRow("UTF-8") << LabRadarDeuxDistances;
        QTest::newRow("UTF-16 LE with mark") << Utf16(LabRadarDeuxDistances, QStringEncoder::Utf16LE, true);
        QTest::newRow("UTF-16 BE with mark") << Utf16(LabRadarDeuxDistances, QStringEncoder::Utf16BE, true);
        QTest::newRow("UTF-16 LE without mark") << Utf16(LabRadarDeuxDistances, QStringEncoder::Utf16LE, false);
        // 600 zero bytes follow the text. That is an even count, so the UTF-16 units stay aligned,
        // and the body expects the padding to be ignored.
        QTest::newRow("UTF-16 LE, NUL padding after")
            << Utf16(LabRadarDeuxDistances, QStringEncoder::Utf16LE, false) + QByteArray(600, '\0');
        // Two NUL bytes follow each CRLF in a UTF-8 file, and 300 more follow the end. The
        // replacement needs the explicit length 4, because a plain literal would stop at its first
        // NUL.
        QTest::newRow("UTF-8 with NUL bytes")
            << QByteArray(LabRadarDeuxDistances).replace("\r\n", QByteArray("\r\n\0\0", 4)) + QByteArray(300, '\0');
    }
    void labRadarEncodings()
    {
        QFETCH(QByteArray, bytes);
        const TLectureChrono lu = LireChrono(bytes);
        // Every encoding must give the same series number, the same three V0 velocities and the
        // same date, so the bytes must be decoded before the lines are split.
        QCOMPARE(lu.Erreur, QString());
        QCOMPARE(lu.Series.size(), std::size_t(1));
        QCOMPARE(lu.Series[0].NumeroSerie, QStringLiteral("0042"));
        CompareVitesses(lu.Series[0].Vitesses, {2801.5 * Ft, 2790.2 * Ft, 2812.0 * Ft});
        QCOMPARE(lu.Series[0].Date, QDate(2024, 4, 6));
    }

    // Every series block of the LOG.CSV, each in its own unit; the header line "Series,Shot,Speed,"
    // is no new series.
    void magnetoSpeed()
    {
        const TLectureChrono lu = LireChrono(MagnetoSpeed, QStringLiteral("LOG.CSV"));
        QCOMPARE(lu.Erreur, QString());
        // Exactly two series. The "Series,Shot,Speed," header starts with "Series" like a block
        // header, yet it must not open a third series.
        QCOMPARE(lu.Series.size(), std::size_t(2));
        QCOMPARE(lu.Series[0].Source, TSourceChrono::MagnetoSpeed);
        QCOMPARE(lu.Series[0].Titre, QStringLiteral("Série 1"));
        // The unit is set per series from the unit cell of its shots: fps here, m/s in the second
        // series.
        QCOMPARE(lu.Series[0].Unite, TUniteVitesse::PiedsSeconde);
        QCOMPARE(Numeros(lu.Series[0]), QStringLiteral("1 2 3"));
        CompareVitesses(lu.Series[0].Vitesses, {2800 * Ft, 2790 * Ft, 2810 * Ft});
        QCOMPARE(lu.Series[1].Titre, QStringLiteral("Série 2"));
        QCOMPARE(lu.Series[1].Unite, TUniteVitesse::MetresSeconde);
        CompareVitesses(lu.Series[1].Vitesses, {850.1, 851.3});
        // The log has no date line, so the series date stays invalid.
        QVERIFY(!lu.Series[0].Date.isValid());
    }

    // Typed velocities and a CSV of one column, whose title may give the unit.
    void columns_data()
    {
        // saisie picks LireSaisieVitesses for typed text over LireChrono for a file. uniteDonnee
        // is the unit the user chose, and unite is the one expected back.
        QTest::addColumn<bool>("saisie");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<TUniteVitesse>("uniteDonnee");
        QTest::addColumn<TUniteVitesse>("unite");
        QTest::addColumn<QList<double>>("vitesses");
        QTest::addColumn<QString>("erreur");
        const auto ms = TUniteVitesse::MetresSeconde, fps = TUniteVitesse::PiedsSeconde;
        // Typed input accepts a decimal comma or point, blanks around a value, CRLF and empty
        // lines.
        QTest::newRow("typed, comma and point, blank lines") << true << "812,5\n\n 815.0 \r\n810\n"
                                                             << ms << ms << QList<double>{812.5, 815.0, 810.0} << "";
        QTest::newRow("typed in fps") << true << "2800\n2810,5" << fps << fps << QList<double>{2800 * Ft, 2810.5 * Ft}
                                      << "";
        // A letter O in place of a zero fails the whole input. The message gives the line number,
        // and no series is returned.
        QTest::newRow("typed, a letter for a digit")
            << true << "812\n81O\n"
            << ms << ms << QList<double>() << "Ligne 2 : « 81O » n'est pas une vitesse.";
        QTest::newRow("typed, nothing") << true << " \n\n"
                                        << ms << ms << QList<double>() << "Saisissez au moins une vitesse.";
        QTest::newRow("typed, no title allowed")
            << true << "Vitesse\n812" << ms << ms << QList<double>() << "Ligne 1 : « Vitesse » n'est pas une vitesse.";
        // "(fps)" in the title overrides the chosen m/s. The quoted cell followed by a semicolon
        // still reads as 2810.5.
        QTest::newRow("column, title gives fps") << false << "Vitesse (fps)\n2800\n\"2810,5\";\n"
                                                 << ms << fps << QList<double>{2800 * Ft, 2810.5 * Ft} << "";
        // A unit written after the title without brackets also counts, here overriding the chosen
        // fps.
        QTest::newRow("column, title ending with its unit") << false << "Vitesse m/s\n850\n"
                                                            << fps << ms << QList<double>{850.0} << "";
        QTest::newRow("column without title, the unit chosen")
            << false << "2800\n2790\n"
            << fps << fps << QList<double>{2800 * Ft, 2790 * Ft} << "";
        QTest::newRow("column, bad cell") << false << "v\n850\nabc\n"
                                          << ms << ms << QList<double>() << "Ligne 3 : « abc » n'est pas une vitesse.";
        // Two columns match neither a known export nor a single velocity column, so the generic
        // refusal is given.
        QTest::newRow("several columns") << false << "n;v\n1;850\n"
                                         << ms << ms << QList<double>()
                                         << "Ce fichier n'est ni un export de chronographe connu (Garmin Xero C1, "
                                            "LabRadar, MagnetoSpeed V3) ni une colonne de vitesses.";
    }
    void columns()
    {
        QFETCH(bool, saisie);
        QFETCH(QString, texte);
        QFETCH(TUniteVitesse, uniteDonnee);
        QFETCH(TUniteVitesse, unite);
        QFETCH(QList<double>, vitesses);
        QFETCH(QString, erreur);
        // For a one-column file the title is the file's base name without extension, here "Essai
        // 12". Typed input gets an empty title.
        const TLectureChrono lu = saisie ? LireSaisieVitesses(texte, uniteDonnee)
                                         : LireChrono(texte.toUtf8(), QStringLiteral("/tmp/Essai 12.csv"), uniteDonnee);
        QCOMPARE(lu.Erreur, erreur);
        // An error must come with no series at all. Rows that expect an error stop here.
        if (!erreur.isEmpty()) {
            QVERIFY(lu.Series.empty());
            return;
        }
        QCOMPARE(lu.Series.size(), std::size_t(1));
        QCOMPARE(lu.Series[0].Source, saisie ? TSourceChrono::Saisie : TSourceChrono::Colonne);
        QCOMPARE(lu.Series[0].Titre, saisie ? QString() : QStringLiteral("Essai 12"));
        QCOMPARE(lu.Series[0].Unite, unite);
        CompareVitesses(lu.Series[0].Vitesses, vitesses);
    }

    // Refused files: the French message the window shows, and no string at all.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("erreur");
        const QString xlsx = "Les classeurs XLSX ne sont pas lus : exportez la série au format CSV depuis "
                             "l'application du chronographe.";
        const QString fit = "Les fichiers FIT ne sont pas lus : exportez la série au format CSV depuis "
                            "l'application du chronographe.";
        // The content check wins over the .csv name: these eight leading bytes are enough to
        // refuse the file as a workbook.
        QTest::newRow("XLSX by its content") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << "Seance.csv" << xlsx;
        QTest::newRow("XLSX by its name") << QByteArray("whatever") << "Seance.XLSX" << xlsx;
        // The header bytes alone identify the file despite the .bin name. The next row shows that
        // the extension alone also suffices.
        QTest::newRow("FIT by its header")
            << QByteArray("\x0E\x10\x6C\x00\x20\x00\x00\x00.FIT\x00\x00", 14) << "12345.bin" << fit;
        QTest::newRow("FIT by its name") << QByteArray("x") << "seance.fit" << fit;
        // A "Synced on:" first line marks the phone export. It is refused, and the message points
        // to the log file on the device's card.
        QTest::newRow("MagnetoSpeed phone application")
            << QByteArray("Synced on:,2024-04-06 13:40\nSeries,1\nNotes,\nShot,Speed\n1,2800\n") << "export.csv"
            << "Ce fichier est l'export de l'application pour téléphone du MagnetoSpeed, qui n'est pas lu : importez "
               "le fichier LOG.CSV de la carte de l'appareil.";
        // The limits are in m/s, from 1 to 3000. 12000 fps is 12000 * 0.3048 = 3657.6 m/s, above
        // the limit, yet the message quotes the value and unit as written.
        QTest::newRow("Xero, too fast") << QByteArray(XeroIosAnglais).replace("2790.1", "12000.0") << "x.csv"
                                        << "Ligne 4 : la vitesse 12000.0 fps est hors des limites admises (de 1 à "
                                           "3000 m/s).";
        QTest::newRow("Xero, too slow") << QByteArray(XeroAndroidAllemand).replace("\"474,1\"", "\"0,5\"") << "x.csv"
                                        << "Ligne 4 : la vitesse 0,5 m/s est hors des limites admises (de 1 à "
                                           "3000 m/s).";
        // A thousands separator is refused even inside quotes, so "2,808.2" is neither 2808.2 nor
        // 2.8082.
        QTest::newRow("Xero, thousands and decimals")
            << QByteArray(XeroIosAnglais).replace(" 2808.2", " \"2,808.2\"") << "x.csv"
            << "Ligne 3 : « 2,808.2 » n'est pas une vitesse.";
        // The first cell must be a shot number. A line whose first cell is not a number is refused
        // rather than skipped.
        QTest::newRow("Xero, a line that is no shot")
            << QByteArray(XeroIosAnglais).replace("2, 2790.1", "zwei, 2790.1") << "x.csv"
            << "Ligne 4 : « zwei » n'est pas un numéro de tir.";
        QTest::newRow("Xero, quote never closed")
            << QByteArray(
                   "T\n#,SPEED (FPS),X,Y,Z,TIME,A,B,NOTES\n1, 2800.0, , , , 1:00:00 PM, , , \"flyer\n-,,,,,,,,\n")
            << "x.csv"
            << "Guillemet ouvert ligne 3 et jamais fermé : le fichier est incomplet.";
        // A header and separator with no shot lines give the same message as an empty file.
        QTest::newRow("Xero, no shot") << QByteArray("T\n#,SPEED (FPS),X\n-,,\nDATE,x\n") << "x.csv"
                                       << "Le fichier ne contient aucune vitesse.";
        QTest::newRow("LabRadar, NaN") << QByteArray(LabRadarDeuxDistances).replace("2790.2;", "nan;") << "x.csv"
                                       << "Ligne 15 : « nan » n'est pas une vitesse.";
        // A unit the reader does not know refuses the whole report, and the message names the unit
        // as found.
        QTest::newRow("LabRadar, unknown unit")
            << LabRadar("Shot ID;V0;Date;Time;", {"0001;850;04-06-2024;13:36:02;"}, "km/h") << "x.csv"
            << "Le rapport LabRadar donne une unité de vitesse inconnue : « km/h ».";
        // Header lines without a "Shot ID" line leave no shot table.
        QTest::newRow("LabRadar, no table") << QByteArray("sep=;\nDevice ID;LBR-1;;\nUnits velocity;fps;;\n") << "x.csv"
                                            << "Le rapport LabRadar n'a pas de tableau des tirs (ligne « Shot ID »).";
        // A table without a V0 column is refused, even though V10 holds speeds.
        QTest::newRow("LabRadar, no V0") << LabRadar("Shot ID;V10;Date;Time;", {"0001;850;04-06-2024;13:36:02;"})
                                         << "x.csv"
                                         << "Le rapport LabRadar n'a pas de colonne « V0 ».";
        // The dash line closes series 1, so a shot line before the next "Series" line belongs to
        // no series.
        QTest::newRow("MagnetoSpeed, shot outside a series")
            << QByteArray("Series,1,Shots,1\n1,1,2800,fps\n----,----,----,----\n1,2,2800,fps\n") << "LOG.CSV"
            << "Ligne 4 : tir hors d'une série.";
        QTest::newRow("MagnetoSpeed, unit changes")
            << QByteArray("Series,1,Shots,2\n1,1,2800,fps\n1,2,850,m/s\n") << "LOG.CSV"
            << "Ligne 3 : l'unité change au milieu de la série.";
        QTest::newRow("MagnetoSpeed, absurd speed")
            << QByteArray(MagnetoSpeed).replace("2,2,851.3", "2,2,3851.3") << "LOG.CSV"
            << "Ligne 18 : la vitesse 3851.3 m/s est hors des limites admises "
               "(de 1 à 3000 m/s).";
        // Zero bytes give the no-velocity message, not a format refusal.
        QTest::newRow("empty file") << QByteArray() << "x.csv"
                                    << "Le fichier ne contient aucune vitesse.";
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nom);
        QFETCH(QString, erreur);
        // A refused file gives no series at all, never a partial list.
        const TLectureChrono lu = LireChrono(bytes, nom);
        QCOMPARE(lu.Erreur, erreur);
        QVERIFY(lu.Series.empty());
    }

    // A file too big is refused from its size, before it is read.
    void oversizedFile()
    {
        const QString message = "Le fichier dépasse 64 Mo : ce n'est pas un export de chronographe.";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gros.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is one byte over kTailleMaxChrono and no data is written. The refusal must
        // therefore rest on the file size, and the boundary lies exactly at kTailleMaxChrono.
        QVERIFY(f.resize(kTailleMaxChrono + 1)); // sparse: nothing written
        f.close();
        QCOMPARE(LireFichierChrono(path).Erreur, message);
        // The in-memory entry point applies the same limit and message to a byte array of the same
        // size.
        QCOMPARE(LireChrono(QByteArray(kTailleMaxChrono + 1, '1')).Erreur, message);
        // A missing file gives a read error that names the full path, not the size message.
        QCOMPARE(LireFichierChrono(dir.filePath(QStringLiteral("absent.csv"))).Erreur,
                 "Le fichier « " + dir.filePath(QStringLiteral("absent.csv")) + " » ne peut pas être lu.");
    }

    void fileOnDisk()
    {
        QTemporaryDir dir;
        // A file in the device's own encoding, UTF-16 LE with the mark, goes through the same
        // decoding as labRadarEncodings. Three of the four shots have a V0, hence three
        // velocities.
        const QString path = dir.filePath(QStringLiteral("SR0042 Report.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Utf16(LabRadarDeuxDistances, QStringEncoder::Utf16LE, true));
        f.close();
        const TLectureChrono lu = LireFichierChrono(path);
        QCOMPARE(lu.Erreur, QString());
        QCOMPARE(lu.Series.size(), std::size_t(1));
        QCOMPARE(lu.Series[0].Vitesses.size(), std::size_t(3));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("heure");
        // English form: "at" between the date and the time may be present or not, and PM adds 12
        // hours, so 1:36 PM gives 13:36.
        QTest::newRow("English, at, PM") << "April 6, 2024 at 1:36 PM" << QDate(2024, 4, 6) << QTime(13, 36);
        // 12 AM maps to hour 0, while 12 PM in the next row stays 12. "p.m." with dots is accepted
        // as well.
        QTest::newRow("English, 12 AM is midnight") << "Dec 12, 2023 at 12:05 AM" << QDate(2023, 12, 12) << QTime(0, 5);
        QTest::newRow("English, 12 PM is noon")
            << "December 12, 2023 12:05 p.m." << QDate(2023, 12, 12) << QTime(12, 5);
        // Month names match without regard to case, in several languages, and as abbreviations
        // with a dot.
        QTest::newRow("German, capitals") << "JULI 02, 2024 17:08" << QDate(2024, 7, 2) << QTime(17, 8);
        QTest::newRow("German, März, um") << "2. März 2024 um 09:05" << QDate(2024, 3, 2) << QTime(9, 5);
        QTest::newRow("French, à") << "6 avril 2024 à 13:36" << QDate(2024, 4, 6) << QTime(13, 36);
        // A time written with "h" may come before the date.
        QTest::newRow("French, août, 13 h 36") << "13 h 36, 6 août 2024" << QDate(2024, 8, 6) << QTime(13, 36);
        // Seconds are kept when given; the 29th is accepted because the year is a leap year.
        QTest::newRow("French, capitals, seconds")
            << "FÉVR. 29, 2024 08:00:30" << QDate(2024, 2, 29) << QTime(8, 0, 30);
        // A weekday name is skipped. With no time given, Heure stays invalid while the date is
        // still returned.
        QTest::newRow("weekday named") << "Saturday, April 6, 2024" << QDate(2024, 4, 6) << QTime();
        QTest::newRow("ISO") << "2024-04-06 13:36" << QDate(2024, 4, 6) << QTime(13, 36);
        QTest::newRow("dotted") << "06.04.2024" << QDate(2024, 4, 6) << QTime();
        // Slash dates are refused, because the order of day and month cannot be told.
        QTest::newRow("slashes: day or month first?") << "04/06/2024" << QDate() << QTime();
        // A day past the month's end, hour 25, 13 with PM, two month names and a missing year each
        // make the whole text unreadable, with no partial result.
        QTest::newRow("no such day") << "April 31, 2024" << QDate() << QTime();
        QTest::newRow("no such hour") << "April 6, 2024 25:00" << QDate() << QTime();
        QTest::newRow("13 PM") << "April 6, 2024 13:10 PM" << QDate() << QTime();
        QTest::newRow("two months") << "April May 6, 2024" << QDate() << QTime();
        QTest::newRow("no year") << "April 6" << QDate() << QTime();
        QTest::newRow("free text") << "le jour de la fête" << QDate() << QTime();
        QTest::newRow("empty") << "" << QDate() << QTime();
    }
    void dates()
    {
        QFETCH(QString, texte);
        QFETCH(QDate, date);
        QFETCH(QTime, heure);
        // has_value() must agree with whether the expected date is valid, so a time is never
        // returned without a date.
        const std::optional<TDateHeure> lue = LireDateChrono(texte);
        QCOMPARE(lue.has_value(), date.isValid());
        if (lue) {
            QCOMPARE(lue->Date, date);
            QCOMPARE(lue->Heure, heure);
        }
    }

    // Re-importing skips a stored string: the same source, date and velocities (and for the
    // LabRadar the same device and series); anything else is another string.
    void sameString_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("meme");
        // change names the field of the copy that is altered before the comparison; an empty value
        // leaves the copy identical.
        QTest::newRow("read again") << "" << true;
        // nextafter moves one velocity by a single unit in the last place, as a round trip through
        // a REAL column might. The string must still match, so the comparison cannot require exact
        // equality.
        QTest::newRow("stored through REAL, last digit off") << "arrondi" << true;
        QTest::newRow("another day") << "date" << false;
        QTest::newRow("a shot less") << "tir" << false;
        QTest::newRow("shots in another order") << "ordre" << false;
        QTest::newRow("another series number") << "serie" << false;
        QTest::newRow("another device") << "appareil" << false;
        QTest::newRow("another source") << "source" << false;
        // The title is not part of a string's identity.
        QTest::newRow("another title is the same string") << "titre" << true;
    }
    void sameString()
    {
        QFETCH(QString, change);
        QFETCH(bool, meme);
        // a comes from the radar report, so Appareil and NumeroSerie are set; b starts as an exact
        // copy of it.
        const TSerieChrono a = LireChrono(LabRadarDeuxDistances).Series.at(0);
        TSerieChrono b = a;
        if (change == "arrondi")
            b.Vitesses[1] = std::nextafter(b.Vitesses[1], 1e9);
        else if (change == "date")
            b.Date = b.Date.addDays(1);
        else if (change == "tir")
            b.Vitesses.pop_back();
        else if (change == "ordre")
            std::swap(b.Vitesses[0], b.Vitesses[1]);
        else if (change == "serie")
            b.NumeroSerie = "0043";
        else if (change == "appareil")
            b.Appareil = "LBR-0000001";
        else if (change == "source")
            b.Source = TSourceChrono::Saisie;
        else if (change == "titre")
            b.Titre = "Autre";
        // Both argument orders are checked, so MemeSerieChrono must give the same answer either
        // way round.
        QCOMPARE(MemeSerieChrono(a, b), meme);
        QCOMPARE(MemeSerieChrono(b, a), meme);
    }

    void deviceIdentityOnlyForTheRadar()
    {
        // Here the source is TSourceChrono::MagnetoSpeed, so a different NumeroSerie still means
        // the same string, unlike the "serie" row of sameString.
        TSerieChrono a;
        a.Source = TSourceChrono::MagnetoSpeed;
        a.Vitesses = {850.0};
        TSerieChrono b = a;
        b.NumeroSerie = "2";
        QVERIFY(MemeSerieChrono(a, b));
    }
};

// QTEST_GUILESS_MAIN provides a main without a GUI application. The moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TstChronoImport)
#include "tst_chronoimport.moc"
