#ifndef QVN_INVIRRMULT_H
#define QVN_INVIRRMULT_H

#include "items/invariant.h"

#include <QVector>

// Irregularity by multiplication, (eta - 1) / n + the sum over the edges ij
// of |mu_i d_i - mu_j d_j|, with mu_v the number of vertices of degree d_v and
// eta the number of distinct degrees (0 included): an error on the empty
// graph, 0 on one vertex and on every regular graph.
class invIRRMULT : public Invariant
{
public:
    explicit invIRRMULT(bool withDisplay);
    ~invIRRMULT() override;

protected:
    void recompute() override;

private:
    QVector<int> multiplicity; // entry x: number of vertices of degree x
    QVector<int> degrees;      // entry v: degree of vertex v
};

#endif
