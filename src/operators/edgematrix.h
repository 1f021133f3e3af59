#ifndef QVN_EDGEMATRIX_H
#define QVN_EDGEMATRIX_H

#include "operators/reductionoperator.h"

// Lays a vector v of one value per vertex on the edges of the current graph:
// the n x n matrix with f(v_i, v_j) where i and j are adjacent and 0
// elsewhere (the diagonal included), labelled "n", "n". Values are not
// guarded: a zero or negative product may give infinities or NaN. A row
// or column vector is accepted, its first n terms used; a number, a matrix
// or a vector shorter than n is refused. The empty graph gives 0 x 0.
class EdgeMatrix : public ReductionOperator
{
public:
    enum Kind { Product, Sum, GeometricAlgebraic, InverseRootProduct };

    ~EdgeMatrix() override;

protected:
    explicit EdgeMatrix(Kind kind);
    void recompute() override;

private:
    double entry(double vi, double vj) const;

    Kind kind;
};

#endif
