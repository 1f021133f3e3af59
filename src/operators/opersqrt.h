#ifndef QVN_OPERSQRT_H
#define QVN_OPERSQRT_H

#include "operators/slotoperator.h"

// Square root of every term; terms within 1e-6 of 0 give 0 and a term below
// -1e-6 is an error.
class operSQRT : public SlotOperator<1>
{
public:
    explicit operSQRT(bool withDisplay);
    ~operSQRT() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
