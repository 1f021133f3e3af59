// Prints, for each exact chromatic, stable-set, clique and vertex-cover item,
// the worst and the mean time of one recompute at n = 32 over the edgeless,
// complete, path and cycle graphs and 100 G(32, p) graphs for each p in
// 0.1, 0.3, 0.5, 0.7, 0.9.
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"

#include <QElapsedTimer>
#include <QVector>

#include <cstdio>
#include <memory>

namespace {

// Times one forced recompute per graph for each keyword, on graphs that are all built before the
// first measurement. families() fills the list once from the seeded generator, and main runs every
// item over that same list, so the rows can be compared. One item serves all families of its
// keyword, moving from graph to graph through setGraph(). Maxima and sums are kept per family, and
// a last row gives the worst over them all.
const char *const keywords[] = {"CHROMATIC", "CHROMATICVAL", "STABLEMAX", "CLIQMAX", "INSTABLEMAX", "INCLIQMAX",
                                "EINCLIQMAX", "VCOVER", "INVCOVER", "CVCOVER", "INCVCOVER"};

// Graphs are held by shared pointers, so copying a Family or its vector copies pointers and leaves
// the graphs in place.
struct Family {
    const char *name;
    QVector<std::shared_ptr<Graph> > graphs;
};

std::shared_ptr<Graph> emptyGraph(int n)
{
    auto g = std::make_shared<Graph>(QStringLiteral("bench"), false);
    g->clear();
    for (int i = 0; i < n; ++i)
        g->addNode();
    return g;
}

QVector<Family> families()
{
    const int n = 32;
    QVector<Family> out;
    out.append({"edgeless", {emptyGraph(n)}});
    auto complete = emptyGraph(n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            complete->addEdge(i, j);
    out.append({"complete", {complete}});
    auto path = emptyGraph(n);
    for (int i = 0; i + 1 < n; ++i)
        path->addEdge(i, i + 1);
    out.append({"path", {path}});
    auto cycle = emptyGraph(n);
    // The modulo closes the ring: i = 31 is joined to vertex 0.
    for (int i = 0; i < n; ++i)
        cycle->addEdge(i, (i + 1) % n);
    out.append({"cycle", {cycle}});
    static const char *const names[] = {"G(32,0.1)", "G(32,0.3)", "G(32,0.5)", "G(32,0.7)", "G(32,0.9)"};
    // names[k] and p must stay in step: k = 3 gives 0.1 + 0.6 = 0.7, labelled G(32,0.7).
    for (int k = 0; k < 5; ++k) {
        const double p = 0.1 + 0.2 * k;
        Family f{names[k], {}};
        for (int r = 0; r < 100; ++r) {
            auto g = emptyGraph(n);
            // Each of the 496 vertex pairs takes one draw, so changing n or the order of the
            // families changes the random graphs that follow.
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (qvn_rand() < p)
                        g->addEdge(i, j);
            f.graphs.append(g);
        }
        out.append(f);
    }
    return out;
}

} // namespace

int main()
{
    // Must come before families(), which draws from this generator; the fixed seed makes runs use
    // the same graphs.
    qvn_srand(24);
    const QVector<Family> all = families();
    std::printf("%-13s %-10s %14s %14s\n", "item", "graphs", "worst (ms)", "mean (ms)");
    for (const char *keyword : keywords) {
        std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(QString::fromLatin1(keyword), false));
        double overall = 0;
        for (const Family &f : all) {
            double worst = 0;
            double total = 0;
            for (const auto &g : f.graphs) {
                item->setGraph(g.get());
                g->toggleEdge(0, 1); // two toggles: the same graph, a new change counter
                g->toggleEdge(0, 1);
                QElapsedTimer t;
                t.start();
                item->compute(true);
                const double ms = t.nsecsElapsed() / 1e6;
                worst = qMax(worst, ms);
                total += ms;
            }
            overall = qMax(overall, worst);
            // The four fixed families hold a single graph, so their worst and mean are equal; only
            // the random ones average over 100.
            std::printf("%-13s %-10s %14.3f %14.3f\n", keyword, f.name, worst, total / f.graphs.size());
        }
        item->setGraph(nullptr);
        std::printf("%-13s %-10s %14.3f\n", keyword, "all", overall);
    }
    return 0;
}
