#ifndef QVN_INVRWBETWEENNESS_H
#define QVN_INVRWBETWEENNESS_H

#include "invariants/invintensity.h"

// Random-walk betweenness: the current intensity (INTENSITY) under its own
// name.
class invRWBETWEENNESS : public invINTENSITY
{
public:
    explicit invRWBETWEENNESS(bool withDisplay);
};

#endif
