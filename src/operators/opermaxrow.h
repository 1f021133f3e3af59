#ifndef QVN_OPERMAXROW_H
#define QVN_OPERMAXROW_H

#include "operators/termreduction.h"

// MAXROW: the largest term of each row, a column vector labelled with the
// argument's row label and "1"; entries never below -1e12.
class operMAXROW : public TermReduction
{
public:
    explicit operMAXROW(bool withDisplay);
    ~operMAXROW() override;
};

#endif
