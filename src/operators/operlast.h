#ifndef QVN_OPERLAST_H
#define QVN_OPERLAST_H

#include "operators/columnpick.h"

// LAST: the last term of a vector or number, or the last column of a
// matrix.
class operLAST : public ColumnPick
{
public:
    explicit operLAST(bool withDisplay);
    ~operLAST() override;
};

#endif
