// Runs a conjecture search through the Conjectures panel, as a researcher
// would, on the 112 connected graphs of order 6 (the output of
// "nauty-geng -c 6") with ORDER Upper, SIZE Lower, DEGMAX Both, ENERGY Upper,
// "x^2" and "Products" ticked, the list window open. Prints the conjectures
// reported and kept, the longest stall of the GUI event loop (the longest gap
// between two ticks of a 1 ms timer) and the longest wait of an event posted
// from another thread every 20 ms while the search runs, before and after the
// engines end, and the time from the engines' end to the list collected
// (Search enabled again) and shown (the list window laid out and painted),
// and the memory each kept conjecture holds.
// Usage: bench_conjecturewidget [seconds per job, default 20]
#include "analysis/analyst.h"
#include "analysis/conjectureengine.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "invariantrows.h"
#include "processfigures.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {
const char *const CONNECTED6 =
    "E?Bw E?bo E?bw E?qo E?ow E?ro E?qw E?rw E?zO E?zo E?zW E?zw E?~o E?~w ECR_ ECRo ECRw ECr_ ECpo ECqg ECro "
    "ECrg ECrw ECZ? ECZ_ ECZO ECZG ECYW ECZo ECZg ECZW ECZw ECfo ECfw ECxo ECzo ECzg ECzW ECxw ECzw ECvo ECuw "
    "ECvw EC~o EC~w EEr_ EEro EErw EEh_ EEj_ EEio EEho EEiW EEhW EEjo EEjW EEhw EEjw EEz_ EEzO EEzo EEzg EEzw "
    "EEvo EEuw EEvw EEno EElw EEnw EE~w EFz_ EFzo EFzW EFzw EF~w EQj_ EQjO EQjo EQjg EQjw EQzO EQzo EQzg EQzW "
    "EQyw EQzw EQ~o EQ~w EUZ_ EUZO EUZo EUZw EUxo EUzo EUzW EUzw EU~w ETzo ETzg ETzw ETno ETnw ET~w EV~w E]zo "
    "E]zg E]yw E]zw E]~o E]~w E^~w E~~w";

// CPU seconds of the calling thread: the machine may be shared, so the GUI
// thread's own work is printed beside the wall times.
double threadCpu()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct ProbeEvent : QEvent {
    explicit ProbeEvent(qint64 sent) : QEvent(QEvent::User), sent(sent) {}
    qint64 sent;
};

// Receives the posted probes on the GUI thread and keeps the longest wait.
struct Probe : QObject {
    const QElapsedTimer *clock = nullptr;
    std::atomic<bool> enginesEnded {false};
    double longestBeforeMs = 0;
    double longestAfterMs = 0;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const double waited = (clock->nsecsElapsed() - static_cast<ProbeEvent *>(e)->sent) / 1e6;
        double &longest = enginesEnded ? longestAfterMs : longestBeforeMs;
        longest = qMax(longest, waited);
        return true;
    }
};
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? qMax(1, std::atoi(argv[1])) : 20;

    const QStringList names {"ORDER", "SIZE", "DEGMAX", "ENERGY"};
    Analyst analyst(nullptr);
    analyst.setHeader(names);
    const QList<QByteArray> graphs = QByteArray(CONNECTED6).split(' ');
    const QVector<QVector<double> > rows = invariantRows(graphs, names);
    for (int g = 0; g < graphs.size(); ++g)
        analyst.push_back(rows.at(g), g, QString::fromLatin1(graphs.at(g)));
    analyst.buildTable();
    ConjectureSettings settings;
    settings.setVariables(names);
    settings.upperButton(0)->setChecked(true);
    settings.lowerButton(1)->setChecked(true);
    settings.upperButton(3)->setChecked(true);
    ConjecturesDisplay display;
    display.show();
    ConjectureWidget widget(&analyst, &settings, &display);
    widget.show();
    widget.getSquaresBox()->setChecked(true);
    widget.getProductsBox()->setChecked(true);
    widget.setTimeLimit(seconds * 1000);
    const double residentBefore = residentBytes();

    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> enginesEndNs {0};
    std::atomic<int> jobsEnded {0};
    std::atomic<qint64> reported {0};
    double longestGapBeforeMs = 0, longestGapAfterMs = 0, gapAtMs = 0;
    double cpuGapBeforeMs = 0, cpuGapAfterMs = 0; // the GUI thread's own CPU in those gaps
    qint64 lastTick = clock.nsecsElapsed();
    double lastTickCpu = threadCpu();
    bool idle = false;
    qint64 idleNs = 0;
    qint64 shownNs = 0;
    double cpuAtEnd = -1, cpuAtShown = 0;

    Probe probe;
    probe.clock = &clock;
    std::atomic<bool> probing {true};
    std::thread poster([&] {
        while (probing) {
            QCoreApplication::postEvent(&probe, new ProbeEvent(clock.nsecsElapsed()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // The list counts as shown once, after the collection, the loop has run
    // a full second without a gap over 50 ms: the end of the last such gap.
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double nowCpu = threadCpu();
        const double gap = (now - lastTick) / 1e6;
        const bool ended = enginesEndNs.load() != 0;
        double &longest = ended ? longestGapAfterMs : longestGapBeforeMs;
        if (gap > longest) {
            longest = gap;
            (ended ? cpuGapAfterMs : cpuGapBeforeMs) = (nowCpu - lastTickCpu) * 1e3;
            gapAtMs = now / 1e6;
        }
        lastTick = now;
        lastTickCpu = nowCpu;
        if (cpuAtEnd < 0 && enginesEndNs.load())
            cpuAtEnd = threadCpu();
        if (!idle && widget.getSearchButton()->isEnabled()) {
            idle = true;
            idleNs = now;
            shownNs = now;
            cpuAtShown = threadCpu();
        } else if (idle && gap > 50) {
            shownNs = now;
            cpuAtShown = threadCpu();
        } else if (idle && now - shownNs > 1000000000LL) {
            app.quit();
        }
    });
    tick.start();

    widget.getSearchButton()->click();
    const QVector<ConjectureEngine *> engines = widget.getEngines();
    const int jobs = widget.getJobs().size();
    for (ConjectureEngine *engine : engines) {
        QObject::connect(engine, &ConjectureEngine::signal_new_conjecture, engine, [&](Conjecture) { ++reported; },
                         Qt::DirectConnection);
        QObject::connect(engine, &ConjectureEngine::signal_complete, engine, [&] {
            if (++jobsEnded == jobs) {
                enginesEndNs = clock.nsecsElapsed();
                probe.enginesEnded = true;
            }
        }, Qt::DirectConnection);
    }
    app.exec();
    const double residentListed = residentBytes();
    const int listed = display.getModel()->rowCount();
    display.clear();
    const double residentCleared = residentBytes();
    probing = false;
    poster.join();

    std::printf("%d s per job, %d jobs on %d engines: %lld conjectures reported, %d kept, %d rows listed\n", seconds,
                jobs, int(engines.size()), static_cast<long long>(reported.load()), int(widget.getKept().size()),
                listed);
    std::printf("  while the engines ran: longest event-loop stall %.1f ms (%.1f ms of GUI-thread CPU), longest wait of "
                "a posted event %.1f ms\n",
                longestGapBeforeMs, cpuGapBeforeMs, probe.longestBeforeMs);
    std::printf("  after the engines' end: longest event-loop stall %.1f ms (%.1f ms of GUI-thread CPU), longest wait of "
                "a posted event %.1f ms\n",
                longestGapAfterMs, cpuGapAfterMs, probe.longestAfterMs);
    std::printf("  longest stall ended %.1f s after Search\n", gapAtMs / 1000);
    std::printf("  engines' end %.2f s after Search; list collected %.2f s and shown %.2f s after the engines' end\n",
                enginesEndNs.load() / 1e9, (idleNs - enginesEndNs.load()) / 1e9,
                (shownNs - enginesEndNs.load()) / 1e9);
    std::printf("  GUI thread CPU from the engines' end to the list shown: %.2f s\n", cpuAtShown - cpuAtEnd);
    const double kept = qMax(1, widget.getKept().size());
    std::printf("  resident bytes per kept conjecture (after handing freed heap back): %.0f with the list shown, %.0f "
                "once the list window is cleared (the panel keeps its conjectures until the next search)\n",
                (residentListed - residentBefore) / kept, (residentCleared - residentBefore) / kept);
    return 0;
}
