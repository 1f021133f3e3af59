/*
 * Counts triangles with bit operations on a snapshot of the adjacency rows and writes a single
 * number.
 */
#include "invariants/invtriangles.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invTRIANGLES::invTRIANGLES(bool withDisplay)
{
    name = QStringLiteral("TRIANGLES");
    latexDoc = QStringLiteral("The number of triangles in the graph.");
    textDoc = QStringLiteral("The number of triangles in the graph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invTRIANGLES::~invTRIANGLES() = default;

void invTRIANGLES::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = 1;
    // Each triangle i < j < k once: k among the common neighbours above j.
    int count = 0;
    // The mask ~1u << i keeps bits i + 1 and up: i = 2 clears bits 0 to 2, and i = 31 leaves an
    // empty mask.
    for (int i = 0; i < s.n; ++i)
        for (quint32 js = s.rows[i] & (~1u << i); js; js &= js - 1) {
            const int j = __builtin_ctz(js);
            count += __builtin_popcount(s.rows[i] & s.rows[j] & (~1u << j));
        }
    value[0][0] = count;
}
