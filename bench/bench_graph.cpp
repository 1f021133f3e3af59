// Prints the cost of the graph queries that every item and search thread
// makes millions of times, on n = 32.
#include "alloccounter.h"
#include "graph/graph.h"
#include "graph/utils.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Times edge queries, edge counts and whole-graph copies, and takes the difference of a shared
// allocation counter around the single-threaded runs. The query loop visits 1024 ordered pairs per
// round, diagonal included, and returns its sum so that the caller can keep the work observable.
// The threaded run gives each thread its own graph, so it measures scaling without sharing one.
static long queryLoop(Graph &g, long rounds)
{
    long hits = 0;
    for (long r = 0; r < rounds; ++r)
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j)
                hits += g.edge(i, j);
    return hits;
}

int main()
{
    qvn_srand(1);
    Graph g("bench", false);
    g.randomGraph(32);

    const long rounds = 20000;
    // 20000 rounds of 32 x 32 pairs make 20,480,000 queries, the divisor of each edge() figure.
    const long queries = rounds * 1024;

    long before = allocations.load();
    QElapsedTimer t;
    t.start();
    // The volatile store makes the sum a visible result, so the optimizer cannot drop the loop as
    // unused.
    volatile long sink = queryLoop(g, rounds);
    double secs = t.nsecsElapsed() / 1e9;
    const long allocs = allocations.load() - before;
    std::printf("edge() one thread: %.1f M queries/s (%.2f ns/query), heap allocations per query: %.6f\n",
                queries / secs / 1e6, secs * 1e9 / queries, double(allocs) / queries);

    const int cores = qMax(1, QThread::idealThreadCount());
    // Built before the clock restarts, and declared before the threads that hold references into
    // it.
    std::vector<std::unique_ptr<Graph> > graphs;
    for (int c = 0; c < cores; ++c) {
        graphs.emplace_back(new Graph("bench", false));
        graphs.back()->randomGraph(32);
    }
    std::vector<std::unique_ptr<QThread> > threads;
    for (int c = 0; c < cores; ++c)
        threads.emplace_back(QThread::create([&graphs, c, rounds] {
            volatile long s = queryLoop(*graphs[c], rounds);
            (void)s;
        }));
    t.restart();
    for (auto &th : threads)
        th->start();
    // Every thread must end before the time is read, so the figure includes thread start-up and
    // the slowest thread.
    for (auto &th : threads)
        th->wait();
    secs = t.nsecsElapsed() / 1e9;
    std::printf("edge() %d threads, one graph each: %.1f M queries/s in total (%.1f M per thread)\n", cores,
                cores * queries / secs / 1e6, queries / secs / 1e6);

    Graph k("K32", false);
    k.clear();
    for (int i = 0; i < 32; ++i)
        k.addNode();
    // Starting j at i + 1 joins each pair once: 32 * 31 / 2 = 496 edges.
    for (int i = 0; i < 32; ++i)
        for (int j = i + 1; j < 32; ++j)
            k.addEdge(i, j);
    const long edgeCalls = 2000000;
    before = allocations.load();
    t.restart();
    long total = 0;
    for (long r = 0; r < edgeCalls; ++r)
        total += k.getNbEdges();
    secs = t.nsecsElapsed() / 1e9;
    std::printf("getNbEdges() on K32: %.1f M calls/s (%ld edges each), heap allocations per call: %.6f\n",
                edgeCalls / secs / 1e6, total / edgeCalls, double(allocations.load() - before) / edgeCalls);

    Graph target("target", false);
    const long copies = 2000000;
    before = allocations.load();
    t.restart();
    for (long r = 0; r < copies; ++r)
        target.copy(&g);
    secs = t.nsecsElapsed() / 1e9;
    std::printf("copy() of a 32-vertex graph: %.1f M copies/s, heap allocations per copy: %.6f\n",
                copies / secs / 1e6, double(allocations.load() - before) / copies);
    (void)sink;
    return 0;
}
