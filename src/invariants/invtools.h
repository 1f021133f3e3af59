#ifndef QVN_INVTOOLS_H
#define QVN_INVTOOLS_H

#include "graph/graph.h"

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

// Adjacency matrix into the leading n x n block of m, each pair asked once.
void assembleAdjacency(const Graph *g, QVector<QVector<double> > &m, int n);

// Laplacian D - A into the leading n x n block of m, each pair asked once.
void assembleLaplacian(const Graph *g, QVector<QVector<double> > &m, int n);

// Eigenvalues of the leading n x n block of m, decreasing, from a fresh
// decomposition; false when the decomposition reports a failure.
bool spectrum(const QVector<QVector<double> > &m, int n, QVector<double> &eigenvalues);

} // namespace InvTools

#endif
