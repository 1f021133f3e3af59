#ifndef QVN_OPERMULT_H
#define QVN_OPERMULT_H

#include "operators/slotoperator.h"

// Matrix product of two values (vectors included), or a value scaled by a
// number on either side.
class operMULT : public SlotOperator<2>
{
public:
    explicit operMULT(bool withDisplay);
    ~operMULT() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
