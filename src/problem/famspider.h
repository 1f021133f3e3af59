#ifndef QVN_FAMSPIDER_H
#define QVN_FAMSPIDER_H

#include "problem/family.h"

// "SPIDER": 1 when the graph is a tree with as many leaves as its largest
// degree (legs from one centre; paths of three or more vertices included),
// else 0. Error on the empty graph and on one vertex; 0 in error on a
// disconnected graph.
class famSPIDER : public Family
{
public:
    explicit famSPIDER(bool withDisplay);
    ~famSPIDER() override;

protected:
    void recompute() override;
};

#endif
