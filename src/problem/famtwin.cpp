/*
 * Recognises twin graphs in two stages: an edge count first, then distance searches with each
 * vertex removed in turn. The helper leaves one difference per vertex in column 0, and recompute
 * replaces [0][0] with the answer after reading them.
 */
#include "problem/famtwin.h"

#include "problem/searchtools.h"

#include <cmath>

famTWIN::famTWIN(bool withDisplay)
    : distances(QVN_MAX_NODES, QVector<double>(QVN_MAX_NODES, 0.0))
{
    setupFamily(QStringLiteral("TWIN"),
                QStringLiteral("Boolean function that indicates wether the graph is a twin graph."), withDisplay);
}

famTWIN::~famTWIN() = default;

void famTWIN::recompute()
{
    const SearchTools::Adjacency a(graph);
    const int n = a.n;
    error = false;
    nbRows = nbCols = 1;
    // The edge count rejects most graphs before any search.
    if (a.edges() != 2 * n - 4) {
        value[0][0] = 0;
        return;
    }
    bool twin = keepsDistances(a);
    for (int k = 0; k < n && twin; ++k)
        twin = std::fabs(value[k][0]) <= 1e-6;
    value[0][0] = twin ? 1 : 0;
}

bool famTWIN::keepsDistances(const SearchTools::Adjacency &a)
{
    const int n = a.n;
    SearchTools::fill(distances, n, 1e12);
    for (int s = 0; s < n; ++s)
        if (!SearchTools::distancesFrom(a, s, -1, distances))
            return false;
    // Column 0 of the value matrix holds T(v), then T(v) + W(G - v) - W(G).
    double w = 0;
    for (int v = 0; v < n; ++v) {
        double t = 0;
        for (int k = 0; k < n; ++k)
            t += distances[v][k];
        value[v][0] = t;
        w += t;
    }
    // Each pair was counted from both ends.
    w /= 2;
    for (int v = 0; v < n; ++v) {
        SearchTools::fill(distances, n, 1e12);
        for (int s = 0; s < n; ++s)
            if (s != v && !SearchTools::distancesFrom(a, s, v, distances))
                return false;
        double wv = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < y; ++x)
                if (x != v && y != v)
                    wv += distances[y][x];
        // Removing a vertex can only lengthen the other distances, so zero means none changed. In
        // a cycle of four, T(v) = 4, W = 8 and the remaining path sums to 4: 4 - 8 + 4 = 0.
        value[v][0] = wv - w + value[v][0];
    }
    return true;
}
