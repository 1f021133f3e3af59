#include "problem/constraintdegmaxleq.h"

#include "graph/graph.h"

ConstraintDEGMAXLEQ::ConstraintDEGMAXLEQ(bool withDisplay)
{
    setupConstraint(QStringLiteral("DEGMAXLEQ"),
                    QStringLiteral("The maximum degree should not exceed the argument."), withDisplay, 1);
}

ConstraintDEGMAXLEQ::~ConstraintDEGMAXLEQ() = default;

void ConstraintDEGMAXLEQ::recompute()
{
    double given;
    if (!readBound(given))
        return;
    saveTooltip(name);
    nbRows = nbCols = 1;
    // Degrees lie in 0..31, so a bound beyond +-64 says no more than +-64, and
    // the clamp keeps the conversion to an integer defined.
    const qint64 bound = static_cast<qint64>(qBound(-64.0, given, 64.0));
    qint64 v = 0;
    for (int i = 0; i < graph->getNbNodes(); ++i) {
        qint64 degree = 0;
        for (int k = 0; k < graph->getNbNodes(); ++k)
            if (k != i && graph->edge(i, k))
                ++degree;
        if (degree > bound)
            v += (degree - bound) * (degree - bound);
    }
    value[0][0] = static_cast<double>(v);
}
