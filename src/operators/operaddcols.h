#ifndef QVN_OPERADDCOLS_H
#define QVN_OPERADDCOLS_H

#include "operators/slotoperator.h"

// The columns of arguments 2, 3 and 4 (those linked) appended to those of
// argument 1; all of one row count, at most 32 columns in all.
class operADDCOLS : public SlotOperator<4>
{
public:
    explicit operADDCOLS(bool withDisplay);
    ~operADDCOLS() override;

    QString formula() override;

protected:
    void recompute() override;
};

#endif
