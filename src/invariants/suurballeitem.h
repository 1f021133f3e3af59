#ifndef QVN_SUURBALLEITEM_H
#define QVN_SUURBALLEITEM_H

#include "invariants/suurballesearch.h"
#include "items/invariant.h"

#include <QString>

// Base of the two-disjoint-paths items: runs the Suurballe pair search for
// every pair u < v, on the graph (edge-disjoint paths) or on its split graph
// (paths sharing no inner vertex), and reads either the length of the pair's
// cycle or the length of the shorter of its two paths, into an n x n matrix
// or summed into one number. The graph is read once per computation.
class SuurballeItem : public Invariant
{
public:
    enum Paths { EdgeDisjoint, VertexDisjoint };
    enum Reading { CycleLength, ShorterPath };
    enum Shape { PairMatrix, PairSum };

    ~SuurballeItem() override;

protected:
    SuurballeItem(bool withDisplay, const QString &keyword, const QString &latex, const QString &text, Paths paths,
                  Reading reading, Shape shape);
    void recompute() override;

private:
    // The value of the pair (u, v) after its search; false on a broken chain.
    bool pairValue(int u, int v, double &out);

    Paths paths;
    Reading reading;
    Shape shape;
    SuurballeSearch search;
};

#endif
