#ifndef QVN_OPERMAXCOL_H
#define QVN_OPERMAXCOL_H

#include "operators/termreduction.h"

// MAXCOL: the largest term of each column, a row vector labelled "1" and the
// argument's column label; entries never below -1e12.
class operMAXCOL : public TermReduction
{
public:
    explicit operMAXCOL(bool withDisplay);
    ~operMAXCOL() override;
};

#endif
