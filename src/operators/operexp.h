#ifndef QVN_OPEREXP_H
#define QVN_OPEREXP_H

#include "operators/slotoperator.h"

// Exponential of every term; a term that overflows is an error.
class operEXP : public SlotOperator<1>
{
public:
    explicit operEXP(bool withDisplay);
    ~operEXP() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
