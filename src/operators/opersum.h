#ifndef QVN_OPERSUM_H
#define QVN_OPERSUM_H

#include "operators/termreduction.h"

// SUM: the sum of the terms of the value, added row by row; NaN when a
// term is NaN.
class operSUM : public TermReduction
{
public:
    explicit operSUM(bool withDisplay);
    ~operSUM() override;
};

#endif
