// Prints the cost of the numerical routines: Jacobi eigen-decomposition on
// 32 x 32 matrices, the isomorphism test on relabelled pairs, and the stress
// layout on 32 vertices.
#include "graph/eig.h"
#include "graph/graph.h"
#include "graph/mds.h"
#include "graph/utils.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {
using Matrix = QVector<QVector<double> >;

Matrix randomSymmetric(int n)
{
    Matrix a(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a[i][j] = a[j][i] = 2 * qvn_rand() - 1;
    return a;
}

Matrix randomAdjacency(int n, double p)
{
    Matrix a(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (qvn_rand() < p)
                a[i][j] = a[j][i] = 1;
    return a;
}

void benchEig(const char *what, Matrix (*make)(int), int count)
{
    QVector<Matrix> inputs;
    for (int k = 0; k < count; ++k)
        inputs << make(32);
    long rotations = 0;
    int failures = 0;
    QElapsedTimer t;
    t.start();
    for (const Matrix &m : inputs) {
        Eig e(m, 32);
        rotations += e.getRotations();
        failures += e.succeeded() ? 0 : 1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("Eig 32x32 %-28s %4d matrices: %8.3f ms each, %7.1f rotations each, %d failures\n", what, count,
                ms / count, double(rotations) / count, failures);
}

Matrix gnpHalf(int n)
{
    return randomAdjacency(n, 0.5);
}

void benchMds(int dim, int count)
{
    Graph g("bench", false);
    double ms = 0;
    for (int k = 0; k < count; ++k) {
        g.randomGraph(32);
        g.best_backup();
        QElapsedTimer t;
        t.start();
        MDS layout(&g, 100, dim);
        ms += t.nsecsElapsed() / 1e6;
    }
    std::printf("MDS on G(32, 1/2), %dD, %d layouts: %8.1f ms each\n", dim, count, ms / count);
}
} // namespace

int main()
{
    qvn_srand(7);
    benchEig("random symmetric [-1,1]", randomSymmetric, 200);
    benchEig("adjacency of G(32, 1/2)", gnpHalf, 200);
    benchMds(2, 10);
    benchMds(3, 10);
    return 0;
}
