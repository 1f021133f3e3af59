#ifndef QVN_OPERDIAG_H
#define QVN_OPERDIAG_H

#include "operators/slotoperator.h"

// The n x n diagonal matrix of a row or column vector of n >= 2 terms.
class operDIAG : public SlotOperator<1>
{
public:
    explicit operDIAG(bool withDisplay);
    ~operDIAG() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
