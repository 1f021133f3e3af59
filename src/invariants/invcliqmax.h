#ifndef QVN_INVCLIQMAX_H
#define QVN_INVCLIQMAX_H

#include "invariants/exactsetitem.h"

// Clique number: the size of a largest set of pairwise adjacent vertices.
// 0 on the empty graph, 1 on one vertex; the largest clique number of the
// components on a disconnected graph.
class invCLIQMAX : public ExactSetItem
{
public:
    explicit invCLIQMAX(bool withDisplay);
    ~invCLIQMAX() override;

protected:
    void recompute() override;
};

#endif
