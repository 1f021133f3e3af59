/*
 * Configures ColumnPick to take from the front; the constructor supplies only that choice and the
 * texts.
 */
#include "operators/operfirst.h"

operFIRST::operFIRST(bool withDisplay)
    : ColumnPick(First)
{
    const QString latex = QStringLiteral("First value of the argument. It it is a matrix, the first column is used.");
    setupOperator(QStringLiteral("FIRST"), latex, latex, withDisplay);
}

operFIRST::~operFIRST() = default;
