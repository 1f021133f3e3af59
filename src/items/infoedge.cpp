/*
 * Copies a square argument into the item's value once its order matches the graph's.
 */
#include "items/infoedge.h"

#include "graph/graph.h"

void infoEDGE::recompute()
{
    // Drops the error of an earlier run; fail sets it again if needed.
    error = false;
    if (!argument1) {
        fail(QStringLiteral("Missing argument"));
        return;
    }
    // The order is read afresh for each test.
    if (argument1->nbCols != graph->getNbNodes() || argument1->nbRows != graph->getNbNodes()) {
        fail(QStringLiteral("Argument should be a matrix n x n"));
        return;
    }
    // Replaces the message that an earlier failure may have left.
    toolTipText = name;
    nbRows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
    nbCols = qBound(0, argument1->nbCols, QVN_MAX_NODES);
    for (int i = 0; i < nbRows; ++i)
        for (int j = 0; j < nbCols; ++j)
            value[i][j] = argument1->value[i][j];
}
