#ifndef QVN_INVNLAPLACIAN_H
#define QVN_INVNLAPLACIAN_H

#include "items/invariant.h"

#include <QVector>

// Normalized Laplacian I - D^-1/2 A D^-1/2, with 1 on the whole diagonal:
// 0 x 0 on the empty graph, [1] on one vertex; an isolated vertex has 1 on
// the diagonal and 0 elsewhere in its row and column.
class invNLAPLACIAN : public Invariant
{
public:
    explicit invNLAPLACIAN(bool withDisplay);
    ~invNLAPLACIAN() override;

protected:
    void recompute() override;

private:
    QVector<double> degrees; // degree of each vertex, scratch of one computation
};

#endif
