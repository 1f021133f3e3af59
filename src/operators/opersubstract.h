#ifndef QVN_OPERSUBSTRACT_H
#define QVN_OPERSUBSTRACT_H

#include "operators/slotoperator.h"

// Term-wise difference of two values, a number broadcast on either side.
class operSUBSTRACT : public SlotOperator<2>
{
public:
    explicit operSUBSTRACT(bool withDisplay);
    ~operSUBSTRACT() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
