// Prints, for the domination, connected domination, vertex connectivity and
// matching invariants, the worst and the mean time of one recompute at
// n = 32 over edgeless, complete, path and cycle graphs and G(32, p) for
// p = 0.1 to 0.9 (100 graphs each), and the heap allocations per recompute.
#include "alloccounter.h"
#include "graph/graph.h"
#include "invariants/invcdomination.h"
#include "invariants/invdomination.h"
#include "invariants/inveinmatching.h"
#include "invariants/invincdomination.h"
#include "invariants/invindomination.h"
#include "invariants/invintdomination.h"
#include "invariants/invmatching.h"
#include "invariants/invnconn.h"
#include "invariants/invtdomination.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {

// Times forced recomputes of a table of invariants over graph families selected by a small integer
// code. For each pair of item and family, main creates a fresh graph and a fresh item, then
// rebuilds the graph with load() and times compute(true) once per graph. Building stays outside
// both the clock and the allocation count. Each item ends with a line giving its worst time over
// the families.
struct Row {
    const char *keyword;
    std::function<Calculus *()> make;
};

// Each lambda hands over a new object that the caller must own; main puts it in a unique_ptr.
const Row rows[] = {
    {"DOMINATION", [] { return new invDOMINATION(false); }},
    {"INDOMINATION", [] { return new invINDOMINATION(false); }},
    {"TDOMINATION", [] { return new invTDOMINATION(false); }},
    {"INTDOMINATION", [] { return new invINTDOMINATION(false); }},
    {"CDOMINATION", [] { return new invCDOMINATION(false); }},
    {"INCDOMINATION", [] { return new invINCDOMINATION(false); }},
    {"NCONN", [] { return new invNCONN(false); }},
    {"MATCHING", [] { return new invMATCHING(false); }},
    {"EINMATCHING", [] { return new invEINMATCHING(false); }},
};

constexpr int Order = 32;
constexpr int Graphs = 100;

// Graph number k of a family: -1 edgeless, -2 complete, -3 path, -4 cycle,
// otherwise G(32, p) with p = family / 10.
void load(Graph &g, int family, std::mt19937 &gen)
{
    g.clear();
    for (int i = 0; i < Order; ++i)
        g.addNode();
    // The distribution needs a probability in 0..1, so the negative codes get 0; family 3 gives p
    // = 0.3.
    std::bernoulli_distribution coin(family > 0 ? family / 10.0 : 0.0);
    for (int i = 0; i < Order; ++i)
        for (int j = i + 1; j < Order; ++j) {
            // The cycle is the path's 31 edges plus the edge 0-31. The test family > 0 comes
            // before coin(gen), so fixed families draw nothing from the generator.
            const bool on = family == -2 || ((family == -3 || family == -4) && j == i + 1)
                            || (family == -4 && i == 0 && j == Order - 1) || (family > 0 && coin(gen));
            if (on)
                g.addEdge(i, j);
        }
}

const char *familyName(int family)
{
    // The buffer is shared between calls: a G(32, p) name holds only until the next such call, so
    // print it before asking for another.
    static char text[16];
    switch (family) {
    case -1: return "edgeless";
    case -2: return "complete";
    case -3: return "path";
    case -4: return "cycle";
    default: std::snprintf(text, sizeof text, "G(32,0.%d)", family); return text;
    }
}

} // namespace

int main()
{
    std::printf("%-14s %-11s %12s %12s %8s %14s\n", "item", "graphs", "worst us", "mean us", "errors",
                "allocs/recomp");
    const int families[] = {-1, -2, -3, -4, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const Row &row : rows) {
        double overallWorst = 0;
        for (int family : families) {
            // Reseeding here, by family only, gives every item the same 100 graphs, so their times
            // can be compared; family 3 uses seed 1003.
            std::mt19937 gen(1000 + family);
            Graph g(QStringLiteral("bench"), false);
            // Declared after the graph it points to, the item is destroyed first.
            std::unique_ptr<Calculus> item(row.make());
            item->setGraph(&g);
            double worst = 0, total = 0;
            long allocs = 0;
            int errors = 0;
            for (int k = 0; k < Graphs; ++k) {
                load(g, family, gen);
                // Read after load(), so that allocations made while building the graph are not
                // charged to the item.
                const long before = allocations.load();
                QElapsedTimer t;
                t.start();
                item->compute(true);
                const double us = t.nsecsElapsed() / 1e3;
                allocs += allocations.load() - before;
                worst = std::max(worst, us);
                total += us;
                errors += item->getError();
            }
            overallWorst = std::max(overallWorst, worst);
            // Allocations are averaged over the 100 graphs: 5 in the first recompute and none
            // later print as 0.05.
            std::printf("%-14s %-11s %12.1f %12.1f %8d %14.2f\n", row.keyword, familyName(family), worst,
                        total / Graphs, errors, double(allocs) / Graphs);
        }
        std::printf("%-14s %-11s %12.1f\n\n", row.keyword, "all", overallWorst);
    }
    return 0;
}
