#ifndef QVN_OPERDPALINDROMIC_H
#define QVN_OPERDPALINDROMIC_H

#include "operators/slotoperator.h"

// Distance of a vector to a palindrome: the sum of |v(i) - v(m-1-i)| over
// the first half of its m terms.
class operDPALINDROMIC : public SlotOperator<1>
{
public:
    explicit operDPALINDROMIC(bool withDisplay);
    ~operDPALINDROMIC() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
