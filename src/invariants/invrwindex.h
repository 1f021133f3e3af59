#ifndef QVN_INVRWINDEX_H
#define QVN_INVRWINDEX_H

#include "invariants/resistanceinvariant.h"

// The sum of the expected path lengths (ELPATH) over the unordered pairs of
// vertices, one running total (1 x 1): the Wiener index on a tree. 0 on the
// empty graph and on one vertex; a disconnected graph is an error.
class invRWINDEX : public ResistanceInvariant
{
public:
    explicit invRWINDEX(bool withDisplay);

protected:
    void recompute() override;
};

#endif
