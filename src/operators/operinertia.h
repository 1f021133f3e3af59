#ifndef QVN_OPERINERTIA_H
#define QVN_OPERINERTIA_H

#include "operators/spectraloperator.h"

// The inertia of a square symmetric matrix: the numbers of its negative, zero
// and positive eigenvalues, as a 1 x 3 row. The zeros of a matrix of integers
// (a graph matrix) are its nullity, exactly; for other matrices an eigenvalue
// within 1e-6 of 0 counts as zero.
class operINERTIA : public SpectralOperator
{
public:
    explicit operINERTIA(bool withDisplay);
    ~operINERTIA() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
    IntegerMatrix exact;   // and of the exact nullity
};

#endif
