#pragma once

#include <QString>

class TStringGrid;

// Header block of the ballistic table: the texts as typed in the ballistics window.
struct TInfosBalistique {
    QString Arme;     // weapon list text + " - " + calibre
    QString Zerotage; // zeroing distance
    QString Munition;
    QString VitesseInitiale; // muzzle velocity
    QString Pression;
    QString Temperature;
    QString Humidite;
    QString Vent;            // wind speed
    QString OrientationVent; // wind direction
    int Unite = 0;           // 0 MRAD, anything else MOA
    // Printed only when set.
    QString Altitude; // m, beside "Altitude"
    bool OrganesDeVisee = false;
    QString AngleTir;             // °
    QString Latitude;             // °
    QString Azimut;               // °
    QString TemperaturePoudre;    // °C
    QString TemperatureReference; // °C ("Vitesse mesurée à")
    QString Sensibilite;          // m/s per °C
};

// The two paged PDF tables. They copy the grid's data rows (row 0 is its title row) at fixed
// positions, 24 rows a page, and save to `fileName`; a failed save shows the save error and gives
// false. A missing font throws std::runtime_error (French message) before any file is written.
// A null grid prints as an empty one.

// Landscape list of the first six columns of the main window's GridSessions, cells cut to their
// column.
bool PdfSessions(const TStringGrid *grid, const QString &fileName, const QString &title);

// Portrait table of the ballistics window's GridBalistique (twelve columns): distance, velocity,
// elevation and drift in cm, angle unit and clicks; cells are printed whole. The powder's
// temperatures and sensitivity share the muzzle velocity's line; a shot angle, a latitude, an
// azimuth or iron sights add a header line, and then 23 rows fit a page instead of 24.
bool PdfBalistique(const TStringGrid *grid, const QString &fileName, const TInfosBalistique &infos);
