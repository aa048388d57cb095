#pragma once

// Reads produced PDFs back with poppler's command-line tools: word boxes (pdftotext -bbox),
// embedded fonts (pdffonts) and rendered pixels (pdftoppm). Positions are converted to mm.

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <vector>

namespace PdfProbe {

constexpr double kPtPerMm = 72.0 / 25.4; // 2.8346
// Anonymous Pro's descent as poppler places the word box (box bottom = baseline + descent).
constexpr double kMonoDescentEm = 0.182;

struct TWord {
    int Page = 0;                                  // from 1
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0; // mm
    QString Text;
    double SizePt() const { return (YMax - YMin) * kPtPerMm; }
    // Baseline of a word set in the monospaced face.
    double Baseline() const { return YMax - kMonoDescentEm * (YMax - YMin); }
    double Advance() const { return (XMax - XMin) / Text.toUcs4().size(); }
};

inline QByteArray Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput();
}

inline std::vector<TWord> Words(const QString &pdf)
{
    std::vector<TWord> words;
    QXmlStreamReader xml(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            TWord w;
            w.Page = page;
            w.XMin = a.value(QLatin1String("xMin")).toDouble() / kPtPerMm;
            w.YMin = a.value(QLatin1String("yMin")).toDouble() / kPtPerMm;
            w.XMax = a.value(QLatin1String("xMax")).toDouble() / kPtPerMm;
            w.YMax = a.value(QLatin1String("yMax")).toDouble() / kPtPerMm;
            w.Text = xml.readElementText();
            words.push_back(w);
        }
    }
    return words;
}

inline int PageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Lines of one page in the monospaced face, keyed by their baseline in whole mm, rebuilt with
// their blanks from the words' positions: column = (x - x0) / advance.
inline QMap<int, QString> Lines(const std::vector<TWord> &words, int page = 1, double x0 = 20)
{
    QMap<int, QString> lines;
    for (const TWord &w : words) {
        if (w.Page != page)
            continue;
        const int y = static_cast<int>(std::lround(w.Baseline()));
        QString &line = lines[y];
        const int col = static_cast<int>(std::lround((w.XMin - x0) / w.Advance()));
        if (line.size() < col)
            line += QString(col - line.size(), QLatin1Char(' '));
        else if (!line.isEmpty() && line.size() >= col)
            line += QLatin1Char(' ');
        line += w.Text;
    }
    return lines;
}

inline const TWord *Find(const std::vector<TWord> &words, const QString &text, int page = 0)
{
    for (const TWord &w : words)
        if (w.Text == text && (page == 0 || w.Page == page))
            return &w;
    return nullptr;
}

struct TFont {
    QString Name;
    QString Type;
    bool Embedded = false;
};

inline std::vector<TFont> Fonts(const QString &pdf)
{
    std::vector<TFont> fonts;
    const QStringList lines = QString::fromUtf8(Run(QStringLiteral("pdffonts"), {pdf})).split(QLatin1Char('\n'));
    // name, type (may hold blanks), encoding, emb, sub, uni, object, ID: read from the right.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 8)
            continue;
        TFont font;
        font.Name = f.first();
        font.Type = f.mid(1, f.size() - 7).join(QLatin1Char(' '));
        font.Embedded = f.at(f.size() - 5) == QLatin1String("yes");
        fonts.push_back(font);
    }
    return fonts;
}

// Page `page` rendered in grey at 10 pixels per mm, without anti-aliasing of lines.
inline QImage Render(const QString &pdf, int page = 1)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("p"));
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"), QStringLiteral("-aaVector"),
         QStringLiteral("no"), QStringLiteral("-singlefile"), QStringLiteral("-png"), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

struct TRun {
    double CentreMm;
    int Pixels;
};

// Dark runs met along the vertical line x = xMm from y0 to y1 (mm), top to bottom.
inline std::vector<TRun> DarkRunsDown(const QImage &image, double xMm, double y0, double y1)
{
    std::vector<TRun> runs;
    const int x = static_cast<int>(std::lround(xMm * 10));
    int start = -1;
    for (int y = static_cast<int>(y0 * 10); y <= static_cast<int>(y1 * 10) && y < image.height(); ++y) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            runs.push_back({(start + y - 1) / 20.0, y - start});
            start = -1;
        }
    }
    return runs;
}

// Same along the horizontal line y = yMm from x0 to x1.
inline std::vector<TRun> DarkRunsAcross(const QImage &image, double yMm, double x0, double x1)
{
    std::vector<TRun> runs;
    const int y = static_cast<int>(std::lround(yMm * 10));
    int start = -1;
    for (int x = static_cast<int>(x0 * 10); x <= static_cast<int>(x1 * 10) && x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0) {
            runs.push_back({(start + x - 1) / 20.0, x - start});
            start = -1;
        }
    }
    return runs;
}

} // namespace PdfProbe
