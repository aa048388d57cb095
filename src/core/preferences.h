#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the program remembers per user beyond the settings file, whose keys and order stay as
// they are: "Tavelrix-Preferences.cfg" beside "Tavelrix.cfg", INI, section [Preferences].
struct TPreferences {
    // Automatic backups kept per logbook; 0 switches them off. Empty while the file holds a text
    // that is no whole number from 0 to 1000: then no backup is ever removed, and that text
    // (SauvegardesTexte) is written back as it was.
    std::optional<int> SauvegardesConservees = 10;
    QString SauvegardesTexte;
    static constexpr int kMaxBackups = 1000;
    // Where the user was: the selected weapon's key (-1: none), the period's index (-1: none
    // stored) and the best-score box.
    int ArmeSelectionnee = -1;
    int Periode = -1;
    bool TriMeilleurScore = false;
    // The main window: Qt's saved geometry, maximised state and the splitters' sizes.
    QByteArray Fenetre;
    bool Maximisee = true;
    QList<int> Separateurs;
    // Cleaning counters warn from this share of their limit on; 0 switches it off.
    int AlerteEntretienPourcent = 90;
    // Reminders: the list at each open (off: only from the menu), how many days ahead a document's
    // expiry or the drop of the controlled-session count is announced, and whether controlled
    // sessions are followed at all (a first request or a club's rule).
    bool RappelsOuverture = true;
    int RappelsJours = 60;
    bool SuivreSeancesControlees = false;
    static constexpr int kMaxReminderDays = 365;

    // The import's choice of field for each column title it met, as RememberMapping writes it.
    QString ImportColonnes;

    // The file beside the settings file.
    static QString FileNameBeside(const QString &settingsFileName);
    // Reads the file; a missing key, or a missing or unreadable file, gives the defaults, and an
    // out-of-range number its default.
    static TPreferences Load(const QString &fileName);
    // Writes every key, creating the folder. False when the file cannot be written.
    bool Save(const QString &fileName) const;
};
