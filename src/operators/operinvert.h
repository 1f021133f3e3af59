#ifndef QVN_OPERINVERT_H
#define QVN_OPERINVERT_H

#include "operators/reductionoperator.h"

#include "graph/integermatrix.h"

#include <memory>

// INVERT: the inverse of a symmetric (within 1e-6) positive definite n x n
// matrix, n >= 2: A = L L^T by Cholesky, L^-1 by forward elimination
// without row exchanges, then A^-1 = (L^-1)^T L^-1. Labels copied from the
// argument. A pivot of L below 1e-6 is a "Numerical error" that keeps the
// labels. An inverse is shown only when every entry is proved right to 1e-7
// of itself; for a matrix of integers it is else found exactly (adjugate
// over determinant), for any other the matrix is too ill-conditioned.
class operINVERT : public ReductionOperator
{
public:
    explicit operINVERT(bool withDisplay);
    ~operINVERT() override;

protected:
    void recompute() override;

private:
    bool inverseProved(int n);

    QVector<QVector<double> > work; // L^-1 in its leading n x n block
    std::unique_ptr<IntegerMatrix> exact;
};

#endif
