#ifndef QVN_BENCH_NUMBERTHREE_H
#define QVN_BENCH_NUMBERTHREE_H

#include "items/invariant.h"

// The number 3, whatever the graph: the divisor of the benches' Q / 3.
class Three : public Invariant
{
public:
    Three()
    {
        name = QStringLiteral("3");
        sRows = sCols = QStringLiteral("1");
    }

protected:
    void recompute() override
    {
        value[0][0] = 3.0;
        nbRows = nbCols = 1;
    }
};

#endif
