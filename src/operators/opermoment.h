#ifndef QVN_OPERMOMENT_H
#define QVN_OPERMOMENT_H

#include "operators/reductionoperator.h"

// MOMENT: for each vertex u the inertia moment, the sum over v != u (v
// increasing) of d(u, v) w(v), with breadth-first distances and the weights
// of a column vector of n entries, or the degrees when the argument is
// absent or of another shape. n x 1, labelled "n", "1": 0 x 1 on the empty
// graph, 0 on one vertex. A disconnected graph is an error: no value, the
// labels kept.
class operMOMENT : public ReductionOperator
{
public:
    explicit operMOMENT(bool withDisplay);
    ~operMOMENT() override;

protected:
    void recompute() override;

private:
    QVector<double> weight; // w(v) of the running computation, 32 entries
};

#endif
