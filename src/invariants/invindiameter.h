#ifndef QVN_INVINDIAMETER_H
#define QVN_INVINDIAMETER_H

#include "invariants/highlightinvariant.h"

// Marks one diametral path (n x n): 0 x 0 on the empty graph, (0) on one
// vertex; a disconnected graph is an error (0 x 0).
class invINDIAMETER : public HighlightInvariant
{
public:
    explicit invINDIAMETER(bool withDisplay);

protected:
    void recompute() override;
};

#endif
