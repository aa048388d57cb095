#include "core/shotscore.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 Micrometres(double mm)
{
    return std::llround(mm * 1000.0);
}

// Floor division for a numerator of either sign.
qint64 Plancher(qint64 numerateur, qint64 denominateur)
{
    qint64 q = numerateur / denominateur;
    if ((numerateur % denominateur != 0) && ((numerateur < 0) != (denominateur < 0)))
        --q;
    return q;
}

} // namespace

const std::vector<TCibleStandard> &CiblesStandard()
{
    // Ring diameters of the ISSF targets; the ring width is half the step between diameters.
    static const std::vector<TCibleStandard> cibles = {
        {TCibleIssf::Carabine10m, QStringLiteral("carabine-10m"), QStringLiteral("Carabine 10 m"), 500, 45500, 2500, 0,
         4.5},
        {TCibleIssf::Pistolet10m, QStringLiteral("pistolet-10m"), QStringLiteral("Pistolet 10 m"), 11500, 155500, 8000,
         5000, 4.5},
        {TCibleIssf::Carabine50m, QStringLiteral("carabine-50m"), QStringLiteral("Carabine 50 m"), 10400, 154400, 8000,
         5000, 5.6},
        {TCibleIssf::Pistolet25m, QStringLiteral("pistolet-25m"), QStringLiteral("Pistolet 25 m précision et 50 m"),
         50000, 500000, 25000, 25000, 5.6},
    };
    return cibles;
}

const TCibleStandard &CibleStandard(TCibleIssf type)
{
    return CiblesStandard()[static_cast<std::size_t>(type)];
}

const TCibleStandard *CibleParCle(const QString &cle)
{
    const QString t = cle.trimmed();
    if (t.compare(QLatin1String("pistolet-50m"), Qt::CaseInsensitive) == 0)
        return &CibleStandard(TCibleIssf::Pistolet25m);
    for (const TCibleStandard &c : CiblesStandard())
        if (c.Cle.compare(t, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

TScoreTir ScoreTir(const TCibleStandard &cible, double calibreMm, double distanceMm)
{
    TScoreTir out;
    // Past a metre, or for a figure that is no length, the shot is off the target.
    if (!(distanceMm >= 0 && distanceMm < 1e6) || !(calibreMm > 0 && calibreMm < 1e3))
        return out;
    const qint64 d = Micrometres(distanceMm);
    const qint64 r = Micrometres(calibreMm / 2.0);
    const qint64 r10 = cible.Diametre10Um / 2;
    const qint64 w = cible.LargeurUm;
    // 10 * (10 + (R10 + r - d) / w) = (100 w + 10 (R10 + r - d)) / w, in whole tenths.
    qint64 dixiemes = Plancher(100 * w + 10 * (r10 + r - d), w);
    if (dixiemes > 109)
        dixiemes = 109;
    if (dixiemes < 10)
        return out;
    out.Dixiemes = int(dixiemes);
    out.Points = int(std::min<qint64>(10, dixiemes / 10));
    // The air rifle's inner ten is the dot shot away: the hole covers it whole. Elsewhere the
    // hole touches the inner ten ring.
    out.Mouche = cible.DiametreMoucheUm == 0 ? d + r10 <= r : d <= cible.DiametreMoucheUm / 2 + r;
    return out;
}
