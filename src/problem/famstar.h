#ifndef QVN_FAMSTAR_H
#define QVN_FAMSTAR_H

#include "problem/family.h"

// "STAR": 1 when the graph is a tree with a vertex adjacent to all others
// (K2 and P3 included), else 0. Error on the empty graph and on one vertex;
// 0 in error on a disconnected graph.
class famSTAR : public Family
{
public:
    explicit famSTAR(bool withDisplay);
    ~famSTAR() override;

protected:
    void recompute() override;
};

#endif
