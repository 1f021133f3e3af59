#ifndef QVN_OPERDETERMINANT_H
#define QVN_OPERDETERMINANT_H

#include "operators/spectraloperator.h"

// The determinant of a square symmetric matrix: for a matrix of integers (a
// graph matrix) the exact integer; otherwise the product of its eigenvalues,
// 0 when an eigenvalue or the product is below 1e-6 in magnitude.
class operDETERMINANT : public SpectralOperator
{
public:
    explicit operDETERMINANT(bool withDisplay);
    ~operDETERMINANT() override;

protected:
    void recompute() override;

private:
    enum Verdict { Shown, Unknown, OutOfRange };
    // The determinant of a matrix not of integers from its eigenvalues
    // lambda[0..n-1], into value when shown.
    Verdict product(int n, const double *lambda);

    SpectrumSolver solver; // work space of the eigenvalues, sized once
    IntegerMatrix exact;   // and of the exact determinant
};

#endif
