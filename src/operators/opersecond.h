#ifndef QVN_OPERSECOND_H
#define QVN_OPERSECOND_H

#include "operators/columnpick.h"

// SECOND: the second term of a vector, or the second column of a matrix;
// a number has none ("Argument error").
class operSECOND : public ColumnPick
{
public:
    explicit operSECOND(bool withDisplay);
    ~operSECOND() override;
};

#endif
