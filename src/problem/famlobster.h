#ifndef QVN_FAMLOBSTER_H
#define QVN_FAMLOBSTER_H

#include "problem/family.h"

#include <QVector>

// "LOBSTER": 1 when the graph is a tree in which every vertex lies within
// distance 2 of a diametral path (removing the leaves leaves a caterpillar),
// else 0. Error on the empty graph and on one vertex; 0 in error on a
// disconnected graph.
class famLOBSTER : public Family
{
public:
    explicit famLOBSTER(bool withDisplay);
    ~famLOBSTER() override;

protected:
    void recompute() override;

private:
    QVector<bool> onPath;
};

#endif
