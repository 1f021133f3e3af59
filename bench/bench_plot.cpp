// Fills the X-Y plot of a shown plot page from a results table as the
// workspace does (clear, then one point per row) and prints the time of the
// first fill, of the first paint, of a refill after that paint (what a change
// of axis, scale, point size or tab costs), of one arrow key turn of all
// points and of the clear, for tables of 20,000, 80,000 and 261,080 rows (the
// size of "nauty-geng -c 9"). The two columns look like SIZE and ENERGY.
// Usage: bench_plot [rows ...]
#include "analysis/analyst.h"
#include "analysis/plotview.h"
#include "analysis/plotwidget.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>

#include <cstdio>
#include <random>

namespace {
void fillTable(Analyst &a, int rows)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> size(8, 36);
    std::uniform_real_distribution<double> spread(0.0, 4.0);
    a.clear();
    a.setHeader({QStringLiteral("SIZE"), QStringLiteral("ENERGY")});
    for (int i = 0; i < rows; ++i) {
        const int m = size(rng);
        a.push_back({double(m), 6.0 + 0.6 * m + spread(rng)}, i, QStringLiteral("H??????"));
    }
    a.buildTable();
}

struct Timing {
    double wall;
    double cpu;
};

template <typename F>
Timing timed(F f)
{
    QElapsedTimer t;
    const double c0 = cpuSeconds();
    t.start();
    f();
    return {t.nsecsElapsed() / 1e9, cpuSeconds() - c0};
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {20000, 80000, 261080};
    for (int rows : sizes) {
        Analyst table(nullptr);
        fillTable(table, rows);
        PlotWidget plot;
        plot.resize(1000, 600);
        plot.show();
        QApplication::processEvents();
        const Timing first = timed([&] { plot.fill(&table, 0, 1, 10.0, 10.0, 20.0); });
        const Timing paint = timed([&] { plot.getView()->viewport()->grab(); });
        const Timing refill = timed([&] { plot.fill(&table, 0, 1, 10.0, 10.0, 20.0); });
        plot.getView()->viewport()->grab();
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        const Timing turn = timed([&] { QApplication::sendEvent(plot.getView(), &up); });
        const Timing clear = timed([&] { plot.clear(); });
        std::printf("%7d points, seconds (CPU): fill %.3f (%.3f), paint %.3f (%.3f), refill %.3f (%.3f), "
                    "one turn %.3f (%.3f), clear %.3f (%.3f)\n",
                    rows, first.wall, first.cpu, paint.wall, paint.cpu, refill.wall, refill.cpu, turn.wall, turn.cpu,
                    clear.wall, clear.cpu);
        std::fflush(stdout);
    }
    return 0;
}
