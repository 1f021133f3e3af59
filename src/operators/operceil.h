#ifndef QVN_OPERCEIL_H
#define QVN_OPERCEIL_H

#include "operators/slotoperator.h"

// Ceiling of every term, without tolerance. Its labels survive every failure.
class operCEIL : public SlotOperator<1>
{
public:
    explicit operCEIL(bool withDisplay);
    ~operCEIL() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
