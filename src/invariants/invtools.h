#ifndef QVN_INVTOOLS_H
#define QVN_INVTOOLS_H

#include "graph/graph.h"
#include "graph/spectrumsolver.h"

#include <QString>
#include <QVector>

// Small reading helpers shared by the elementary invariants. Each works on a
// snapshot the item takes once at the start of its computation (the Graph
// overloads take one themselves); no table survives from one computation to
// the next or is shared between items.
namespace InvTools {

// Degree of v in the current graph.
inline int countDegree(const GraphSnapshot &s, int v)
{
    return s.degree(v);
}
inline int countDegree(const Graph *g, int v)
{
    return g->snapshot().degree(v);
}

// The degree of every vertex v into m[v][0].
inline void storeDegreeColumn(const GraphSnapshot &s, QVector<QVector<double> > &m)
{
    for (int v = 0; v < s.n; ++v)
        m[v][0] = s.degree(v);
}
inline void storeDegreeColumn(const Graph *g, QVector<QVector<double> > &m)
{
    storeDegreeColumn(g->snapshot(), m);
}

// The sum of term(i, j) over the edges i < j taken by increasing i, then j,
// each term added to the running sum in that order.
template <typename Term>
double sumOverEdges(const GraphSnapshot &s, Term term)
{
    double sum = 0;
    for (int i = 0; i < s.n; ++i)
        for (quint32 later = s.rows[i] & (~1u << i); later; later &= later - 1)
            sum = term(i, int(__builtin_ctz(later))) + sum;
    return sum;
}
template <typename Term>
double sumOverEdges(const Graph *g, Term term)
{
    return sumOverEdges(g->snapshot(), term);
}

// The degrees into column 0 of m (work space of the caller's value matrix),
// then the sum over the edges of term(d_i, d_j) in the order of sumOverEdges.
template <typename Term>
double degreeSumOverEdges(const GraphSnapshot &s, QVector<QVector<double> > &m, Term term)
{
    double degree[QVN_MAX_NODES];
    for (int v = 0; v < s.n; ++v)
        m[v][0] = degree[v] = s.degree(v);
    return sumOverEdges(s, [&degree, &term](int i, int j) { return term(degree[i], degree[j]); });
}
template <typename Term>
double degreeSumOverEdges(const Graph *g, QVector<QVector<double> > &m, Term term)
{
    return degreeSumOverEdges(g->snapshot(), m, term);
}

// The irregularity (eta - 1) / n + the sum over the edges jk of
// term(d_j, mu_j, d_k, mu_k), with mu_v the number of vertices of degree d_v
// and eta the number of distinct degrees (0 included), for n >= 1. Leaves the
// degrees and their multiplicities in the two 32-entry vectors.
template <typename Term>
double irregularity(const GraphSnapshot &g, QVector<int> &degrees, QVector<int> &multiplicity, Term term)
{
    const int n = g.n;
    int *deg = degrees.data();
    int *mult = multiplicity.data();
    for (int v = 0; v < n; ++v) {
        mult[v] = 0;
        deg[v] = 0;
    }
    for (int v = 0; v < n; ++v) {
        deg[v] = g.degree(v);
        ++mult[deg[v]];
    }
    const double s = sumOverEdges(g, [deg, mult, &term](int j, int k) {
        const int dj = deg[j], dk = deg[k];
        return term(double(dj), double(mult[dj]), double(dk), double(mult[dk]));
    });
    double eta = 0;
    for (int x = 0; x < n; ++x)
        if (mult[x] > 0)
            eta += 1;
    return (eta - 1) / n + s;
}
template <typename Term>
double irregularity(const Graph *g, QVector<int> &degrees, QVector<int> &multiplicity, Term term)
{
    return irregularity(g->snapshot(), degrees, multiplicity, term);
}

// Adjacency matrix into the leading n x n block of m.
void assembleAdjacency(const GraphSnapshot &s, QVector<QVector<double> > &m);
void assembleAdjacency(const Graph *g, QVector<QVector<double> > &m, int n);

// D + offDiagonal A into the leading n x n block of m: the Laplacian with -1,
// the signless Laplacian with +1.
void assembleDegreeMatrix(const GraphSnapshot &s, QVector<QVector<double> > &m, double offDiagonal);
void assembleDegreeMatrix(const Graph *g, QVector<QVector<double> > &m, int n, double offDiagonal);

// Eigenvalues of the leading n x n block of m, decreasing, from a fresh
// decomposition (eigenvalues only); false when it reports a failure.
bool spectrum(const QVector<QVector<double> > &m, int n, QVector<double> &eigenvalues);

enum SpectrumOf { AdjacencySpectrum, LaplacianSpectrum };

// Assembles the adjacency matrix or the Laplacian of the current graph in the
// solver and decomposes it: solver.eigenvalues() are those of the n-vertex
// graph, decreasing, and nothing is allocated. The result is empty on
// success, else the error message: for fewer than minOrder vertices (the
// spectrum lacks what the caller reads), or a failed decomposition.
QString graphSpectrum(const Graph *g, SpectrumOf kind, SpectrumSolver &solver, int minOrder);

// The same, the eigenvalues copied into a vector (work is not used).
QString graphSpectrum(const Graph *g, SpectrumOf kind, QVector<QVector<double> > &work, int minOrder,
                      QVector<double> &eigenvalues);

} // namespace InvTools

#endif
