#ifndef QVN_OPERCENTER_H
#define QVN_OPERCENTER_H

#include "operators/slotoperator.h"

// Every term minus the average of all terms (the diagonal of a matrix counts
// like any other term).
class operCENTER : public SlotOperator<1>
{
public:
    explicit operCENTER(bool withDisplay);
    ~operCENTER() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
