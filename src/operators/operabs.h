#ifndef QVN_OPERABS_H
#define QVN_OPERABS_H

#include "operators/slotoperator.h"

// Absolute value of every term. Its labels survive an empty argument.
class operABS : public SlotOperator<1>
{
public:
    explicit operABS(bool withDisplay);
    ~operABS() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
