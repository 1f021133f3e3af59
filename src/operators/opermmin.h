#ifndef QVN_OPERMMIN_H
#define QVN_OPERMMIN_H

#include "operators/termextremum.h"

// Term-wise min: the smallest term at each position.
class operMMIN : public TermExtremum
{
public:
    explicit operMMIN(bool withDisplay);
    ~operMMIN() override;
};

#endif
