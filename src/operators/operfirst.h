#ifndef QVN_OPERFIRST_H
#define QVN_OPERFIRST_H

#include "operators/columnpick.h"

// FIRST: the first term of a vector or number, or the first column of a
// matrix.
class operFIRST : public ColumnPick
{
public:
    explicit operFIRST(bool withDisplay);
    ~operFIRST() override;
};

#endif
