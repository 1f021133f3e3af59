/*
 * Counts the vertices of degree 3 that have no edge among their neighbours, using adjacency rows
 * in which bit w of row v marks an edge vw.
 */
#include "invariants/invclaws.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invCLAWS::invCLAWS(bool withDisplay)
{
    name = QStringLiteral("CLAWS");
    latexDoc = QStringLiteral("Number of claws in the graph, number of times the star $S_4$ appears as induced subgraph.");
    textDoc = QStringLiteral("Number of claws in the graph, number of times the star $S_4$ appears as induced subgraph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invCLAWS::~invCLAWS() = default;

void invCLAWS::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = 1;
    int count = 0;
    for (int v = 0; v < s.n; ++v) {
        // A vertex of degree 3 has one triple of neighbours: it adds 0 or 1.
        const quint32 around = s.rows[v];
        if (__builtin_popcount(around) != 3)
            continue;
        bool independent = true;
        // Clearing the lowest set bit of m visits each neighbour once. With neighbours 1, 2 and 3
        // (around = 0b1110) and an edge 1-2, row 1 shares bit 2 with around, so v is not counted.
        for (quint32 m = around; m; m &= m - 1)
            independent = independent && (s.rows[__builtin_ctz(m)] & around) == 0;
        if (independent)
            ++count;
    }
    value[0][0] = count;
}
