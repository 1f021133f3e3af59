#ifndef QVN_OPEREPROD_H
#define QVN_OPEREPROD_H

#include "operators/edgematrix.h"

// EPROD: v_i v_j on each edge (i, j), 0 elsewhere.
class operEPROD : public EdgeMatrix
{
public:
    explicit operEPROD(bool withDisplay);
    ~operEPROD() override;
};

#endif
