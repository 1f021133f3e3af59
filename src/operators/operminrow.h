#ifndef QVN_OPERMINROW_H
#define QVN_OPERMINROW_H

#include "operators/termreduction.h"

// MINROW: the smallest term of each row, a column vector labelled with the
// argument's row label and "1"; entries never above 1e12.
class operMINROW : public TermReduction
{
public:
    explicit operMINROW(bool withDisplay);
    ~operMINROW() override;
};

#endif
