#ifndef QVN_OPERCOL_H
#define QVN_OPERCOL_H

#include "operators/slotoperator.h"

// Column k of a matrix as a column vector, k the number of argument 2
// truncated toward zero.
class operCOL : public SlotOperator<2>
{
public:
    explicit operCOL(bool withDisplay);
    ~operCOL() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
