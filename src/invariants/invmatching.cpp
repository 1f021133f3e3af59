/*
 * Computes the size of a maximum matching by handing the adjacency bit rows and an empty matching
 * to MatchingTools.
 */
#include "invariants/invmatching.h"

#include "invariants/cliquesearch.h"
#include "invariants/matchingtools.h"

invMATCHING::invMATCHING(bool withDisplay)
{
    name = QStringLiteral("MATCHING");
    latexDoc = QStringLiteral("Matching number, the cardinality of the largest set of pairwise disjoint edges.");
    textDoc = QStringLiteral("Matching number, the cardinality of the largest set of pairwise disjoint edges.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invMATCHING::~invMATCHING() = default;

void invMATCHING::recompute()
{
    quint32 adj[32];
    int mate[32];
    const int n = CliqueSearch::readRows(graph, adj);
    // The local array starts uninitialised, so each entry must be set to -1, for no partner,
    // before augment reads it.
    for (int v = 0; v < 32; ++v)
        mate[v] = -1;
    nbRows = nbCols = 1;
    value[0][0] = MatchingTools::augment(adj, n, mate);
}
