#ifndef QVN_OPEREIGVEC_H
#define QVN_OPEREIGVEC_H

#include "operators/spectraloperator.h"

// The unit eigenvectors of a square symmetric matrix as columns, in the order
// of their eigenvalues, largest first. Each block of linked rows is solved
// alone at its own scale, as EIGENVALUES solves it, and its vectors take the
// ranks EIGENVALUES gives its eigenvalues.
class operEIGVEC : public SpectralOperator
{
public:
    explicit operEIGVEC(bool withDisplay);
    ~operEIGVEC() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // the ranks of the blocks' eigenvalues, sized once
};

#endif
