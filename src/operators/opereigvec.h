#ifndef QVN_OPEREIGVEC_H
#define QVN_OPEREIGVEC_H

#include "operators/spectraloperator.h"

// The unit eigenvectors of a square symmetric matrix as columns, in the order
// of their eigenvalues, largest first.
class operEIGVEC : public SpectralOperator
{
public:
    explicit operEIGVEC(bool withDisplay);
    ~operEIGVEC() override;

protected:
    void recompute() override;

private:
    void orthonormalise(int n);
};

#endif
