#ifndef QVN_OPERMANHATTANDIST_H
#define QVN_OPERMANHATTANDIST_H

#include "operators/pairedsum.h"

// MANHATTANDIST: the sum of the absolute differences of the matching terms
// of two values of one shape.
class operMANHATTANDIST : public PairedSum
{
public:
    explicit operMANHATTANDIST(bool withDisplay);
    ~operMANHATTANDIST() override;
};

#endif
