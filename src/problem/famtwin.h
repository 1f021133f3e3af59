#ifndef QVN_FAMTWIN_H
#define QVN_FAMTWIN_H

#include "problem/family.h"

#include <QVector>

// "TWIN": 1 when the graph has m = 2n - 4 edges, is connected, stays
// connected when any one vertex is deleted, and deleting any one vertex
// changes no distance between the others (T(v) + W(G - v) = W(G) for every v,
// T the transmission, W the Wiener index); else 0. Unlike the tree families
// it never ends in error on a graph: 0 on one vertex and on a disconnected
// graph. C4 and K2,b are twin graphs.
class famTWIN : public Family
{
public:
    explicit famTWIN(bool withDisplay);
    ~famTWIN() override;

protected:
    void recompute() override;

private:
    // The distances of the whole graph into the table, then the check that
    // deleting each vertex lengthens no distance; false when some search
    // finds the graph (or the graph without a vertex) disconnected.
    bool keepsDistances();

    QVector<QVector<double> > distances;
};

#endif
