#ifndef QVN_CONSTRAINTMAXDIAMETER_H
#define QVN_CONSTRAINTMAXDIAMETER_H

#include "problem/constraint.h"

#include <QVector>

// "MAXDIAMETER": no distance above the bound b given as argument 1 (its first
// entry). The violation is the sum over the ordered pairs (s, t), s = t
// included, of (d(s, t) - b)^2 where d(s, t) > b + 1e-6: 0 on the empty graph
// and on one vertex for b >= 0. A disconnected graph is an error.
class ConstraintMAXDIAMETER : public Constraint
{
public:
    explicit ConstraintMAXDIAMETER(bool withDisplay);
    ~ConstraintMAXDIAMETER() override;

    QString formula() override { return boundFormula(QStringLiteral("DIAMETER <= ")); }

protected:
    void recompute() override;

private:
    QVector<bool> visited;
};

#endif
