/*
 * Runs three passes: all items attached, one changeBest(), then each computed in order.
 */
#include "chainkit.h"

#include "graph/graph.h"
#include "items/calculus.h"

void computeChain(Graph &g, std::initializer_list<Calculus *> items)
{
    for (Calculus *item : items)
        item->setGraph(&g);
    g.changeBest();
    for (Calculus *item : items)
        item->compute(true);
}
