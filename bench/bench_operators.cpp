// Prints the cost of one recompute of the catalogue's operators on 32 x 32
// values, and the heap allocations per recompute.
#include "alloccounter.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/invariant.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <memory>

// A fixed 32 x 32 matrix with terms in [-1, 1], none of them 0; seed 0
// gives a symmetric positive definite one (40 on the diagonal); seed -1 the
// adjacency matrix of a tree (vertex i joined to i / 2: nullity 0 or more,
// zero eigenvalues to prove), seed -2 the Laplacian of the path plus the
// identity (integers, positive definite), seed -3 the normalized Laplacian
// of the cycle C32 plus the identity (not integers; its factor and inverse
// decay along the cycle).
class FixedMatrix : public Invariant
{
public:
    explicit FixedMatrix(int seed)
        : seed(seed)
    {
        name = QStringLiteral("M");
        sRows = sCols = QStringLiteral("n");
    }

protected:
    void recompute() override
    {
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            for (int j = 0; j < QVN_MAX_NODES; ++j)
                value[i][j] = seed == -3   ? (i == j ? 2.0 : (std::abs(i - j) == 1 || std::abs(i - j) == 31) ? -0.5 : 0.0)
                              : seed == -1 ? ((i > 0 && j == (i - 1) / 2) || (j > 0 && i == (j - 1) / 2) ? 1.0 : 0.0)
                              : seed == -2 ? (i == j ? (i == 0 || i == 31 ? 2.0 : 3.0) : std::abs(i - j) == 1 ? -1.0 : 0.0)
                              : seed       ? (double((i * 31 + j * 17 + seed) % 200 - 100) + 0.5) / 100.0
                                           : i == j ? 40.0 : (double((i + j) * 7 % 11) - 5.5) / 10.0;
        nbRows = nbCols = QVN_MAX_NODES;
    }

private:
    int seed;
};

// Times rounds recomputes of the keyword's item on arguments a and b (the
// graph's counter moves before each, so none is a cache hit).
static void measure(const char *keyword, Graph &g, Calculus *a, Calculus *b, long rounds)
{
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(QString::fromLatin1(keyword), false));
    item->setArgSlot(1, a);
    if (b)
        item->setArgSlot(2, b);
    item->setGraph(&g);
    item->compute(true);
    const long before = allocations.load();
    QElapsedTimer timer;
    timer.start();
    for (long r = 0; r < rounds; ++r) {
        const int i = int(r % 31);
        if (g.edge(i, i + 1))
            g.remEdge(i, i + 1);
        else
            g.addEdge(i, i + 1);
        item->compute(true);
    }
    const double us = double(timer.nsecsElapsed()) / rounds / 1000.0;
    const long allocs = allocations.load() - before;
    std::printf("%-13s 32 x 32: %8.3f us per recompute, %.3f heap allocations per recompute (%s, [0][0] = %g)\n",
                keyword, us, double(allocs) / rounds, item->getError() ? "error" : "ok", item->getValue(1));
}

int main()
{
    qvn_srand(1);
    Graph g(QStringLiteral("bench"), false);
    g.randomGraph(32);
    FixedMatrix a(1), b(2), spd(0), tree(-1), path(-2), cycle(-3);
    for (Calculus *m : {static_cast<Calculus *>(&a), static_cast<Calculus *>(&b), static_cast<Calculus *>(&spd),
                        static_cast<Calculus *>(&tree), static_cast<Calculus *>(&path), static_cast<Calculus *>(&cycle)}) {
        m->setGraph(&g);
        m->compute(true);
    }
    measure("*", g, &a, &b, 20000);
    measure("+", g, &a, &b, 200000);
    measure("./", g, &a, &b, 200000);
    measure("MMAX", g, &a, &b, 200000);
    measure("CENTER", g, &a, nullptr, 200000);
    measure("ABS", g, &a, nullptr, 200000);
    measure("EIGENVALUES", g, &spd, nullptr, 2000);
    measure("EIGENVECTORS", g, &spd, nullptr, 2000);
    measure("DETERMINANT", g, &spd, nullptr, 2000);
    measure("INERTIA", g, &spd, nullptr, 2000);
    measure("CHOLESKY", g, &spd, nullptr, 20000);
    measure("INVERT", g, &spd, nullptr, 20000);
    measure("LAPLACIANOF", g, &spd, nullptr, 200000);
    std::printf("On the adjacency matrix of a tree (integers, zero eigenvalues):\n");
    measure("EIGENVALUES", g, &tree, nullptr, 2000);
    measure("EIGENVECTORS", g, &tree, nullptr, 500);
    measure("DETERMINANT", g, &tree, nullptr, 2000);
    measure("INERTIA", g, &tree, nullptr, 2000);
    std::printf("On the Laplacian of P32 plus the identity (integers, positive definite):\n");
    measure("EIGENVALUES", g, &path, nullptr, 2000);
    measure("EIGENVECTORS", g, &path, nullptr, 500);
    measure("INERTIA", g, &path, nullptr, 2000);
    measure("CHOLESKY", g, &path, nullptr, 20000);
    measure("INVERT", g, &path, nullptr, 20000);
    std::printf("On the normalized Laplacian of C32 plus the identity (not integers, positive definite):\n");
    measure("EIGENVALUES", g, &cycle, nullptr, 2000);
    measure("CHOLESKY", g, &cycle, nullptr, 20000);
    measure("INVERT", g, &cycle, nullptr, 20000);
    return 0;
}
