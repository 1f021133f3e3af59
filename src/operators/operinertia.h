#ifndef QVN_OPERINERTIA_H
#define QVN_OPERINERTIA_H

#include "operators/spectraloperator.h"

// The inertia of a square symmetric matrix: the numbers of its negative, zero
// (within 1e-6) and positive eigenvalues, as a 1 x 3 row.
class operINERTIA : public SpectralOperator
{
public:
    explicit operINERTIA(bool withDisplay);
    ~operINERTIA() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
