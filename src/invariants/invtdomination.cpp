/*
 * Reads the graph as rows of neighbour bits and hands them to the minimum-set search shared with
 * other domination numbers.
 */
#include "invariants/invtdomination.h"

#include "invariants/cliquesearch.h"
#include "invariants/dominationtools.h"

invTDOMINATION::invTDOMINATION(bool withDisplay)
{
    name = QStringLiteral("TDOMINATION");
    latexDoc = QStringLiteral("Cardinality of the minimum total dominating set $S$ such that $\\forall v \\in V$ $(v,w)\\in E$ and $w \\in S$.");
    textDoc = QStringLiteral("Cardinality of the minimum total dominating set S such that for all vertex v, v is adjacent to a vertex in S.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invTDOMINATION::~invTDOMINATION() = default;

void invTDOMINATION::recompute()
{
    // One 32-bit row per vertex, which limits the order to 32.
    quint32 adj[32];
    const int n = CliqueSearch::readRows(graph, adj);
    // With open neighbourhoods a vertex does not cover itself, so K2 needs both its vertices.
    const int size = DominationTools::minimumSize(adj, n, DominationTools::Open);
    nbRows = nbCols = 1;
    // A negative size means that no such set exists; the order is then reported without raising
    // the error flag.
    value[0][0] = size < 0 ? n : size;
}
