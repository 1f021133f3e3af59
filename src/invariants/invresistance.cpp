/*
 * Solves the resistance network and, if that succeeds, writes the pairwise distances; after a
 * failed solve recompute itself writes nothing.
 */
#include "invariants/invresistance.h"

invRESISTANCE::invRESISTANCE(bool withDisplay)
    : ResistanceInvariant(withDisplay, "RESISTANCE",
                          "Resistance matrix, resistance of the graph between pairs of vertices if each edge has a "
                          "resistance of 1 Ohm.",
                          "n", "n", OverOrder, LabelsToNA)
{
}

void invRESISTANCE::recompute()
{
    if (solveNetwork())
        resistanceDistances(table.order());
}
