/*
 * Sets up and tears down a main window over the fixture's temporary folders. The constructor
 * creates the documents and logbook folders, WriteSettings prepares the file Start reads, and Stop
 * or destruction frees the window.
 */
#include "mainfixture.h"

#include <QDir>
#include <QFile>

TMainFixture::TMainFixture()
{
    QDir().mkpath(Docs());
    QDir().mkpath(Logbooks());
}

TMainFixture::~TMainFixture()
{
    // The window goes before the temporary folder is removed, because destroying it writes the
    // settings file into that folder.
    form.reset();
}

void TMainFixture::WriteSettings(const QString &dbName, bool exitAppli)
{
    QDir().mkpath(QFileInfo(Cfg()).absolutePath());
    QFile f(Cfg());
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write settings");
    f.write("[Application]\nDBName=" + dbName.toUtf8() + "\nExitAppli=" + (exitAppli ? "1" : "0") + "\n");
}

TMainForm &TMainFixture::Start()
{
    form = std::make_unique<TMainForm>(QStringLiteral(TAVELRIX_BINARY_DIR), Cfg(), Docs());
    form->show();
    return *form;
}

void TMainFixture::Stop()
{
    form.reset();
}
