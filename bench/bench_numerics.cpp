// Prints the cost of the numerical routines: Jacobi eigen-decomposition on
// 32 x 32 matrices, the eigenvalues-only solver on graph matrices, the
// isomorphism test on relabelled pairs, and the stress layout on 32 vertices.
#include "graph/eig.h"
#include "graph/graph.h"
#include "graph/isomorphic.h"
#include "graph/mds.h"
#include "graph/spectrumsolver.h"
#include "graph/utils.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {
using Matrix = QVector<QVector<double> >;

// Draws the upper triangle with the diagonal and mirrors each entry, so the result is exactly
// symmetric. A draw r becomes 2r - 1: 0.25 gives -0.5.
Matrix randomSymmetric(int n)
{
    Matrix a(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a[i][j] = a[j][i] = 2 * qvn_rand() - 1;
    return a;
}

// Each pair i < j gets one draw and is written in both directions. The diagonal is never touched,
// so the graph has no loops.
Matrix randomAdjacency(int n, double p)
{
    Matrix a(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (qvn_rand() < p)
                a[i][j] = a[j][i] = 1;
    return a;
}

// Times Eig on count matrices from make, which is called with order 32 to match the order passed
// to Eig. count must be positive because the averages divide by it.
void benchEig(const char *what, Matrix (*make)(int), int count)
{
    QVector<Matrix> inputs;
    // All inputs exist before the clock starts, so the figure leaves out their generation.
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

// Fixes the edge probability so that the function fits the one-argument pointer benchEig takes.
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
        // A fresh timer per layout keeps the making of the random graph out of the sum; only the
        // construction of MDS is counted.
        QElapsedTimer t;
        t.start();
        MDS layout(&g, 100, dim);
        ms += t.nsecsElapsed() / 1e6;
    }
    std::printf("MDS on G(32, 1/2), %dD, %d layouts: %8.1f ms each\n", dim, count, ms / count);
}
// A random graph string of order n (edge probability 1/2) and a randomly
// relabelled copy. The pairs come from their own generator: the test reseeds
// the thread's generator at every call.
struct Pair {
    // Each string is the order, a space, then the lower triangle row by row as 0 and 1. Edges 1-0
    // and 2-1 on three vertices give "3 101".
    QString first, second;
};

Pair relabelledPair(std::mt19937 &rng, int n)
{
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    std::vector<std::vector<int> > a(n, std::vector<int>(n, 0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            a[i][j] = a[j][i] = int(rng() & 1u);
    Pair p;
    p.first = QString::number(n) + ' ';
    p.second = p.first;
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            p.first += a[i][j] ? '1' : '0';
            // Reads the same matrix through perm, so the two graphs are isomorphic by
            // construction. With the edges 1-0 and 2-1 and perm = {1, 2, 0}, first is "3 101" and
            // second is "3 110".
            p.second += a[perm[i]][perm[j]] ? '1' : '0';
        }
    return p;
}

// Every pair is isomorphic, so found equals count only if the test recognises them all; any result
// other than 1 counts as not found.
void benchIsomorphic(std::mt19937 &rng, int n, int count)
{
    int found = 0;
    long evaluations = 0;
    double ms = 0;
    for (int k = 0; k < count; ++k) {
        const Pair p = relabelledPair(rng, n);
        Isomorphic iso;
        iso.setG1(p.first);
        iso.setG2(p.second);
        QElapsedTimer t;
        t.start();
        found += iso.isIsomorphic() == 1 ? 1 : 0;
        ms += t.nsecsElapsed() / 1e6;
        evaluations += iso.getEvaluations();
    }
    std::printf("Isomorphic, order %2d, %3d relabelled pairs: %3d found (%5.1f %%), %8.0f evaluations and %8.1f ms each\n",
                n, count, found, 100.0 * found / count, double(evaluations) / count, ms / count);
}
// Graphs as bit rows for the eigenvalues-only solver.
using Rows = std::vector<quint32>;

// Bit j of row i marks the edge i-j, which limits n to 32. An edge 0-3 sets bit 3 of row 0 (value
// 8) and bit 0 of row 3 (value 1).
Rows gnp(std::mt19937 &rng, int n, double p)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Rows r(size_t(n), 0u);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (u(rng) < p) {
                r[size_t(i)] |= 1u << j;
                r[size_t(j)] |= 1u << i;
            }
    return r;
}

// Breadth-first search from vertex 0, a whole level at a time, with vertex sets held as bit masks.
// The graph needs at least one vertex.
bool connected(const Rows &g)
{
    const int n = int(g.size());
    quint32 seen = 1u, fresh = 1u;
    while (fresh) {
        quint32 next = 0;
        // f &= f - 1 clears the lowest set bit: binary 1010 visits vertex 1, becomes 1000, visits
        // vertex 3 and ends.
        for (quint32 f = fresh; f; f &= f - 1)
            next |= g[size_t(qCountTrailingZeroBits(f))];
        // Must come before seen takes in next; otherwise fresh would always be empty and the
        // search would stop after one level.
        fresh = next & ~seen;
        seen |= next;
    }
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for n = 32. For n = 10
    // the full mask is 1023.
    return seen == (n == 32 ? ~0u : (1u << n) - 1u);
}

// The kind numbers follow the order of the labels in benchSpectrumSolver; change both together.
Rows makeGraph(std::mt19937 &rng, int kind, int n)
{
    switch (kind) {
    case 0:
        // Redraws until a graph is connected, so the number of draws from rng varies.
        for (;;) {
            const Rows g = gnp(rng, n, 0.3);
            if (connected(g))
                return g;
        }
    case 1: {
        // Two components of half the order each.
        const int h = n / 2;
        const Rows a = gnp(rng, h, 0.5), b = gnp(rng, n - h, 0.5);
        Rows g(size_t(n), 0u);
        for (int i = 0; i < h; ++i)
            g[size_t(i)] = a[size_t(i)];
        // Shifting by h moves the neighbours along with the vertices: for n = 10, row 2 of b with
        // bits 0 and 3 becomes row 7 with bits 5 and 8.
        for (int i = 0; i < n - h; ++i)
            g[size_t(h + i)] = b[size_t(i)] << h;
        return g;
    }
    case 2: {
        // K(a, n - a), a from 1 to n - 1, in a random labelling.
        const int a = 1 + int(rng() % unsigned(n - 1));
        std::vector<int> side(size_t(n), 0);
        for (int v = 0; v < n; ++v)
            side[size_t(v)] = v < a;
        std::shuffle(side.begin(), side.end(), rng);
        Rows g(size_t(n), 0u);
        // Visits ordered pairs, so both directions of an edge get set; a vertex is on its own side
        // and gets no loop.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (side[size_t(i)] != side[size_t(j)])
                    g[size_t(i)] |= 1u << j;
        return g;
    }
    default:
        return gnp(rng, n, 0.5);
    }
}

// The solver on adjacency and Laplacian matrices, as the spectral items load
// them: time per matrix and per eigenvalue, and the solves refused.
void benchSpectrumSolver(std::mt19937 &rng)
{
    const char *kinds[] = {"connected G(n, 0.3)", "two G(n/2, 1/2)", "K(a, n - a)", "G(n, 1/2)"};
    std::unique_ptr<SpectrumSolver> solver(new SpectrumSolver);
    for (int laplacian = 0; laplacian < 2; ++laplacian)
        for (int kind = 0; kind < 4; ++kind)
            for (int n : {10, 20, 32}) {
                std::vector<Rows> graphs;
                for (int k = 0; k < 500; ++k)
                    graphs.push_back(makeGraph(rng, kind, n));
                int refused = 0, solves = 0;
                QElapsedTimer t;
                t.start();
                for (int round = 0; round < 20; ++round)
                    for (const Rows &g : graphs) {
                        // Loads the lower triangle and the diagonal again before each solve, so
                        // the time per matrix includes this loading.
                        for (int i = 0; i < n; ++i) {
                            for (int j = 0; j < i; ++j)
                                solver->at(i, j) = (g[size_t(i)] >> j) & 1u ? (laplacian ? -1.0 : 1.0) : 0.0;
                            // The Laplacian has the degree on the diagonal and -1 per edge: a
                            // vertex with two neighbours gets 2, and its row sums to zero.
                            solver->at(i, i) = laplacian ? qPopulationCount(g[size_t(i)]) : 0.0;
                        }
                        refused += solver->solve(n) ? 0 : 1;
                        ++solves;
                    }
                // Each printed line averages 500 graphs times 20 rounds, 10000 solves; 50 ms in
                // all would print as 5 us per matrix.
                const double us = t.nsecsElapsed() / 1e3 / solves;
                std::printf("SpectrumSolver %-9s %-20s n = %2d: %7.2f us per matrix, %6.3f us per eigenvalue, %d of %d refused\n",
                            laplacian ? "Laplacian" : "adjacency", kinds[kind], n, us, us / n, refused, solves);
            }
}
} // namespace

int main()
{
    qvn_srand(7);
    benchEig("random symmetric [-1,1]", randomSymmetric, 200);
    benchEig("adjacency of G(32, 1/2)", gnpHalf, 200);
    // A generator of its own, so changes to the spectrum benchmark do not alter the pairs drawn
    // for the isomorphism test.
    std::mt19937 spectra(77);
    benchSpectrumSolver(spectra);
    benchMds(2, 10);
    benchMds(3, 10);
    std::mt19937 rng(11);
    for (int n = 9; n <= 12; ++n)
        benchIsomorphic(rng, n, 10);
    return 0;
}
