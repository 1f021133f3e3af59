#ifndef QVN_OPERMULTTERMS_H
#define QVN_OPERMULTTERMS_H

#include "operators/slotoperator.h"

// Term-wise product of two values, a number broadcast on either side.
class operMULTTERMS : public SlotOperator<2>
{
public:
    explicit operMULTTERMS(bool withDisplay);
    ~operMULTTERMS() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
