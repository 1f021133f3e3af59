/*
 * Configures the shared column picker to take the second position; the picking itself happens in
 * the base.
 */
#include "operators/opersecond.h"

operSECOND::operSECOND(bool withDisplay)
    : ColumnPick(Second)
{
    const QString latex = QStringLiteral("Second value of the argument. It it is a matrix, the second column is used.");
    setupOperator(QStringLiteral("SECOND"), latex, latex, withDisplay);
}

operSECOND::~operSECOND() = default;
