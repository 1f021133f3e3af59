#ifndef QVN_OPERMMAX_H
#define QVN_OPERMMAX_H

#include "operators/termextremum.h"

// Term-wise max: the largest term at each position.
class operMMAX : public TermExtremum
{
public:
    explicit operMMAX(bool withDisplay);
    ~operMMAX() override;
};

#endif
