#ifndef QVN_INVEINCLIQMAX_H
#define QVN_INVEINCLIQMAX_H

#include "invariants/exactsetitem.h"

// n x n marks of the lexicographically smallest maximum clique on the
// diagonal (entry [v][v] is 1 for a member), every other entry 0. On a graph
// without edges, vertex 1 alone from three vertices on, else vertex 0. Empty on
// the empty graph, (1) on one vertex; on a disconnected graph the clique lies
// in one component.
class invEINCLIQMAX : public ExactSetItem
{
public:
    explicit invEINCLIQMAX(bool withDisplay);
    ~invEINCLIQMAX() override;

protected:
    void recompute() override;
};

#endif
