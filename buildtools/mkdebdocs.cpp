// Writes what the Debian package documents from the sources that already say it:
//   mkdebdocs man PROGRAM PAGE.md OUT.1 VERSION DATE
//     a manual page whose synopsis, description and options are the program's own --help, and
//     whose further sections (exit codes, files, examples) come from PAGE.md;
//   mkdebdocs balistique PAGE.md OUT.1 VERSION DATE
//     tavelrix-balistique's page, from the table of options its --help is laid out from;
//   mkdebdocs changelog CHANGELOG.md OUT PACKAGE REVISION MAINTAINER
//     the package's changelog.Debian from the repository's CHANGELOG.md.
// Both are plain text; the build compresses them.
#include "solver/lignecommande.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {
// The message goes to stderr with the program's prefix. The 1 it returns becomes the exit code,
// because callers write return Fail(...).
int Fail(const QString &message)
{
    std::fprintf(stderr, "mkdebdocs: %s\n", message.toUtf8().constData());
    return 1;
}

// The file is read whole as UTF-8; false is returned only when it cannot be opened.
bool ReadText(const QString &path, QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(f.readAll());
    return true;
}

bool WriteText(const QString &path, const QString &text)
{
    QFile f(path);
    // Success needs all three steps: the open with truncation, a write that does not return -1,
    // and the flush.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0 && f.flush();
}

// roff text: backslashes escaped, hyphens as minus signs where they are typed (options, paths),
// and a line never starting with a control character.
QString Roff(QString text, bool literalHyphens = false)
{
    // Backslashes are escaped first, as \e, before the later replacements add backslashes of their
    // own.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    if (literalHyphens)
        text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // A line starting with '.' or ''' would be read as a request; the zero-width \& in front
    // prevents that.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// French print keeps a space before : ; ? ! and inside « » on the line of its word.
QString FrenchSpaces(QString text)
{
    // The space before each mark becomes \~, a space roff never breaks, so "mot :" becomes
    // "mot\~:".
    for (const char *mark : {" :", " ;", " ?", " !", " \u00bb"})
        text.replace(QString::fromUtf8(mark), QStringLiteral("\\~") + QString::fromUtf8(mark).mid(1));
    text.replace(QString::fromUtf8("\u00ab "), QString::fromUtf8("\u00ab\\~"));
    return text;
}

// Markdown's inline `code` and **strong** (bold) and *emphasis* (italics).
QString RoffInline(const QString &text)
{
    QString out;
    // Splitting on backticks puts code at the odd indexes: "run `--x` now" gives "run ", "--x" and
    // " now".
    const QStringList parts = text.split(QLatin1Char('`'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i % 2 == 1) {
            // Code is set in bold with literal hyphens. The \& guard is dropped because the piece
            // does not start the line.
            out += QStringLiteral("\\fB") + Roff(parts[i], true).remove(QStringLiteral("\\&")) + QStringLiteral("\\fR");
            continue;
        }
        QString plain = FrenchSpaces(Roff(parts[i]));
        // Only the first piece can start the line, so only it keeps a \& guard.
        if (i > 0)
            plain.remove(QStringLiteral("\\&"));
        static const QRegularExpression strong(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
        static const QRegularExpression emphasis(QStringLiteral("\\*([^*]+)\\*"));
        // Strong is replaced before emphasis. Otherwise the single-star pattern would match "*x*"
        // inside "**x**" and leave stray stars.
        plain.replace(strong, QStringLiteral("\\fB\\1\\fR"));
        plain.replace(emphasis, QStringLiteral("\\fI\\1\\fR"));
        out += plain;
    }
    // The assembled line gets the same guard against a leading '.' or ''' as Roff gives.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// The sections of PAGE.md: "# name — summary" first, then "## TITLE" sections holding paragraphs,
// "- " items and ``` blocks.
struct TPage {
    // Summary is the text after " — " on the first line; Sections holds the rest of the page,
    // already in roff.
    QString Summary;
    QString Sections; // roff
};

bool ReadPage(const QString &markdown, TPage &page)
{
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    // The page is rejected unless the first line starts with "# " and contains " — ".
    if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("# ")))
        return false;
    const int dash = lines.first().indexOf(QStringLiteral(" — "));
    if (dash < 0)
        return false;
    // mid(dash + 3) skips the three characters of " — ".
    page.Summary = lines.first().mid(dash + 3).trimmed();
    QStringList out;
    bool inCode = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i];
        if (line.startsWith(QStringLiteral("```"))) {
            // Each fence line toggles between opening an .EX block and closing it with .EE. Lines
            // inside are only escaped, not parsed.
            out << (inCode ? QStringLiteral(".EE") : QStringLiteral(".EX"));
            inCode = !inCode;
        } else if (inCode) {
            out << Roff(line, true);
        } else if (line.startsWith(QStringLiteral("## "))) {
            out << QStringLiteral(".SH ") + line.mid(3).trimmed().toUpper();
        } else if (line.trimmed().isEmpty()) {
            // A blank line gives one .PP, except at the start, after another .PP or right after an
            // .SH heading.
            if (!out.isEmpty() && out.last() != QStringLiteral(".PP") && !out.last().startsWith(QStringLiteral(".SH")))
                out << QStringLiteral(".PP");
        } else if (line.startsWith(QStringLiteral("- "))) {
            // A "- " item becomes a bulleted .IP with an indent of 2.
            out << QStringLiteral(".IP \\(bu 2") << RoffInline(line.mid(2).trimmed());
        } else {
            out << RoffInline(line.trimmed());
        }
    }
    while (!out.isEmpty() && out.last() == QStringLiteral(".PP"))
        out.removeLast();
    page.Sections = out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // The result is false when a code block is left open, even though Sections has already been
    // filled.
    return !inCode;
}

// "  --option ARG   what it does   default": the option, its text and, when the help gives one, its
// default ("obligatoire" for a required value).
QString RoffOption(const QString &line)
{
    static const QRegularExpression columns(QStringLiteral("\\s{2,}"));
    // Cells are split on runs of two or more spaces, so single spaces inside a cell stay. "  --out
    // FILE   the file   out.csv" gives "--out FILE", "the file" and "out.csv".
    const QStringList cells = line.trimmed().split(columns);
    const QString option = cells.value(0);
    // The first space splits the option name, set in bold, from its argument, set in italics.
    const int space = option.indexOf(QLatin1Char(' '));
    QString head =
        QStringLiteral("\\fB") + Roff(space < 0 ? option : option.left(space), true) + QStringLiteral("\\fR");
    if (space >= 0)
        head += QStringLiteral(" \\fI") + Roff(option.mid(space + 1), true) + QStringLiteral("\\fR");
    QString text = FrenchSpaces(Roff(cells.value(1)));
    if (cells.size() > 2) {
        // Any cells after the text are joined with single spaces to form the default value.
        const QString value = cells.mid(2).join(QLatin1Char(' '));
        text += value == QStringLiteral("obligatoire")
                    ? QStringLiteral(". Obligatoire.")
                    : QStringLiteral(". Par défaut\\~: ") + Roff(value, true) + QStringLiteral(".");
    }
    text.remove(QStringLiteral("\\&"));
    // After .TP, head is the tag line and text the indented body; an empty text adds no body line.
    return QStringLiteral(".TP\n") + head + (text.isEmpty() ? QString() : QLatin1Char('\n') + text);
}

// The lines every page starts with.
QStringList PageHead(const QString &name, const QString &summary, const QString &source, const QString &version,
                     const QString &date)
{
    // The .TH line carries the uppercased name, section 1, the date, "Tavelrix VERSION" and
    // "Commandes"; the NOM section reads "name \- summary".
    return {
        QStringLiteral(".\\\" -*- coding: UTF-8 -*-"),
        QStringLiteral(".\\\" Written by mkdebdocs from %1.").arg(source),
        QStringLiteral(".TH %1 1 \"%2\" \"Tavelrix %3\" \"Commandes\"").arg(Roff(name.toUpper(), true), date, version),
        QStringLiteral(".nh"), // groff's hyphenation patterns are English
        QStringLiteral(".SH NOM"),
        Roff(name, true) + QStringLiteral(" \\- ") + Roff(summary)};
}

// A text of the table of options: its line breaks are --help's, hyphens are typed ones (options,
// negative numbers).
QString RoffTableText(QString text)
{
    // Newlines become spaces, so roff refills the text into its own lines.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return FrenchSpaces(Roff(text, true)).remove(QStringLiteral("\\&"));
}

int WriteOptionsPage(const QStringList &args)
{
    // The arguments are PAGE.md, OUT.1, VERSION and DATE; main checks that there are exactly four.
    const QString pagePath = args.value(0), out = args.value(1), version = args.value(2), date = args.value(3);
    const QString name = QStringLiteral("tavelrix-balistique");
    QString markdown;
    if (!ReadText(pagePath, markdown))
        return Fail(QStringLiteral("cannot read ") + pagePath);
    TPage page;
    if (!ReadPage(markdown, page))
        return Fail(pagePath + QStringLiteral(": the first line must be \"# name — summary\", code blocks closed"));
    // The synopsis, paragraphs and options come from the table itself; no program is run.
    const TAideCommande &aide = AideBalistique();

    QStringList roff =
        PageHead(name, page.Summary, QStringLiteral("the table of options and ") + QFileInfo(pagePath).fileName(),
                 version, date);
    roff << QStringLiteral(".SH SYNOPSIS") << QStringLiteral(".B ") + Roff(name, true) << Roff(aide.Synopsis, true)
         << QStringLiteral(".SH DESCRIPTION");
    for (const QString &paragraph : QStringList(aide.Presentation) + aide.Notes)
        roff << QStringLiteral(".PP") << RoffTableText(paragraph);
    roff << QStringLiteral(".SH OPTIONS");
    QString groupe;
    const std::vector<TOptionAide> &options = aide.Options;
    for (size_t i = 0; i < options.size(); ++i) {
        const TOptionAide &o = options[i];
        // A .SS heading is written whenever the group differs from the previous option's, so a
        // group split by another group gets its heading twice.
        if (o.Groupe != groupe) {
            groupe = o.Groupe;
            roff << QStringLiteral(".SS ") + Roff(groupe);
        }
        QString head = QStringLiteral("\\fB") + Roff(o.Option, true) + QStringLiteral("\\fR");
        if (!o.Argument.isEmpty())
            head += QStringLiteral(" \\fI") + Roff(o.Argument, true) + QStringLiteral("\\fR");
        QString text = RoffTableText(o.Description);
        // A final period is added when missing, so the default sentence that follows reads as its
        // own sentence.
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        if (o.Defaut == QStringLiteral("obligatoire"))
            text += QStringLiteral(" Obligatoire.");
        else if (!o.Defaut.isEmpty())
            text += QStringLiteral(" Par défaut\\~: ") + RoffTableText(o.Defaut) + QLatin1Char('.');
        if (!o.Accolade.isEmpty()) {
            // The brace of --help as a sentence: its texts, then the options it ties.
            size_t debut = i, fin = i;
            // The run of adjacent options with a non-empty Accolade is found in both directions.
            // Each option in the run gets the same sentence: for options A, B and C, all their
            // texts, then "(A, B et C)".
            while (debut > 0 && !options[debut - 1].Accolade.isEmpty())
                --debut;
            while (fin + 1 < options.size() && !options[fin + 1].Accolade.isEmpty())
                ++fin;
            QStringList textes, noms;
            for (size_t j = debut; j <= fin; ++j) {
                textes << options[j].Accolade;
                noms << QStringLiteral("\\fB") + Roff(options[j].Option, true) + QStringLiteral("\\fR");
            }
            const QString derniere = noms.takeLast();
            text += QLatin1Char(' ') + RoffTableText(textes.join(QLatin1Char(' '))) + QStringLiteral(" (") +
                    noms.join(QStringLiteral(", ")) + QStringLiteral(" et ") + derniere + QStringLiteral(").");
        }
        roff << QStringLiteral(".TP") << head << text;
    }
    // The sections of PAGE.md follow the options.
    roff << page.Sections.trimmed();
    if (!WriteText(out, roff.join(QLatin1Char('\n')) + QLatin1Char('\n')))
        return Fail(QStringLiteral("cannot write ") + out);
    return 0;
}

int WriteManPage(const QStringList &args)
{
    // The arguments are PROGRAM, PAGE.md, OUT.1, VERSION and DATE.
    const QString program = args.value(0), pagePath = args.value(1), out = args.value(2);
    const QString version = args.value(3), date = args.value(4);
    QProcess help;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a GUI program print its --help without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    help.setProcessEnvironment(env);
    help.start(program, {QStringLiteral("--help")});
    // The step fails if the program has not finished within 30 s, if it crashed, or if it exited
    // non-zero.
    if (!help.waitForFinished(30000) || help.exitStatus() != QProcess::NormalExit || help.exitCode() != 0)
        return Fail(program + QStringLiteral(" --help failed"));
    const QStringList lines = QString::fromUtf8(help.readAllStandardOutput()).split(QLatin1Char('\n'));
    QString markdown;
    if (!ReadText(pagePath, markdown))
        return Fail(QStringLiteral("cannot read ") + pagePath);
    TPage page;
    if (!ReadPage(markdown, page))
        return Fail(pagePath + QStringLiteral(": the first line must be \"# name — summary\", code blocks closed"));

    const QString name = QFileInfo(program).fileName();
    // The first line must read "Usage : NAME REST", with optional spaces around the colon. NAME
    // and REST form the synopsis.
    static const QRegularExpression usage(QStringLiteral("^Usage\\s*:\\s*(\\S+)\\s*(.*)$"));
    const QRegularExpressionMatch m = usage.match(lines.value(0));
    if (!m.hasMatch())
        return Fail(program + QStringLiteral(" --help: the first line is not \"Usage : ...\""));

    QStringList roff =
        PageHead(name, page.Summary, QStringLiteral("the program's --help and ") + QFileInfo(pagePath).fileName(),
                 version, date);
    roff << QStringLiteral(".SH SYNOPSIS") << QStringLiteral(".B ") + Roff(m.captured(1), true)
         << Roff(m.captured(2), true) << QStringLiteral(".SH DESCRIPTION");
    // The OPTIONS heading is written once, at the first option line or the first group title.
    bool options = false;
    QStringList paragraph;
    // flush writes the gathered description lines under a single .PP.
    auto flush = [&] {
        if (!paragraph.isEmpty())
            roff << QStringLiteral(".PP") << paragraph;
        paragraph.clear();
    };
    bool inOption = false; // an option's text may go on, indented, on the lines below it
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i];
        if (line.startsWith(QStringLiteral("  -"))) {
            flush();
            if (!options) {
                roff << QStringLiteral(".SH OPTIONS");
                options = true;
            }
            roff << RoffOption(line);
            inOption = true;
        } else if (inOption && line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty()) {
            roff << FrenchSpaces(Roff(line.trimmed())).remove(QStringLiteral("\\&"));
        } else if (line.trimmed().isEmpty()) {
            inOption = false;
            flush();
        } else if (!line.startsWith(QLatin1Char(' ')) && line.endsWith(QLatin1Char(':')) && i + 1 < lines.size() &&
                   lines[i + 1].startsWith(QStringLiteral("  -"))) {
            flush();
            if (!options) {
                roff << QStringLiteral(".SH OPTIONS");
                options = true;
            }
            inOption = false;
            QString title = line;
            title.chop(1);
            roff << QStringLiteral(".SS ") + Roff(title.trimmed());
        } else {
            inOption = false;
            // Any other line is description text, added line by line to the current paragraph.
            paragraph << RoffInline(line.trimmed());
        }
    }
    flush();
    roff << page.Sections.trimmed();
    if (!WriteText(out, roff.join(QLatin1Char('\n')) + QLatin1Char('\n')))
        return Fail(QStringLiteral("cannot write ") + out);
    return 0;
}

// Words wrapped to 78 columns after "  * ", continuation lines indented by four spaces.
QStringList Wrapped(const QString &text)
{
    QStringList out;
    QString line = QStringLiteral("  *");
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A break happens only once the line holds a word beyond its "*", so a word too long for
        // the width stays whole on its own line. A continuation line starts with three spaces, and
        // the appended space makes four.
        if (line.size() + 1 + word.size() > 78 && line.trimmed().size() > 1) {
            out << line;
            line = QStringLiteral("   ");
        }
        line += QLatin1Char(' ') + word;
    }
    out << line;
    return out;
}

int WriteChangelog(const QStringList &args)
{
    // The arguments are CHANGELOG.md, OUT, PACKAGE, REVISION and MAINTAINER.
    const QString source = args.value(0), out = args.value(1), package = args.value(2);
    const QString revision = args.value(3), maintainer = args.value(4);
    QString markdown;
    if (!ReadText(source, markdown))
        return Fail(QStringLiteral("cannot read ") + source);
    // A version heading is "## VERSION — YYYY-MM-DD", with an em dash between the two parts.
    static const QRegularExpression heading(QStringLiteral("^## (\\S+) — (\\d{4}-\\d{2}-\\d{2})\\s*$"));
    // RFC 2822 names are English whatever the locale.
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList result;
    QString version;
    QDate date;
    QStringList entries;
    QString entry;
    auto endEntry = [&] {
        // Backticks are removed from each entry, since the changelog is plain text.
        if (!entry.isEmpty())
            entries << entry.remove(QLatin1Char('`'));
        entry.clear();
    };
    auto endVersion = [&] {
        endEntry();
        // Nothing is written before the first version heading. Each version gives a header line, a
        // blank line, the wrapped entries, a blank line, the trailer and a blank line.
        if (version.isEmpty())
            return;
        result << QStringLiteral("%1 (%2-%3) unstable; urgency=medium").arg(package, version, revision) << QString();
        for (const QString &e : entries)
            result << Wrapped(e);
        result << QString()
               << QStringLiteral(" -- %1  %2, %3 %4 %5 00:00:00 +0000")
                      .arg(maintainer, QLatin1String(days[date.dayOfWeek() - 1]))
                      .arg(date.day(), 2, 10, QLatin1Char('0'))
                      .arg(QLatin1String(months[date.month() - 1]))
                      .arg(date.year())
               << QString();
        entries.clear();
    };
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = heading.match(line);
        if (m.hasMatch()) {
            endVersion();
            version = m.captured(1);
            date = QDate::fromString(m.captured(2), Qt::ISODate);
            // The regular expression accepts digits such as month 13; fromString then rejects any
            // date that does not exist.
            if (!date.isValid())
                return Fail(source + QStringLiteral(": no such date: ") + m.captured(2));
        } else if (line.startsWith(QStringLiteral("## "))) {
            // Any other "## " line is an error rather than being skipped.
            return Fail(source + QStringLiteral(": a version heading is \"## X.Y.Z — YYYY-MM-DD\": ") + line);
        } else if (version.isEmpty()) {
            continue; // the file's own introduction
        } else if (line.trimmed().isEmpty()) {
            endEntry();
        } else if (line.startsWith(QStringLiteral("- "))) {
            endEntry();
            entry = line.mid(2).trimmed();
        } else {
            // Lines that carry on an item are joined to it with one space.
            entry += (entry.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
        }
    }
    endVersion();
    if (result.isEmpty())
        return Fail(source + QStringLiteral(": no version"));
    // The blank line after the last trailer is removed, so the file ends with the trailer line.
    result.removeLast();
    if (!WriteText(out, result.join(QLatin1Char('\n')) + QLatin1Char('\n')))
        return Fail(QStringLiteral("cannot write ") + out);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the mode and the rest go to its writer. A wrong mode or argument count
    // falls through to the usage text and exit code 2.
    QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (!args.isEmpty())
        args.removeFirst();
    if (mode == QStringLiteral("man") && args.size() == 5)
        return WriteManPage(args);
    if (mode == QStringLiteral("balistique") && args.size() == 4)
        return WriteOptionsPage(args);
    if (mode == QStringLiteral("changelog") && args.size() == 5)
        return WriteChangelog(args);
    std::fprintf(stderr, "usage: mkdebdocs man PROGRAM PAGE.md OUT.1 VERSION DATE\n"
                         "       mkdebdocs balistique PAGE.md OUT.1 VERSION DATE\n"
                         "       mkdebdocs changelog CHANGELOG.md OUT PACKAGE REVISION MAINTAINER\n");
    return 2;
}
