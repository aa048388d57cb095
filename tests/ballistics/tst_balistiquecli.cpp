/*
 * Runs the built command-line ballistics program as a separate process and checks what it does,
 * mostly against the window's own results. `Run` starts the program with a controlled set of
 * locale variables and collects its exit status, its raw standard output and its decoded standard
 * error into a `TRun`. `Load308` supplies the fixture's .308 load as options, and each test
 * appends or changes options on top of it. The tests then compare the output byte for byte with
 * the window's CSV export, check the decimal separator each locale produces, check exit statuses 1
 * and 2 with their messages, and cover tables that stop early, truing with `--releve`, the
 * advanced conditions, and help and version output.
 */
#include "ballisticsfixture.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

using namespace BallisticsTesting;

namespace {

// The result of one run. `Code` stays -1 when the program times out or does not exit normally.
// `Out` is kept as raw bytes so a BOM and byte-exact CSV comparisons survive, while `Err` is
// decoded from UTF-8 for text comparisons.
struct TRun {
    int Code = -1;
    QByteArray Out;
    QString Err;
};

// Runs the built program under French settings, or under the locale variables given (the others
// unset).
TRun Run(const QStringList &args, const QStringList &locale = {"LC_ALL=fr_FR.UTF-8", "LANG=fr_FR.UTF-8"})
{
    // Each call gets its own `QProcess`, so no state is carried between runs.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every inherited LANG, LANGUAGE and LC_* variable is dropped first, so the machine running
    // the tests cannot leak, for example, its own LC_NUMERIC into a row that expects the C locale.
    for (const QString &name : env.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
            env.remove(name);
    // Each entry is split at its first '=': "LC_ALL=C.UTF-8" gives the name LC_ALL and the value
    // C.UTF-8. Any later '=' stays in the value.
    for (const QString &variable : locale)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    // The edited environment must be set before `start`, or the child would inherit the test's own
    // locale.
    process.setProcessEnvironment(env);
    // The executable is found under the build directory given by the TAVELRIX_BINARY_DIR macro.
    process.start(QStringLiteral(TAVELRIX_BINARY_DIR "/tavelrix-balistique"), args);
    TRun run;
    // The run waits at most 20 000 ms. On a timeout the process is killed and reaped, and the
    // untouched `TRun` is returned: Code -1, empty outputs.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 rather than its exit code, so it can never pass as status 0, 1 or 2.
    run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are read only after the process has finished, so they hold everything it wrote.
    run.Out = process.readAllStandardOutput();
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The figures of the fixture's .308 load, as options.
const QStringList Load308 = {"--pas-rayures", "11",   "--diametre", "7.82", "--modele", "G7",    "--poids",   "175",
                             "--longueur",    "31.2", "--vitesse",  "790",  "--bc",     "0.243", "--hauteur", "4.5"};

} // namespace

// The logbook is a member so that it lives for the whole test case, opened by `initTestCase` and
// closed by `cleanupTestCase`.
class TstBalistiqueCli : public QObject
{
    Q_OBJECT
    TLogbook m_logbook;

private slots:
    // The logbook is opened once before any test runs; `Window308` in `sameCsvAsTheWindow` builds
    // the window on top of it.
    void initTestCase() { m_logbook.Open(); }
    void cleanupTestCase() { m_logbook.Close(); }

    // The same inputs in the window and on the command line give the same CSV, byte for byte.
    void sameCsvAsTheWindow_data()
    {
        // Each pair is split at its first '=' in `sameCsvAsTheWindow`, so the value itself may
        // hold '='.
        QTest::addColumn<QStringList>("window"); // control=value pairs changed from the fixture's choice
        QTest::addColumn<QStringList>("options");
        // With no changes on either side, the program's defaults must produce the same table as
        // the window's defaults.
        QTest::newRow("the window's defaults") << QStringList() << QStringList();
        // The two lists correspond entry by entry; for example EditVent=4,5 is matched by --vent
        // 4,5 and ComboBoxPas=25 by --pas 25.
        QTest::newRow("conditions and wind")
            << QStringList{"EditZerotage=100", "EditTemperature=15",     "EditPressionATM=1013", "EditHumidite=50",
                           "EditVent=4,5",     "EditVentOrientation=60", "EditDistanceF=1000",   "ComboBoxPas=25"}
            << QStringList{"--zero", "100", "--temperature", "15", "--pression", "1013", "--humidite", "50",
                           "--vent", "4,5", "--orientation", "60", "--finale",   "1000", "--pas",      "25"};
        // The drag model changes to G1 together with a matching coefficient, 0,505 in the window
        // and --bc 0,505 on the command line.
        QTest::newRow("MOA, 1/8, left twist, G1")
            << QStringList{"ComboBoxSystMesure=MOA",     "ComboBoValeurClic=1/8",
                           "ComboBoxSensRayures=Gauche", "ComboBoxModeleTrainee=G1",
                           "EditECoefBalistique=0,505",  "EditDistanceD=100",
                           "EditDistanceF=620",          "ComboBoxPas=100"}
            << QStringList{"--unite", "moa",   "--clic",   "1/8", "--sens",   "gauche", "--modele", "g1",
                           "--bc",    "0,505", "--depart", "100", "--finale", "620",    "--pas",    "100"};
    }
    void sameCsvAsTheWindow()
    {
        QFETCH(QStringList, window);
        QFETCH(QStringList, options);
        TScriptedPrompts prompts;
        QTemporaryDir dir;
        const auto form = Window308(dir.path());
        // A name that is found as a combo box gets its current text set; any other name is treated
        // as a line edit.
        for (const QString &pair : window) {
            const QString name = pair.section('=', 0, 0), value = pair.section('=', 1);
            if (auto *combo = form->findChild<QComboBox *>(name))
                combo->setCurrentText(value);
            else
                form->findChild<QLineEdit *>(name)->setText(value);
        }
        // At least six rows are required so that an empty table cannot pass by matching an empty
        // CSV.
        form->CalculerBalistique->trigger();
        QVERIFY(form->GridBalistique->RowCount() > 5);
        const QString csv = dir.filePath(QStringLiteral("Table Balistique.csv"));
        // The scripted prompts answer the export's file dialog with `csv`, so the window writes
        // its file into the temporary directory.
        prompts.AnswerFile(csv);
        form->ActionExportBalistiqueCSV->trigger();
        const QByteArray expected = Bytes(csv);
        // The window's export starts with the three UTF-8 BOM bytes EF BB BF; the program writes
        // them only when given `--bom`.
        QVERIFY(expected.startsWith("\xEF\xBB\xBF"));

        const TRun withBom = Run(QStringList(Load308) << options << "--bom");
        QCOMPARE(withBom.Code, 0);
        QCOMPARE(withBom.Err, QString());
        QCOMPARE(withBom.Out, expected);
        // Without `--bom`, the output must equal the file minus its first 3 bytes.
        const TRun plain = Run(QStringList(Load308) << options);
        QCOMPARE(plain.Out, expected.mid(3));
    }

    // A decimal point or comma, an option's value after "=" or as the next argument: one table.
    void spellingsOfTheSameValue()
    {
        const TRun reference = Run(Load308);
        QCOMPARE(reference.Code, 0);
        // Only the two decimal values of `Load308` are changed, from a point to a comma: 0.243
        // becomes 0,243 and 7.82 becomes 7,82.
        QStringList comma = Load308;
        comma.replaceInStrings(QStringLiteral("0.243"), QStringLiteral("0,243"));
        comma.replaceInStrings(QStringLiteral("7.82"), QStringLiteral("7,82"));
        QCOMPARE(Run(comma).Out, reference.Out);
        QStringList joined;
        // Stepping by 2 joins each option with its value into one argument. The 16 entries of
        // `Load308` give 8 arguments such as "--pas-rayures=11" and "--diametre=7.82".
        for (int i = 0; i + 1 < Load308.size(); i += 2)
            joined << Load308[i] + QLatin1Char('=') + Load308[i + 1];
        QCOMPARE(Run(joined).Out, reference.Out);
    }

    // Numbers are written as the system's locale says (its manual page says so): a decimal point
    // under C or POSIX, which scripts read, a comma under French settings.
    void numbersFollowTheSystemLocale_data()
    {
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("C.UTF-8") << QStringList{"LC_ALL=C.UTF-8"} << QChar('.');
        QTest::newRow("POSIX") << QStringList{"LANG=POSIX"} << QChar('.');
        // With an empty list, `Run` removes every locale variable, so the program falls back to
        // the C locale and writes a point.
        QTest::newRow("nothing set") << QStringList{} << QChar('.');
        QTest::newRow("fr_FR.UTF-8") << QStringList{"LANG=fr_FR.UTF-8"} << QChar(',');
        // LC_NUMERIC overrides LANG for numbers, so French numbers appear even though LANG is C.
        QTest::newRow("French numbers only") << QStringList{"LANG=C.UTF-8", "LC_NUMERIC=fr_FR.UTF-8"} << QChar(',');
        // LC_ALL takes precedence over LC_NUMERIC, so C.UTF-8 wins and the separator is a point.
        QTest::newRow("LC_ALL above LC_NUMERIC")
            << QStringList{"LC_ALL=C.UTF-8", "LC_NUMERIC=fr_FR.UTF-8"} << QChar('.');
    }
    void numbersFollowTheSystemLocale()
    {
        QFETCH(QStringList, locale);
        QFETCH(QChar, separator);
        const TRun run = Run(Load308, locale);
        QCOMPARE(run.Code, 0);
        const QString out = QString::fromUtf8(run.Out);
        // The other separator is the one that must never appear between two digits.
        const QChar other = separator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        // The expected separator must appear at least once between two digits; it is
        // backslash-escaped so that '.' is matched literally.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("\\d\\") + separator + QStringLiteral("\\d"))),
                 qPrintable(out.left(300)));
        QVERIFY2(!out.contains(QRegularExpression(QStringLiteral("\\d\\") + other + QStringLiteral("\\d"))),
                 qPrintable(out.left(300)));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // the whole standard error for status 1, a part of it for 2
        // `without` removes an option together with the value that follows it, the 2 entries
        // starting at the option's index in `Load308`.
        const auto without = [](const QString &option) {
            QStringList args = Load308;
            const int i = args.indexOf(option);
            args.remove(i, 2);
            return args;
        };
        // Only the first missing input is reported, since the whole of standard error is compared
        // with this single line.
        QTest::newRow("nothing given") << QStringList() << 1 << "Le pas de rayures est necessaire pour le calcul.\n";
        QTest::newRow("no diameter") << without("--diametre") << 1
                                     << "Le calibre de l'arme en mm est necessaire pour le calcul.\n";
        QTest::newRow("no sight height") << without("--hauteur") << 1
                                         << "La hauteur de l'axe lunette/canon est necessaire pour le calcul.\n";
        QTest::newRow("no weight") << without("--poids") << 1
                                   << "Le poids de la balle en \"grains\" est necessaire pour le calcul.\n";
        QTest::newRow("no coefficient") << without("--bc") << 1
                                        << "Le coefficient balistique de la balle est necessaire pour le calcul.\n";
        QTest::newRow("first equals final")
            << (QStringList(Load308) << "--depart"
                                     << "600")
            << 1 << "La distance de départ doit être inférieure à la distance de tir.\n";
        QTest::newRow("first distance 0") << (QStringList(Load308) << "--depart"
                                                                   << "0")
                                          << 1 << "La distance de départ doit être supérieure à 0.\n";
        QTest::newRow("coefficient 0") << (QStringList(Load308) << "--bc"
                                                                << "0")
                                       << 1 << "Le coefficient balistique doit être strictement positif.\n";
        // The value "0,0" parses as a number and is refused afterwards with status 1. Compare
        // "negative velocity" below, which is refused while the options are read, with status 2.
        QTest::newRow("velocity 0") << (QStringList(Load308) << "--vitesse"
                                                             << "0,0")
                                    << 1 << "La vitesse initiale doit être strictement positive.\n";
        QTest::newRow("zero distance 0") << (QStringList(Load308) << "--zero"
                                                                  << "0")
                                         << 1 << "La distance de zérotage doit être strictement positive.\n";
        // Values out of their physical range: the window's message, status 1.
        const auto with = [](const char *option, const char *value) { return QStringList(Load308) << option << value; };
        // Both 1e300 and -300 produce this same range message, so huge values are range-checked
        // rather than going through as overflowed numbers.
        const char *temperature = "Température (°C)\u00a0: la valeur doit être comprise entre -60 et 60\u00a0°C.\n";
        QTest::newRow("temperature 1e300") << with("--temperature", "1e300") << 1 << temperature;
        QTest::newRow("temperature -300") << with("--temperature", "-300") << 1 << temperature;
        QTest::newRow("weight 1e300")
            << with("--poids", "1e300") << 1
            << "Poids (grains)\u00a0: la valeur doit être comprise entre 1 et 1\u00a0500\u00a0grains.\n";
        QTest::newRow("sight height 1e300")
            << with("--hauteur", "1e300") << 1
            << "Hauteur (cm)\u00a0: la valeur doit être comprise entre 0 et 30\u00a0cm.\n";
        QTest::newRow("humidity 1e300") << with("--humidite", "1e300") << 1
                                        << "Humidité (%)\u00a0: la valeur doit être comprise entre 0 et 100\u00a0%.\n";
        QTest::newRow("wind 1e300") << with("--vent", "1e300") << 1
                                    << "Vent (m/s)\u00a0: la valeur doit être comprise entre 0 et 50\u00a0m/s.\n";
        QTest::newRow("coefficient 2,5")
            << with("--bc", "2,5") << 1
            << "Coef. balistique\u00a0: la valeur doit être supérieure à 0 et inférieure ou égale à 2.\n";
        QTest::newRow("pressure 1e300")
            << with("--pression", "1e300") << 1
            << "Pression ATM (hPa)\u00a0: la valeur doit être comprise entre 300 et 1\u00a0200\u00a0hPa.\n";
        // Whole metres only for the first and final distances; the zero distance stays decimal.
        QTest::newRow("first distance 0,5") << with("--depart", "0,5") << 2 << "valeur refusée pour --depart : 0,5";
        // Fractional first and final distances are refused while the options are read (status 2),
        // whereas the zero distance accepts decimals.
        QTest::newRow("final distance 600.5")
            << with("--finale", "600.5") << 2 << "valeur refusée pour --finale : 600.5";
        QTest::newRow("unknown option") << (QStringList(Load308) << "--altitude"
                                                                 << "300")
                                        << 2 << "option inconnue : --altitude";
        QTest::newRow("not a number") << (QStringList(Load308) << "--vitesse"
                                                               << "rapide")
                                      << 2 << "valeur refusée pour --vitesse : rapide";
        // Negative values for the velocity and the wind are refused at parsing, before any range
        // check, so they give status 2.
        QTest::newRow("negative velocity") << (QStringList(Load308) << "--vitesse"
                                                                    << "-790")
                                           << 2 << "valeur refusée pour --vitesse";
        QTest::newRow("negative wind") << (QStringList(Load308) << "--vent"
                                                                << "-2")
                                       << 2 << "valeur refusée pour --vent";
        QTest::newRow("step 0") << (QStringList(Load308) << "--pas"
                                                         << "0")
                                << 2 << "valeur refusée pour --pas";
        QTest::newRow("step not whole") << (QStringList(Load308) << "--pas"
                                                                 << "2.5")
                                        << 2 << "valeur refusée pour --pas";
        QTest::newRow("twist not whole") << (QStringList(Load308) << "--pas-rayures"
                                                                  << "10.5")
                                         << 2 << "valeur refusée pour --pas-rayures";
        QTest::newRow("drag model G5") << (QStringList(Load308) << "--modele"
                                                                << "G5")
                                       << 2 << "valeur refusée pour --modele";
        QTest::newRow("click 1/3") << (QStringList(Load308) << "--clic"
                                                            << "1/3")
                                   << 2 << "valeur refusée pour --clic";
        QTest::newRow("twist direction") << (QStringList(Load308) << "--sens"
                                                                  << "haut")
                                         << 2 << "valeur refusée pour --sens";
        // An option given as the last argument with no value after it is refused as missing.
        QTest::newRow("value missing at the end")
            << (QStringList(Load308) << "--finale") << 2 << "valeur manquante pour --finale";
        // A bare value that follows no option is reported as an unknown option.
        QTest::newRow("not an option") << (QStringList(Load308) << "600") << 2 << "option inconnue : 600";
        // The advanced conditions: the window's messages and ranges, signs welcome.
        QTest::newRow("angle 70°") << with("--angle", "70") << 1
                                   << "Angle de tir (°)\u00a0: la valeur doit être comprise entre -60 et 60.\n";
        // The latitude is also given, so that the azimuth's range check is the one that fails
        // rather than the check that the two values come as a pair.
        QTest::newRow("azimuth -10°") << (with("--latitude", "45") << "--azimut"
                                                                   << "-10")
                                      << 1 << "Azimut du tir (°)\u00a0: la valeur doit être comprise entre 0 et 360.\n";
        // A negative latitude is accepted as a value; the refusal comes only from the missing
        // azimuth.
        QTest::newRow("latitude without azimuth")
            << with("--latitude", "-45") << 1
            << "Latitude (°) et Azimut du tir (°)\u00a0: l'effet Coriolis demande les deux valeurs.\n";
        QTest::newRow("sensitivity 6") << with("--sensibilite", "6") << 1
                                       << "Sensibilité (m/s par °C)\u00a0: la valeur doit être comprise entre -5 et "
                                          "5\u00a0m/s par °C.\n";
        QTest::newRow("angle not a number") << with("--angle", "trente") << 2 << "valeur refusée pour --angle : trente";
        // Observations: inside the zero, or past Mach 1.2, the reason and status 1; a value that
        // is no observation, status 2.
        QTest::newRow("observation inside the zero")
            << with("--releve", "40=U0,1") << 1
            << "Relevé à 40\u00a0m\u00a0: il est en deçà de la distance de zérotage (50\u00a0m)\u00a0; là, "
               "l'écart vient du réglage de la visée, pas de la vitesse.\n";
        // At 1 100 m the bullet is below Mach 1.2, so the observation is refused with the drag
        // explanation and status 1.
        QTest::newRow("observation under Mach 1.2")
            << with("--releve", "1100=U17") << 1
            << "Relevé à 1\u00a0100\u00a0m\u00a0: la balle y est sous Mach 1,2\u00a0; là, l'écart vient de la "
               "traînée, pas de la vitesse.\n";
        // An observation must be distance=correction with a positive distance and an up or down
        // value; a left value such as L1,2 is refused as well.
        QTest::newRow("observation without a correction")
            << with("--releve", "600") << 2 << "valeur refusée pour --releve : 600";
        QTest::newRow("observation left")
            << with("--releve", "600=L1,2") << 2 << "valeur refusée pour --releve : 600=L1,2";
        QTest::newRow("observation at no distance")
            << with("--releve", "0=U1") << 2 << "valeur refusée pour --releve : 0=U1";
    }
    // Every refusal leaves standard output empty. Status 1 must match the whole of standard error
    // exactly; any other status only has to contain the message and the usage line.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const TRun run = Run(args);
        QCOMPARE(run.Code, code);
        QVERIFY(run.Out.isEmpty());
        if (code == 1) {
            QCOMPARE(run.Err, message);
        } else {
            QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
            QVERIFY(run.Err.contains(QStringLiteral("Usage : tavelrix-balistique")));
        }
    }

    // The window's key filter cannot type a minus; the program takes a frost temperature.
    void negativeTemperature()
    {
        // The value -15 is passed as its own argument after `--temperature`, and the program must
        // take it as a value, not as an option.
        const TRun cold = Run(QStringList(Load308) << "--temperature"
                                                   << "-15");
        const TRun warm = Run(Load308);
        QCOMPARE(cold.Code, 0);
        QVERIFY(cold.Out != warm.Out);
        QVERIFY(cold.Out.startsWith("Distance mètres;"));
        // Denser cold air: a slower bullet at 600 m.
        const auto speedAt600 = [](const QByteArray &out) {
            for (const QByteArray &line : out.split('\n'))
                if (line.startsWith("600;"))
                    return line.split(';').at(2).toInt();
            return 0;
        };
        QVERIFY(speedAt600(cold.Out) < speedAt600(warm.Out));
    }

    // The coefficient that used to hang the engine ends at once; without a single row there is no
    // table to write: status 1 and the reason.
    void tinyCoefficient()
    {
        // The timer covers starting the process as well, and the 5 000 ms limit is well under
        // `Run`'s own 20 s timeout.
        QElapsedTimer timer;
        timer.start();
        QStringList args = Load308;
        // Only the coefficient is changed, from 0.243 to 1e-9.
        args.replaceInStrings(QStringLiteral("0.243"), QStringLiteral("1e-9"));
        const TRun run = Run(args);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(run.Code, 1);
        QVERIFY(run.Out.isEmpty());
        QCOMPARE(run.Err, QStringLiteral("Aucune ligne calculée, calcul arrêté à 0\u00a0m\u00a0: le calcul est devenu "
                                         "instable (traînée trop forte pour le pas de calcul).\n"));
    }

    // A table that stops before the final distance is written as far as it goes, and says on
    // the error output where and why it stopped.
    void endsEarly_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("reason");
        // A very low coefficient with a slow start makes the velocity fall under 20 m/s before 5
        // 000 m.
        QTest::newRow("under 20 m/s") << QStringList{"--bc",     "0,001", "--vitesse", "300",
                                                     "--depart", "10",    "--finale",  "5000"}
                                      << "la vitesse de la balle est tombée sous 20\u00a0m/s";
        // A 25 m/s bullet with a high coefficient makes the table run out of flight time first;
        // `--zero 5` keeps the zero distance under the first distance of 10 m.
        QTest::newRow("60 s of flight") << QStringList{"--bc", "2",        "--vitesse", "25",       "--zero",
                                                       "5",    "--depart", "10",        "--finale", "5000"}
                                        << "la balle a atteint 60\u00a0s de vol";
    }
    void endsEarly()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, reason);
        // The step is fixed at 10 m, which is what bounds the stop to within 10 m of the last row
        // below.
        const TRun run = Run(QStringList(Load308) << options << "--pas"
                                                  << "10");
        QCOMPARE(run.Code, 0);
        // `trimmed` drops the final newline, so the last element is the last row, and its first
        // field is that row's distance.
        const QList<QByteArray> lines = run.Out.trimmed().split('\n');
        QVERIFY(lines.size() > 2);
        const int last = lines.last().split(';').first().toInt();
        QVERIFY(last > 0 && last < 5000);
        static const QRegularExpression line(
            QStringLiteral("^Table arrêtée à ([0-9\u00a0]+)\u00a0m, avant la distance finale\u00a0: (.*)\\.\n$"));
        const QRegularExpressionMatch m = line.match(run.Err);
        QVERIFY2(m.hasMatch(), qPrintable(run.Err));
        QCOMPARE(m.captured(2), reason);
        // It stopped past the last row, before the next one.
        const int stop = m.captured(1).remove(QChar(0x00a0)).toInt();
        // For example, if the last row is 1 230 m, the stop must lie between 1 230 and 1 240 m.
        QVERIFY2(stop >= last && stop <= last + 10, qPrintable(QString("%1 %2").arg(last).arg(stop)));
    }

    // Truing: the correction the table gives at 600 m with 790 m/s, fed back with 820 m/s,
    // gives 790 back (within 1 m/s: the cell holds two decimals), in either spelling, and the
    // table is computed with it.
    void truing_data()
    {
        QTest::addColumn<QString>("unite");
        QTest::addColumn<int>("colonne"); // the table's column of that unit
        // These are the CSV column indexes of the elevation cell in each unit: 5 for MRAD and 6
        // for MOA.
        QTest::newRow("MRAD") << "MRAD" << 5;
        QTest::newRow("MOA") << "MOA" << 6;
    }
    void truing()
    {
        QFETCH(QString, unite);
        QFETCH(int, colonne);
        // `--zero 100` keeps 600 m well past the zero, where an observation is accepted.
        const QStringList base = QStringList(Load308) << "--zero"
                                                      << "100"
                                                      << "--unite" << unite;
        const TRun table = Run(base);
        QCOMPARE(table.Code, 0);
        QByteArray cellule;
        // The 600 m row is read from the 790 m/s table; its cell holds the elevation exactly as
        // the table prints it.
        for (const QByteArray &line : table.Out.split('\n'))
            if (line.startsWith("600;"))
                cellule = line.split(';').at(colonne);
        QVERIFY2(cellule.startsWith('U'), cellule.constData());
        QStringList avec = base;
        avec.replaceInStrings(QStringLiteral("790"), QStringLiteral("820"));
        QVERIFY(avec.contains(QStringLiteral("820")));
        const TRun ajuste = Run(QStringList(avec) << "--releve" << QStringLiteral("600=") + cellule);
        QCOMPARE(ajuste.Code, 0);
        // Standard error must hold exactly two lines. The first is the adjusted velocity with one
        // decimal after a comma; the second is the residual at 600 m, two decimals in the chosen
        // unit, smaller than 0,1 in size. `%1` is filled with the unit, then " m/s" takes a
        // non-breaking space.
        const QRegularExpression vitesse(QStringLiteral("^Vitesse ajustée\u00a0: ([0-9]+,[0-9]) m/s\n"
                                                        "Relevé à 600\u00a0m\u00a0: écart -?0,0[0-9]\u00a0%1\n$")
                                             .arg(unite)
                                             .replace(QStringLiteral(" m/s"), QStringLiteral("\u00a0m/s")));
        const QRegularExpressionMatch m = vitesse.match(ajuste.Err);
        QVERIFY2(m.hasMatch(), qPrintable(ajuste.Err));
        const double v = m.captured(1).replace(',', '.').toDouble();
        QVERIFY2(std::fabs(v - 790) <= 1, qPrintable(m.captured(1)));
        QVERIFY(ajuste.Out.startsWith("Distance mètres;"));
        // The signed number, with a point, is the same observation.
        const QByteArray nombre = cellule.mid(1).replace(',', '.');
        const TRun signe = Run(QStringList(avec) << QStringLiteral("--releve=600=") + QString::fromLatin1(nombre));
        QCOMPARE(signe.Out, ajuste.Out);
        QCOMPARE(signe.Err, ajuste.Err);
    }

    // The advanced conditions reach the table; left at 0, or with the powder at the air's
    // temperature, the table is today's.
    void advancedOptions()
    {
        const TRun plain = Run(Load308);
        QCOMPARE(plain.Code, 0);
        // These settings are meant to leave the shot unchanged, so both the table and its line
        // count must equal the plain run's.
        const TRun neutral = Run(QStringList(Load308) << "--angle"
                                                      << "0"
                                                      << "--sensibilite"
                                                      << "1,5"
                                                      << "--temperature-poudre"
                                                      << "22");
        QCOMPARE(neutral.Code, 0);
        QCOMPARE(neutral.Out, plain.Out);
        // Each of these sets must change the table but not its number of rows, and must write
        // nothing to standard error.
        for (const QStringList &options :
             {QStringList{"--angle", "-20"}, QStringList{"--latitude", "60", "--azimut", "90"},
              QStringList{"--sensibilite", "-1", "--temperature-poudre", "-5", "--temperature-reference", "21"}}) {
            const TRun run = Run(QStringList(Load308) << options);
            QCOMPARE(run.Code, 0);
            QCOMPARE(run.Err, QString());
            QVERIFY2(run.Out != plain.Out, qPrintable(options.join(' ')));
            QCOMPARE(run.Out.count('\n'), plain.Out.count('\n'));
        }
    }

    void helpAndVersion()
    {
        // The help text is written to standard output with status 0, and it must name each of the
        // options listed here.
        const TRun help = Run({QStringLiteral("--help")});
        QCOMPARE(help.Code, 0);
        QVERIFY(help.Out.startsWith("Usage : tavelrix-balistique"));
        for (const char *option :
             {"--pas-rayures", "--orientation", "--bom", "--version", "--angle", "--latitude", "--azimut",
              "--temperature-poudre", "--temperature-reference", "--sensibilite", "--releve"})
            QVERIFY2(help.Out.contains(option), option);
        const TRun version = Run({QStringLiteral("--version")});
        QCOMPARE(version.Code, 0);
        // The version output must be exactly the program name and a dotted number, followed by a
        // single newline.
        QVERIFY(QRegularExpression(QStringLiteral("^tavelrix-balistique [0-9]+(\\.[0-9]+)*\n$"))
                    .match(QString::fromUtf8(version.Out))
                    .hasMatch());
    }
};

// Qt Test's main runs every private slot of the class in turn, with each `_data` slot feeding the
// rows of the slot of the same name.
QTEST_MAIN(TstBalistiqueCli)
#include "tst_balistiquecli.moc"
