/*
 * Holds the fixed table of cartridge names with their bullet diameters and looks names up in it.
 * TableCalibres turns the raw rows into TCalibre records once, on first use, and CalibreNames,
 * TrouverCalibre and DiametreCalibre all read through that single vector. Table order is therefore
 * both the order of every list and the order in which lookups test names, so the earliest matching
 * row wins. Matching trims both sides and folds only ASCII letters to upper case.
 */
#include "solver/ucalibres.h"
#include "core/textutil.h"

#include <iterator>

namespace {

// Raw row with a C string name, so the whole table can be a constexpr array; TableCalibres
// converts each name to QString at first use.
struct TRawCalibre {
    const char *Name;
    // Bullet diameter in millimetres, copied unchanged into TCalibre::Diametre.
    double Diametre;
};

// Rows of one diameter are kept together; the order is the order of every calibre list.
constexpr TRawCalibre kRows[] = {
    {"4 mm Flobert", 4},
    {"4.5 mm Diabolo", 4.5},
    {"5.0 mm Diabolo", 5.08},
    {"5.5 mm Diabolo", 5.5},
    {"6.35 mm Diabolo", 6.35},
    {"9 mm Big Bore Diabolo", 9},
    {".17 HM2", 4.37},
    {".17 HMR", 4.37},
    {".17 Hornet", 4.37},
    {".17 Remington", 4.37},
    {".17 Remington Fireball", 4.37},
    {".17 WSM", 4.37},
    {".204 Ruger", 5.18},
    {".22 Short", 5.69},
    {".22 Long", 5.69},
    {".22 LR", 5.69},
    {".22 WMR", 5.69},
    {".22 Hornet", 5.69},
    {".221 Fireball", 5.69},
    {".222 Remington", 5.69},
    {".222 Remington Magnum", 5.69},
    {".223 Remington", 5.69},
    {"5.56X45 NATO", 5.69},
    {".22 PPC", 5.69},
    {".22 BR", 5.69},
    {".224 Valkyrie", 5.69},
    {".22 ARC", 5.69},
    {".22 Creedmoor", 5.69},
    {".22 Nosler", 5.69},
    {".22-250 Remington", 5.69},
    {".243 Winchester", 6.17},
    {"6 mm Remington", 6.17},
    {"6 mm ARC", 6.17},
    {"6 mm Creedmoor", 6.17},
    {"6 XC", 6.17},
    {"6 Dasher", 6.17},
    {"6 mm PPC", 6.17},
    {"6 mm BR Norma", 6.17},
    {".240 Weatherby Magnum", 6.17},
    {".25 ACP", 6.35},
    {".250 Savage", 6.53},
    {".25-06 Remington", 6.53},
    {".257 Roberts", 6.53},
    {".257 Weatherby Magnum", 6.53},
    {"6.5 Creedmoor", 6.71},
    {"6.5 PRC", 6.71},
    {"6.5X55 Swedish", 6.71},
    {"6.5-284 Norma", 6.71},
    {"6.5 Grendel", 6.71},
    {".260 Remington", 6.71},
    {".264 Winchester Magnum", 6.71},
    {"6.5X47 Lapua", 6.71},
    {"6.5X50 Arisaka", 6.71},
    {"6.5X52 Carcano", 6.8},
    {".270 Winchester", 7.04},
    {".270 WSM", 7.04},
    {".270 Weatherby Magnum", 7.04},
    {"6.8 SPC", 7.04},
    {"6.8 Western", 7.04},
    {"7 mm-08 Remington", 7.21},
    {"7X57 Mauser", 7.21},
    {"7X64 Brenneke", 7.21},
    {".284 Winchester", 7.21},
    {"7 mm Remington Magnum", 7.21},
    {"7 mm Weatherby Magnum", 7.21},
    {"7 mm WSM", 7.21},
    {"7 mm RSAUM", 7.21},
    {"7 mm STW", 7.21},
    {"7 mm PRC", 7.21},
    {".28 Nosler", 7.21},
    {".30 Carbine", 7.82},
    {".30-30 Winchester", 7.82},
    {".300 Savage", 7.82},
    {".308 Winchester", 7.82},
    {".30-06 Springfield", 7.82},
    {".30 BR", 7.82},
    {".300 AAC Blackout", 7.82},
    {".300 HAM'R", 7.82},
    {".300 Winchester Magnum", 7.82},
    {".300 WSM", 7.82},
    {".300 Weatherby Magnum", 7.82},
    {".300 PRC", 7.82},
    {".300 Norma Magnum", 7.82},
    {".300 Remington Ultra Magnum", 7.82},
    {".30 Nosler", 7.82},
    {".30-378 Weatherby Magnum", 7.82},
    {".30-40 Krag", 7.82},
    {"7.62X51 NATO", 7.82},
    {"7.62X39", 7.82},
    {"7.62X54R", 7.92},
    {"7.5X54 French", 7.85},
    {"7.5X55 Swiss", 7.82},
    {"7.65X53 Argentine", 7.92},
    {".303 British", 7.92},
    {".303 Sporting", 7.92},
    {".32 ACP", 7.94},
    {".32-20 Winchester", 7.87},
    {".327 Federal Magnum", 7.94},
    {".32 H&R Magnum", 7.94},
    {"8X50R Lebel", 8.3},
    {"8X56R Mannlicher", 8.2},
    {"8X57 JS", 8.2},
    {"8X57 JRS", 8.2},
    {"8X68 S", 8.2},
    {"8 mm Remington Magnum", 8.2},
    {".338 Federal", 8.59},
    {".338 Winchester Magnum", 8.59},
    {".338 Lapua Magnum", 8.59},
    {".338 Norma Magnum", 8.59},
    {".338 Remington Ultra Magnum", 8.59},
    {".338 Edge", 8.59},
    {".35 Remington", 9.07},
    {".350 Legend", 9.07},
    {".350 Remington Magnum", 9.07},
    {".358 Winchester", 9.07},
    {".358 Norma Magnum", 9.07},
    {".36 Poudre Noire", 9.1},
    {"9X18 Makarov", 9.27},
    {"9X19 Parabellum", 9.02},
    {"9X21 IMI", 9.02},
    {"9X23 Winchester", 9.02},
    {"9X25 Dillon", 9.02},
    {".357 SIG", 9.02},
    {".38 Super", 9.02},
    {".357 Magnum", 9.07},
    {".38 Special", 9.07},
    {".38 Special wad-cutter", 9.07},
    {".375 Winchester", 9.53},
    {".375 H&H Magnum", 9.53},
    {".375 Ruger", 9.53},
    {".375 Remington Ultra Magnum", 9.53},
    {".40 S&W", 10.17},
    {"10 mm Auto", 10.17},
    {".41 Magnum", 10.41},
    {".416 Rigby", 10.57},
    {".416 Remington Magnum", 10.57},
    {".416 Weatherby Magnum", 10.57},
    {".44-40 Winchester", 10.92},
    {".38-40 Winchester", 10.16},
    {".44 Special", 10.92},
    {".44 Magnum", 10.92},
    {".444 Marlin", 10.92},
    {".44 Poudre Noire", 10.92},
    {".45 ACP", 11.45},
    {".45 Colt", 11.48},
    {".45 Schofield", 11.48},
    {".45 Winchester Magnum", 11.45},
    {"11MM73 Gras", 11},
    {".450 Bushmaster", 11.63},
    {".45-70 Government", 11.63},
    {".458 Winchester Magnum", 11.63},
    {".458 Lott", 11.63},
    {".454 Casull", 11.53},
    {".460 S&W Magnum", 11.53},
    {".470 Nitro Express", 12.14},
    {".475 Linebaugh", 12.07},
    {".480 Ruger", 12.19},
    {".50 Action Express", 12.7},
    {".500 S&W Magnum", 12.7},
    {".500 Nitro Express", 12.9},
    {".50 BMG", 12.95},
    {".410 Bore", 10.41},
    {"28 Gauge", 13.97},
    {"20 Gauge", 15.63},
    {"16 Gauge", 16.84},
    {"12 Gauge", 18.53},
};
// Adding or removing a row stops the build until this count and the header's "166 rows" are
// changed together.
static_assert(std::size(kRows) == 166, "the calibre table has 166 rows");

// Only a-z and A-Z are folded: the names are matched the same way on every locale.
bool SameTextAscii(const QString &a, const QString &b)
{
    // Folding maps one UTF-16 unit to one unit, so strings of different lengths can never match;
    // ".22 LR" against "22 LR" stops here.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Compares UTF-16 code units, so any character outside a-z and A-Z, accented letters
        // included, must match exactly.
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // Subtracting 32 moves 'a'..'z' onto 'A'..'Z': 'l' (0x6C) becomes 'L' (0x4C), so ".22 lr"
        // equals ".22 LR".
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    // Reached for equal lengths with no differing unit, including two empty strings.
    return true;
}

} // namespace

const std::vector<TCalibre> &TableCalibres()
{
    // A function-local static is initialised once, and thread-safely under C++11, so the QString
    // conversions run on the first call only and the returned reference stays valid for the rest
    // of the program.
    static const std::vector<TCalibre> table = [] {
        std::vector<TCalibre> rows;
        rows.reserve(std::size(kRows));
        for (const TRawCalibre &r : kRows)
            rows.push_back({QString::fromLatin1(r.Name), r.Diametre});
        return rows;
    }();
    return table;
}

QStringList CalibreNames()
{
    QStringList names;
    // The cast is needed because reserve takes the signed qsizetype while size() returns size_t.
    names.reserve(static_cast<qsizetype>(TableCalibres().size()));
    for (const TCalibre &c : TableCalibres())
        names << c.Name;
    return names;
}

bool TrouverCalibre(const QString &name, TCalibre &calibre)
{
    // The query is trimmed once, outside the loop; each table name is trimmed as it is compared.
    const QString wanted = TrimText(name);
    for (const TCalibre &c : TableCalibres()) {
        // Linear scan over all rows; returning on the first hit means a name present twice would
        // always resolve to its earlier row.
        if (SameTextAscii(TrimText(c.Name), wanted)) {
            calibre = c;
            return true;
        }
    }
    // On failure the out-parameter is reset to a default record (empty name, diameter 0.0), so a
    // caller never sees what a previous call left in it.
    calibre = TCalibre();
    return false;
}

bool DiametreCalibre(const QString &name, double &diametre)
{
    TCalibre c;
    const bool found = TrouverCalibre(name, c);
    // Copied whether or not the name was found: after a miss c holds the default 0.0. For example
    // " .308 winchester " gives 7.82 and true, and an unknown name gives 0 and false.
    diametre = c.Diametre;
    return found;
}
