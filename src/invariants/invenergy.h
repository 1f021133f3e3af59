#ifndef QVN_INVENERGY_H
#define QVN_INVENERGY_H

#include "graph/spectrumsolver.h"
#include "items/invariant.h"

#include <QVector>

// Energy, the sum of the absolute adjacency eigenvalues: 0 on the empty
// graph, on one vertex and on an edgeless graph; the sum over the components
// of a disconnected graph.
class invENERGY : public Invariant
{
public:
    explicit invENERGY(bool withDisplay);
    ~invENERGY() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
