/*
 * Counts the pendant neighbours of each vertex in two passes over one snapshot, linked by a bit
 * mask of the vertices of degree 1.
 */
#include "invariants/invkcherries.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invKCHERRIES::invKCHERRIES(bool withDisplay)
{
    name = QStringLiteral("KCHERRIES");
    latexDoc = QStringLiteral("$KC_i$ is the number of pending vertices that are attached to the vertex $i$.");
    textDoc = QStringLiteral("$KC_i$ is the number of pending vertices that are attached to the vertex $i$.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    degrees.fill(0, QVN_MAX_NODES);
}

invKCHERRIES::~invKCHERRIES() = default;

void invKCHERRIES::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    const int n = s.n;
    nbRows = n;
    nbCols = 1;
    quint32 leaves = 0;
    // The mask must be complete before any counting, as a leaf can have a higher index than its
    // neighbour.
    for (int v = 0; v < n; ++v) {
        degrees[v] = s.degree(v);
        if (degrees[v] == 1)
            leaves |= 1u << v;
    }
    // On path 0-1-2 the mask holds bits 0 and 2, which gives (0, 2, 0).
    for (int v = 0; v < n; ++v)
        value[v][0] = __builtin_popcount(s.rows[v] & leaves);
}
