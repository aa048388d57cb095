/*
 * Builds an icon from the compiled-in resource path :/icons/<name>.svg.
 */
#include "widgets/pictures.h"

QIcon Picture(const char *name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}
