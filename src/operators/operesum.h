#ifndef QVN_OPERESUM_H
#define QVN_OPERESUM_H

#include "operators/edgematrix.h"

// ESUM: v_i + v_j on each edge (i, j), 0 elsewhere.
class operESUM : public EdgeMatrix
{
public:
    explicit operESUM(bool withDisplay);
    ~operESUM() override;
};

#endif
