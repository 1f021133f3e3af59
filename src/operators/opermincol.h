#ifndef QVN_OPERMINCOL_H
#define QVN_OPERMINCOL_H

#include "operators/termreduction.h"

// MINCOL: the smallest term of each column, a row vector labelled "1" and
// the argument's column label; entries never above 1e12.
class operMINCOL : public TermReduction
{
public:
    explicit operMINCOL(bool withDisplay);
    ~operMINCOL() override;
};

#endif
