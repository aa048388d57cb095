// Renders an SVG picture as PNG files of the given sizes, in the freedesktop icon theme layout:
// mkicons SVG OUTDIR NAME SIZE...  ->  OUTDIR/<size>x<size>/apps/NAME.png
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exit codes: 2 for wrong usage or a size that is not a positive number, 1 when the SVG cannot be
// read or a PNG cannot be written, 0 when every size was written.
int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: mkicons SVG OUTDIR NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "mkicons: cannot read %s\n", argv[1]);
        return 1;
    }
    // Sizes are handled in the order given; the first bad or unwritable one stops the run, but
    // PNGs already written for earlier sizes stay on disk.
    for (int i = 4; i < argc; ++i) {
        // atoi reads only leading digits, so "48px" gives 48, while "px" gives 0 and is rejected
        // below.
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "mkicons: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are undefined, so it is cleared to transparent to keep areas the
        // SVG leaves empty clear.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        // Both %2 take the size: OUTDIR "out" and size 48 give "out/48x48/apps".
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // mkpath's result is unchecked, so a directory that cannot be made shows up only as the
        // failed save below.
        QDir().mkpath(dir);
        const QString file = dir + QLatin1Char('/') + QString::fromLocal8Bit(argv[3]) + QStringLiteral(".png");
        if (!image.save(file)) {
            std::fprintf(stderr, "mkicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
