#pragma once

#include <QString>

#include <array>

// The values the main window keeps from the settings file for the whole run.
struct TAppSettings {
    QString DBName;
    QString Datas;
    QString Rapports_Armes;
    QString Rapports_Epreuves;
    QString Rapports_Munitions;
    QString Rapports_Notes;
    QString Rapports_Optiques;
    QString Rapports_Sessions;
    QString Rapports_Stands;
    QString Rapports_Statistiques;
    QString Rapports_Balistiques;
    QString Photos_Armes;
    QString Photos_Epreuves;
    QString Photos_Munitions;
    QString Photos_Notes;
    QString Photos_Optiques;
    QString Photos_Sessions;
    QString Photos_Stands;
    QString Photos_Graphiques;
    bool TriSesssionsAsc = true;
    bool ExitAppli = true;
    int SizeNotes = 9;

    // A report or photo folder with its key and default subfolder of Datas.
    struct TFolder {
        const char *Key;
        const char *SubFolder;
        QString TAppSettings::*Value;
    };
    // In the order the settings file writes them.
    static const std::array<TFolder, 17> &Folders();
    // In the order the folders are settled at start.
    static const std::array<TFolder, 17> &FoldersSetupOrder();

    // Reads the "Application" section; a missing or unreadable file gives the defaults.
    static TAppSettings Load(const QString &fileName);
    // Writes every key in order, creating the folder. False when the file cannot be written.
    bool Save(const QString &fileName) const;
};

// Settings file path: the user's configuration folder, a folder named after the executable.
QString ConfigFileName(const QString &executableBaseName);

// The path with a trailing separator, after creating it and its missing parents; on failure the
// executable's folder with a trailing separator.
QString EnsureFolder(const QString &path, const QString &exeDir);

// Adds a trailing "/" to a non-empty folder.
QString WithTrailingSeparator(const QString &path);

// Settles Datas and the seventeen report and photo folders, creating the missing ones.
// documentsDir is the user's documents folder (empty when unknown).
void SetupFolders(TAppSettings &settings, const QString &documentsDir, const QString &exeDir);
