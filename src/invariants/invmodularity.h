#ifndef QVN_INVMODULARITY_H
#define QVN_INVMODULARITY_H

#include "items/invariant.h"

#include <QVector>

// Modularity matrix a_ij - d_i d_j / 2m: 0 x 0 on the empty graph, [0] on
// one vertex, the zero matrix on an edgeless graph; an isolated vertex has a
// zero row and column, and every row sums to 0 when there is an edge.
class invMODULARITY : public Invariant
{
public:
    explicit invMODULARITY(bool withDisplay);
    ~invMODULARITY() override;

protected:
    void recompute() override;

private:
    QVector<double> degrees; // degree of each vertex, scratch of one computation
};

#endif
