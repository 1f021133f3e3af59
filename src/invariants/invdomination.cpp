/*
 * Reads the adjacency rows and has the shared domination code find the size of a smallest
 * dominating set.
 */
#include "invariants/invdomination.h"

#include "invariants/cliquesearch.h"
#include "invariants/dominationtools.h"

invDOMINATION::invDOMINATION(bool withDisplay)
{
    name = QStringLiteral("DOMINATION");
    latexDoc = QStringLiteral("Cardinality of the minimum dominating set $S$ such that $\\forall v \\in V$ either $v\\in S$, or $(v,w)\\in E$ and $w \\in S$.");
    textDoc = QStringLiteral("Cardinality of the minimum dominating set S such that for all vertex v, either v is in S, or v is adjacent to a vertex in S.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invDOMINATION::~invDOMINATION() = default;

void invDOMINATION::recompute()
{
    // One 32-bit row per vertex, which limits the graph to 32 vertices.
    quint32 adj[32];
    const int n = CliqueSearch::readRows(graph, adj);
    nbRows = nbCols = 1;
    // In the closed form a chosen vertex covers itself as well as its neighbours, so the centre of
    // a star is enough and the result is 1.
    value[0][0] = DominationTools::minimumSize(adj, n, DominationTools::Closed);
}
