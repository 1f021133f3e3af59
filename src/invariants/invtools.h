#ifndef QVN_INVTOOLS_H
#define QVN_INVTOOLS_H

#include "graph/graph.h"

#include <QString>
#include <QVector>

// Small reading helpers shared by the elementary invariants. Every item still
// counts what it needs afresh at each computation, through Graph::edge: no
// table survives from one computation to the next or is shared between items.
namespace InvTools {

// Degree of v in the current graph.
inline int countDegree(const Graph *g, int v)
{
    const int n = g->getNbNodes();
    int d = 0;
    for (int u = 0; u < n; ++u)
        if (u != v && g->edge(v, u))
            ++d;
    return d;
}

// The degree of every vertex v into m[v][0].
inline void storeDegreeColumn(const Graph *g, QVector<QVector<double> > &m)
{
    const int n = g->getNbNodes();
    for (int v = 0; v < n; ++v)
        m[v][0] = countDegree(g, v);
}

// The sum of term(i, j) over the edges i < j taken by increasing i, then j,
// each term added to the running sum in that order.
template <typename Term>
double sumOverEdges(const Graph *g, Term term)
{
    const int n = g->getNbNodes();
    double s = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (g->edge(i, j))
                s = term(i, j) + s;
    return s;
}

// The degrees into column 0 of m (work space of the caller's value matrix),
// then the sum over the edges of term(d_i, d_j) in the order of sumOverEdges.
template <typename Term>
double degreeSumOverEdges(const Graph *g, QVector<QVector<double> > &m, Term term)
{
    storeDegreeColumn(g, m);
    return sumOverEdges(g, [&m, &term](int i, int j) { return term(m[i][0], m[j][0]); });
}

// The irregularity (eta - 1) / n + the sum over the edges jk of
// term(d_j, mu_j, d_k, mu_k), with mu_v the number of vertices of degree d_v
// and eta the number of distinct degrees (0 included), for n >= 1. Leaves the
// degrees and their multiplicities in the two 32-entry vectors.
template <typename Term>
double irregularity(const Graph *g, QVector<int> &degrees, QVector<int> &multiplicity, Term term)
{
    const int n = g->getNbNodes();
    for (int v = 0; v < n; ++v) {
        multiplicity[v] = 0;
        degrees[v] = 0;
    }
    for (int v = 0; v < n; ++v) {
        degrees[v] = countDegree(g, v);
        ++multiplicity[degrees[v]];
    }
    const double s = sumOverEdges(g, [&](int j, int k) {
        const int dj = degrees[j], dk = degrees[k];
        return term(double(dj), double(multiplicity[dj]), double(dk), double(multiplicity[dk]));
    });
    double eta = 0;
    for (int x = 0; x < n; ++x)
        if (multiplicity[x] > 0)
            eta += 1;
    return (eta - 1) / n + s;
}

// Adjacency matrix into the leading n x n block of m, each pair asked once.
void assembleAdjacency(const Graph *g, QVector<QVector<double> > &m, int n);

// D + offDiagonal A into the leading n x n block of m, each pair asked once:
// the Laplacian with -1, the signless Laplacian with +1.
void assembleDegreeMatrix(const Graph *g, QVector<QVector<double> > &m, int n, double offDiagonal);

// Eigenvalues of the leading n x n block of m, decreasing, from a fresh
// decomposition; false when the decomposition reports a failure.
bool spectrum(const QVector<QVector<double> > &m, int n, QVector<double> &eigenvalues);

enum SpectrumOf { AdjacencySpectrum, LaplacianSpectrum };

// Assembles the adjacency matrix or the Laplacian of the current graph in
// work and decomposes it: eigenvalues of the n-vertex graph, decreasing. The
// result is empty on success, else the error message: for fewer than minOrder
// vertices (the spectrum lacks what the caller reads), or a failed decomposition.
QString graphSpectrum(const Graph *g, SpectrumOf kind, QVector<QVector<double> > &work, int minOrder,
                      QVector<double> &eigenvalues);

} // namespace InvTools

#endif
