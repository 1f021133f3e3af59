#ifndef QVN_OPERADD_H
#define QVN_OPERADD_H

#include "operators/slotoperator.h"

// Term-wise sum of up to four values, left to right; a number in any slot is
// added to every term of the larger value.
class operADD : public SlotOperator<4>
{
public:
    explicit operADD(bool withDisplay);
    ~operADD() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
