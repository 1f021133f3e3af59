#ifndef QVN_OPERECORR_H
#define QVN_OPERECORR_H

#include "operators/slotoperator.h"

#include <QVector>

// Edge correlation: the correlation coefficient of a vertex vector taken at
// the two ends of every edge of the current graph, both directions. A graph
// without edges, or a vector equal at all edge ends, gives the value 1 marked
// as an error. Labels "1", "1" from construction, kept through failures.
class operECORR : public SlotOperator<1>
{
public:
    explicit operECORR(bool withDisplay);
    ~operECORR() override;

    QString formula() override;

protected:
    void recompute() override;

private:
    // The values at the first and at the second end of the ordered adjacent
    // pairs: room for the 32 x 31 pairs of any graph, filled from index 0.
    QVector<double> firstEnds;
    QVector<double> secondEnds;
};

#endif
