#ifndef QVN_INVCHEMENERGY_H
#define QVN_INVCHEMENERGY_H

#include "graph/spectrumsolver.h"
#include "items/invariant.h"

#include <QVector>

// Chemical energy, the sum of the adjacency eigenvalues above 1e-6: 0 on the
// empty graph, on one vertex and on an edgeless graph; half the energy on
// any graph (the spectrum sums to 0).
class invCHEMENERGY : public Invariant
{
public:
    explicit invCHEMENERGY(bool withDisplay);
    ~invCHEMENERGY() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
