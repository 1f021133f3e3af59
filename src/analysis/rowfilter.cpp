/*
 * Tests a row of values against bounds that must all hold; the first one broken refuses the row.
 */
#include "analysis/rowfilter.h"

#include <cmath>
#include <cstdio>

RowFilter::RowFilter(bool reject, int cols, QVector<Bound> list)
    : panel(true), rejectAll(reject), columns(cols), bounds(std::move(list))
{
}

// A bound on a column the row does not have (no column chosen) tests nothing;
// equality holds within 1e-6.
bool RowFilter::accepts(const QVector<double> &values) const
{
    if (!panel)
        return true;
    // A row of another width is refused even when there are no bounds.
    if (rejectAll || values.size() != columns)
        return false;
    for (const Bound &b : bounds) {
        if (b.column < 0 || b.column >= values.size())
            continue;
        const double x = values.at(b.column);
        switch (b.op) {
        case AtMost:
            // The tolerance widens the bound: with a value of 3, 3.0000005 passes and 3.000002
            // does not.
            if (x >= b.value + 1e-6)
                return false;
            break;
        case Equal:
            if (std::fabs(x - b.value) > 1e-6)
                return false;
            break;
        case AtLeast:
            if (x <= b.value - 1e-6)
                return false;
            break;
        // An unknown operator is reported and tests nothing.
        default:
            std::fputs("Error in FilterWidget::isValid()\n", stderr);
        }
    }
    return true;
}

// Bounds compare in order and exactly, without the tolerance.
bool RowFilter::operator==(const RowFilter &o) const
{
    return panel == o.panel && rejectAll == o.rejectAll && columns == o.columns && bounds == o.bounds;
}
