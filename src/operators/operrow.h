#ifndef QVN_OPERROW_H
#define QVN_OPERROW_H

#include "operators/reductionoperator.h"

// ROW: the row of argument 1 that the number of argument 2 names (1-based,
// truncated toward zero), as a row labelled "1" and the argument's column
// label.
class operROW : public ReductionOperator
{
public:
    explicit operROW(bool withDisplay);
    ~operROW() override;

protected:
    void recompute() override;
};

#endif
