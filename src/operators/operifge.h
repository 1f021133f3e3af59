#ifndef QVN_OPERIFGE_H
#define QVN_OPERIFGE_H

#include "operators/slotoperator.h"

// Term-wise choice between arguments 3 and 4: the term of 3 where argument 1
// is at least argument 2 (within 1e-6), else that of 4; all four of one shape.
class operIFGE : public SlotOperator<4>
{
public:
    explicit operIFGE(bool withDisplay);
    ~operIFGE() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
