/*
 * Configures PairedSum to add absolute differences: (1, 5) and (4, 3) are 3 + 2 = 5 apart.
 */
#include "operators/opermanhattandist.h"

operMANHATTANDIST::operMANHATTANDIST(bool withDisplay)
    : PairedSum(AbsoluteDifferences)
{
    const QString latex = QStringLiteral("MANHATTAN distance between 2 vectors or matrices");
    setupOperator(QStringLiteral("MANHATTANDIST"), latex, latex, withDisplay);
}

operMANHATTANDIST::~operMANHATTANDIST() = default;
