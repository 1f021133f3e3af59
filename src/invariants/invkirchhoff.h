#ifndef QVN_INVKIRCHHOFF_H
#define QVN_INVKIRCHHOFF_H

#include "graph/spectrumsolver.h"
#include "items/invariant.h"

// Kirchhoff index n (1/mu_1 + ... + 1/mu_{n-1}) over the nonzero Laplacian
// eigenvalues: an error on the empty graph, on one vertex and on a
// disconnected graph (second smallest eigenvalue below 1e-6).
class invKIRCHHOFF : public Invariant
{
public:
    explicit invKIRCHHOFF(bool withDisplay);
    ~invKIRCHHOFF() override;

protected:
    void recompute() override;
private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
