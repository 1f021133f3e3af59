#ifndef QVN_OPERCORR_H
#define QVN_OPERCORR_H

#include "operators/vectorcosine.h"

// The correlation coefficient of two vectors of one shape, their averages not
// subtracted: the cosine of the angle that ANGLE gives.
class operCORR : public VectorCosine
{
public:
    explicit operCORR(bool withDisplay);
    ~operCORR() override;
};

#endif
