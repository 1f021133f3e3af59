// How long the Explorer's table rebuilds block the window's thread: the
// longest gap between ticks of a 10 ms timer on that thread, and that
// thread's own CPU time within the gap (clock_gettime(CLOCK_THREAD_CPUTIME_ID)
// sampled at each tick), with the whole case's wall and GUI CPU time.
//
//   bench_tableblock PROBLEM.qvn3 [--threads N] [--seed S]
//
// PROBLEM is the costly problem, for instance
// bench/eigvec_l_a2_max_connected.qvn3 (MAX(ABS(EIGENVECTORS(L + A*A))) over
// connected graphs).
//
// Both tables of a workspace are built as the Explorer builds them, from
// random connected graphs of order 32 (a fixed seed) written as a graph
// list: loads of 500, 2,000 and 2,001 graphs with the costly problem, the same 2,000
// after Halt (the list loaded, the search started from it at order 32 with
// the Explorer's graphs and halted 300 ms later: its start graphs come back),
// the same with Cancel pressed in their rebuild (the block of the Cancel
// alone), and 2,000 with a cheap problem (SIZE). Every wait is capped.

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/tableprogress.h"
#include "common/progressbar.h"
#include "graph/graph.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>

namespace {
const QString cheap = QStringLiteral(
    "SIZE\t\t1\t0\t0\t0\t40\t40\tNULL\tNULL\tNULL\tNULL<NEW>"
    "CONNECTED\t\t0\t0\t0\t0\t40\t200\tNULL\tNULL\tNULL\tNULL<NEW>"
    "Z\t\t0\t0\t0\t0\t160\t40\t0\tNULL\tNULL\tNULL\tmax<NEW>"
    "DESC\tMaximum size among connected graphs\t");
// No wait in a case lasts longer.
constexpr qint64 CAP_MS = 300000;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Connected graphs of order n: a random tree, then each other pair with
// probability 0.3; as graph strings (order, then the upper triangle).
QStringList randomConnected(int count, int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coin(0, 1);
    QStringList out;
    for (int k = 0; k < count; ++k) {
        QVector<QVector<bool> > adj(n, QVector<bool>(n, false));
        for (int v = 1; v < n; ++v) {
            const int u = std::uniform_int_distribution<int>(0, v - 1)(gen);
            adj[u][v] = adj[v][u] = true;
        }
        QString bits;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                if (!adj[i][j] && coin(gen) < 0.3)
                    adj[i][j] = true;
                bits += adj[i][j] ? QLatin1Char('1') : QLatin1Char('0');
            }
        out << QString::number(n) + QLatin1Char(' ') + bits;
    }
    return out;
}

// The window's thread: ticks every 10 ms until done() holds or the cap.
struct Block {
    double longestMs = 0;
    double cpuInLongestMs = 0;
    double wallMs = 0;
    double cpuMs = 0;
    bool capped = false;
};

Block measureUntil(const std::function<void()> &act, const std::function<bool()> &done)
{
    Block b;
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    double lastWall = 0;
    double lastCpu = cpuStart;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    auto sample = [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs();
        if (now - lastWall > b.longestMs) {
            b.longestMs = now - lastWall;
            b.cpuInLongestMs = cpu - lastCpu;
        }
        lastWall = now;
        lastCpu = cpu;
    };
    QObject::connect(&tick, &QTimer::timeout, [&] {
        sample();
        if (done() || clock.elapsed() > CAP_MS) {
            b.capped = !done();
            loop.quit();
        }
    });
    tick.start();
    // The action runs from the loop, so that its own block is a gap too.
    QTimer::singleShot(0, [&] { act(); });
    loop.exec();
    sample();
    b.wallMs = clock.nsecsElapsed() / 1e6;
    b.cpuMs = threadCpuMs() - cpuStart;
    return b;
}

// Both stacks, the loader and the progress stage, wired as the workspace wires them.
struct Workspace {
    Graph board{QStringLiteral("board"), false};
    Problem problem{&board, QStringLiteral("board"), false};
    ProgressBar window;
    DataLoader loader{&problem, &board, &window};
    FilterWidget graphFilter;
    FilterWidget vertexFilter;
    AnalystWidget graphs{&problem, &board, new Analyst(nullptr), &loader, &graphFilter, nullptr, false};
    AnalystWidget vertices{&problem, &board, new Analyst(nullptr), &loader, &vertexFilter, nullptr, true};
    std::unique_ptr<TableProgress> progress;
    bool loaded = false;

    explicit Workspace(const QString &text)
    {
        if (!problem.openString(text))
            std::fprintf(stderr, "the problem does not read\n");
        window.set_nb_bars(1);
        window.setName(QStringLiteral("Loading graphs..."));
        progress = std::make_unique<TableProgress>(&window, &loader, QVector<AnalystWidget *>({&graphs, &vertices}));
        QObject::connect(&window, &ProgressBar::signal_cancel, &loader, &DataLoader::slot_cancel);
        // Heard on this thread after the stacks, which took the graphs first.
        QObject::connect(&loader, &DataLoader::signal_load_complete, &window, [this] { loaded = true; });
        // A refused load (too little memory now) is said, not taken for a measure.
        QObject::connect(&loader, &DataLoader::signal_load_failed, &window, [this](const QString &why) {
            std::fprintf(stderr, "the load failed: %s\n", qPrintable(why));
            loaded = true;
        });
        loader.setDataType(QStringLiteral("qvn"));
    }
    bool building() const { return graphs.isBuilding() || vertices.isBuilding(); }
    Block load(const QString &path)
    {
        loaded = false;
        return measureUntil(
            [&] {
                if (!loader.setFilename(path) || !loader.startLoad()) {
                    std::fprintf(stderr, "the load did not start\n");
                    loaded = true;
                }
            },
            [&] { return loaded && loader.isFinished() && !building(); });
    }
};

void print(const char *name, const Block &b, const Workspace &w)
{
    std::printf("%-34s longest block %8.1f ms (GUI CPU in it %8.1f ms); wall %8.1f ms, GUI CPU %8.1f ms; rows %d/%d%s\n",
                name, b.longestMs, b.cpuInLongestMs, b.wallMs, b.cpuMs, w.graphs.getAnalyst()->nbRows(),
                w.vertices.getAnalyst()->nbRows(), b.capped ? " (capped)" : "");
    std::fflush(stdout);
}

int argValue(const QStringList &args, const QString &name, int fallback)
{
    const int at = args.indexOf(name);
    return (at >= 0 && at + 1 < args.size()) ? args[at + 1].toInt() : fallback;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QFile problemFile(args.value(1));
    if (args.size() < 2 || !problemFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: %s PROBLEM.qvn3 [--threads N] [--seed S]\n", argv[0]);
        return 2;
    }
    const QString costly = QString::fromLatin1(problemFile.readAll());
    const int threads = argValue(args, QStringLiteral("--threads"), QThread::idealThreadCount());
    const unsigned seed = unsigned(argValue(args, QStringLiteral("--seed"), 1));

    QTemporaryDir dir;
    const QStringList all = randomConnected(2001, 32, seed);
    QHash<int, QString> lists;
    for (int count : {500, 2000, 2001}) {
        const QString path = dir.filePath(QStringLiteral("list%1.dqvn3").arg(count));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        f.write(all.mid(0, count).join(QLatin1Char('\n')).toLatin1() + '\n');
        lists.insert(count, path);
    }
    std::printf("random connected graphs of order 32, seed %u; %d search threads\n", seed, threads);

    for (int count : {500, 2000, 2001}) {
        Workspace w(costly);
        const QByteArray name = QStringLiteral("costly, load %1").arg(count).toLatin1();
        print(name.constData(), w.load(lists.value(count)), w);
    }
    // The same 2,000 after Halt, then with Cancel pressed once their rebuild runs.
    for (bool cancel : {false, true}) {
        Workspace w(costly);
        w.load(lists.value(2000));
        OPTManager manager(&w.problem, &w.board, &w.graphs, &w.vertices, &w.loader);
        QObject::connect(&manager, &OPTManager::signal_clear_database, &w.graphs, &AnalystWidget::slot_clear_only);
        QObject::connect(&manager, &OPTManager::signal_clear_database, &w.vertices, &AnalystWidget::slot_clear_only);
        QObject::connect(&manager, &OPTManager::signal_graphs_ready, &w.graphs, &AnalystWidget::slot_data_loaded);
        QObject::connect(&manager, &OPTManager::signal_graphs_ready, &w.vertices, &AnalystWidget::slot_data_loaded);
        bool ready = false;
        QObject::connect(&manager, &OPTManager::signal_graphs_ready, &w.window, [&ready] { ready = true; });
        manager.setSeed(1);
        manager.slot_set_nb_threads(threads);
        manager.slot_set_nb_threads_per_job(1);
        manager.slot_set_max_time(0);
        manager.slot_set_p1min(32);
        manager.slot_set_p1max(32);
        manager.slot_set_start_random(false);
        manager.slot_auto_add_graphs(true);
        manager.slot_startVNS();
        QElapsedTimer sinceRun;
        sinceRun.start();
        measureUntil([] {}, [&] { return sinceRun.elapsed() >= 300; });
        const Block b = measureUntil([&] { manager.slot_stopVNS(); },
                                     [&] { return manager.isFinished() && ready && (cancel || !w.building()); });
        manager.join();
        if (!cancel) {
            print("costly, 2000 after Halt", b, w);
            continue;
        }
        const Block c = measureUntil([&] { w.window.cancelButton()->click(); }, [&] { return !w.building(); });
        print("costly, 2000 after Halt, Cancel", c, w);
        std::printf("%-34s %d graphs wait for Add graphs\n", "", w.graphs.heldGraphs());
    }
    {
        Workspace w(cheap);
        print("cheap, load 2000", w.load(lists.value(2000)), w);
    }
    return 0;
}
