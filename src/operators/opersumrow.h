#ifndef QVN_OPERSUMROW_H
#define QVN_OPERSUMROW_H

#include "operators/termreduction.h"

// SUMROW: the sum of each row, a column vector labelled with the argument's
// row label and "1".
class operSUMROW : public TermReduction
{
public:
    explicit operSUMROW(bool withDisplay);
    ~operSUMROW() override;
};

#endif
