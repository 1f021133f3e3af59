/*
 * Joins up to four linked arguments side by side. recompute takes the slots in order, checks each
 * one and copies its rows in at the running column offset c. Shape and labels come last, when the
 * total width is known.
 */
#include "operators/operaddcols.h"

#include "graph/graph.h"

#include <algorithm>

operADDCOLS::operADDCOLS(bool withDisplay)
{
    const QString doc = QStringLiteral("Concatenation of matrices by columns (adding the columns of the second after the columns of the first).");
    setupOperator(QStringLiteral("ADDCOLS"), doc, doc, withDisplay);
}

operADDCOLS::~operADDCOLS() = default;

QString operADDCOLS::formula()
{
    // Arguments 3 and 4 never show in the text, though they join the value.
    return prefixFormula(2);
}

void operADDCOLS::recompute()
{
    if (!argumentsReady(1))
        return;
    // Argument 1 sets the row count that the other arguments must match.
    const int p = argument1->nbRows;
    int c = 0;
    for (const Calculus *arg : {argument1, argument2, argument3, argument4}) {
        if (!arg)
            continue;
        if (isEmpty(arg)) {
            failWith(QStringLiteral("Argument error"));
            return;
        }
        if (arg->nbRows != p) {
            failWith(QStringLiteral("Unmatching dimension"));
            return;
        }
        // The value holds 32 columns.
        if (c + arg->nbCols > QVN_MAX_NODES) {
            failWith(QStringLiteral("Too many columns"));
            return;
        }
        const QVector<QVector<double> > &m = terms(arg);
        for (int i = 0; i < p; ++i)
            std::copy(m[i].constBegin(), m[i].constBegin() + arg->nbCols, value[i].begin() + c);
        // c is the first free column, so it moves only after the copy: widths 2, 3 and 1 start at
        // 0, 2 and 5 and end with c = 6.
        c += arg->nbCols;
    }
    setResult(p, c, argument1->getSRows(), c == 1 ? QStringLiteral("1") : QStringLiteral("NA"));
}
