/*
 * Sets up EdgeReduction with Sum, the kind for which its recompute divides the total by the number
 * of entries read.
 */
#include "operators/operaverageedge.h"

operAVERAGEEDGE::operAVERAGEEDGE(bool withDisplay)
    : EdgeReduction(TermReduction::Sum)
{
    const QString latex = QStringLiteral("Average value over a vector or a matrix (only positions corresponding to edges are considered).");
    setupOperator(QStringLiteral("AVERAGEEDGE"), latex, latex, withDisplay);
}

operAVERAGEEDGE::~operAVERAGEEDGE() = default;
