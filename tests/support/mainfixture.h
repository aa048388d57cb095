#pragma once

#include "app/mainform.h"
#include "data/datamodule.h"
#include "scriptedprompts.h"

#include <QTemporaryDir>

#include <memory>

// A main window on a throwaway configuration: its own settings file, documents folder and
// logbook folder; the program folder is the build folder (for Scripts/).
struct TMainFixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TDataModule1 dm;
    std::unique_ptr<TMainForm> form;

    QString Cfg() const { return dir.filePath(QStringLiteral("cfg/tavelrix/Tavelrix.cfg")); }
    QString Docs() const { return dir.filePath(QStringLiteral("docs")); }
    QString Logbooks() const { return dir.filePath(QStringLiteral("logbooks")); }

    TMainFixture();
    ~TMainFixture();
    // Writes a settings file naming this logbook, without the quit question.
    void WriteSettings(const QString &dbName, bool exitAppli = false);
    // Creates the window (reading the settings) and shows it (reopening the last logbook).
    TMainForm &Start();
    // Destroys the window, which writes the settings.
    void Stop();
};
