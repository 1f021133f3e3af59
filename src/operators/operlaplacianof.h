#ifndef QVN_OPERLAPLACIANOF_H
#define QVN_OPERLAPLACIANOF_H

#include "operators/slotoperator.h"

// The Laplacian D - M of a symmetric matrix M, D the diagonal of its row
// sums: the diagonal of M plays no part, and every row sums to 0.
class operLAPLACIANOF : public SlotOperator<1>
{
public:
    explicit operLAPLACIANOF(bool withDisplay);
    ~operLAPLACIANOF() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
