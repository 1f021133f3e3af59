/*
 * Presents a minimum total dominating set as an n x 1 column of marks. The constructor sets labels
 * and display profile; recompute leaves the search to DominationTools and only shapes the result.
 */
#include "invariants/invintdomination.h"

#include "invariants/dominationtools.h"

invINTDOMINATION::invINTDOMINATION(bool withDisplay)
{
    name = QStringLiteral("INTDOMINATION");
    latexDoc = QStringLiteral("Vertices in a minimum total domination set. To be used for display purpose.");
    textDoc = QStringLiteral("Vertices in a minimum total domination set. To be used for display purpose.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invINTDOMINATION::~invINTDOMINATION() = default;

void invINTDOMINATION::recompute()
{
    int size = 0;
    // The return value is the row count, while size merely receives the helper's extra output.
    nbRows = DominationTools::markFirstMinimum(graph, DominationTools::Open, value, size);
    nbCols = 1;
}
