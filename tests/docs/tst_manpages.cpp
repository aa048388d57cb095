// tavelrix-balistique's manual page as man shows it, held against the table of options its --help
// is laid out from: once parsed from --help's columns, it showed « Par défaut : } Coriolis : les
// deux. » and an option's text inside its tag, and groff had nothing to warn about.
// TAVELRIX_MANPAGE names another page to check.
#include "solver/lignecommande.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

QString PagePath()
{
    const QString other = qEnvironmentVariable("TAVELRIX_MANPAGE");
    return other.isEmpty() ? QStringLiteral(TAVELRIX_BINARY_DIR "/debdocs/tavelrix-balistique.1.gz") : other;
}

// Spaces as a reader sees them: no-break ones and runs of them are one space.
QString Words(const QString &text)
{
    QString out = text;
    out.replace(QChar(0x00A0), QLatin1Char(' '));
    return out.simplified();
}

} // namespace

class TstManPages : public QObject
{
    Q_OBJECT
    QStringList m_lines; // the page as man lays it out
    QString m_warnings;

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty(),
                 "man is missing: scripts/deps.sh installs man-db and groff-base");
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
        env.insert(QStringLiteral("MAN_KEEP_STDERR"), QStringLiteral("1"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        man.setProcessEnvironment(env);
        man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), PagePath()});
        QVERIFY(man.waitForFinished(30000));
        m_warnings = QString::fromUtf8(man.readAllStandardError());
        QVERIFY2(man.exitCode() == 0, qPrintable(m_warnings));
        m_lines = QString::fromUtf8(man.readAllStandardOutput()).split(QLatin1Char('\n'));
        QVERIFY(m_lines.size() > 20);
    }

    void noWarningFromGroff() { QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings)); }

    // Each option under a tag of its own (the option and its argument, nothing else), then its
    // description and its default as the table gives them.
    void eachOptionUnderItsTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("defaut");
        for (const TOptionAide &o : AideBalistique().Options) {
            const QString tag = o.Argument.isEmpty() ? o.Option : o.Option + QLatin1Char(' ') + o.Argument;
            QString defaut;
            if (o.Defaut == QStringLiteral("obligatoire"))
                defaut = QStringLiteral("Obligatoire.");
            else if (!o.Defaut.isEmpty())
                defaut = QStringLiteral("Par défaut : ") + o.Defaut + QLatin1Char('.');
            QTest::newRow(qPrintable(o.Option))
                << tag << Words(o.Description.split(QLatin1Char('\n')).join(' ')) << defaut;
        }
    }
    void eachOptionUnderItsTag()
    {
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(QString, defaut);
        // man sets a tag at column 7 and its text at column 14: on the tag's own line when the
        // tag is shorter than that, on the next lines otherwise.
        constexpr int TagColumn = 7, TextColumn = 14;
        qsizetype at = -1;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QString &line = m_lines[i];
            if (line.indexOf(QRegularExpression(QStringLiteral("\\S"))) == TagColumn &&
                line.mid(TagColumn).startsWith(tag) &&
                (line.size() == TagColumn + tag.size() || line.at(TagColumn + tag.size()) == QLatin1Char(' '))) {
                QVERIFY2(at < 0, "one tag for each option");
                at = i;
            }
        }
        QVERIFY2(at >= 0, qPrintable(tag));
        const QString &tagLine = m_lines[at];
        QString body;
        if (tagLine.size() > TagColumn + tag.size()) {
            QVERIFY2(TagColumn + tag.size() < TextColumn && tagLine.at(TextColumn) != QLatin1Char(' ') &&
                         tagLine.mid(TagColumn + tag.size(), TextColumn - TagColumn - tag.size()).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("more than the option in its tag: ") + tagLine));
            body = tagLine.mid(TextColumn);
        }
        for (qsizetype i = at + 1; i < m_lines.size() && m_lines[i].startsWith(QString(TextColumn, ' ')); ++i)
            body += QLatin1Char(' ') + m_lines[i];
        body = Words(body);
        QVERIFY2(body.startsWith(text), qPrintable(body));
        QVERIFY2(body.contains(defaut), qPrintable(body));
        // The brace --help draws beside some options is no text of the manual.
        QVERIFY2(!body.contains(QLatin1Char('}')), qPrintable(body));
    }
};

QTEST_MAIN(TstManPages)
#include "tst_manpages.moc"
