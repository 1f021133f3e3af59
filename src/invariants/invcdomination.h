#ifndef QVN_INVCDOMINATION_H
#define QVN_INVCDOMINATION_H

#include "items/invariant.h"

// Connected domination number: the fewest vertices that dominate the graph
// and induce a connected subgraph. 0 on the empty graph, 1 on one vertex;
// a disconnected graph has no such set and the item fails.
class invCDOMINATION : public Invariant
{
public:
    explicit invCDOMINATION(bool withDisplay);
    ~invCDOMINATION() override;

protected:
    void recompute() override;
};

#endif
