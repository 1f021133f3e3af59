/*
 * Configures EdgeReduction to keep the smallest entry; a 0 at a position without an edge doesn't
 * lower the result.
 */
#include "operators/operminedge.h"

operMINEDGE::operMINEDGE(bool withDisplay)
    : EdgeReduction(TermReduction::Smallest)
{
    const QString latex = QStringLiteral("Minimum value over a matrix (only positions of edges are considered).");
    setupOperator(QStringLiteral("MINEDGE"), latex, latex, withDisplay);
}

operMINEDGE::~operMINEDGE() = default;
