/*
 * Sorts a vector through a local array, so that one loop serves rows and columns alike and the
 * argument is left untouched. The terms are copied out, ordered by repeated passes of neighbour
 * exchanges, and copied back in the original orientation.
 */
#include "operators/opersort.h"

#include "graph/graph.h"
#include "graph/utils.h"

#include <utility>

operSORT::operSORT(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString doc = QStringLiteral("Sort a vector in decreasing order.");
    setupOperator(QStringLiteral("SORT"), doc, doc, withDisplay);
}

operSORT::~operSORT() = default;

void operSORT::recompute()
{
    if (!argumentReady())
        return;
    const int r = argument1->nbRows, c = argument1->nbCols;
    if (r >= 2 && c >= 2) {
        failWith(QStringLiteral("Argument error"));
        return;
    }
    const QVector<QVector<double> > &a = argument1->value;
    // A single number counts as a column of length 1.
    const bool isColumn = c == 1;
    const int len = isColumn ? r : c;
    setResult(r, c, argument1->getSRows(), argument1->getSCols());
    saveTooltip(isColumn ? QStringLiteral("Column vector") : QStringLiteral("Row vector"));
    // Shown until the next best-backup; only a board item on its own thread has a tool tip to set.
    if (len == 1 && onBoard && qvn_on_gui_thread())
        setToolTip(QStringLiteral("single element"));
    double t[QVN_MAX_NODES];
    for (int k = 0; k < len; ++k)
        t[k] = isColumn ? a[k][0] : a[0][k];
    // The passes end after one without an exchange. From 1, 3, 2 the first pass gives 3, 2, 1 and
    // the second changes nothing. A length below 2 skips the loop.
    for (bool exchanged = len >= 2; exchanged;) {
        exchanged = false;
        for (int j = 1; j < len; ++j)
            if (t[j] > t[j - 1]) {
                std::swap(t[j], t[j - 1]);
                exchanged = true;
            }
    }
    for (int k = 0; k < len; ++k)
        (isColumn ? value[k][0] : value[0][k]) = t[k];
}
