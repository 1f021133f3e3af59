#ifndef QVN_INVIRRDIV_H
#define QVN_INVIRRDIV_H

#include "items/invariant.h"

#include <QVector>

// Irregularity by division, (eta - 1) / n + the sum over the edges ij of
// |d_i / mu_i - d_j / mu_j|, with mu_v the number of vertices of degree d_v
// and eta the number of distinct degrees (0 included): an error on the empty
// graph, 0 on one vertex and on every regular graph; an isolated vertex of a
// disconnected graph adds the degree value 0 to eta.
class invIRRDIV : public Invariant
{
public:
    explicit invIRRDIV(bool withDisplay);
    ~invIRRDIV() override;

protected:
    void recompute() override;

private:
    QVector<int> multiplicity; // entry x: number of vertices of degree x
    QVector<int> degrees;      // entry v: degree of vertex v
};

#endif
