// Benchmark of the trajectory solver (not run by CI): a .308 Win 175 gr G7 table to 1000 m and to
// 2000 m, step 10 m, zero search included; median of many runs. The 2000 m table again with a shot
// angle, Coriolis and a powder temperature, against the plain one. Also counts the allocations of
// the integration step and the drag lookup, which must be none, and those of a flight to 1000 m
// and to 2000 m with and without the advanced inputs, which must not grow with the flight.
#include "solver/ubalistiquemoteur.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

void *operator new(std::size_t size)
{
    ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

struct TCase {
    TParamsArme Arme{10.0, SensDroite, 7.82};
    TParamsMunition Munition{ModeleG7, 175.0, 31.2, 790.0, 0.243};
    TParamsOptique Optique{4.5, 100.0, QStringLiteral("MRAD"), 0.1};
    TParamsTir Tir{50.0, 1000.0, 10, 15.0, 1013.0, 50.0, 0.0, 0.0};
};

template <class F> double MedianMs(int runs, F &&work)
{
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLocale locale(QLocale::French, QLocale::France);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 400;

    TCase to1000;
    TCase to2000;
    to2000.Tir.DistanceFin = 2000.0;
    int rows1000 = 0, rows2000 = 0;
    const double ms1000 = MedianMs(runs, [&] {
        TTableTexte table;
        CalculerTableBalistique(to1000.Arme, to1000.Munition, to1000.Optique, to1000.Tir, table);
        rows1000 = table.RowCount() - 1;
    });
    const double ms2000 = MedianMs(runs, [&] {
        TTableTexte table;
        CalculerTableBalistique(to2000.Arme, to2000.Munition, to2000.Optique, to2000.Tir, table);
        rows2000 = table.RowCount() - 1;
    });
    // 15° uphill (the air thins with the height), 45° N firing east, powder at 30 °C.
    TCase advanced = to2000;
    advanced.Tir.AngleTir = 15.0;
    advanced.Tir.Coriolis = true;
    advanced.Tir.Latitude = 45.0;
    advanced.Tir.Azimut = 90.0;
    advanced.Tir.TemperaturePoudre = 30.0;
    advanced.Munition.Sensibilite = 1.0;
    advanced.Munition.TemperatureReference = 15.0;
    int rowsAdvanced = 0;
    const double msAdvanced = MedianMs(runs, [&] {
        TTableTexte table;
        CalculerTableBalistique(advanced.Arme, advanced.Munition, advanced.Optique, advanced.Tir, table);
        rowsAdvanced = table.RowCount() - 1;
    });
    // The flight alone, without the table's cells.
    const std::vector<double> far{2000.0};
    const double msFlight =
        MedianMs(runs, [&] { CalculerPoints(to2000.Arme, to2000.Munition, to2000.Optique, to2000.Tir, far); });
    const double msFlightAdvanced =
        MedianMs(runs, [&] { CalculerPoints(advanced.Arme, advanced.Munition, advanced.Optique, advanced.Tir, far); });

    // A flight twice as long allocates nothing more: nothing in the loop.
    const auto allocationsTo = [&](const TCase &c, double distance) {
        const std::vector<double> distances{distance};
        const long start = g_allocations.load();
        CalculerPoints(c.Arme, c.Munition, c.Optique, c.Tir, distances);
        return g_allocations.load() - start;
    };
    const long plain1000 = allocationsTo(to2000, 1000.0), plain2000 = allocationsTo(to2000, 2000.0);
    const long advanced1000 = allocationsTo(advanced, 1000.0), advanced2000 = allocationsTo(advanced, 2000.0);

    // The zero search alone (forty trial flights to 100 m), the reference of the same run.
    const TTableDrag g7 = ChargerTableDrag(ModeleG7);
    const double coefSI = 0.243 * 703.06957964;
    const double rho = DensiteAir(1013.0, 15.0, 50.0);
    const double son = VitesseSon(15.0);
    volatile double angle = 0;
    const double msZero = MedianMs(runs, [&] { angle = AngleDeZero(g7, coefSI, rho, son, 790.0, 100.0); });

    // Allocations of one flight of 5000 steps, drag lookups included.
    const long before = g_allocations.load();
    TEtatBalle etat;
    etat.vx = 790.0;
    bool stable = true;
    for (int i = 0; i < 5000; ++i)
        stable = PasEuler(etat, g7, coefSI, rho, son, 1.0, 2.0, 0.001) && stable;
    volatile double cd = 0;
    for (int i = 0; i < 5000; ++i)
        cd = cd + CdPourMach(g7, i * 0.001);
    const long allocations = g_allocations.load() - before;

    std::printf("Solver, .308 Win 175 gr G7 0.243, 790 m/s, zero 100 m; median of %d runs\n", runs);
    std::printf("  zero search alone          %8.3f ms\n", msZero);
    std::printf("  table 50-1000 m step 10    %8.3f ms  (%d rows, %.1f x the zero search)\n", ms1000, rows1000,
                ms1000 / msZero);
    std::printf("  table 50-2000 m step 10    %8.3f ms  (%d rows, %.1f x the zero search)\n", ms2000, rows2000,
                ms2000 / msZero);
    std::printf("  table 50-2000 m, 15° up, Coriolis, powder %8.3f ms  (%d rows, %.2f x the plain 2000 m table)\n",
                msAdvanced, rowsAdvanced, msAdvanced / ms2000);
    std::printf("  flight to 2000 m alone     %8.3f ms plain, %8.3f ms advanced (%.2f x)\n", msFlight, msFlightAdvanced,
                msFlightAdvanced / msFlight);
    std::printf("  allocations in 5000 steps and 5000 drag lookups: %ld%s\n", allocations,
                stable ? "" : " (a step broke down)");
    std::printf("  allocations of a flight to 1000 / 2000 m: %ld / %ld plain, %ld / %ld advanced\n", plain1000,
                plain2000, advanced1000, advanced2000);
    return allocations == 0 && plain1000 == plain2000 && advanced1000 == advanced2000 ? 0 : 1;
}
