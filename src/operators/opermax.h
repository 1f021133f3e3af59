#ifndef QVN_OPERMAX_H
#define QVN_OPERMAX_H

#include "operators/termreduction.h"

// MAX: the largest term of the value, a number; never below -1e12 (its
// start), NaN terms skipped.
class operMAX : public TermReduction
{
public:
    explicit operMAX(bool withDisplay);
    ~operMAX() override;
};

#endif
