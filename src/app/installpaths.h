#pragma once

#include <QString>

// The files shipped with the program (Scripts/, the manual) sit beside the executable in the build
// folder, and under share/tavelrix once installed (bin/ and share/ side by side).
// The first existing one of exeDir/relative and exeDir/../share/tavelrix/relative; when neither
// exists, exeDir/relative, so the caller's not-found message names the usual place.
QString ProgramFile(const QString &exeDir, const QString &relative);
