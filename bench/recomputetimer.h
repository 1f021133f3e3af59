#ifndef QVN_BENCH_RECOMPUTETIMER_H
#define QVN_BENCH_RECOMPUTETIMER_H

// Include alloccounter.h first: the figures read its allocation counter.
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <utility>

struct RecomputeFigures {
    double micros = 0;      // per recompute
    double allocations = 0; // heap allocations per recompute
};

// Times compute on a graph whose change counter moves before each call
// (adding an existing edge changes nothing but the counter), growing the
// round count until one measure takes at least 0.2 s.
inline RecomputeFigures timeRecomputes(Calculus &item, Graph &g)
{
    long rounds = 1;
    double secs = 0;
    long allocs = 0;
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
    RecomputeFigures f;
    f.micros = secs * 1e6 / rounds;
    f.allocations = double(allocs) / rounds;
    return f;
}

// Computes once outside the measure, then prints one row of figures.
inline void measureRecompute(Calculus &item, Graph &g, const char *keyword, const char *graphName)
{
    item.setGraph(&g);
    g.addEdge(0, 1);
    item.compute(true);
    const RecomputeFigures f = timeRecomputes(item, g);
    std::printf("%-16s %-11s %12.2f us %10.2f allocations\n", keyword, graphName, f.micros, f.allocations);
}

// The keywords given on the command line, else the defaults.
inline QStringList keywordsFrom(int argc, char **argv, const QStringList &defaults)
{
    QStringList keywords;
    for (int a = 1; a < argc; ++a)
        keywords << QString::fromLatin1(argv[a]);
    return keywords.isEmpty() ? defaults : keywords;
}

// One row per keyword (made by the factory; unknown ones skipped) and graph.
inline void measureKeywords(const QStringList &keywords, std::initializer_list<std::pair<Graph *, const char *> > graphs)
{
    std::printf("%-16s %-11s %15s %22s\n", "item", "graph", "per recompute", "heap per recompute");
    for (const QString &k : keywords) {
        std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(k, false));
        if (!item)
            continue;
        const QByteArray name = k.toLatin1();
        for (const auto &g : graphs)
            measureRecompute(*item, *g.first, name.constData(), g.second);
    }
}

#endif
