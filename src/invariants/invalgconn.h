#ifndef QVN_INVALGCONN_H
#define QVN_INVALGCONN_H

#include "graph/spectrumsolver.h"
#include "items/invariant.h"

#include <QVector>

// Algebraic connectivity, the second smallest Laplacian eigenvalue: exactly
// 0 (no error) on a disconnected graph, as the solver gives zero eigenvalues;
// an error on the empty graph and on one vertex, which have no second
// eigenvalue.
class invALGCONN : public Invariant
{
public:
    explicit invALGCONN(bool withDisplay);
    ~invALGCONN() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
