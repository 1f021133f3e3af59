/*
 * Recognises lobsters by rebuilding the path between the two far ends found by treeTest and
 * measuring how far other vertices lie from it.
 */
#include "problem/famlobster.h"

#include "graph/graph.h"

#include <cmath>

famLOBSTER::famLOBSTER(bool withDisplay) : onPath(QVN_MAX_NODES, false)
{
    setupFamily(QStringLiteral("LOBSTER"),
                QStringLiteral("Boolean function that indicates wether the graph is a lobster. A lobster is a "
                               "tree that is made in such a way that if you remove all its leaves, then you have "
                               "a caterpillar. The distance between any vertex and the root path is at most 2."),
                withDisplay);
}

famLOBSTER::~famLOBSTER() = default;

void famLOBSTER::recompute()
{
    Tree t;
    if (!treeTest(t))
        return;
    const QVector<QVector<double> > &d = value;
    const int a = t.near, b = t.far;
    // In a tree, the distances to both ends add up to the diameter just for vertices on the path.
    for (int l = 0; l < t.n; ++l)
        onPath[l] = std::fabs(d[l][b] + d[l][a] - t.diameter) < 1e-6;
    bool lobster = true;
    for (int c = 0; c < t.n && lobster; ++c) {
        if (onPath[c])
            continue;
        // End b is on the path, so its distance is a valid start; the scan stops once 2 is
        // reached.
        double nearest = d[c][b];
        for (int p = 0; p < t.n && nearest > 2; ++p)
            if (onPath[p] && d[c][p] < nearest)
                nearest = d[c][p];
        lobster = nearest <= 2;
    }
    value[0][0] = lobster ? 1 : 0;
}
