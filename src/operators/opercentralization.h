#ifndef QVN_OPERCENTRALIZATION_H
#define QVN_OPERCENTRALIZATION_H

#include "operators/reductionoperator.h"

// CENTRALIZATION: for each term v_i of a vector, the sum over all terms of
// v_i - v_j, added in order; the entries add up to 0. A column gives a
// column, a row a row over its own terms, a number 0. An empty argument
// keeps the labels.
class operCENTRALIZATION : public ReductionOperator
{
public:
    explicit operCENTRALIZATION(bool withDisplay);
    ~operCENTRALIZATION() override;

protected:
    void recompute() override;
};

#endif
