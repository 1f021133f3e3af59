#ifndef QVN_INVINCLIQMAX_H
#define QVN_INVINCLIQMAX_H

#include "invariants/exactsetitem.h"

// Membership vector of the lexicographically smallest maximum clique (vertex
// 0 alone on a graph without edges). Empty on the empty graph, (1) on one
// vertex; on a disconnected graph the clique lies in one component.
class invINCLIQMAX : public ExactSetItem
{
public:
    explicit invINCLIQMAX(bool withDisplay);
    ~invINCLIQMAX() override;

protected:
    void recompute() override;
};

#endif
