#ifndef QVN_OPERINERTIA_H
#define QVN_OPERINERTIA_H

#include "operators/spectraloperator.h"

// The inertia of a square symmetric matrix: the numbers of its negative, zero
// and positive eigenvalues, as a 1 x 3 row. A matrix of integers (a graph
// matrix) has its inertia exactly: from the eigenvalues where none lies within
// their rounding of 0 but proved zeros, else by exact elimination. For other
// matrices an eigenvalue within 1e-6 of 0 counts as zero, and one within the
// rounding beyond that leaves the inertia undecided.
class operINERTIA : public SpectralOperator
{
public:
    explicit operINERTIA(bool withDisplay);
    ~operINERTIA() override;

protected:
    void recompute() override;

private:
    // The inertia from the solver's values where every bound keeps its value
    // off 0 or is 0 (proved exact); false where a bound reaches 0.
    bool signsByBounds(int &negative, int &zero, int &positive) const;

    SpectrumSolver solver; // work space of the eigenvalues, sized once
    IntegerMatrix exact;   // and of the exact inertia
};

#endif
