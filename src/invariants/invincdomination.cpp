/*
 * Marks a smallest connected dominating set through the shared domination search, which writes the
 * members straight into value and reports the set's size separately.
 */
#include "invariants/invincdomination.h"

#include "invariants/dominationtools.h"

invINCDOMINATION::invINCDOMINATION(bool withDisplay)
{
    name = QStringLiteral("INCDOMINATION");
    latexDoc = QStringLiteral("Minimum connected dominating set $S$ such that $\\forall v \\in V$ either $v\\in S$, or $(v,w)\\in E$ and $w \\in S$.");
    textDoc = QStringLiteral("Minimum connected dominating set S such that for all vertex v, either v is in S, or v is adjacent to a vertex in S.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invINCDOMINATION::~invINCDOMINATION() = default;

void invINCDOMINATION::recompute()
{
    int size = 0;
    const int n = DominationTools::markFirstMinimum(graph, DominationTools::Connected, value, size);
    // A negative size means that no connected set exists, so the item fails before its dimensions
    // are set; zero is not a failure, as on the empty graph.
    if (size < 0) {
        failWith(QString());
        return;
    }
    nbRows = n;
    nbCols = 1;
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
}
