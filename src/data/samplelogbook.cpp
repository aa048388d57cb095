/*
 * Builds a sample logbook from a template. A copy of the template is first filled through raw
 * SQLite with invented optics, ammunition, events, ranges, weapons, sessions, controlled sessions
 * and notes. Papers, documents, stock, groups and target pictures are then added through the data
 * module. The constant arrays hold the data and refer to one another by 1-based position. Every
 * random value comes from generators seeded with the caller's seed, and every date is placed
 * relative to today.
 */
#include "data/samplelogbook.h"

#include "core/juliandate.h"
#include "data/datamodule.h"
#include "data/extensions.h"
#include "data/groups.h"
#include "data/logbookcopy.h"
#include "data/sessionphotos.h"
#include "data/sqlitefailure.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>

namespace {

struct TWeapon {
    const char *Marque, *Modele, *Type, *Calibre;
    int Canon, Pas, Mds, Optique, Rang;
    int MaxCuivre, MaxCarbone, MaxMds, MaxEntretien;
    int Color;  // 0x00BBGGRR
    int Weight; // share of the sessions
    int Munitions[2];
    int Epreuves[2];
    int TirsMin, TirsMax;
    double ScoreMin, ScoreMax;
};

// Keys below follow the insertion order of the catalogues.
const TWeapon kWeapons[] = {
    {"Tikka",
     "T3x TAC A1",
     "Carabine à verrou",
     ".308 Winchester",
     24,
     11,
     1,
     1,
     'A',
     150,
     300,
     200,
     1500,
     0x003C14DC,
     35,
     {1, 2},
     {5, 6},
     20,
     60,
     85,
     99},
    {"CZ", "457 Varmint", "Carabine à verrou", ".22 LR", 20,     16,     0,  2,   'A', 0,    1500,
     0,    5000,          0x00228B22,          25,       {3, 4}, {2, 2}, 50, 120, 90,  105.9},
    {"Sako",
     "TRG 22",
     "Carabine de précision",
     "6.5 Creedmoor",
     26,
     8,
     1,
     3,
     'B',
     200,
     400,
     250,
     2000,
     0x008B4513,
     15,
     {5, 5},
     {6, 6},
     15,
     40,
     80,
     98},
    {"Glock",
     "17 Gen 5",
     "Pistolet semi-automatique",
     "9X19 Parabellum",
     4,
     10,
     0,
     -1,
     'C',
     0,
     1000,
     0,
     3000,
     0x00404040,
     15,
     {6, 7},
     {3, 4},
     50,
     150,
     250,
     290},
    {"Smith & Wesson",
     "686 Competitor",
     "Revolver",
     ".357 Magnum",
     6,
     19,
     0,
     -1,
     'C',
     500,
     800,
     0,
     2500,
     0x00A0522D,
     7,
     {8, 8},
     {4, 4},
     30,
     60,
     260,
     295},
    {"Anschütz", "1907", "Carabine match", ".22 LR", 26,     16,     0,  4,  'D', 0,  2000,
     0,          10000,  0x000080FF,       3,        {3, 4}, {1, 2}, 60, 60, 560, 595},
};

// Seven texts per optic, in the order the header line names. All of them are bound as text, the
// adjustment value included.
const char *const kOptiques[][7] = {
    // marque, modele, zoom, reticule, plan, reglage, valeur
    {"Schmidt & Bender", "PM II 5-25x56", "5-25x56", "P4FL", "FFP", "MRAD", "0.1"},
    {"Vortex", "Viper 6-24x50", "6-24x50", "Dead-Hold BDC", "SFP", "MOA", "1/4"},
    {"Zeiss", "V4 4-16x44", "4-16x44", "ZMOA-2", "SFP", "MOA", "1/4"},
    {"Nightforce", "NX8 2.5-20x50", "2.5-20x50", "Mil-CF2", "FFP", "MRAD", "0.1"},
};

struct TMunition {
    const char *Fabriquant, *Reference, *Calibre;
    double Poids, Vitesse, Bc;
    const char *Trainee;
    double Prix, Diametre;
    double Longueur; // bullet length in mm, which the ballistic table needs
};
// Each row's Calibre matches a weapon's Calibre text, and each weapon's Munitions keys point at
// rows of its own calibre. The first weapon's keys 1 and 2 are the two rows of its calibre.
const TMunition kMunitions[] = {
    {"Lapua", "Scenar-L 155 gr", ".308 Winchester", 155, 870, 0.508, "G1", 2.10, 7.82, 31.0},
    {"Sellier & Bellot", "FMJ 147 gr", ".308 Winchester", 147, 838, 0.398, "G1", 0.95, 7.82, 28.4},
    {"RWS", "R50", ".22 LR", 40, 330, 0.120, "G1", 0.32, 5.69, 11.4},
    {"Eley", "Tenex", ".22 LR", 40, 325, 0.125, "G1", 0.45, 5.69, 11.4},
    {"Norma", "Diamond Line 130 gr", "6.5 Creedmoor", 130, 860, 0.275, "G7", 2.60, 6.71, 34.2},
    {"Geco", "FMJ 124 gr", "9X19 Parabellum", 124, 360, 0.150, "G1", 0.38, 9.02, 15.6},
    {"Fiocchi", "Top Target 147 gr", "9X19 Parabellum", 147, 300, 0.160, "G1", 0.42, 9.02, 16.6},
    {"Federal", "Champion 158 gr", ".357 Magnum", 158, 380, 0.170, "G1", 0.85, 9.07, 17.1},
};

// Events as five texts each, bound in this order, with the distance kept as text. A weapon's
// Epreuves keys choose among these rows: the fourth weapon's 3 and 4 are the two 25 m pistol
// events.
const char *const kEpreuves[][5] = {
    // epreuve, categorie, distance, calibre, position
    {"Carabine 50 m 60 balles couché", "CARABINE 50 M", "50", ".22 LR", "COUCHE"},
    {"Carabine 50 m 3 positions", "CARABINE 50 M", "50", ".22 LR", "MIXTE"},
    {"Pistolet 25 m vitesse", "PISTOLET 25 M", "25", "9X19 Parabellum", "DEBOUT"},
    {"Pistolet 25 m percussion centrale", "PISTOLET 25 M", "25", ".357 Magnum", "DEBOUT"},
    {"Entraînement 100 m sur appui", "TIR DE LOISIR", "100", ".308 Winchester", "SUR APPUI"},
    {"Tir longue distance 300 m", "TIR LONGUE DISTANCE", "300", ".308 Winchester", "COUCHE"},
};

// Ranges as six texts. The postcode is bound as a number into F_departement, and the first range
// becomes the favourite.
const char *const kStands[][6] = {
    // name, adresse, cp, ville, telephone, mail
    {"Club de tir de la Vallée", "12 chemin des Cibles", "38500", "Voiron", "04 76 00 00 01",
     "contact@tir-vallee.example"},
    {"Stand municipal des Trois Chênes", "Route de la Forêt", "21000", "Dijon", "03 80 00 00 02",
     "stand@troischenes.example"},
    {"Centre de tir longue distance du Plateau", "Lieu-dit les Crêtes", "12100", "Millau", "05 65 00 00 03",
     "info@tld-plateau.example"},
    {"Société de tir de l'Étang", "3 rue du Moulin", "01000", "Bourg-en-Bresse", "04 74 00 00 04",
     "secretariat@tir-etang.example"},
};

// Weather lines, one drawn evenly for each session.
const char *const kMeteo[] = {"Ensoleillé", "Nuageux",    "Couvert",   "Pluie fine",
                              "Vent fort",  "Brouillard", "Éclaircies"};

// A thin wrapper over an open connection that keeps the text of the last failure in m_error, which
// GenerateSampleLogbook hands to its caller. It does not close the connection.
class TDb
{
public:
    explicit TDb(sqlite3 *db) : m_db(db) {}
    bool Exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // SQLite may leave err null, and "?" then stands as the message; sqlite3_free accepts
            // a null pointer.
            m_error = QString::fromUtf8(err ? err : "?");
            sqlite3_free(err);
            return false;
        }
        return true;
    }
    sqlite3_stmt *Prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        // On failure the returned statement is null and m_error holds SQLite's message.
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return s;
    }
    bool Step(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        // The statement is reset and its bindings cleared after every step, successful or not, so
        // the same prepared statement can be bound again for the next row. Only SQLITE_DONE counts
        // as success, so a statement that yields a row fails here.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }
    QString m_error;

private:
    sqlite3 *m_db;
};

void Text(sqlite3_stmt *s, int i, const QString &t)
{
    const QByteArray b = t.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because b is freed when this helper
    // returns. Passing the size means the text is not scanned for a terminator.
    sqlite3_bind_text(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

bool InsertOptics(TDb &d, QRandomGenerator &rng, const QDate &today)
{
    // One prepared insert serves every optic. F_image is empty text, and the mount height is 4.5
    // for each.
    auto *opt = d.Prepare("INSERT INTO T_OPTIQUES (F_marque, F_modele, F_hauteur, F_zoom, F_dateachat, F_reticule, "
                          "F_planfocal, F_illumination, F_typereglage, F_valeurreglage100, F_notes, F_image) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?, '')");
    for (const auto &o : kOptiques) {
        Text(opt, 1, QString::fromUtf8(o[0]));
        Text(opt, 2, QString::fromUtf8(o[1]));
        sqlite3_bind_double(opt, 3, 4.5);
        Text(opt, 4, QString::fromUtf8(o[2]));
        // Purchase dates fall within the 300 days that start five years before today.
        sqlite3_bind_double(opt, 5, JulianDate::FromDate(today.addYears(-5).addDays(rng.bounded(300))));
        Text(opt, 6, QString::fromUtf8(o[3]));
        Text(opt, 7, QString::fromUtf8(o[4]));
        // Illumination is 0 or 1 at random.
        sqlite3_bind_int(opt, 8, rng.bounded(2));
        Text(opt, 9, QString::fromUtf8(o[5]));
        Text(opt, 10, QString::fromUtf8(o[6]));
        Text(opt, 11, QStringLiteral("Réglée à 100 m."));
        if (!d.Step(opt))
            return false;
    }
    sqlite3_finalize(opt);
    return true;
}

bool InsertMunitions(TDb &d)
{
    auto *mun =
        d.Prepare("INSERT INTO T_MUNITIONS (F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, "
                  "F_balistique, F_fcttrainee, F_energie, F_diametreballe, F_prixunitaire, F_longueurballe, F_notes, "
                  "F_image) VALUES (?,?,?,?,?,?,?,?,?,?,?, '', '')");
    for (const auto &m : kMunitions) {
        Text(mun, 1, QString::fromUtf8(m.Fabriquant));
        Text(mun, 2, QString::fromUtf8(m.Reference));
        Text(mun, 3, QString::fromUtf8(m.Calibre));
        sqlite3_bind_double(mun, 4, m.Poids);
        sqlite3_bind_double(mun, 5, m.Vitesse);
        sqlite3_bind_double(mun, 6, m.Bc);
        Text(mun, 7, QString::fromUtf8(m.Trainee));
        // kg is the bullet's weight times 0.00006479891, and the energy is half of kg times the
        // velocity squared, rounded to an integer. For the first row, 155 × 0.00006479891 is about
        // 0.010044, and 0.5 × 0.010044 × 870² rounds to 3801.
        const double kg = m.Poids * 0.00006479891;
        sqlite3_bind_int(mun, 8, static_cast<int>(std::lround(0.5 * kg * m.Vitesse * m.Vitesse)));
        sqlite3_bind_double(mun, 9, m.Diametre);
        sqlite3_bind_double(mun, 10, m.Prix);
        sqlite3_bind_double(mun, 11, m.Longueur);
        if (!d.Step(mun))
            return false;
    }
    sqlite3_finalize(mun);
    return true;
}

bool InsertEpreuves(TDb &d)
{
    auto *epr =
        d.Prepare("INSERT INTO T_EPREUVES (F_epreuve, F_categorie, F_distance, F_calibre, F_positiontir, F_url, "
                  "F_descriptif, F_image) VALUES (?,?,?,?,?, '', ?, '')");
    for (const auto &e : kEpreuves) {
        // The five texts of an event are bound in array order to parameters 1 to 5.
        for (int i = 0; i < 5; ++i)
            Text(epr, i + 1, QString::fromUtf8(e[i]));
        // The description holds a CR LF line break.
        Text(epr, 6, QStringLiteral("Règlement du club, série de 10 coups.\r\nCible réglementaire."));
        if (!d.Step(epr))
            return false;
    }
    sqlite3_finalize(epr);
    return true;
}

bool InsertStands(TDb &d)
{
    auto *std_ = d.Prepare("INSERT INTO T_STANDS (F_name, F_adresse, F_departement, F_ville, F_pays, F_telephone, "
                           "F_mail, F_url, F_notes, F_image, F_favori) VALUES (?,?,?,?, 'France', ?,?, '', '', '', ?)");
    // favori is 1 for the first range only and is set to 0 for every range after it.
    int favori = 1;
    for (const auto &s : kStands) {
        Text(std_, 1, QString::fromUtf8(s[0]));
        Text(std_, 2, QString::fromUtf8(s[1]));
        // The postcode text is converted to an integer before binding.
        sqlite3_bind_int(std_, 3, QString::fromLatin1(s[2]).toInt());
        Text(std_, 4, QString::fromUtf8(s[3]));
        Text(std_, 5, QString::fromUtf8(s[4]));
        Text(std_, 6, QString::fromUtf8(s[5]));
        sqlite3_bind_int(std_, 7, favori);
        favori = 0;
        if (!d.Step(std_))
            return false;
    }
    sqlite3_finalize(std_);
    return true;
}

bool InsertWeapons(TDb &d, QRandomGenerator &rng, const QDate &today)
{
    auto *arm = d.Prepare(
        "INSERT INTO T_ARMES (F_marque, F_modele, F_type, F_calibre, F_dateachat, F_longueurcanon, F_pasrayures, "
        "F_sensrayures, F_optique, F_optiquedefaut, F_mds, F_maxtirdecuivrant, F_maxtirdecarbonant, "
        "F_maxtirmoderateur, F_maxtirentretien, F_rang, F_Color, F_notes, F_image) "
        "VALUES (?,?,?,?,?,?,?, 1, ?,?,?,?,?,?,?,?,?, ?, '')");
    for (const auto &w : kWeapons) {
        Text(arm, 1, QString::fromUtf8(w.Marque));
        Text(arm, 2, QString::fromUtf8(w.Modele));
        Text(arm, 3, QString::fromUtf8(w.Type));
        Text(arm, 4, QString::fromUtf8(w.Calibre));
        // Purchase dates fall within the 500 days that start six years before today.
        sqlite3_bind_double(arm, 5, JulianDate::FromDate(today.addYears(-6).addDays(rng.bounded(500))));
        sqlite3_bind_int(arm, 6, w.Canon);
        sqlite3_bind_int(arm, 7, w.Pas);
        // F_optique is 1 when the weapon has an optic key and 0 for the pistol and the revolver.
        // Their Optique of -1 is still stored as F_optiquedefaut. F_sensrayures is 1 for every
        // weapon.
        sqlite3_bind_int(arm, 8, w.Optique > 0 ? 1 : 0);
        sqlite3_bind_int(arm, 9, w.Optique);
        sqlite3_bind_int(arm, 10, w.Mds);
        sqlite3_bind_int(arm, 11, w.MaxCuivre);
        sqlite3_bind_int(arm, 12, w.MaxCarbone);
        sqlite3_bind_int(arm, 13, w.MaxMds);
        sqlite3_bind_int(arm, 14, w.MaxEntretien);
        // Rang holds a character code such as 'A' and is stored as one-character text.
        Text(arm, 15, QString(QChar(w.Rang)));
        sqlite3_bind_int(arm, 16, w.Color);
        Text(arm, 17, QStringLiteral("Arme de club, entretien suivi."));
        if (!d.Step(arm))
            return false;
    }
    sqlite3_finalize(arm);
    return true;
}

bool InsertSessions(TDb &d, QRandomGenerator &rng, int sessions, const QDate &today)
{
    // uniform draws a real evenly between lo and hi from the shared generator, so every call
    // advances the one sequence the file depends on.
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    auto *ses = d.Prepare(
        "INSERT INTO T_SESSIONS (F_date, F_idarme, F_idmunition, F_idstand, F_idepreuve, F_tirs, F_mds, F_idoptique, "
        "F_decuivrant, F_decarbonnant, F_cleanemds, F_entretien, F_meteo, F_temperature, F_vent, F_pressionatm, "
        "F_humidite, F_score, F_vitesse_moyenne, F_vitesse_sd, F_vitesse_es, F_energie_moyenne, F_notes, F_image) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?, '')");
    // The weights in kWeapons add up to 100, so each weight is the weapon's percentage of the
    // sessions on average.
    int totalWeight = 0;
    for (const auto &w : kWeapons)
        totalWeight += w.Weight;
    const int nWeapons = int(std::size(kWeapons));
    // Sessions since each kind of cleaning, one counter per weapon, kept across the whole loop.
    std::vector<int> sinceCopper(nWeapons), sinceCarbon(nWeapons), sinceMds(nWeapons), sinceService(nWeapons);
    // Sessions are spread evenly from some years back to today, in date order.
    const int spanDays = std::min(3650, std::max(1095, sessions * 3));
    // spanDays is sessions × 3, kept between 1095 and 3650 days. 100 sessions give 1095, 500 give
    // 1500, and 2000 give 3650.
    const QDate start = today.addDays(-spanDays);
    for (int i = 0; i < sessions; ++i) {
        // A weighted draw: pick falls in 0..99, and weights are subtracted in turn until pick is
        // below the current weapon's weight. A pick of 50 passes the first weapon's 35, leaves 15,
        // and lands on the second weapon.
        int pick = rng.bounded(totalWeight), wi = 0;
        while (pick >= kWeapons[wi].Weight)
            pick -= kWeapons[wi++].Weight;
        const TWeapon &w = kWeapons[wi];
        // Session i falls i × spanDays / sessions days after start. With 500 sessions over 1500
        // days, one falls every third day and the last lands three days before today. max keeps
        // the divisor at least 1.
        const QDate day = start.addDays(qint64(i) * spanDays / std::max(1, sessions));
        // Shots are drawn evenly between TirsMin and TirsMax, both included.
        const int tirs = w.TirsMin + rng.bounded(w.TirsMax - w.TirsMin + 1);
        // Keep the busiest weapon's copper cleaning overdue near the end, so its warning shows.
        const bool lastStretch = i > sessions - sessions / 20;
        // lastStretch holds for i above sessions − sessions/20, which is i above 475 with 500
        // sessions. A cleaning is due once its counter reaches a threshold drawn afresh each time:
        // 6 to 9 sessions for copper, 10 to 15 for carbon. The counter is incremented before each
        // test, even when the test fails.
        const bool copper = ++sinceCopper[wi] >= 6 + rng.bounded(4) && !(wi == 0 && lastStretch);
        const bool carbon = ++sinceCarbon[wi] >= 10 + rng.bounded(6);
        // The silencer is used in about eight sessions out of ten, and only on weapons whose Mds
        // is set. Its counter advances only on those sessions, with a cleaning every eighth one.
        const bool mdsUsed = w.Mds && rng.bounded(10) < 8;
        const bool mdsClean = mdsUsed && ++sinceMds[wi] >= 8;
        // A full service comes every 40th session of a weapon.
        const bool service = ++sinceService[wi] >= 40;
        // Each counter restarts at 0 on the session that records its cleaning.
        if (copper)
            sinceCopper[wi] = 0;
        if (carbon)
            sinceCarbon[wi] = 0;
        if (mdsClean)
            sinceMds[wi] = 0;
        if (service)
            sinceService[wi] = 0;
        const int season = (day.month() + 6) % 12; // warm in summer
        // The temperature adds a random part between -2 and 8 to 1.6 per step of season, rounded
        // to a whole degree.
        const double temperature = std::round(uniform(-2, 8) + season * 1.6);
        // Eight sessions in ten carry a score drawn within the weapon's range and rounded to one
        // decimal; the others store 0.
        const bool scored = rng.bounded(10) < 8;
        const double score = scored ? std::round(uniform(w.ScoreMin, w.ScoreMax) * 10) / 10 : 0.0;
        const TMunition &m = kMunitions[w.Munitions[rng.bounded(2)] - 1];

        sqlite3_bind_double(ses, 1, JulianDate::FromDate(day));
        sqlite3_bind_int(ses, 2, wi + 1);
        sqlite3_bind_int(ses, 3, w.Munitions[rng.bounded(2)]);
        // The first range gets six sessions in ten outright. The other four draws spread over all
        // four ranges, the first included.
        sqlite3_bind_int(ses, 4, 1 + (rng.bounded(10) < 6 ? 0 : rng.bounded(int(std::size(kStands)))));
        sqlite3_bind_int(ses, 5, w.Epreuves[rng.bounded(2)]);
        sqlite3_bind_int(ses, 6, tirs);
        sqlite3_bind_int(ses, 7, mdsUsed ? 1 : 0);
        sqlite3_bind_int(ses, 8, w.Optique);
        sqlite3_bind_int(ses, 9, copper);
        sqlite3_bind_int(ses, 10, carbon);
        sqlite3_bind_int(ses, 11, mdsClean);
        sqlite3_bind_int(ses, 12, service);
        Text(ses, 13, QString::fromUtf8(kMeteo[rng.bounded(int(std::size(kMeteo)))]));
        sqlite3_bind_double(ses, 14, temperature);
        sqlite3_bind_double(ses, 15, std::round(uniform(0, 9) * 10) / 10);
        // Pressure 995 to 1029 and humidity 40 to 89, both whole numbers.
        sqlite3_bind_int(ses, 16, 995 + rng.bounded(35));
        sqlite3_bind_int(ses, 17, 40 + rng.bounded(50));
        sqlite3_bind_double(ses, 18, score);
        const double v = m.Vitesse + uniform(-8, 8);
        sqlite3_bind_double(ses, 19, std::round(v * 10) / 10);
        sqlite3_bind_double(ses, 20, std::round(uniform(3, 12) * 10) / 10);
        sqlite3_bind_double(ses, 21, std::round(uniform(10, 35) * 10) / 10);
        // The mean energy follows the formula of InsertMunitions, using the drawn velocity v
        // instead of the catalogue one.
        sqlite3_bind_double(ses, 22, std::round(0.5 * m.Poids * 0.00006479891 * v * v));
        // One session in five gets a note; the others get empty text.
        Text(ses, 23, rng.bounded(5) == 0 ? QStringLiteral("Groupement serré, léger décalage à droite.") : QString());
        if (!d.Step(ses))
            return false;
    }
    sqlite3_finalize(ses);
    return true;
}

// Three controlled sessions of the last eleven months, two months apart or more, so that the
// statistics show a complete count and its end at first start.
bool InsertControlledSessions(TDb &d, const QDate &today)
{
    // X_SEANCES_CONTROLEES is created from its definition in the extensions list before any row
    // goes in. Only that table's CREATE statement is run.
    for (const TExtension &e : Extensions())
        for (const TExtensionTable &t : e.Tables)
            if (qstrcmp(t.Name, "X_SEANCES_CONTROLEES") == 0 && !d.Exec(t.Create))
                return false;
    // The candidates are the sessions from eleven months before today up to today, oldest first,
    // with F_date compared as a Julian day number.
    sqlite3_stmt *sessions = d.Prepare("SELECT F_idx, F_date FROM T_SESSIONS WHERE F_date >= ? AND F_date <= ? "
                                       "ORDER BY F_date, F_idx");
    if (!sessions)
        return false;
    sqlite3_bind_double(sessions, 1, JulianDate::FromDate(today.addMonths(-11)));
    sqlite3_bind_double(sessions, 2, JulianDate::FromDate(today));
    std::vector<int> picked;
    const char *const validators[] = {"M. Garnier (moniteur)", "Mme Roux (présidente du club)",
                                      "M. Garnier (moniteur)"};
    QDate next;
    // The first candidate is taken, then each next one falling at least two months after the last
    // one taken, until three are picked. With sessions on 1 March, 15 March and 2 May, the picks
    // are 1 March and 2 May.
    while (sqlite3_step(sessions) == SQLITE_ROW && picked.size() < std::size(validators)) {
        const QDate day =
            JulianDate::FromDateTimeValue(*JulianDate::DateTimeFromReal(sqlite3_column_double(sessions, 1)));
        if (next.isValid() && day < next)
            continue;
        picked.push_back(sqlite3_column_int(sessions, 0));
        next = day.addMonths(2);
    }
    sqlite3_finalize(sessions);
    // Each picked session gets the validator at its own place in validators, so fewer than three
    // candidates give fewer rows.
    sqlite3_stmt *mark = d.Prepare("INSERT INTO X_SEANCES_CONTROLEES (F_idsession, F_validepar) VALUES (?, ?)");
    if (!mark)
        return false;
    for (size_t i = 0; i < picked.size(); ++i) {
        sqlite3_bind_int(mark, 1, picked[i]);
        // SQLITE_STATIC fits here because the validators are string literals that outlive the
        // statement.
        sqlite3_bind_text(mark, 2, validators[i], -1, SQLITE_STATIC);
        if (!d.Step(mark))
            return false;
    }
    sqlite3_finalize(mark);
    return true;
}

bool InsertNotesAndCommit(TDb &d)
{
    // Both notes and the final COMMIT run as one sqlite3_exec script. The COMMIT closes the
    // transaction opened by BEGIN in GenerateSampleLogbook, so every raw insert before it is
    // written at once.
    return d.Exec(
        "INSERT INTO T_NOTES (F_name, F_note, F_epingle, F_date, F_categorie, F_image) VALUES "
        "('Calendrier des compétitions', 'Régional en mars, national en juin.', 1, 2461000.5, 'COMPÉTITIONS', ''),"
        "('Produits d''entretien', 'Décuivrant tous les 150 coups pour la .308.', 0, 2460900.5, 'ENTRETIEN', '');"
        "COMMIT");
}

// The weapons' papers, the shooter's documents and a stock for four ammunition, dated from `today`
// so that the documents and stock windows show something at first start: one document expired,
// one authorisation to renew within two months, one ammunition at its threshold.
bool InsertPapersAndStock(const QString &path, const QDate &today, QString &error)
{
    TDataModule1 dm;
    try {
        // This is a separate connection through the data module. EnsureExtensions must succeed
        // before anything is inserted, and it reports its failure in error.
        dm.Connect(path);
        if (!EnsureExtensions(dm, &error))
            return false;
        // jd writes a date's Julian day number with one decimal, as literal text placed into the
        // SQL below.
        const auto jd = [](const QDate &date) { return QString::number(JulianDate::FromDate(date), 'f', 1); };
        // This date is 41 days after today, five years back. The fourth weapon's authorisation
        // starts on it and runs five years less one day, so it ends about 40 days from today.
        const QDate glock = today.addDays(41).addYears(-5);
        // Each .arg call fills the lowest markers still left in the text, one per argument, so the
        // calls follow the markers in order. In the first statement, %1 and %2 get two dates, %3
        // the year of the fourth weapon's date, and %4 that date.
        const QStringList statements = {
            // Weapons 1 Tikka, 2 CZ, 3 Sako, 4 Glock, 5 Smith & Wesson, 6 Anschütz.
            QStringLiteral("INSERT INTO X_ARMES_ADMIN (F_idarme, F_numeroserie, F_categorie, F_titre, F_numerotitre, "
                           "F_datetitre, F_prixachat, F_vendeur) VALUES "
                           "(1, 'T3X-A1-58214', 'C', 'Déclaration', 'D-2020-04417', %1, 2190, 'Armurerie du Centre'), "
                           "(2, 'CZ457-77120', 'C', 'Déclaration', 'D-2021-01263', %2, 689, 'Armurerie du Centre'), "
                           "(4, 'BKXP771', 'B', 'Autorisation', 'A-%3-0098', %4, 645, 'Tir Passion'), "
                           "(5, 'DKE4410', 'B', 'Autorisation', 'A-%5-0231', %6, 1190, 'Occasion entre tireurs'), "
                           "(6, '2145873', 'C', 'Déclaration', NULL, NULL, NULL, NULL)")
                .arg(jd(today.addYears(-6).addDays(12)), jd(today.addYears(-5).addDays(-80)))
                .arg(glock.year())
                .arg(jd(glock))
                .arg(today.addYears(-2).year())
                .arg(jd(today.addYears(-2).addDays(95))),
            QStringLiteral(
                "INSERT INTO X_DOCUMENTS (F_idarme, F_libelle, F_numero, F_datedebut, F_dateexpiration, "
                "F_notes, F_image) VALUES "
                "(0, 'Licence', '0123456789', %1, %2, 'Club de tir de la Vallée', ''), "
                "(0, 'Certificat médical', NULL, %3, %4, 'Docteur Martin, à renouveler avec la licence', ''), "
                "(0, 'Carte européenne d''arme à feu', 'FR-2024-55812', %5, %6, NULL, ''), "
                "(0, 'Assurance', 'RC-778899', %7, %8, 'Comprise dans la licence', ''), "
                "(4, 'Autorisation de détention', 'A-%9-0098', %10, %11, 'Renouvellement à demander trois mois "
                "avant', ''), "
                "(5, 'Autorisation de détention', 'A-%12-0231', %13, %14, NULL, '')")
                .arg(jd(QDate(today.year(), 9, 1)), jd(QDate(today.year() + 1, 8, 31)))
                .arg(jd(today.addDays(-10).addYears(-1)), jd(today.addDays(-10)))
                .arg(jd(today.addYears(-2).addDays(-60)), jd(today.addYears(3).addDays(-61)))
                .arg(jd(QDate(today.year(), 9, 1)), jd(QDate(today.year() + 1, 8, 31)))
                .arg(glock.year())
                .arg(jd(glock), jd(glock.addYears(5).addDays(-1)))
                .arg(today.addYears(-2).year())
                .arg(jd(today.addYears(-2).addDays(95)), jd(today.addYears(3).addDays(94))),
            // Ammunition 1 Lapua Scenar-L, 3 RWS R50, 4 Eley Tenex, 6 Geco 9 mm.
            QStringLiteral("INSERT INTO X_STOCK_MOUVEMENTS (F_idmunition, F_type, F_date, F_quantite, F_prixtotal, "
                           "F_notes) VALUES "
                           "(1, 0, %1, 1000, 2050, 'Commande groupée du club'), (1, 1, %2, 260, NULL, NULL), "
                           "(1, 0, %3, 200, 430, NULL), "
                           "(3, 0, %4, 5000, 1550, NULL), (3, 1, %2, 1450, NULL, NULL), "
                           "(3, 2, %5, -50, NULL, 'Une boîte donnée à un nouveau membre'), "
                           "(4, 0, %6, 500, 225, NULL), "
                           "(6, 0, %4, 2000, 740, NULL), (6, 1, %2, 850, NULL, NULL)")
                .arg(jd(today.addDays(-400)), jd(today.addDays(-30)), jd(today.addDays(-10)), jd(today.addDays(-380)),
                     jd(today.addDays(-12)), jd(today.addDays(-25))),
            QStringLiteral("INSERT INTO X_STOCK_SEUILS (F_idmunition, F_seuil) VALUES (1, 450), (3, 500), (4, 250), "
                           "(6, 300)"),
        };
        // All four inserts run in one transaction. A TDbError from any of them skips the Commit
        // and becomes the error text.
        dm.StartTransaction();
        for (const QString &sql : statements)
            dm.ExecuteDirect(sql);
        dm.Commit();
    } catch (const TDbError &e) {
        error = SqliteFailureText(e.Code(), e.Message());
        return false;
    }
    return true;
}

// Groups on the three rifles' sessions of the last thirteen months, at their event's distance,
// and two target pictures with captions on the latest session of the Tikka and of the Sako and
// on their first session of the year (the one the manual's pictures show). The pictures are
// names only: the files are the shooter's, in the sessions' photo folder.
bool InsertGroupsAndPictures(const QString &path, quint32 seed, const QDate &today, QString &error)
{
    struct TRifle {
        int Arme;
        double MoaMin, MoaMax;
    };
    // Weapons 1, 2 and 3, each with the range its group spread is drawn from.
    const TRifle rifles[] = {{1, 0.55, 1.3}, {2, 0.7, 1.8}, {3, 0.35, 0.9}};
    // Its own generator: the tables drawn before keep their values.
    QRandomGenerator rng(seed ^ 0x47524f55u);
    TDataModule1 dm;
    try {
        dm.Connect(path);
        if (!EnsureExtensions(dm, &error))
            return false;
        dm.StartTransaction();
        for (const TRifle &r : rifles) {
            TSqlQuery &q = dm.SQLQuery1;
            q.SetSQL(
                QStringLiteral("SELECT S.F_idx, S.F_date, E.F_distance FROM T_SESSIONS S LEFT JOIN T_EPREUVES E ON "
                               "E.F_idx = S.F_idepreuve WHERE S.F_idarme = :idarme AND S.F_date >= :debut ORDER "
                               "BY S.F_date DESC, S.F_idx DESC"));
            q.BindInt(QStringLiteral(":idarme"), r.Arme);
            // The weapon's sessions from thirteen months before today, newest first, each with its
            // event's distance.
            q.BindDate(QStringLiteral(":debut"), today.addMonths(-13));
            q.Open();
            struct TPicked {
                qint32 Idx;
                QDate Date;
                double Distance;
            };
            std::vector<TPicked> picked;
            for (; !q.Eof(); q.Next())
                picked.push_back({static_cast<qint32>(q.AsInt(0)), q.AsDate(1), q.AsReal(2) > 0 ? q.AsReal(2) : 100.0});
            // The rows are read into picked and the query closed before any write, leaving
            // SQLQuery1 free for the UPDATE below.
            q.Close();
            for (const TPicked &p : picked) {
                std::vector<TGroupe> groupes;
                // Each session gets one or two groups of five shots.
                const int count = 1 + rng.bounded(2);
                for (int i = 0; i < count; ++i) {
                    TGroupe g;
                    g.Distance = p.Distance;
                    g.Tirs = 5;
                    const double moa = r.MoaMin + (r.MoaMax - r.MoaMin) * rng.generateDouble();
                    // The size is the drawn spread times 29.0888 per 100 of distance, rounded to
                    // one decimal. A spread of 1.0 gives 29.1 at 100 and 87.3 at 300.
                    g.Taille = std::round(moa * 29.0888 * p.Distance / 100.0 * 10) / 10;
                    if (i == 0) {
                        // Only the first group gets an offset: up to half its size either way
                        // vertically, and from -0.3 to 0.7 of its size sideways.
                        g.DecalageHaut = std::round((rng.generateDouble() - 0.5) * g.Taille * 10) / 10;
                        g.DecalageDroite = std::round((rng.generateDouble() - 0.3) * g.Taille * 10) / 10;
                    }
                    if (i == 1)
                        g.Notes = QStringLiteral("Après deux clics en hausse");
                    groupes.push_back(g);
                }
                // The drawn groups replace whatever groups the session already holds.
                Groups::ReplaceOfSession(dm, p.Idx, groupes);
            }
            // Weapon 2 gets groups but no pictures, and a weapon without recent sessions gets
            // neither.
            if (picked.empty() || r.Arme == 2)
                continue;
            // picked is newest first, so front() is the latest session. Walking it from the end
            // visits the oldest first and stops at the first session of the current year, which is
            // added only when it is not the latest itself. Sessions on 3 Feb, 10 May and 20 Sep of
            // this year give 20 Sep and 3 Feb.
            std::vector<TPicked> withPictures{picked.front()};
            for (auto it = picked.rbegin(); it != picked.rend(); ++it)
                if (it->Date.year() == today.year()) {
                    if (it->Idx != picked.front().Idx)
                        withPictures.push_back(*it);
                    break;
                }
            for (const TPicked &p : withPictures) {
                // Picture names follow cible-<weapon>-<session date>, and the second picture adds
                // -2.
                const QString stem =
                    QStringLiteral("cible-%1-%2").arg(r.Arme).arg(p.Date.toString(QStringLiteral("yyyy-MM-dd")));
                const std::vector<TPhotoSeance> photos = {
                    {stem + QStringLiteral(".jpg"), QStringLiteral("Premier groupe, lunette réglée à 100 m")},
                    {stem + QStringLiteral("-2.jpg"), QStringLiteral("Dernière série, vent de gauche")}};
                // The session's F_image takes the first picture's name, while SessionPhotos stores
                // both pictures with their captions.
                q.SetSQL(QStringLiteral("UPDATE T_SESSIONS SET F_image = :image WHERE F_idx = :idx"));
                q.BindText(QStringLiteral(":image"), photos.front().Image);
                q.BindInt(QStringLiteral(":idx"), p.Idx);
                q.ExecSQL();
                SessionPhotos::ReplaceOfSession(dm, p.Idx, photos);
            }
        }
        // The groups and pictures of all three rifles are committed together.
        dm.Commit();
    } catch (const TDbError &e) {
        error = SqliteFailureText(e.Code(), e.Message());
        return false;
    }
    return true;
}

} // namespace

bool GenerateSampleLogbook(const QString &templatePath, const QString &outPath, int sessions, quint32 seed,
                           const QDate &today, QString *error)
{
    // fail stores the message when error is given and returns false, so each failure path is a
    // single return.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // The template is copied over outPath, replacing any file there. The connection below opens
    // the copy without SQLITE_OPEN_CREATE, so the copy must exist.
    if (CopyLogbook(templatePath, outPath, TReplace::Allowed) != TCopyResult::Ok)
        return fail(QStringLiteral("cannot copy the template to %1").arg(outPath));
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(outPath).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails, and that handle still has to
        // be closed.
        sqlite3_close(raw);
        return fail(QStringLiteral("cannot open %1").arg(outPath));
    }
    // From here the unique_ptr closes the connection on every return.
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    TDb d(raw);
    // The raw phase runs with the journal in memory and no syncing, all in one transaction. The
    // first step to fail stops the chain and leaves its text in m_error.
    QRandomGenerator rng(seed);
    // One table after the other, each drawing from the one generator in this order: the same
    // seed gives the same file.
    if (!d.Exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; BEGIN") || !InsertOptics(d, rng, today) ||
        !InsertMunitions(d) || !InsertEpreuves(d) || !InsertStands(d) || !InsertWeapons(d, rng, today) ||
        !InsertSessions(d, rng, sessions, today) || !InsertControlledSessions(d, today) || !InsertNotesAndCommit(d))
        return fail(d.m_error);
    // The raw connection is closed before the data module opens the file, so the two connections
    // never hold it at the same time.
    db.reset();
    QString detail;
    // Papers and stock are committed before groups and pictures, each in its own connection and
    // transaction. A failure in the second leaves the first written in the file.
    if (!InsertPapersAndStock(outPath, today, detail) || !InsertGroupsAndPictures(outPath, seed, today, detail))
        return fail(detail);
    return true;
}
