// Runs the conjecture search of the Conjectures panel on a large table, as on
// the lists of nauty-geng 9 or 10: 8 columns (a constant order, small whole
// numbers, one real column), every column at "Both" (256 jobs), 16 threads.
// For each moment given, a fresh search is cancelled that many seconds after
// Search; printed: the memory the search holds per table row at its peak
// (resident, before the Cancel), the time from Cancel to Search enabled again,
// the process CPU spent in it, and the CPU spent in the 2 s after (engines
// that did not stop would show there).
// Usage: bench_conjecturesearch [rows, default 500000] [seconds, default 2,10,30]
#include "analysis/analyst.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
void fillTable(Analyst &analyst, ConjectureSettings &settings, int rows)
{
    const QStringList names {"ORDER", "SIZE", "DEGMAX", "DIAMETER", "ENERGY", "WIENER", "CHROMATIC", "DEGREES"};
    std::mt19937 gen(5);
    analyst.setHeader(names);
    for (int r = 0; r < rows; ++r) {
        const double size = 9 + gen() % 37;
        const double degmax = 2 + gen() % 8;
        const double diameter = 1 + gen() % 8;
        const double energy = std::round((5.0 + size * 0.35 + double(gen() % 100000) / 20000.0) * 1e5) / 1e5;
        const double wiener = 45 + gen() % 120;
        analyst.push_back({10, size, degmax, diameter, energy, wiener, double(2 + gen() % 8), double(1 + gen() % 8)},
                          r, QStringLiteral("I??????"));
    }
    analyst.buildTable();
    settings.setVariables(names);
}

void waitFor(QApplication &app, const std::function<bool()> &done, double &peak)
{
    while (!done()) {
        app.processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, residentBytesNow());
        QThread::msleep(10); // no busy wait of its own in the CPU figures
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
    QList<double> moments {2, 10, 30};
    if (argc > 2) {
        moments.clear();
        for (const QString &s : QString(argv[2]).split(','))
            moments.append(s.toDouble());
    }
    Analyst analyst(nullptr);
    ConjectureSettings settings;
    ConjecturesDisplay display;
    fillTable(analyst, settings, rows);
    std::printf("%d rows, 8 columns at \"Both\", 16 threads\n", rows);
    for (double moment : moments) {
        ConjectureWidget widget(&analyst, &settings, &display);
        const double before = residentBytes();
        double peak = before;
        QElapsedTimer clock;
        clock.start();
        widget.getSearchButton()->click();
        waitFor(app, [&] { return clock.elapsed() >= moment * 1000; }, peak);
        const double cpuAtCancel = cpuSeconds();
        clock.restart();
        widget.getCancelButton()->click();
        double unused = 0;
        waitFor(app, [&] { return widget.getSearchButton()->isEnabled(); }, unused);
        const double stopSeconds = clock.nsecsElapsed() / 1e9;
        const double stopCpu = cpuSeconds() - cpuAtCancel;
        const double cpuAfterStop = cpuSeconds();
        clock.restart();
        waitFor(app, [&] { return clock.elapsed() >= 2000; }, unused);
        std::printf("  cancel after %4.0f s: peak %6.1f bytes per row held, Search back %6.3f s after Cancel "
                    "(%6.2f s of CPU), %5.2f s of CPU in the 2 s after\n",
                    moment, (peak - before) / rows, stopSeconds, stopCpu, cpuSeconds() - cpuAfterStop);
    }
    return 0;
}
