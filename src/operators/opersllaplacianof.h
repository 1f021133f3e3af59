#ifndef QVN_OPERSLLAPLACIANOF_H
#define QVN_OPERSLLAPLACIANOF_H

#include "operators/reductionoperator.h"

// SLLAPLACIANOF: L = D + M for a symmetric n x n matrix M (n >= 2, within
// 1e-6), D the diagonal of M's row sums, so a diagonal term of M counts
// twice. Both labels are M's row label.
class operSLLAPLACIANOF : public ReductionOperator
{
public:
    explicit operSLLAPLACIANOF(bool withDisplay);
    ~operSLLAPLACIANOF() override;

protected:
    void recompute() override;
};

#endif
