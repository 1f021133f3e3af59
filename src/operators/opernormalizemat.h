#ifndef QVN_OPERNORMALIZEMAT_H
#define QVN_OPERNORMALIZEMAT_H

#include "operators/edgematrix.h"

// NORMALIZEMAT: 1 / sqrt(v_i v_j) on each edge (i, j), 0 elsewhere:
// infinite for a zero product, NaN for a negative one.
class operNORMALIZEMAT : public EdgeMatrix
{
public:
    explicit operNORMALIZEMAT(bool withDisplay);
    ~operNORMALIZEMAT() override;
};

#endif
