/*
 * Colours the graph with the exact search and publishes the colour of each vertex as one column.
 */
#include "invariants/invchromaticval.h"

invCHROMATICVAL::invCHROMATICVAL(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("CHROMATICVAL"),
                   QStringLiteral("label of the color that is assigned to each vertex in a way that minimizes the total number of colors and respect the coloration condition (2 adjacent vertices do not share the same color)."),
                   QStringLiteral("label of the color that is assigned to each vertex in a way that minimizes the total number of colors and respect the coloration condition (2 adjacent vertices do not share the same color)."),
                   QStringLiteral("n"), QStringLiteral("1"), VertexProfile)
{
}

invCHROMATICVAL::~invCHROMATICVAL() = default;

void invCHROMATICVAL::recompute()
{
    // When the read is refused, the method ends before the search, so no colour is written here.
    if (!readGraph(2))
        return;
    colouring.run(n, rows);
    writeMembers(0);
    // Column 0 is written after writeMembers, so the colours are what remains there.
    for (int v = 0; v < n; ++v)
        value[v][0] = colouring.colourOf(v);
}
