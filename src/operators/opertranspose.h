#ifndef QVN_OPERTRANSPOSE_H
#define QVN_OPERTRANSPOSE_H

#include "operators/reductionoperator.h"

// TRANSPOSE: the c x r value with entry (j, i) = entry (i, j) of the
// argument; the two size labels change places.
class operTRANSPOSE : public ReductionOperator
{
public:
    explicit operTRANSPOSE(bool withDisplay);
    ~operTRANSPOSE() override;

protected:
    void recompute() override;
};

#endif
