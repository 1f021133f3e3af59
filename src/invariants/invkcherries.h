#ifndef QVN_INVKCHERRIES_H
#define QVN_INVKCHERRIES_H

#include "items/invariant.h"

#include <QVector>

// For every vertex, the number of its neighbours of degree 1 (an n x 1
// vector, reported as a graph value): 0 x 1 on the empty graph, (0) on one
// vertex, (1, 1) on K2.
class invKCHERRIES : public Invariant
{
public:
    explicit invKCHERRIES(bool withDisplay);
    ~invKCHERRIES() override;

protected:
    void recompute() override;

private:
    QVector<int> degrees; // degree of each vertex, kept between the two passes
};

#endif
