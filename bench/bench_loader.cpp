// Loads a graph6 list (default: the output of "nauty-geng -c 9") into the
// graph table and the vertex table with a 5-invariant problem and prints the
// load rate, the longest stall of the GUI event loop during the load, the
// progress reports seen, the rebuild rate of each table, the peak memory and
// the memory each graph holds in the loader list and in each table.
// With "--stream FILE" it loads FILE under the constraint SIZE <= 10 (the
// filter keeps a few hundred graphs of "nauty-geng -c 10") and reports the
// rate, memory and how fast Cancel stops the load.
// With "--again FILE" it loads FILE twice into both tables with a problem of
// seven reported items, as a researcher who loads a list a second time, and
// prints for each load the memory available before it, its outcome (the rows
// of both tables, or the box that refused or dropped it), its time and the
// peak memory. Run it under "ulimit -v" to see a load that does not fit.
// With "--whole FILE..." it loads each FILE in turn into both tables with the
// problem of eight reported items a researcher used on large lists (ORDER,
// SIZE, DEGMAX, DIAMETER, ENERGY, WIENER, CHROMATIC, DEGREES), the tables
// built as the workspace builds them, and prints for each load its whole time
// (file read and both tables built), the longest stall of the event loop, the
// CPU time of the GUI thread and of the process; then the same for an Update
// of the graph table and for Save data of the vertex table.
// With "--update FILE" it loads FILE into both tables (five reported items),
// deletes one graph from both and presses Update, as a researcher does, and
// prints for the load and for the Update the peak address space (what
// "ulimit -v" limits) and the peak resident memory, with the rows of both
// tables after each and any box. Run it under "ulimit -v" too.
// With "--landing FILE SECOND" it loads FILE into both tables with the eight
// items of "--whole" and loads SECOND while the tables of FILE are being
// built, and prints the longest the window's thread spent between two passes
// of its event loop, in its own CPU time and in wall time, until both lists
// are in the tables.
#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/memorybudget.h"
#include "analysis/tableprogress.h"
#include "common/dialogseam.h"
#include "common/disposal.h"
#include "common/progressbar.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "items/invconstant.h"
#include "problem/problem.h"
#include "loopstall.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace {
// Until the rows freed on threads of their own are given back (10 s at most).
void waitForDisposals()
{
    for (int i = 0; i < 1000 && disposalsUnderWay() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

double guiCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void addReported(Problem &p, const QStringList &keywords)
{
    for (int i = keywords.size() - 1; i >= 0; --i) {
        Calculus *c = BuildCalculus::makeCalculus(keywords.at(i), false);
        c->setInReport(true);
        c->setNodInReport(keywords.at(i) == QLatin1String("DEGREES"));
        p.addInvariantItem(c);
    }
}

// A board problem of the given reported items, and both stacks on one
// loader, as the workspace has them.
struct Explorer {
    Graph board{QStringLiteral("board"), false};
    Problem problem{&board, QStringLiteral("board"), false};
    ProgressBar bar;
    DataLoader loader{&problem, &board, &bar};
    FilterWidget fg;
    FilterWidget fv;
    AnalystWidget graphs{&problem, &board, new Analyst(nullptr), &loader, &fg, nullptr, false};
    AnalystWidget vertices{&problem, &board, new Analyst(nullptr), &loader, &fv, nullptr, true};
    TableProgress progress{&bar, &loader, {&graphs, &vertices}};

    explicit Explorer(const QStringList &reported)
    {
        addReported(problem, reported);
        bar.set_nb_bars(1);
    }
};

struct LoadFigures {
    double seconds = 0;
    double cpu = 0;
    double longestStallMs = 0;
    int progressReports = 0;
    int lines = 0;
};

// Runs one load in the event loop, ticking a 1 ms timer to find the longest
// gap between two passes of the loop; `cancelAfterMs` > 0 presses Cancel.
LoadFigures runLoad(DataLoader &loader, ProgressBar &bar, const QString &path, int cancelAfterMs, double *cancelMs)
{
    LoadFigures f;
    QElapsedTimer clock, gap, sinceCancel;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (loader.isRunning())
            f.longestStallMs = qMax(f.longestStallMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
        if (cancelAfterMs > 0 && !sinceCancel.isValid() && clock.elapsed() >= cancelAfterMs) {
            sinceCancel.start();
            emit bar.signal_cancel();
        }
    });
    QObject::connect(&loader, &DataLoader::signal_progress, [&](int, qint64, qint64) { ++f.progressReports; });
    QEventLoop loop;
    QObject::connect(&loader, &QThread::finished, &loop, &QEventLoop::quit);
    if (!loader.setFilename(path) || !loader.startLoad())
        return f;
    const double cpu0 = cpuSeconds();
    clock.start();
    gap.start();
    tick.start();
    loop.exec();
    tick.stop();
    f.seconds = clock.nsecsElapsed() / 1e9;
    f.cpu = cpuSeconds() - cpu0;
    if (cancelMs && sinceCancel.isValid())
        *cancelMs = sinceCancel.nsecsElapsed() / 1e6;
    QObject::disconnect(&loader, &DataLoader::signal_progress, nullptr, nullptr);
    return f;
}

QString makeGeng(const QTemporaryDir &dir, int order)
{
    const QString path = dir.filePath(QStringLiteral("geng.g6"));
    QProcess geng;
    geng.setStandardOutputFile(path);
    geng.start(QStringLiteral("nauty-geng"), {QStringLiteral("-cq"), QString::number(order)});
    if (!geng.waitForFinished(600000) || geng.exitCode() != 0)
        return QString();
    return path;
}

int countLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    char buf[1 << 16];
    qint64 k;
    while ((k = f.read(buf, sizeof buf)) > 0)
        for (qint64 i = 0; i < k; ++i)
            n += buf[i] == '\n';
    return n;
}

int stream(const QString &path)
{
    Graph board(QStringLiteral("board"), false);
    Problem problem(&board, QStringLiteral("board"), false);
    Calculus *size = BuildCalculus::makeCalculus(QStringLiteral("SIZE"), false);
    invConstant *bound = BuildCalculus::makeConstant(false);
    bound->loadData(1, 1, {10.0});
    Calculus *le = BuildCalculus::makeCalculus(QStringLiteral("<="), false);
    problem.addInvariantItem(bound);
    problem.addInvariantItem(size);
    problem.addConstraintItem(le);
    problem.link1(size, le);
    problem.link2(bound, le);
    ProgressBar bar;
    bar.set_nb_bars(1);
    DataLoader loader(&problem, &board, &bar);
    QObject::connect(&bar, &ProgressBar::signal_cancel, &loader, &DataLoader::slot_cancel);
    const int lines = countLines(path);
    const LoadFigures full = runLoad(loader, bar, path, 0, nullptr);
    std::printf("stream: %d lines in %.2f s (%.0f lines/s; %.2f s CPU), %d graphs kept, %d skipped, longest stall %.1f ms, peak %.0f MiB\n",
                lines, full.seconds, lines / full.seconds, full.cpu, loader.size(), loader.skippedLines(), full.longestStallMs, peakMiB());
    double cancelMs = -1;
    const LoadFigures cut = runLoad(loader, bar, path, 2000, &cancelMs);
    std::printf("cancel after 2 s: stopped %.1f ms after Cancel, %.2f s in all, %d graphs kept\n", cancelMs, cut.seconds,
                loader.size());
    return 0;
}

int again(const QString &path)
{
    Explorer x({"ORDER", "SIZE", "DEGMAX", "DEGMIN", "TRIANGLES", "ENERGY", "DIAMETER"});
    QString box;
    DialogSeam::setHandler([&box](const DialogSeam::Request &r) {
        box = r.text;
        return DialogSeam::Answer{};
    });
    const int lines = countLines(path);
    for (int round = 1; round <= 2; ++round) {
        const double room = MemoryBudget::available() / 1048576.0;
        box.clear();
        QElapsedTimer t;
        t.start();
        const LoadFigures f = runLoad(x.loader, x.bar, path, 0, nullptr);
        QCoreApplication::processEvents();
        std::printf("load %d of %d lines: %.0f MiB available before; read in %.1f s, %.1f s in all; peak %.0f MiB; "
                    "graph table %d rows, vertex table %d rows\n",
                    round, lines, room, f.seconds, t.nsecsElapsed() / 1e9, peakMiB(), x.graphs.getAnalyst()->nbRows(),
                    x.vertices.getAnalyst()->nbRows());
        if (!box.isEmpty())
            std::printf("  box: %s\n", qPrintable(box));
        std::fflush(stdout);
    }
    return 0;
}
// What one step cost: wall time, the longest the event loop did not turn
// (including a call that blocked it), the GUI thread's and the process's CPU.
struct StepFigures {
    QElapsedTimer clock;
    double cpu0 = cpuSeconds();
    double gui0 = guiCpuSeconds();
    double blocked = 0;
    StepFigures() { clock.start(); }
    void print(const char *what, const std::function<bool()> &done)
    {
        blocked = clock.nsecsElapsed() / 1e6;
        const double stall = qMax(blocked, longestStallUntil(done));
        std::printf("  %s: %.2f s in all, longest stall %.0f ms, GUI thread CPU %.2f s, process CPU %.2f s, peak %.0f MiB\n",
                    what, clock.nsecsElapsed() / 1e9, stall, guiCpuSeconds() - gui0, cpuSeconds() - cpu0, peakMiB());
        std::fflush(stdout);
    }
};

int whole(const QStringList &files)
{
    Explorer x({"ORDER", "SIZE", "DEGMAX", "DIAMETER", "ENERGY", "WIENER", "CHROMATIC", "DEGREES"});
    QObject::connect(&x.bar, &ProgressBar::signal_cancel, &x.loader, &DataLoader::slot_cancel);
    QString box;
    QString saveName;
    DialogSeam::setHandler([&](const DialogSeam::Request &r) {
        DialogSeam::Answer a;
        if (r.kind == DialogSeam::SaveFile)
            a.fileName = saveName;
        else
            box = r.text;
        return a;
    });
    int graphsBuilt = 0;
    int verticesBuilt = 0;
    QObject::connect(&x.graphs, &AnalystWidget::signal_data_loaded, [&] { ++graphsBuilt; });
    QObject::connect(&x.vertices, &AnalystWidget::signal_data_loaded, [&] { ++verticesBuilt; });
    auto bothBuilt = [&] {
        return graphsBuilt > 0 && verticesBuilt > 0 && !x.graphs.isBuilding() && !x.vertices.isBuilding();
    };
    for (const QString &path : files) {
        std::printf("load of %s (%d lines):\n", qPrintable(path), countLines(path));
        graphsBuilt = verticesBuilt = 0;
        box.clear();
        StepFigures step;
        if (!x.loader.setFilename(path) || !x.loader.startLoad())
            return 1;
        step.print("read and both tables built", bothBuilt);
        std::printf("  graph table %d rows, vertex table %d rows\n", x.graphs.getAnalyst()->nbRows(),
                    x.vertices.getAnalyst()->nbRows());
        if (!box.isEmpty())
            std::printf("  box: %s\n", qPrintable(box));
    }
    graphsBuilt = 0;
    {
        StepFigures step;
        x.graphs.slot_update_table();
        step.print("Update of the graph table", [&] { return graphsBuilt > 0 && !x.graphs.isBuilding(); });
    }
    QTemporaryDir dir;
    saveName = dir.filePath(QStringLiteral("vertices.txt"));
    {
        StepFigures step;
        x.vertices.slot_save_data();
        step.print("Save data of the vertex table", [&] { return QFileInfo::exists(saveName); });
        std::printf("  %lld bytes written\n", QFileInfo(saveName).size());
    }
    return 0;
}

// The largest address space and resident memory the process reaches while
// it lives, read from /proc every millisecond by a thread of its own.
class MemoryPeaks
{
public:
    MemoryPeaks() : sampler([this] {
        while (!done.load()) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    })
    {
    }
    ~MemoryPeaks()
    {
        done.store(true);
        sampler.join();
    }
    // MiB: address space, resident.
    std::pair<double, double> peaks()
    {
        sample();
        return {size.load() / 1024.0, rss.load() / 1024.0};
    }

private:
    void sample()
    {
        FILE *f = std::fopen("/proc/self/status", "r");
        if (!f)
            return;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "VmSize:", 7) == 0)
                raise(size, std::atoll(line + 7));
            else if (std::strncmp(line, "VmRSS:", 6) == 0)
                raise(rss, std::atoll(line + 6));
        }
        std::fclose(f);
    }
    static void raise(std::atomic<long long> &peak, long long kib)
    {
        long long was = peak.load();
        while (kib > was && !peak.compare_exchange_weak(was, kib)) {
        }
    }
    std::atomic<long long> size{0};
    std::atomic<long long> rss{0};
    std::atomic<bool> done{false};
    std::thread sampler;
};

int update(const QString &path)
{
    Explorer x({"ORDER", "SIZE", "DEGMAX", "DEGMIN", "TRIANGLES"});
    QStringList boxes;
    DialogSeam::setHandler([&boxes](const DialogSeam::Request &r) {
        boxes << r.text;
        DialogSeam::Answer a;
        a.button = QMessageBox::Yes;
        return a;
    });
    int graphsBuilt = 0;
    int verticesBuilt = 0;
    QObject::connect(&x.graphs, &AnalystWidget::signal_data_loaded, [&] { ++graphsBuilt; });
    QObject::connect(&x.vertices, &AnalystWidget::signal_data_loaded, [&] { ++verticesBuilt; });
    bool refused = false;
    QObject::connect(&x.loader, &DataLoader::signal_load_failed, [&] { refused = true; });
    auto bothBuilt = [&] {
        return refused || (graphsBuilt > 0 && verticesBuilt > 0 && !x.graphs.isBuilding() && !x.vertices.isBuilding());
    };
    auto report = [&](const char *what, const std::pair<double, double> &peak) {
        std::printf("%s: peak address space %.0f MiB, peak resident %.0f MiB; graph table %d rows, vertex table %d "
                    "rows, %d graphs stored\n",
                    what, peak.first, peak.second, x.graphs.getAnalyst()->nbRows(), x.vertices.getAnalyst()->nbRows(),
                    x.graphs.getGraphs().size());
        for (const QString &b : qAsConst(boxes))
            std::printf("  box: %s\n", qPrintable(b));
        boxes.clear();
        std::fflush(stdout);
    };
    std::printf("%d lines, %.0f MiB available at start\n", countLines(path), MemoryBudget::available() / 1048576.0);
    {
        MemoryPeaks peaks;
        if (!x.loader.setFilename(path) || !x.loader.startLoad())
            return 1;
        longestStallUntil(bothBuilt);
        report("load", peaks.peaks());
    }
    // Row 0 of either table is graph 0.
    x.graphs.deleteGraph(0);
    x.vertices.deleteGraph(0);
    if (refused)
        return 1;
    // Memory freed elsewhere has been given back before the Update starts.
    waitForDisposals();
    graphsBuilt = verticesBuilt = 0;
    {
        MemoryPeaks peaks;
        x.graphs.slot_update_table();
        x.vertices.slot_update_table();
        longestStallUntil(bothBuilt);
        waitForDisposals();
        report("Update", peaks.peaks());
    }
    return 0;
}

int landing(const QString &path, const QString &second)
{
    Explorer x({"ORDER", "SIZE", "DEGMAX", "DIAMETER", "ENERGY", "WIENER", "CHROMATIC", "DEGREES"});
    DialogSeam::setHandler([](const DialogSeam::Request &r) {
        std::printf("  box: %s\n", qPrintable(r.text));
        return DialogSeam::Answer{};
    });
    const int wanted = countLines(path) + countLines(second);
    bool secondStarted = false;
    double longestCpu = 0;
    double longestWall = 0;
    double gui0 = guiCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gui = guiCpuSeconds();
        longestCpu = qMax(longestCpu, gui - gui0);
        longestWall = qMax(longestWall, wall.nsecsElapsed() / 1e6);
        gui0 = gui;
        wall.restart();
        // The second list comes while the first is being built.
        if (!secondStarted && x.vertices.isBuilding() && !x.loader.isRunning()) {
            secondStarted = true;
            if (!x.loader.setFilename(second) || !x.loader.startLoad())
                loop.quit();
        }
        // The second list is built after the first (or with it, when it came first).
        if (secondStarted && !x.loader.isRunning() && !x.graphs.isBuilding() && !x.vertices.isBuilding()
            && x.vertices.getAnalyst()->nbRows() >= 9 * wanted)
            loop.quit();
    });
    const double cpu0 = cpuSeconds();
    const double guiStart = guiCpuSeconds();
    if (!x.loader.setFilename(path) || !x.loader.startLoad())
        return 1;
    tick.start();
    loop.exec();
    std::printf("two loads (%d graphs) in %.1f s: longest wait of the window's thread %.0f ms of its CPU, %.0f ms "
                "of wall time; its CPU %.2f s in all, the process's %.2f s; graph table %d rows, vertex table %d rows\n",
                wanted, clock.nsecsElapsed() / 1e9, longestCpu * 1000, longestWall, guiCpuSeconds() - guiStart,
                cpuSeconds() - cpu0, x.graphs.getAnalyst()->nbRows(), x.vertices.getAnalyst()->nbRows());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // As the program does at start.
    MemoryBudget::fitAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::freopen("/dev/null", "w", stderr);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--stream"))
        return stream(args.at(2));
    if (args.size() >= 3 && args.at(1) == QLatin1String("--again"))
        return again(args.at(2));
    if (args.size() >= 3 && args.at(1) == QLatin1String("--update"))
        return update(args.at(2));
    if (args.size() >= 4 && args.at(1) == QLatin1String("--landing"))
        return landing(args.at(2), args.at(3));
    if (args.size() >= 3 && args.at(1) == QLatin1String("--whole"))
        return whole(args.mid(2));
    const QString path = args.size() >= 2 ? args.at(1) : makeGeng(dir, 9);
    if (path.isEmpty()) {
        std::printf("no graph list: give a graph6 file or install nauty-geng\n");
        return 1;
    }
    const int lines = countLines(path);

    Explorer x({"ORDER", "SIZE", "DEGMAX", "DEGMIN", "TRIANGLES"});
    DataLoader &loader = x.loader;
    AnalystWidget &graphs = x.graphs;
    AnalystWidget &vertices = x.vertices;
    // The rebuilds are timed on their own below.
    QObject::disconnect(&loader, &DataLoader::signal_load_complete, &graphs, nullptr);
    QObject::disconnect(&loader, &DataLoader::signal_load_complete, &vertices, nullptr);

    const double before = residentBytes();
    const LoadFigures load = runLoad(loader, x.bar, path, 0, nullptr);
    const double afterLoad = residentBytes();
    std::printf("load: %d lines, %d graphs kept in %.3f s: %.0f graphs/s (%.3f s CPU); longest event-loop stall %.1f ms; %d progress reports\n",
                lines, loader.size(), load.seconds, lines / load.seconds, load.cpu, load.longestStallMs, load.progressReports);
    std::printf("peak memory after the load: %.0f MiB\n", peakMiB());

    const int kept = loader.size();
    double held = afterLoad;
    double perGraph[2] = {0, 0};
    for (AnalystWidget *stack : {&graphs, &vertices}) {
        QElapsedTimer t;
        const double cpu0 = cpuSeconds();
        t.start();
        stack->slot_list_loaded();
        const double s = t.nsecsElapsed() / 1e9;
        std::printf("%s table rebuild: %d rows in %.3f s: %.0f graphs/s (%.3f s CPU; blocks the GUI thread)\n",
                    stack->isVertexMode() ? "vertex" : "graph", stack->getAnalyst()->nbRows(), s, lines / s, cpuSeconds() - cpu0);
        const double now = residentBytes();
        perGraph[stack->isVertexMode() ? 1 : 0] = (now - held) / qMax(1, kept);
        held = now;
    }
    std::printf("peak memory: %.0f MiB; held after both rebuilds: %.0f MiB\n", peakMiB(), held / 1048576.0);
    const double list = (afterLoad - before) / qMax(1, kept);
    std::printf("memory per graph (5 columns): loader list %.0f B, graph table %.0f B, vertex table %.0f B; "
                "%.0f B in all\n",
                list, perGraph[0], perGraph[1], list + perGraph[0] + perGraph[1]);
    return 0;
}
