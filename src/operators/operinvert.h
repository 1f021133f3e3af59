#ifndef QVN_OPERINVERT_H
#define QVN_OPERINVERT_H

#include "operators/reductionoperator.h"

#include "graph/cholesky.h"
#include "graph/integermatrix.h"

#include <memory>

// INVERT: the inverse of a symmetric (within 1e-6) positive definite n x n
// matrix, n >= 2. The matrix is balanced by powers of two (H = 2^-s D A D,
// Cholesky::Balanced), H = L L^T by Cholesky, L^-1 by forward substitution,
// H^-1 = (L^-1)^T L^-1, then A^-1 = 2^-s D H^-1 D. An inverse is shown only
// when every entry is proved right to 1e-7 of the largest entry of its row
// or its column; for a matrix of integers (times a power of two) it is else
// found exactly (adjugate over determinant), for any other the matrix is too
// ill-conditioned. The matrix's scale decides nothing: A times a power of two
// gets the same verdict, unless its inverse leaves the range of doubles.
class operINVERT : public ReductionOperator
{
public:
    explicit operINVERT(bool withDisplay);
    ~operINVERT() override;

protected:
    void recompute() override;

private:
    bool inverseShown(int n, bool &outOfRange);
    bool boundInverse(int n);

    struct Work {
        Cholesky::Balanced balanced;
        double y[Cholesky::MAX_ORDER][Cholesky::MAX_ORDER];     // H^-1
        double bound[Cholesky::MAX_ORDER][Cholesky::MAX_ORDER]; // its error
    };
    std::unique_ptr<Work> work;
    std::unique_ptr<IntegerMatrix> exact;
};

#endif
