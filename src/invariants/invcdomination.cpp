/*
 * Reads the graph into bit rows on the stack and asks the exact search for the size alone, as the
 * item does not show which vertices form the set.
 */
#include "invariants/invcdomination.h"

#include "invariants/cliquesearch.h"
#include "invariants/dominationtools.h"

invCDOMINATION::invCDOMINATION(bool withDisplay)
{
    name = QStringLiteral("CDOMINATION");
    latexDoc = QStringLiteral("Cardinality of the minimum connected dominating set $S$ such that $\\forall v \\in V$ either $v\\in S$, or $(v,w)\\in E$ and $w \\in S$.");
    textDoc = QStringLiteral("Cardinality of the minimum connected dominating set S such that for all vertex v, either v is in S, or v is adjacent to a vertex in S.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invCDOMINATION::~invCDOMINATION() = default;

void invCDOMINATION::recompute()
{
    quint32 adj[32];
    const int n = CliqueSearch::readRows(graph, adj);
    const int size = DominationTools::minimumSize(adj, n, DominationTools::Connected);
    // Only a negative size means that no set exists; 0 is the valid answer for the empty graph. A
    // path of four vertices gives 2, its two inner vertices.
    if (size < 0) {
        failWith(QString());
        return;
    }
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = size;
}
