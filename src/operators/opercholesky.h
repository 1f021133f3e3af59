#ifndef QVN_OPERCHOLESKY_H
#define QVN_OPERCHOLESKY_H

#include "operators/slotoperator.h"

// The lower-triangular factor L of a symmetric positive definite matrix
// M = L L^T, read from the diagonal and the entries below it.
class operCHOLESKY : public SlotOperator<1>
{
public:
    explicit operCHOLESKY(bool withDisplay);
    ~operCHOLESKY() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
