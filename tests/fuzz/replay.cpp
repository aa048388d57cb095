// Replays a fuzz target's corpus: every file of the folders given, once each. A finding aborts.
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int files = 0;
    // mid(1) skips the program's own name; each other argument is a folder walked through all its
    // subfolders.
    for (const QString &folder : app.arguments().mid(1)) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(f.fileName()));
                // One unreadable file ends the replay with status 1 and runs none of the later
                // inputs.
                return 1;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // Finding no input at all is a failure too, so a mistyped folder cannot pass unnoticed.
    return files > 0 ? 0 : 1;
}
