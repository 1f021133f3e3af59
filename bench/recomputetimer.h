#ifndef QVN_BENCH_RECOMPUTETIMER_H
#define QVN_BENCH_RECOMPUTETIMER_H

// Include from exactly one source file of a benchmark program (it brings the
// allocation counter).
#include "alloccounter.h"
#include "graph/graph.h"
#include "items/calculus.h"

#include <QElapsedTimer>

#include <cstdio>

// Runs compute on a graph whose change counter moves before each call
// (adding an existing edge changes nothing but the counter).
inline void measureRecompute(Calculus &item, Graph &g, const char *keyword, const char *graphName)
{
    item.setGraph(&g);
    g.addEdge(0, 1);
    item.compute(true); // first computation outside the measure
    long rounds = 1;
    double secs = 0;
    long allocs = 0;
    // Grow the round count until one measure takes at least 0.2 s.
    for (;;) {
        const long before = allocations.load();
        QElapsedTimer t;
        t.start();
        for (long r = 0; r < rounds; ++r) {
            g.addEdge(0, 1);
            item.compute(true);
        }
        secs = t.nsecsElapsed() / 1e9;
        allocs = allocations.load() - before;
        if (secs >= 0.2 || rounds >= (1L << 24))
            break;
        rounds *= 4;
    }
    std::printf("%-16s %-11s %12.2f us %10.2f allocations\n", keyword, graphName, secs * 1e6 / rounds,
                double(allocs) / rounds);
}

#endif
