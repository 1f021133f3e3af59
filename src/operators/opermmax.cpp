/*
 * Configures TermExtremum, by the flag true, to keep the larger term at each position: (1, 5) and
 * (4, 2) give (4, 5), not a single number.
 */
#include "operators/opermmax.h"

operMMAX::operMMAX(bool withDisplay)
    : TermExtremum(true)
{
    setupOperator(QStringLiteral("MMAX"),
                  QStringLiteral("Term by term maximum valuea over different vectors or matrices, or between a value and a vector or a matrix."),
                  QStringLiteral("Term by term maximum valuea over different vectors or matrices,\n or between a value and a vector or a matrix."),
                  withDisplay);
}

operMMAX::~operMMAX() = default;
