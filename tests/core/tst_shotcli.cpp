// tavelrix-tirs, the real program, run as a user would.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one run of the program. Code stays -1 when the run timed out or did not end normally.
// After a timeout Out and Err also stay empty, so every comparison made on them fails.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Starts the program with both LC_ALL and LANG set to the given locale, so the decimal separator
// in its output follows the test and not the machine. The default is French because the expected
// texts are French. Standard output and error are read only once the process has ended, from what
// QProcess has buffered.
TRun Run(const QStringList &args, const QString &locale = QStringLiteral("fr_FR.UTF-8"))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(env);
    // The path is built by joining string literals, so TAVELRIX_BINARY_DIR has to expand to a
    // quoted string.
    process.start(QStringLiteral(TAVELRIX_BINARY_DIR "/tavelrix-tirs"), args);
    TRun run;
    // A run that takes more than 20 seconds is killed and then waited for, so the QProcess is not
    // destroyed while its process still runs.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1, whatever exit code QProcess reports for it.
    run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// "~" stands for the no-break space the program writes before ":" and units.
QString Nbsp(QString text)
{
    // For example "4,5~mm" becomes "4,5", U+00A0, "mm". Every tilde is replaced, so an expected
    // text can hold no real tilde.
    return text.replace(QLatin1Char('~'), QChar(0x00A0));
}

} // namespace

class TstShotCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes the bytes to the named file in the temporary directory, replacing any earlier file of
    // that name, and returns its full path. It returns an empty string when the file cannot be
    // opened or not every byte was written. The files go away with the directory when the test
    // object is destroyed.
    QString Fichier(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    // The worked example: five holes on an air rifle target, scored and measured, in French.
    void scoresAndGroup()
    {
        // The centre is (17/5, 12/5) = (3.4, 2.4) mm. The widest pair is shots 2 and 4, 13 mm
        // apart across and 3 mm apart vertically, so sqrt(178) = 13.34 mm. The title line and the
        // CR LF endings are part of what is read.
        const QString path = Fichier("tirs.csv", "x;y\r\n0;0\r\n10;2\r\n4;9\r\n-3;5\r\n6;-4\r\n");
        const TRun run = Run({"--cible", "carabine-10m", "--distance", "10", path});
        // Standard error is compared first, so a failing run shows its message instead of only a
        // wrong exit code.
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Code, 0);
        // Shot 1, on the centre, scores 10.9 and is the only "mouche". The points 10+6+7+8+8 make
        // 39, and the decimals 10.9+6.9+7.0+8.6+8.1 make 41.5. An offset of 3.40 mm at 10 m is 3.4
        // / 10000 rad, which gives 0.34 MRAD.
        QCOMPARE(run.Out, Nbsp("Carabine 10 m, calibre 4,5~mm\n"
                               "Tir 1~: x 0,00~mm, y 0,00~mm, à 0,00~mm du centre, 10,9 (10, mouche)\n"
                               "Tir 2~: x 10,00~mm, y 2,00~mm, à 10,20~mm du centre, 6,9 (6)\n"
                               "Tir 3~: x 4,00~mm, y 9,00~mm, à 9,85~mm du centre, 7,0 (7)\n"
                               "Tir 4~: x -3,00~mm, y 5,00~mm, à 5,83~mm du centre, 8,6 (8)\n"
                               "Tir 5~: x 6,00~mm, y -4,00~mm, à 7,21~mm du centre, 8,1 (8)\n"
                               "Total~: 39 points, 41,5 au décimal, 1 mouche\n"
                               "\n"
                               "Groupement de 5 tirs à 10~m\n"
                               "Centre du groupement~: 3,40~mm à droite (1,17~MOA, 0,34~MRAD), 2,40~mm en haut "
                               "(0,83~MOA, 0,24~MRAD) du point visé\n"
                               "Dispersion maximale~: 13,34~mm (4,59~MOA, 1,33~MRAD), de centre à centre des impacts\n"
                               "Rayon moyen~: 6,24~mm, distance moyenne des impacts au centre du groupement\n"
                               "Sigma estimé~: 5,16~mm, écart type de la dispersion sur chaque axe (Rayleigh)\n"
                               "CEP~: 6,08~mm, rayon du cercle qui contiendrait la moitié des tirs\n"));
    }

    // Without a target only the group; the system's locale gives the decimal separator; a lone
    // shot has no sigma.
    void groupOnly_data()
    {
        // Each row gives the file's bytes, the locale the program runs under and its whole
        // expected standard output.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("out");
        // The centre is ((1.5 − 2.5) / 2, (−2 − 3) / 2) = (−0.5, −2.5), so left and down. The
        // holes are sqrt(4² + 1²) = 4.12 mm apart. Each squared radius is 4.25, so sigma is
        // sqrt(8.5 / 2) / c4(3) = 2.06 / 0.886 = 2.33. Without --distance no angle is printed and
        // the title gives no range.
        QTest::newRow("French") << QByteArray("1,5;-2\n-2,5;-3\n") << "fr_FR.UTF-8"
                                << Nbsp("Groupement de 2 tirs\n"
                                        "Centre du groupement~: 0,50~mm à gauche, 2,50~mm en bas du point visé\n"
                                        "Dispersion maximale~: 4,12~mm, de centre à centre des impacts\n"
                                        "Rayon moyen~: 2,06~mm, distance moyenne des impacts au centre du groupement\n"
                                        "Sigma estimé~: 2,33~mm, écart type de la dispersion sur chaque axe "
                                        "(Rayleigh)\n"
                                        "CEP~: 2,74~mm, rayon du cercle qui contiendrait la moitié des tirs\n");
        // Under C.UTF-8 the output uses a decimal point. The centre rounds to 0.00, so no left,
        // right, up or down is written. With a single hole no sigma or CEP line follows, and "tir"
        // stays singular.
        QTest::newRow("C locale, one shot on the centre")
            << QByteArray("0.001;0\n") << "C.UTF-8"
            << Nbsp("Groupement de 1 tir\n"
                    "Centre du groupement~: 0.00~mm, 0.00~mm du point visé\n"
                    "Dispersion maximale~: 0.00~mm, de centre à centre des impacts\n"
                    "Rayon moyen~: 0.00~mm, distance moyenne des impacts au centre du groupement\n");
    }
    void groupOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, locale);
        QFETCH(QString, out);
        // Only the file is passed, so no target is named and no score lines are expected.
        const TRun run = Run({Fichier("groupe.csv", bytes)}, locale);
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out, out);
    }

    // The calibre changes the scores; options take "=" and a decimal comma.
    void calibreAndSpellings()
    {
        // The file uses decimal commas. 17.325 mm lies 10.475 mm inside the 27.8 mm limit of the
        // 10 on this card with 5.6 mm holes, and 252.9 mm lies a tenth past its 1 line.
        const QString path = Fichier("p25.csv", "0;17,325\n0;252,9\n");
        // "pistolet-50m" names the same card as pistolet-25m, as the title line confirms. No
        // --calibre is given, so the card's own 5.6 mm is used.
        const TRun fine = Run({"--cible=pistolet-50m", path});
        QCOMPARE(fine.Code, 0);
        // Only the opening lines are checked, since the group report follows them; the whole
        // output serves as the failure message.
        QVERIFY2(fine.Out.startsWith(Nbsp("Pistolet 25 m précision et 50 m, calibre 5,6~mm\n"
                                          "Tir 1~: x 0,00~mm, y 17,33~mm, à 17,33~mm du centre, 10,4 (10)\n"
                                          "Tir 2~: x 0,00~mm, y 252,90~mm, à 252,90~mm du centre, manqué\n"
                                          "Total~: 10 points, 10,4 au décimal, 0 mouche\n")),
                 qPrintable(fine.Out));
        // Upper case in the key, and "=" with a decimal comma. The larger 9.65 mm hole lifts shot
        // 1 to 10.5 with a mouche, and turns shot 2's miss into a 1.0.
        const TRun big = Run({"--cible", "PISTOLET-25M", "--calibre=9,65", path});
        QCOMPARE(big.Code, 0);
        QVERIFY2(big.Out.startsWith(Nbsp("Pistolet 25 m précision et 50 m, calibre 9,65~mm\n"
                                         "Tir 1~: x 0,00~mm, y 17,33~mm, à 17,33~mm du centre, 10,5 (10, mouche)\n"
                                         "Tir 2~: x 0,00~mm, y 252,90~mm, à 252,90~mm du centre, 1,0 (1)\n"
                                         "Total~: 11 points, 11,5 au décimal, 1 mouche\n")),
                 qPrintable(big.Out));
    }

    // Each row holds the arguments, the expected exit status (2 for a wrong command line, 1 for a
    // file that cannot be used) and the message.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // the whole standard error for status 1, its first line for 2
        const QString ok = "ok.csv";
        QTest::newRow("no file") << QStringList() << 2 << "tavelrix-tirs : le fichier des tirs manque";
        QTest::newRow("two files") << QStringList{ok, ok} << 2 << "tavelrix-tirs : un seul fichier à la fois : " + ok;
        QTest::newRow("unknown option") << QStringList{"--cibles", "x", ok} << 2
                                        << "tavelrix-tirs : option inconnue : --cibles";
        QTest::newRow("unknown target") << QStringList{"--cible", "carabine-300m", ok} << 2
                                        << "tavelrix-tirs : valeur refusée pour --cible : carabine-300m";
        // The option comes after the file name, so its value is missing at the end of the
        // arguments.
        QTest::newRow("value missing") << QStringList{ok, "--distance"} << 2
                                       << "tavelrix-tirs : valeur manquante pour --distance";
        QTest::newRow("calibre zero") << QStringList{"--cible", "carabine-10m", "--calibre", "0", ok} << 2
                                      << "tavelrix-tirs : valeur refusée pour --calibre : 0";
        QTest::newRow("calibre not a number") << QStringList{"--cible", "carabine-10m", "--calibre", "4.5mm", ok} << 2
                                              << "tavelrix-tirs : valeur refusée pour --calibre : 4.5mm";
        // --calibre alone is refused even with a valid value.
        QTest::newRow("calibre without target") << QStringList{"--calibre", "4.5", ok} << 2
                                                << "tavelrix-tirs : --calibre sert à compter les tirs : il demande "
                                                   "--cible";
        QTest::newRow("negative distance")
            << QStringList{"--distance", "-10", ok} << 2 << "tavelrix-tirs : valeur refusée pour --distance : -10";
        // absent.csv is left relative, so the message quotes it exactly as given. It must not
        // exist in the test's working directory.
        QTest::newRow("absent file") << QStringList{"absent.csv"} << 1
                                     << "Le fichier « absent.csv » ne peut pas être lu.\n";
        QTest::newRow("bad line") << QStringList{"bad.csv"} << 1
                                  << "Ligne 2 : « 3,x » n'est pas une coordonnée en mm.\n";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Both files are written again for each row.
        Fichier("ok.csv", "1;1\n");
        Fichier("bad.csv", "1;1\n2;3,x\n");
        // Turns each file argument into its path in the temporary directory, so the run does not
        // depend on the working directory.
        for (QString &a : args)
            if (a.endsWith(".csv") && a != "absent.csv")
                a = m_dir.filePath(a);
        // The "two files" message quotes the path, so it is rewritten the same way.
        if (message.contains("ok.csv"))
            message.replace("ok.csv", m_dir.filePath("ok.csv"));
        const TRun run = Run(args);
        QCOMPARE(run.Code, code);
        // No refusal writes to standard output.
        QCOMPARE(run.Out, QString());
        if (code == 1) {
            QCOMPARE(run.Err, message);
        } else {
            // For status 2 only the first line is compared. The usage text that follows is only
            // checked to be there.
            QCOMPARE(run.Err.section('\n', 0, 0), message);
            QVERIFY(run.Err.contains("Usage : tavelrix-tirs"));
        }
    }

    void helpAndVersion()
    {
        const TRun help = Run({QStringLiteral("--help")});
        QCOMPARE(help.Code, 0);
        QVERIFY(help.Out.startsWith("Usage : tavelrix-tirs"));
        // Each option and each of these four target keys must appear somewhere in the help text.
        // The pistolet-50m spelling is not checked.
        for (const char *option : {"--cible", "--calibre", "--distance", "--help", "--version"})
            QVERIFY2(help.Out.contains(option), option);
        for (const char *cible : {"carabine-10m", "pistolet-10m", "carabine-50m", "pistolet-25m"})
            QVERIFY2(help.Out.contains(cible), cible);
        const TRun version = Run({QStringLiteral("--version")});
        QCOMPARE(version.Code, 0);
        // The version output must be the program name, a space, dot-separated numbers and one
        // final newline, with nothing else.
        QVERIFY(
            QRegularExpression(QStringLiteral("^tavelrix-tirs [0-9]+(\\.[0-9]+)*\n$")).match(version.Out).hasMatch());
    }
};

// Runs the slots under a QCoreApplication, which is enough for QProcess and QFile.
QTEST_GUILESS_MAIN(TstShotCli)
#include "tst_shotcli.moc"
