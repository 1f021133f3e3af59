#ifndef QVN_OPERANGLE_H
#define QVN_OPERANGLE_H

#include "operators/vectorcosine.h"

// The angle in radians, 0 to pi, between two vectors of one shape.
class operANGLE : public VectorCosine
{
public:
    explicit operANGLE(bool withDisplay);
    ~operANGLE() override;
};

#endif
