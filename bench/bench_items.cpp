// Prints the cost of the item compute protocol that every search thread runs
// millions of times: a cache hit, a chain of 30 linked items on n = 32, and the
// heap allocations per compute.
#include "alloccounter.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/invariant.h"
#include "items/link.h"
#include "items/operator.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// The adjacency matrix, n x n: the heaviest shape an item fills.
class AdjacencyItem : public Invariant
{
public:
    AdjacencyItem()
    {
        name = QStringLiteral("A");
        sRows = sCols = QStringLiteral("n");
    }

protected:
    void recompute() override
    {
        const int n = graph->getNbNodes();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                value[i][j] = graph->edge(i, j) ? 1.0 : 0.0;
        nbRows = nbCols = n;
    }
};

// Its argument's value plus one, entry by entry.
class PlusOne : public Operator
{
public:
    PlusOne() { name = QStringLiteral("+1"); }
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    QString formula() override { return QStringLiteral("+1"); }

protected:
    void recompute() override
    {
        const int r = argument1->nbRows, c = argument1->nbCols;
        // Row pointers taken once: indexing a non-const QVector checks for a detach every time.
        const QVector<QVector<double> > &in = argument1->value;
        for (int i = 0; i < r; ++i) {
            const double *src = in[i].constData();
            double *dst = value[i].data();
            for (int j = 0; j < c; ++j)
                dst[j] = src[j] + 1.0;
        }
        nbRows = r;
        nbCols = c;
        sRows = argument1->getSRows();
        sCols = argument1->getSCols();
    }
};

int main()
{
    qvn_srand(1);
    Graph g(QStringLiteral("bench"), false);
    g.randomGraph(32);

    std::vector<std::unique_ptr<Calculus> > chain;
    chain.emplace_back(new AdjacencyItem);
    chain.back()->setGraph(&g);
    chain.back()->compute(true);
    for (int i = 1; i < 30; ++i) {
        chain.emplace_back(new PlusOne);
        chain.back()->setGraph(&g);
        Link::join(chain[i - 1].get(), chain[i].get(), 1, false);
    }
    for (auto &c : chain)
        c->set_crucial(true);

    // Cache hit: the counter has not moved since the last computation.
    const long hitRounds = 20000000;
    Calculus *last = chain.back().get();
    long before = allocations.load();
    QElapsedTimer timer;
    timer.start();
    long refused = 0;
    for (long r = 0; r < hitRounds; ++r)
        refused += last->compute(true) ? 0 : 1;
    const double hitNs = double(timer.nsecsElapsed()) / hitRounds;
    const long hitAllocs = allocations.load() - before;

    // Chain: one edge toggled, then every item computed in order.
    const long chainRounds = 20000;
    before = allocations.load();
    timer.restart();
    for (long r = 0; r < chainRounds; ++r) {
        const int i = r % 31, j = i + 1;
        if (g.edge(i, j))
            g.remEdge(i, j);
        else
            g.addEdge(i, j);
        for (auto &c : chain)
            c->compute(false);
    }
    const double chainUs = double(timer.nsecsElapsed()) / chainRounds / 1000.0;
    const long chainAllocs = allocations.load() - before;

    // The same chain with the first item on the complement.
    chain.front()->setInvertGraph(true);
    before = allocations.load();
    timer.restart();
    for (long r = 0; r < chainRounds; ++r) {
        g.toggleEdge(r % 32, (r + 1) % 32);
        g.changeBest();
        for (auto &c : chain)
            c->compute(false);
    }
    const double complementUs = double(timer.nsecsElapsed()) / chainRounds / 1000.0;
    const long complementAllocs = allocations.load() - before - 0;

    std::printf("cache hit (compute, counter unchanged): %.1f ns per call (%ld of %ld refused)\n", hitNs, refused,
                hitRounds);
    std::printf("heap allocations per cache hit: %.3f\n", double(hitAllocs) / hitRounds);
    std::printf("chain of 30 linked items, n = 32, n x n values: %.1f us per evaluation (%.2f us per item)\n",
                chainUs, chainUs / 30.0);
    std::printf("heap allocations per compute in the chain: %.3f\n", double(chainAllocs) / (30.0 * chainRounds));
    std::printf("same chain, first item on the complement, with changeBest: %.1f us per evaluation, "
                "%.3f allocations per compute\n",
                complementUs, double(complementAllocs) / (30.0 * chainRounds));
    std::printf("last value [0][0] = %g (n = %d)\n", last->getValue(1), g.getNbNodes());
    return 0;
}
