#ifndef QVN_OPERNODEIMPACT_H
#define QVN_OPERNODEIMPACT_H

#include "operators/reductionoperator.h"

#include <memory>

// NODEIMPACT: for each vertex i, v(G - i) - v(G), v being the number value of
// an invariant item given as argument, computed on a private working graph
// (G - i renumbers the last vertex as i). n x 1 labelled "n", "1"; 0 x 1 on
// the empty graph. When the argument fails on some G - i the value is
// emptied and the labels kept. The argument ends attached to G again and
// holding v(G).
//
// Lock order: this item's compute and value mutexes (held by compute), then
// the argument's compute and value mutexes (taken by the argument's forced
// compute). An invariant computes no other item, so nothing takes them in
// the other order.
class operNODEIMPACT : public ReductionOperator
{
public:
    explicit operNODEIMPACT(bool withDisplay);
    ~operNODEIMPACT() override;

    // The working graph, a headless model made with the item.
    const Graph *workingGraph() const { return work.get(); }

protected:
    void recompute() override;

private:
    // A forced computation of argument 1 on g. g's counter is first moved off
    // the argument's cached key, so that the computation is never skipped.
    void computeArgumentOn(Graph *g);

    std::unique_ptr<Graph> work;
};

#endif
