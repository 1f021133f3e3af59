#ifndef QVN_INVEE_H
#define QVN_INVEE_H

#include "graph/spectrumsolver.h"
#include "items/invariant.h"

#include <QVector>

// Estrada index, the sum of exp(lambda) over the adjacency eigenvalues: 0 on
// the empty graph, 1 on one vertex, n on an edgeless graph of order n; the
// sum over the components of a disconnected graph.
class invEE : public Invariant
{
public:
    explicit invEE(bool withDisplay);
    ~invEE() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
