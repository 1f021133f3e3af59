#ifndef QVN_INVHOMOLUMO_H
#define QVN_INVHOMOLUMO_H

#include "graph/spectrumsolver.h"
#include "items/invariant.h"

#include <QVector>

// HOMO-LUMO gap lambda_{h-1} - lambda_h of the adjacency eigenvalues in
// decreasing order, h = floor(n / 2) (for odd n the eigenvalue above the
// middle one minus the middle one): an error on the empty graph and on one
// vertex; 0 on an edgeless graph, and whenever the two are equal.
class invHOMOLUMO : public Invariant
{
public:
    explicit invHOMOLUMO(bool withDisplay);
    ~invHOMOLUMO() override;

protected:
    void recompute() override;

private:
    SpectrumSolver solver; // work space of the eigenvalues, sized once
};

#endif
