#ifndef QVN_OPERSUMCOL_H
#define QVN_OPERSUMCOL_H

#include "operators/termreduction.h"

// SUMCOL: the sum of each column, a row vector labelled "1" and the
// argument's column label.
class operSUMCOL : public TermReduction
{
public:
    explicit operSUMCOL(bool withDisplay);
    ~operSUMCOL() override;
};

#endif
