// Prints the time per compute of the graph-reading constraints and families
// that the search evaluates on every candidate: BICONNECTED and MAXDIAMETER
// on 32 vertices, TWIN on K2,30 (which passes the edge count, so the full test
// runs) and TREE on a 32-vertex tree, with the heap allocations per compute.
#include "alloccounter.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/invariant.h"
#include "items/link.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The bound argument of MAXDIAMETER.
class Bound : public Invariant
{
public:
    explicit Bound(double b) : bound(b) { name = QStringLiteral("BOUND"); }

protected:
    void recompute() override
    {
        value[0][0] = bound;
        nbRows = nbCols = 1;
    }

private:
    double bound;
};

void setGraph(Graph &g, int n, const std::function<bool(int, int)> &adjacent)
{
    g.clear();
    for (int i = 0; i < n; ++i)
        g.addNode();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (adjacent(i, j))
                g.addEdge(i, j);
    g.best_backup();
}

// Forced computations only: the counter moves before each one.
void run(const char *label, Calculus &item, Graph &g, int rounds)
{
    item.setGraph(&g);
    for (int k = 0; k < 10; ++k) {
        g.changeBest();
        item.compute(true);
    }
    const long before = allocations.load();
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < rounds; ++k) {
        g.changeBest();
        item.compute(true);
    }
    const double us = timer.nsecsElapsed() / 1000.0 / rounds;
    const double allocs = double(allocations.load() - before) / rounds;
    std::printf("%-34s value %-6g %10.2f us per compute, %.2f allocations per compute\n", label,
                item.getValue(1), us, allocs);
}

} // namespace

int main()
{
    Graph g(QStringLiteral("bench"), false);

    // A 32-vertex graph with cut vertices: two C16 joined by one edge.
    setGraph(g, 32, [](int i, int j) {
        const bool ring = (j == i + 1 && j != 16) || (i == 0 && j == 15) || (i == 16 && j == 31);
        return ring || (i == 15 && j == 16);
    });
    std::unique_ptr<Calculus> biconnected(BuildCalculus::makeCalculus("BICONNECTED", false));
    run("BICONNECTED, two joined C16", *biconnected, g, 2000);

    Bound bound(3);
    bound.setGraph(&g);
    bound.compute(true);
    std::unique_ptr<Calculus> diameter(BuildCalculus::makeCalculus("MAXDIAMETER", false));
    Link::join(&bound, diameter.get(), 1, false);
    run("MAXDIAMETER <= 3, two joined C16", *diameter, g, 2000);

    // K2,30: vertices 0 and 1 against the other 30.
    setGraph(g, 32, [](int i, int j) { return i < 2 && j >= 2; });
    std::unique_ptr<Calculus> twin(BuildCalculus::makeCalculus("TWIN", false));
    run("TWIN, K2,30", *twin, g, 50);

    // A 32-vertex caterpillar-like tree: a path of 16 with a leaf on each.
    setGraph(g, 32, [](int i, int j) { return (j == i + 1 && j < 16) || (i < 16 && j == i + 16); });
    std::unique_ptr<Calculus> tree(BuildCalculus::makeCalculus("TREE", false));
    run("TREE, 32-vertex tree", *tree, g, 2000);
    return 0;
}
