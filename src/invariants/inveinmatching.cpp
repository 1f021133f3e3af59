/*
 * Turns one maximum matching into a matrix by reading the graph into bit rows, letting the
 * matching search fill mate with each vertex's partner, and writing every cell from that.
 */
#include "invariants/inveinmatching.h"

#include "invariants/cliquesearch.h"
#include "invariants/matchingtools.h"

invEINMATCHING::invEINMATCHING(bool withDisplay)
{
    name = QStringLiteral("EINMATCHING");
    latexDoc = QStringLiteral("Edges in a maximum matching.");
    textDoc = QStringLiteral("Edges in a maximum matching.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invEINMATCHING::~invEINMATCHING() = default;

void invEINMATCHING::recompute()
{
    quint32 adj[32];
    int mate[32];
    const int n = CliqueSearch::readRows(graph, adj);
    MatchingTools::firstMaximum(adj, n, mate);
    // The j < i test stores each edge once: partners 3 and 1 give 1.0 at [3][1] only.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = j < i && mate[i] == j ? 1.0 : 0.0;
    nbRows = nbCols = n;
}
