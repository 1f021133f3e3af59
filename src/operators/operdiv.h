#ifndef QVN_OPERDIV_H
#define QVN_OPERDIV_H

#include "operators/slotoperator.h"

// Term-wise quotient of two values, a number broadcast on either side;
// slots 3 and 4 accept a link that takes no part in the value.
class operDIV : public SlotOperator<4>
{
public:
    explicit operDIV(bool withDisplay);
    ~operDIV() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
