#ifndef QVN_CONSTRAINTCONNECTED_H
#define QVN_CONSTRAINTCONNECTED_H

#include "problem/constraint.h"

#include <QVector>

// "CONNECTED": the violation is the number of connected components minus 1.
// 0 on the empty graph and on one vertex; k - 1 for k components. Takes no
// argument; may run on the complement.
class ConstraintCONNECTED : public Constraint
{
public:
    explicit ConstraintCONNECTED(bool withDisplay);
    ~ConstraintCONNECTED() override;

    QString formula() override { return graphFormula(); }

protected:
    void recompute() override;

private:
    QVector<bool> visited;
};

#endif
