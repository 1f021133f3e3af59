#ifndef QVN_TEST_VALUECHECK_H
#define QVN_TEST_VALUECHECK_H

// Compares a computed item with a reference entry by entry, relative to the
// size of the expected value.

#include "items/calculus.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ValueCheck {

inline QString near(double got, double want, double tol = 1e-9)
{
    if (std::abs(got - want) <= tol * std::max(1.0, std::abs(want)))
        return QString();
    return QStringLiteral("got %1, want %2").arg(got, 0, 'g', 17).arg(want, 0, 'g', 17);
}

// Computes the item (forced) and checks its error flag, its rows x cols shape
// and each entry against want(i, j); empty when all agree.
inline QString checkItem(Calculus &item, bool error, int rows, int cols, const std::function<double(int, int)> &want,
                         double tol = 1e-9)
{
    if (!item.compute(true))
        return QStringLiteral("not computed");
    if (item.getError() != error)
        return QStringLiteral("error flag %1").arg(item.getError());
    if (item.getNbRows() != rows || item.getNbCols() != cols)
        return QStringLiteral("shape %1 x %2").arg(item.getNbRows()).arg(item.getNbCols());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const QString problem = near(item.value[i][j], want(i, j), tol);
            if (!problem.isEmpty())
                return QStringLiteral("(%1, %2) ").arg(i).arg(j) + problem;
        }
    return QString();
}

} // namespace ValueCheck

#endif
