// The settings and preferences files, as a user, an older version or a broken disk leaves them.
#include "core/preferences.h"
#include "core/settings.h"
#include "fuzzinput.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavelrix.cfg"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            FuzzInput::Fail("cannot write the input file");
    }
    const TAppSettings settings = TAppSettings::Load(path);
    const TPreferences preferences = TPreferences::Load(path);
    // What was read is written and read again the same way.
    const QString again = dir.filePath(QStringLiteral("again.cfg"));
    if (settings.Save(again) && TAppSettings::Load(again).DBName != settings.DBName)
        FuzzInput::Fail("the logbook name does not survive a save");
    (void)preferences;
    return 0;
}
