#ifndef QVN_FAMCATERPILLAR_H
#define QVN_FAMCATERPILLAR_H

#include "problem/family.h"

// "CATERPILLAR": 1 when the graph is a tree whose diameter is n - L + 1 for
// L leaves, that is removing the leaves leaves a path, else 0. Error on the
// empty graph and on one vertex; 0 in error on a disconnected graph.
class famCATERPILLAR : public Family
{
public:
    explicit famCATERPILLAR(bool withDisplay);
    ~famCATERPILLAR() override;

protected:
    void recompute() override;
};

#endif
