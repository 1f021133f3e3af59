/*
 * Configures ColumnPick to take from the end; the constructor supplies only that choice and the
 * texts.
 */
#include "operators/operlast.h"

operLAST::operLAST(bool withDisplay)
    : ColumnPick(Last)
{
    const QString latex = QStringLiteral("Last value of the argument. It it is a matrix, the last column is used.");
    setupOperator(QStringLiteral("LAST"), latex, latex, withDisplay);
}

operLAST::~operLAST() = default;
