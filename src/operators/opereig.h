#ifndef QVN_OPEREIG_H
#define QVN_OPEREIG_H

#include "operators/spectraloperator.h"

// The eigenvalues of a square symmetric matrix as a column, largest first.
class operEIG : public SpectralOperator
{
public:
    explicit operEIG(bool withDisplay);
    ~operEIG() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
