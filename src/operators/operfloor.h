#ifndef QVN_OPERFLOOR_H
#define QVN_OPERFLOOR_H

#include "operators/slotoperator.h"

// Floor of every term plus 1e-6, so 2.9999995 gives 3.
class operFLOOR : public SlotOperator<1>
{
public:
    explicit operFLOOR(bool withDisplay);
    ~operFLOOR() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
