#ifndef QVN_OPEREUCLIDIANDIST_H
#define QVN_OPEREUCLIDIANDIST_H

#include "operators/slotoperator.h"

// The Euclidean distance between two values of one shape, over all their terms.
class operEUCLIDIANDIST : public SlotOperator<2>
{
public:
    explicit operEUCLIDIANDIST(bool withDisplay);
    ~operEUCLIDIANDIST() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
