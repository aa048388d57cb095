/*
 * Keeps the ballistics window's remembered settings in an INI file under the group named by
 * kSection. Load fills each optional only when its key parses and falls in range. Each subgroup
 * named Visee_<weapon>_<optic> becomes a map entry keyed by that pair. Save writes back only the
 * values that are set, one subgroup per map entry, then flushes and reports the settings status.
 */
#include "ballistics/memoirebalistique.h"

#include "core/tempfiles.h"
#include "solver/saisiebalistique.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

namespace {
const QString kSection = QStringLiteral("Balistique");

// A value out of the window's accepted range (a file edited by hand) is not remembered.
std::optional<double> Real(const QSettings &s, const QString &key, double low, double high)
{
    bool ok = false;
    const double v = s.value(key).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return std::nullopt;
    return v;
}

std::optional<int> Whole(const QSettings &s, const QString &key, int low, int high)
{
    bool ok = false;
    // toInt rejects "12.0" or "12.5", so a real written under an integer key is left unset rather
    // than truncated.
    const int v = s.value(key).toString().trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

QString ViseeGroup(int arme, int optique)
{
    // Weapon 3 with iron sights (optic 0) gives "Visee_3_0", the only form Load's pattern accepts
    // back.
    return QStringLiteral("Visee_%1_%2").arg(arme).arg(optique);
}

template <typename T> void Put(QSettings &s, const QString &key, const std::optional<T> &value)
{
    if (value)
        s.setValue(key, *value);
}
} // namespace

std::optional<TViseeMemorisee> TMemoireBalistique::Visee(int arme, int optique) const
{
    const auto it = Visees.find({arme, optique});
    if (it == Visees.end())
        return std::nullopt;
    return it->second;
}

TMemoireBalistique TMemoireBalistique::Load(const QString &fileName)
{
    TMemoireBalistique m;
    // Without an existing file every value stays unset, and QSettings is never opened on the path.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return m;
    QSettings s(fileName, QSettings::IniFormat);
    s.beginGroup(kSection);
    m.DistanceDebut = Whole(s, QStringLiteral("DistanceDebut"), 1, 5000);
    m.DistanceFin = Whole(s, QStringLiteral("DistanceFin"), 1, 5000);
    m.Pas = Whole(s, QStringLiteral("Pas"), 1, 5000);
    m.Temperature = Real(s, QStringLiteral("Temperature"), -60, 60);
    m.Pression = Real(s, QStringLiteral("Pression"), 300, 1200);
    m.Humidite = Real(s, QStringLiteral("Humidite"), 0, 100);
    m.Vent = Real(s, QStringLiteral("Vent"), 0, 50);
    m.VentOrientation = Real(s, QStringLiteral("VentOrientation"), 0, 360);
    m.Altitude = Real(s, QStringLiteral("Altitude"), -500, 9000);
    // The pattern is anchored and takes digits only, so "Visee_-1_0" or "Visee_3_0_old" is
    // skipped.
    static const QRegularExpression name(QStringLiteral("^Visee_([0-9]+)_([0-9]+)$"));
    // ValeurClic must index this list, so it is accepted only in 0..clics-1; an empty list makes
    // the upper bound -1 and rejects every value.
    const int clics = int(ClicsBalistique().size());
    for (const QString &group : s.childGroups()) {
        const QRegularExpressionMatch match = name.match(group);
        bool okArme = false, okOptique = false;
        const int arme = match.hasMatch() ? match.captured(1).toInt(&okArme) : 0;
        const int optique = match.hasMatch() ? match.captured(2).toInt(&okOptique) : 0;
        // Digits too long for an int (e.g. "Visee_99999999999_0") make toInt fail, and the group
        // is skipped like a non-matching name.
        if (!okArme || !okOptique)
            continue;
        s.beginGroup(group);
        TViseeMemorisee v;
        v.Zerotage = Real(s, QStringLiteral("Zerotage"), 1, 5000);
        v.Hauteur = Real(s, QStringLiteral("Hauteur"), 0, 30);
        v.Unite = Whole(s, QStringLiteral("Unite"), 0, 1);
        v.ValeurClic = Whole(s, QStringLiteral("ValeurClic"), 0, clics - 1);
        s.endGroup();
        // A matching group whose keys are all unreadable still gets an entry, with every field
        // unset.
        m.Visees[{arme, optique}] = v;
    }
    s.endGroup();
    return m;
}

bool TMemoireBalistique::Save(const QString &fileName) const
{
    if (fileName.isEmpty())
        return false;
    MakePrivateFolder(QFileInfo(fileName).absolutePath());
    QSettings s(fileName, QSettings::IniFormat);
    s.beginGroup(kSection);
    Put(s, QStringLiteral("DistanceDebut"), DistanceDebut);
    Put(s, QStringLiteral("DistanceFin"), DistanceFin);
    Put(s, QStringLiteral("Pas"), Pas);
    Put(s, QStringLiteral("Temperature"), Temperature);
    Put(s, QStringLiteral("Pression"), Pression);
    Put(s, QStringLiteral("Humidite"), Humidite);
    Put(s, QStringLiteral("Vent"), Vent);
    Put(s, QStringLiteral("VentOrientation"), VentOrientation);
    // An altitude belongs to the pressure written with it: none now means none next time.
    s.setValue(QStringLiteral("Altitude"), Altitude ? QString::number(*Altitude, 'g', 15) : QString());
    for (const auto &[key, v] : Visees) {
        s.beginGroup(ViseeGroup(key.first, key.second));
        Put(s, QStringLiteral("Zerotage"), v.Zerotage);
        Put(s, QStringLiteral("Hauteur"), v.Hauteur);
        Put(s, QStringLiteral("Unite"), v.Unite);
        Put(s, QStringLiteral("ValeurClic"), v.ValeurClic);
        s.endGroup();
    }
    s.endGroup();
    s.sync();
    // sync writes the file now, so a write failure shows in status() before this returns.
    return s.status() == QSettings::NoError;
}
