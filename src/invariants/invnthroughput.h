#ifndef QVN_INVNTHROUGHPUT_H
#define QVN_INVNTHROUGHPUT_H

#include "invariants/resistanceinvariant.h"

// Node throughput (n x 1): the sum of the resistance distances from each
// vertex. 0 x 1 on the empty graph, (0) on one vertex; a disconnected graph
// is an error that keeps the size labels.
class invNTHROUGHPUT : public ResistanceInvariant
{
public:
    explicit invNTHROUGHPUT(bool withDisplay);

protected:
    void recompute() override;
};

#endif
