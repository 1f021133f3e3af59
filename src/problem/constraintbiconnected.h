#ifndef QVN_CONSTRAINTBICONNECTED_H
#define QVN_CONSTRAINTBICONNECTED_H

#include "problem/constraint.h"

#include <QVector>

// "BICONNECTED": the violation is the sum over the vertices v of the number
// of components of G - v minus 1; 0 exactly for a connected graph without cut
// vertex, and for every graph of at most two vertices. Takes no argument; may
// run on the complement.
class ConstraintBICONNECTED : public Constraint
{
public:
    explicit ConstraintBICONNECTED(bool withDisplay);
    ~ConstraintBICONNECTED() override;

    QString formula() override { return graphFormula(); }

protected:
    void recompute() override;

private:
    QVector<bool> visited;
};

#endif
