#ifndef QVN_OPERNBVALUES_H
#define QVN_OPERNBVALUES_H

#include "operators/reductionoperator.h"

// NBVALUES: the number of distinct terms. The first term of a cluster
// stands for it; a term closer than 1e-6 to a listed one repeats it, so the
// count follows the order of the terms. A NaN term is always new.
class operNBVALUES : public ReductionOperator
{
public:
    explicit operNBVALUES(bool withDisplay);
    ~operNBVALUES() override;

protected:
    void recompute() override;
};

#endif
