#include "operators/opereig.h"

#include <cmath>
#include <limits>

operEIG::operEIG(bool withDisplay)
{
    const QString doc = QStringLiteral("Eigenvalues of the square symmetric matrix.");
    setupOperator(QStringLiteral("EIGENVALUES"), doc, doc, withDisplay);
}

operEIG::~operEIG() = default;

void operEIG::recompute()
{
    double lambda[SpectrumSolver::MAX_ORDER];
    if (!decompose(QStringLiteral("EIG"), QStringLiteral("Eigenvalues"), solver, lambda))
        return;
    const int n = argument1->nbRows;
    // Read only by items that pick one term each (LAST of the eigenvalues):
    // those terms must be shown, and no other is worth a proof. An unread
    // eigenvalue that its bound does not show is not a number.
    bool read[SpectrumSolver::MAX_ORDER];
    const bool some = onlyTermsRead(n, read);
    if (some)
        showOnly(read, n);
    // Before any proof: one eigenvalue proved beyond the doubles, or that no
    // proof can show, refuses them all; the first is the reason to give.
    // A block's values are at most its order times 2^blockExponent: only
    // one scaled by 2^1000 or more may be beyond the doubles.
    for (int i = 0; i < n; ++i) {
        double low = 0.0, high = 0.0;
        if ((some && !read[i]) || solver.blockExponent(i) < 1000)
            continue;
        sizeRange(solver, i, low, high);
        if (std::isinf(low)) {
            failWith(QStringLiteral("EIG out of range"));
            return;
        }
    }
    for (int i = 0; i < n; ++i)
        if ((!some || read[i]) && !provable(solver, i)) {
            failWith(QStringLiteral("EIG cannot be computed accurately"));
            return;
        }
    for (int i = 0; i < n; ++i) {
        if (some && !read[i])
            continue;
        if (!shownEigenvalue(solver, i, value[i][0])) {
            failWith(QStringLiteral("EIG cannot be computed accurately"));
            return;
        }
        if (!std::isfinite(value[i][0])) {
            failWith(QStringLiteral("EIG out of range"));
            return;
        }
    }
    // The others after, so that they may use what those proved.
    bool left = false;
    for (int i = 0; some && i < n; ++i)
        if (!read[i] && (!shownEigenvalue(solver, i, value[i][0], false) || !std::isfinite(value[i][0]))) {
            value[i][0] = std::numeric_limits<double>::quiet_NaN();
            left = true;
        }
    if (left)
        saveTooltip(QStringLiteral("Eigenvalues (nan: not read by FIRST, SECOND or LAST, and not shown without a proof)"));
    setShape(n, 1, argument1->getSRows(), QStringLiteral("1"));
}
