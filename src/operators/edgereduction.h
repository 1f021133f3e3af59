#ifndef QVN_EDGEREDUCTION_H
#define QVN_EDGEREDUCTION_H

#include "operators/termreduction.h"

// Reduces an n x n value over the positions (i, j) that are edges of the
// current graph, both directions of each edge, i then j increasing: the
// smallest entry (from 1e12), the largest (from -1e12) or the average. A
// graph without edges (the empty graph, one vertex) or an argument that is
// not n x n is an "Argument error"; a disconnected graph is no exception.
class EdgeReduction : public ReductionOperator
{
public:
    ~EdgeReduction() override;

protected:
    // Sum stands for the average.
    explicit EdgeReduction(TermReduction::Kind kind);
    void recompute() override;

private:
    TermReduction::Kind kind;
};

#endif
