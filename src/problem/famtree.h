#ifndef QVN_FAMTREE_H
#define QVN_FAMTREE_H

#include "problem/family.h"

// "TREE": 1 when the graph is connected with n - 1 edges, else 0. Error on
// the empty graph and on one vertex; 0 in error on a disconnected graph.
class famTREE : public Family
{
public:
    explicit famTREE(bool withDisplay);
    ~famTREE() override;

protected:
    void recompute() override;
};

#endif
