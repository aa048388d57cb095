#pragma once

#include <QString>

#include <map>
#include <optional>
#include <utility>

// What the ballistics window remembers from one opening to the next, in its own section
// [Balistique] of "Tavelrix-Preferences.cfg" (the main window's section is left alone). Numbers
// are stored with a point, so a change of regional settings reads them back.

// The sight of one weapon with one optic (optic key 0: iron sights). Unset: not remembered.
struct TViseeMemorisee {
    std::optional<double> Zerotage; // m
    std::optional<double> Hauteur;  // cm
    std::optional<int> Unite;       // 0 MRAD, 1 MOA
    std::optional<int> ValeurClic;  // index in ClicsBalistique()
};

struct TMemoireBalistique {
    static constexpr int OrganesDeVisee = 0; // the optic key of iron sights

    std::map<std::pair<int, int>, TViseeMemorisee> Visees; // by weapon and optic key
    // Distances, step and weather of the last table computed.
    std::optional<int> DistanceDebut;
    std::optional<int> DistanceFin;
    std::optional<int> Pas;
    std::optional<double> Temperature;
    std::optional<double> Pression;
    std::optional<double> Humidite;
    std::optional<double> Vent;
    std::optional<double> VentOrientation;
    std::optional<double> Altitude; // m, when the pressure came from the altitude converter

    std::optional<TViseeMemorisee> Visee(int arme, int optique) const;

    // A missing or unreadable file, key or value leaves that value unset.
    static TMemoireBalistique Load(const QString &fileName);
    // Writes what is set and removes nothing: a value this version could not read stays in the
    // file. False when the file cannot be written.
    bool Save(const QString &fileName) const;
};
