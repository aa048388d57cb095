/*
 * Measures a group from its hole centres, turns sizes and offsets at a distance into true MRAD and
 * MOA angles and scope clicks, and reads shot lists from CSV exports. MesurerGroupe computes the
 * mean centre, then the extreme spread over the convex hull, then the mean radius and the Rayleigh
 * sigma with its CEP. LireFichierTirs hands at most just over 64 MB to LireTirsCsv, which splits
 * each line with Cellules; the first non-empty line may name the x and y columns, and the first
 * bad line refuses the whole file.
 */
#include "core/shotgroup.h"

#include "core/csvimport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// 64 MiB, checked both on the file's reported size and on the bytes actually read.
constexpr qint64 kTailleMaxTirs = 64LL * 1024 * 1024;

double Cross(const TPointTir &o, const TPointTir &a, const TPointTir &b)
{
    // Positive when o, a, b turn counterclockwise, zero when they are collinear.
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// The convex hull (Andrew's monotone chain): the two holes farthest apart lie on it, and it holds
// few of a large group's holes.
std::vector<TPointTir> Enveloppe(std::vector<TPointTir> p)
{
    if (p.size() < 3)
        return p;
    std::sort(p.begin(), p.end(),
              [](const TPointTir &a, const TPointTir &b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    std::vector<TPointTir> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Popping on zero as well drops collinear and repeated points, so only corners remain:
        // three holes in a row keep just the two ends.
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The upper chain starts from the last point and never pops below t, which leaves the finished
    // lower chain intact.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The last point pushed repeats the first, so it is cut off.
    h.resize(k - 1);
    return h;
}

bool Fini(double v)
{
    return std::isfinite(v);
}

TLectureTirs Refus(const QString &message)
{
    TLectureTirs out;
    out.Erreur = message;
    return out;
}

// The cells of a line: ";" or a tab when it holds one; else "," when it separates two decimal
// points or stands alone ("1.5,2.5", "3,4"); else blanks. Nothing when a comma could be either
// ("1,5,2,5").
std::optional<QStringList> Cellules(const QString &ligne)
{
    // "3,5 4,2": blanks between numbers, whatever their decimal separator.
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    const QStringList mots = ligne.trimmed().split(blancs);
    bool nombres = mots.size() >= 2;
    for (const QString &mot : mots) {
        bool ok = false;
        nombres = nombres && ReadImportNumber(mot, ok) && ok;
    }
    if (nombres)
        return mots;
    if (ligne.contains(QLatin1Char(';')))
        return ligne.split(QLatin1Char(';'));
    if (ligne.contains(QLatin1Char('\t')))
        return ligne.split(QLatin1Char('\t'));
    const qsizetype virgules = ligne.count(QLatin1Char(','));
    if (virgules == 1 || (virgules > 1 && ligne.contains(QLatin1Char('.'))))
        return ligne.split(QLatin1Char(','));
    // Several commas without any point are ambiguous; a line with no separator at all falls back
    // to its blank-separated words.
    if (virgules > 1)
        return std::nullopt;
    return mots;
}

QString SansGuillemets(QString cell)
{
    cell = cell.trimmed();
    if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
        cell = cell.mid(1, cell.size() - 2).trimmed();
    return cell;
}

bool NomDeColonne(const QString &cell, QChar lettre)
{
    const QString t = FoldName(SansGuillemets(cell));
    // Compared after FoldName: the letter alone, or followed by a blank or "(", matches, as in "x
    // mm" or "x(mm)", while "xy" does not.
    return t == QString(lettre) || t.startsWith(QString(lettre) + QLatin1Char(' ')) ||
           t.startsWith(QString(lettre) + QLatin1Char('('));
}

} // namespace

std::optional<TMesureGroupe> MesurerGroupe(const std::vector<TPointTir> &tirs)
{
    if (tirs.empty())
        return std::nullopt;
    // Worked example: holes (0, 0) and (3, 4) give a centre of (1.5, 2), a spread of 5, a mean
    // radius of 2.5, a Sigma of sqrt(12.5 / 2) / C4(3) ≈ 2.5 / 0.886 ≈ 2.82 and a Cep of about
    // 3.32.
    TMesureGroupe g;
    g.Tirs = int(tirs.size());
    for (const TPointTir &t : tirs) {
        g.Centre.X += t.X;
        g.Centre.Y += t.Y;
    }
    g.Centre.X /= g.Tirs;
    g.Centre.Y /= g.Tirs;
    const std::vector<TPointTir> bord = Enveloppe(tirs);
    // Only hull points can be farthest apart, so the pairwise search runs over the hull rather
    // than over all holes.
    for (std::size_t i = 0; i < bord.size(); ++i)
        for (std::size_t j = i + 1; j < bord.size(); ++j)
            g.Dispersion = std::max(g.Dispersion, std::hypot(bord[i].X - bord[j].X, bord[i].Y - bord[j].Y));
    double rayons = 0, carres = 0;
    for (const TPointTir &t : tirs) {
        const double dx = t.X - g.Centre.X, dy = t.Y - g.Centre.Y;
        rayons += std::hypot(dx, dy);
        carres += dx * dx + dy * dy;
    }
    g.RayonMoyen = rayons / g.Tirs;
    // A single shot has no spread to estimate, so Sigma and Cep stay empty.
    if (g.Tirs >= 2) {
        g.Sigma = std::sqrt(carres / (2.0 * (g.Tirs - 1))) / C4(2 * g.Tirs - 1);
        g.Cep = *g.Sigma * std::sqrt(std::log(4.0));
    }
    return g;
}

// C4(3) = sqrt(1) * Gamma(1.5) / Gamma(1) ≈ 0.886; MesurerGroupe calls it with 2n - 1, which is 3
// or more there.
double C4(int n)
{
    // Through the logarithm of Gamma: Gamma itself overflows past n = 343.
    return std::sqrt(2.0 / (n - 1)) * std::exp(std::lgamma(n / 2.0) - std::lgamma((n - 1) / 2.0));
}

std::optional<double> TailleMoa(double tailleMm, double distanceM)
{
    const std::optional<double> mrad = TailleMrad(tailleMm, distanceM);
    return mrad ? std::optional(*mrad / 1000.0 * 180.0 / std::numbers::pi * 60.0) : std::nullopt;
}

std::optional<double> TailleMrad(double tailleMm, double distanceM)
{
    // Written as negated comparisons so that NaN fails them too; a negative size is refused.
    if (!(distanceM > 0) || !(tailleMm >= 0) || !Fini(tailleMm) || !Fini(distanceM))
        return std::nullopt;
    // tailleMm / 2000 is half the size in metres: 100 mm at 100 m gives 2 atan(0.0005) ≈ 1.000
    // MRAD, about 3.438 MOA.
    return 2.0 * std::atan(tailleMm / 2000.0 / distanceM) * 1000.0;
}

std::optional<double> DecalageMoa(double decalageMm, double distanceM)
{
    const std::optional<double> mrad = DecalageMrad(decalageMm, distanceM);
    return mrad ? std::optional(*mrad / 1000.0 * 180.0 / std::numbers::pi * 60.0) : std::nullopt;
}

std::optional<double> DecalageMrad(double decalageMm, double distanceM)
{
    if (!(distanceM > 0) || !Fini(decalageMm) || !Fini(distanceM))
        return std::nullopt;
    return std::atan(decalageMm / 1000.0 / distanceM) * 1000.0;
}

std::optional<double> ClicsCorrection(double decalageMm, double distanceM, bool mrad, double valeurClic)
{
    if (!(valeurClic > 0) || !Fini(valeurClic))
        return std::nullopt;
    const std::optional<double> angle = mrad ? DecalageMrad(decalageMm, distanceM) : DecalageMoa(decalageMm, distanceM);
    if (!angle)
        return std::nullopt;
    // For example +50 mm at 100 m is about 0.5 MRAD; with 0.1 MRAD clicks that gives -5.
    return -*angle / valeurClic;
}

TLectureTirs LireTirsCsv(const QByteArray &bytes)
{
    if (bytes.size() > kTailleMaxTirs)
        return Refus(QStringLiteral("Le fichier dépasse 64 Mo : ce n'est pas un relevé de tirs."));
    static const QRegularExpression fin(QStringLiteral("\r\n|\r|\n"));
    // NUL bytes are removed from a copy before decoding; the split accepts CRLF, CR or LF, and
    // empty lines still count toward the line numbers in messages.
    const QStringList lignes = DecodeCsvBytes(QByteArray(bytes).replace('\0', QByteArray())).split(fin);
    TLectureTirs out;
    int colX = 0, colY = 1;
    bool premiere = true;
    for (int k = 0; k < lignes.size(); ++k) {
        const QString ligne = lignes[k].trimmed();
        if (ligne.isEmpty())
            continue;
        const QString numero = QStringLiteral("Ligne %1 : ").arg(k + 1);
        const std::optional<QStringList> cells = Cellules(ligne);
        if (!cells)
            return Refus(numero + QStringLiteral("« %1 » : mettez « ; » entre x et y quand les décimales ont une "
                                                 "virgule.")
                                      .arg(ligne));
        bool ok = false;
        if (premiere) {
            premiere = false;
            // Only the first non-empty line can be titles, and only when its first cell is no
            // number; a numeric first line is read as data below.
            if (!ReadImportNumber(SansGuillemets(cells->value(0)), ok) || !ok) {
                for (int c = 0; c < cells->size(); ++c) {
                    if (NomDeColonne(cells->at(c), QLatin1Char('x')))
                        colX = c;
                    else if (NomDeColonne(cells->at(c), QLatin1Char('y')))
                        colY = c;
                }
                // Also refuses titles that name x in the second column with no y, or y in the
                // first with no x, since both then point at the same column.
                if (colX == colY)
                    return Refus(numero + QStringLiteral("les colonnes x et y ne se distinguent pas."));
                continue;
            }
        }
        TPointTir p;
        for (const auto &[col, valeur] : {std::pair{colX, &p.X}, std::pair{colY, &p.Y}}) {
            const QString cell = SansGuillemets(cells->value(col));
            const std::optional<double> v = ReadImportNumber(cell, ok);
            if (!v || !ok)
                return Refus(numero + (cell.isEmpty()
                                           ? QStringLiteral("il faut x et y en mm.")
                                           : QStringLiteral("« %1 » n'est pas une coordonnée en mm.").arg(cell)));
            if (!(std::fabs(*v) <= kLimiteTirMm))
                return Refus(numero + QStringLiteral("%1 mm est hors des limites (de -10000 à 10000 mm).").arg(cell));
            *valeur = *v;
        }
        // Checked before the push, so 100000 shots pass and the 100001st refuses the file; any
        // refusal drops the shots already read.
        if (out.Tirs.size() >= std::size_t(kTirsMax))
            return Refus(QStringLiteral("Le fichier contient plus de 100000 tirs."));
        out.Tirs.push_back(p);
    }
    if (out.Tirs.empty())
        return Refus(QStringLiteral("Le fichier ne contient aucun tir."));
    return out;
}

TLectureTirs LireFichierTirs(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return Refus(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(chemin));
    if (f.size() > kTailleMaxTirs)
        return Refus(QStringLiteral("Le fichier dépasse 64 Mo : ce n'est pas un relevé de tirs."));
    // Reading one byte past the limit lets LireTirsCsv refuse a file that grew after its size was
    // checked.
    return LireTirsCsv(f.read(kTailleMaxTirs + 1));
}
