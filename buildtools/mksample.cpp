// Writes a sample logbook: mksample TEMPLATE OUTPUT [SESSIONS] [SEED]
#include "data/samplelogbook.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: mksample TEMPLATE OUTPUT [SESSIONS] [SEED]\n");
        return 2;
    }
    const int sessions = args.size() > 3 ? args[3].toInt() : 400;
    const quint32 seed = args.size() > 4 ? args[4].toUInt() : 2026;
    QString error;
    // A fixed day keeps the shipped sample the same from build to build.
    if (!GenerateSampleLogbook(args[1], args[2], sessions, seed, QDate(2026, 12, 1), &error)) {
        std::fprintf(stderr, "mksample: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
