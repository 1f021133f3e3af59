// Fills the X-Y plot of a shown plot page from a results table as the
// workspace does and prints, for tables of 20,000, 80,000 and 261,080 rows
// (the size of "nauty-geng -c 9"), the time of the first fill, of its first
// paint, of a refill and repaint after a change of point size and after a
// change of scale (what the workspace does for either box), of a repaint
// after one zoom step, of one arrow key turn with its repaint and of the
// clear, and the memory the plot holds per point once painted. Times are
// wall seconds and, in brackets, CPU seconds of the window's thread. The two
// columns look like SIZE and ENERGY.
// Usage: bench_plot [rows ...]
#include "analysis/analyst.h"
#include "analysis/plotview.h"
#include "analysis/plotwidget.h"
#include "plottable.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>

#include <cstdio>

namespace {
struct Timing {
    double wall;
    double cpu;
};

template <typename F>
Timing timed(F f)
{
    QElapsedTimer t;
    const double c0 = threadCpuSeconds();
    t.start();
    f();
    return {t.nsecsElapsed() / 1e9, threadCpuSeconds() - c0};
}

void print(const char *what, Timing t)
{
    std::printf(" %s %.3f (%.3f)", what, t.wall, t.cpu);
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
        fillPlotTable(table, rows);
        PlotWidget plot;
        plot.resize(1000, 600);
        plot.show();
        QApplication::processEvents();
        PlotView *view = plot.getView();
        auto paint = [view] { view->viewport()->grab(); };
        const double before = residentBytes();
        const Timing fill = timed([&] { plot.fill(&table, 0, 1, 10.0, 10.0, 20.0); });
        const Timing first = timed(paint);
        const double perPoint = (residentBytes() - before) / qMax(1, rows);
        const Timing size = timed([&] {
            plot.fill(&table, 0, 1, 10.0, 10.0, 15.0);
            paint();
        });
        const Timing scale = timed([&] {
            plot.fill(&table, 0, 1, 12.0, 10.0, 15.0);
            paint();
        });
        const Timing zoom = timed([&] {
            view->scaleView(1.1);
            paint();
        });
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        const Timing turn = timed([&] {
            QApplication::sendEvent(view, &up);
            paint();
        });
        const Timing clear = timed([&] { plot.clear(); });
        std::printf("%7d points, seconds (window thread CPU):", rows);
        print("fill", fill);
        print("first paint", first);
        print("size+repaint", size);
        print("scale+repaint", scale);
        print("zoom+repaint", zoom);
        print("turn+repaint", turn);
        print("clear", clear);
        std::printf("; %.0f bytes per point, peak %.0f MiB\n", perPoint, peakMiB());
        std::fflush(stdout);
    }
    return 0;
}
