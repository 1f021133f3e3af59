#ifndef QVN_OPERMIN_H
#define QVN_OPERMIN_H

#include "operators/termreduction.h"

// MIN: the smallest term of the value, a number; never above 1e12 (its
// start), NaN terms skipped.
class operMIN : public TermReduction
{
public:
    explicit operMIN(bool withDisplay);
    ~operMIN() override;
};

#endif
