#include "problem/searchtools.h"

#include <QtAlgorithms>

namespace {

// The vertices of the graph without skip.
quint32 vertexSet(int n, int skip)
{
    quint32 all = n >= QVN_MAX_NODES ? ~0u : ((1u << n) - 1u);
    if (skip >= 0 && skip < n)
        all &= ~(1u << skip);
    return all;
}

// The vertices adjacent to a vertex of the set.
quint32 neighbourhood(const SearchTools::Adjacency &a, quint32 set)
{
    quint32 out = 0;
    while (set) {
        out |= a.nb[qCountTrailingZeroBits(set)];
        set &= set - 1;
    }
    return out;
}

} // namespace

namespace SearchTools {

Adjacency::Adjacency(const Graph *g)
{
    const GraphSnapshot s = g->snapshot();
    n = s.n;
    for (int i = 0; i < n; ++i)
        nb[i] = s.neighbours(i);
}

int Adjacency::degree(int v) const
{
    return v >= 0 && v < n ? int(qPopulationCount(nb[v])) : 0;
}

int Adjacency::edges() const
{
    int twice = 0;
    for (int i = 0; i < n; ++i)
        twice += qPopulationCount(nb[i]);
    return twice / 2;
}

int restarts(const Adjacency &a, int skip)
{
    quint32 remaining = vertexSet(a.n, skip);
    int components = 0;
    while (remaining) {
        quint32 seen = 1u << qCountTrailingZeroBits(remaining);
        quint32 frontier = seen;
        while (frontier) {
            frontier = neighbourhood(a, frontier) & remaining & ~seen;
            seen |= frontier;
        }
        remaining &= ~seen;
        ++components;
    }
    return components > 0 ? components - 1 : 0;
}

bool distancesFrom(const Adjacency &a, int s, int skip, QVector<QVector<double> > &d)
{
    const quint32 all = vertexSet(a.n, skip);
    quint32 seen = 1u << s;
    quint32 frontier = seen;
    d[s][s] = 0;
    for (double level = 1; frontier; ++level) {
        frontier = neighbourhood(a, frontier) & all & ~seen;
        seen |= frontier;
        for (quint32 f = frontier; f; f &= f - 1) {
            const int j = qCountTrailingZeroBits(f);
            d[s][j] = level;
            d[j][s] = level;
        }
    }
    return (all & ~seen) == 0;
}

void fill(QVector<QVector<double> > &d, int n, double x)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            d[i][j] = x;
}

} // namespace SearchTools
