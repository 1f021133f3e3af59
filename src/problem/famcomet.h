#ifndef QVN_FAMCOMET_H
#define QVN_FAMCOMET_H

#include "problem/family.h"

#include <QVector>

// "COMET": 1 when the graph is a spider (a tree with as many leaves as its
// largest degree) in which exactly one edge joins a vertex of degree 2 to a
// leaf, that is a star with one leg of length two or more; else 0. Error on the
// empty graph and on one vertex; 0 in error on a disconnected graph.
class famCOMET : public Family
{
public:
    explicit famCOMET(bool withDisplay);
    ~famCOMET() override;

protected:
    void recompute() override;

private:
    QVector<int> degrees;
};

#endif
