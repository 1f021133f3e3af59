/*
 * Marks a smallest dominating set, with the shared search filling value and returning the row
 * count.
 */
#include "invariants/invindomination.h"

#include "invariants/dominationtools.h"

invINDOMINATION::invINDOMINATION(bool withDisplay)
{
    name = QStringLiteral("INDOMINATION");
    latexDoc = QStringLiteral("Vertices in a minimum domination set. To be used for display purpose.");
    textDoc = QStringLiteral("Vertices in a minimum domination set. To be used for display purpose.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invINDOMINATION::~invINDOMINATION() = default;

void invINDOMINATION::recompute()
{
    int size = 0;
    // There is no failure branch because the full vertex set dominates any graph; size is needed
    // only for the call.
    nbRows = DominationTools::markFirstMinimum(graph, DominationTools::Closed, value, size);
    nbCols = 1;
}
