/*
 * Returns the first installed family from a fixed preference list, with a monospace style hint;
 * when none is installed it falls back to the system fixed font. Every path sets the requested
 * point size.
 */
#include "widgets/fonts.h"

#include <QFontDatabase>
#include <QStringList>

QFont MonospaceFont(int pointSize)
{
    const QStringList installed = QFontDatabase::families();
    for (const char *family : {"Consolas", "Anonymous Pro", "DejaVu Sans Mono", "Liberation Mono"}) {
        if (installed.contains(QString::fromLatin1(family))) {
            QFont font(QString::fromLatin1(family));
            font.setStyleHint(QFont::Monospace);
            font.setPointSize(pointSize);
            return font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    return font;
}
