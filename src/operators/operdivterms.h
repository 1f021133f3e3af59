#ifndef QVN_OPERDIVTERMS_H
#define QVN_OPERDIVTERMS_H

#include "operators/slotoperator.h"

// Term-wise quotient of two values; a number on either side is the divisor.
class operDIVTERMS : public SlotOperator<2>
{
public:
    explicit operDIVTERMS(bool withDisplay);
    ~operDIVTERMS() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
