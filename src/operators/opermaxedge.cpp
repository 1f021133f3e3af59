/*
 * Configures EdgeReduction to keep the largest entry; one at a position without an edge doesn't
 * count, however large.
 */
#include "operators/opermaxedge.h"

operMAXEDGE::operMAXEDGE(bool withDisplay)
    : EdgeReduction(TermReduction::Largest)
{
    const QString latex = QStringLiteral("Maximum value over a matrix (only positions of edges are considered).");
    setupOperator(QStringLiteral("MAXEDGE"), latex, latex, withDisplay);
}

operMAXEDGE::~operMAXEDGE() = default;
