/*
 * Copies a one-column argument into the item's value, or enters the failed state.
 */
#include "items/infonode.h"

#include "graph/graph.h"

void infoNODE::recompute()
{
    error = false;
    if (!argument1) {
        fail(QStringLiteral("Missing argument"));
        return;
    }
    if (argument1->nbCols != 1) {
        fail(QStringLiteral("Argument should be a vector"));
        return;
    }
    toolTipText = name;
    nbCols = 1;
    // Any length up to the limit is taken; only the column count is checked.
    nbRows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
    for (int i = 0; i < nbRows; ++i)
        value[i][0] = argument1->value[i][0];
}
