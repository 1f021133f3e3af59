// Halts a search during its start phase and prints how long the GUI thread
// (here the main thread) is blocked: the Halt call itself and the longest
// gap of its event loop until the search has ended; then how long a halt
// that waits for the end takes (the memory watch's halt and the quit), how
// many start graphs were evaluated and how many went back to the list.
//
//   bench_halt PROBLEM.qvn3 GRAPHS.g6 [--threads N] [--per-job M]
//              [--halt-after MS] [--join] [--seed S]
//
// The start graphs are read as graph6 lines; the search runs on their order.
// For instance, with 4,000 random connected graphs of order 32 and the
// 261,080 connected graphs of order 9 (nauty-geng -c 9):
//
//   bench_halt bench/energy_minmax_connected.qvn3 random32.g6 --threads 16 --per-job 16 --halt-after 6000
//   bench_halt bench/energy_minmax_connected.qvn3 connected9.g6 --threads 8 --halt-after 1000

#include "analysis/dataloader.h"
#include "graph/graph.h"
#include "optimizer/optimizer.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "loopstall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {
int argValue(const QStringList &args, const QString &name, int fallback)
{
    const int at = args.indexOf(name);
    return (at >= 0 && at + 1 < args.size()) ? args[at + 1].toInt() : fallback;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s PROBLEM.qvn3 GRAPHS.g6 [--threads N] [--per-job M] [--halt-after MS] "
                             "[--join] [--seed S]\n", argv[0]);
        return 2;
    }
    QFile problemFile(args[1]);
    QFile graphsFile(args[2]);
    if (!problemFile.open(QIODevice::ReadOnly) || !graphsFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s or %s\n", qPrintable(args[1]), qPrintable(args[2]));
        return 1;
    }
    const int threads = argValue(args, "--threads", 8);
    const int perJob = argValue(args, "--per-job", 1);
    const int haltAfter = argValue(args, "--halt-after", 1000);
    const int seed = argValue(args, "--seed", 1);
    const bool join = args.contains("--join");

    Graph board(QStringLiteral("graph"), false);
    Problem problem(&board, QStringLiteral("problem"), false);
    if (!problem.openString(QString::fromLatin1(problemFile.readAll())) || !problem.needOptimization()) {
        std::fprintf(stderr, "%s holds no problem to optimize\n", qPrintable(args[1]));
        return 1;
    }
    DataLoader loader(nullptr, nullptr, nullptr);
    Graph reader(QStringLiteral("reader"), false);
    int order = 0;
    QVector<QString> start;
    while (!graphsFile.atEnd()) {
        const QString line = QString::fromLatin1(graphsFile.readLine()).trimmed();
        if (line.isEmpty() || !reader.loadg6(line, false))
            continue;
        order = reader.getNbNodes();
        start.append(reader.currentGraphData());
    }
    loader.addGraphs(start);

    OPTManager manager(&problem, &board, nullptr, nullptr, &loader);
    manager.setSeed(seed);
    manager.slot_set_nb_threads(threads);
    manager.slot_set_nb_threads_per_job(perJob);
    manager.slot_set_max_time(0);
    manager.slot_set_p1min(order);
    manager.slot_set_p1max(order);
    manager.slot_set_start_random(false);
    manager.slot_auto_add_graphs(false);

    manager.slot_startVNS();
    // The window's event loop while the search runs, up to the halt.
    QElapsedTimer sinceRun;
    sinceRun.start();
    const double beforeHalt = longestStallUntil([&] { return sinceRun.elapsed() >= haltAfter; });

    QElapsedTimer clock;
    clock.start();
    manager.slot_stopVNS();
    const double haltCall = clock.nsecsElapsed() / 1e6;
    double stall = 0;
    if (join)
        manager.join();
    else
        stall = longestStallUntil([&] { return manager.isFinished(); });
    const double ended = clock.nsecsElapsed() / 1e6;
    manager.join();
    QCoreApplication::processEvents();

    qint64 evals = 0;
    for (int i = 0; i < 16; ++i)
        evals += manager.getVns(i)->getProblem()->nbEvals();
    std::printf("%d start graphs of order %d, %d threads, %d per job, %d jobs, halt %d ms after Run%s\n",
                int(start.size()), order, threads, perJob, manager.nbJobs(), haltAfter,
                join ? ", waited for its end" : "");
    std::printf("longest block before the halt %.1f ms; Halt call %.1f ms; longest block after it %.1f ms; "
                "search ended %.1f ms after the halt\n",
                beforeHalt, haltCall, stall, ended);
    std::printf("evaluations %lld; graphs in the list after the search %d\n", evals, loader.size());
    return 0;
}
