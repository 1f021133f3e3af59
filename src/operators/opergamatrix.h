#ifndef QVN_OPERGAMATRIX_H
#define QVN_OPERGAMATRIX_H

#include "operators/edgematrix.h"

// GAMATRIX: 2 sqrt(|v_i v_j|) / (v_i + v_j) on each edge (i, j), 0
// elsewhere: infinite when v_i + v_j is 0, NaN when both are 0.
class operGAMATRIX : public EdgeMatrix
{
public:
    explicit operGAMATRIX(bool withDisplay);
    ~operGAMATRIX() override;
};

#endif
