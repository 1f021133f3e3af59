/*
 * Builds conjecture values and compares them by touching count first, then by summed error.
 * Equality and ranking share one error tolerance, and both add to a process-wide counter.
 */
#include "conjecture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<qint64> comparisonCount {0};
} // namespace

Conjecture::Conjecture(QString formula, QVector<double> coefs, double offset, int touching, double sumErr, QVector<int> support)
    : formula(formula), touching(touching), sumErr(sumErr), coefs(coefs), offset(offset), support(support)
{
}

// Reads through the pointer at once, so other must not be null.
Conjecture::Conjecture(const Conjecture *other)
    : formula(other->getFormula()), touching(other->getTouching()), sumErr(other->getSumErr()),
      coefs(other->getCoefs()), offset(other->getOffset()), support(other->getSupport())
{
}

qint64 Conjecture::comparisons()
{
    return comparisonCount.load(std::memory_order_relaxed);
}

double Conjecture::errorTolerance(double a, double b)
{
    // Below 1 this is 1e-6 itself, so small errors compare as they always did;
    // an infinite error is no size to measure a finite one against.
    double size = 1.0;
    for (double e : {a, b})
        if (std::isfinite(e))
            size = std::max(size, std::fabs(e));
    // Errors 5000 and 2 give 0.005; 0.3 and 0.2 give 1e-6.
    return 1e-6 * size;
}

bool Conjecture::operator==(const Conjecture &other) const
{
    // Relaxed order is enough: the total orders no other data between threads.
    comparisonCount.fetch_add(1, std::memory_order_relaxed);
    if (touching != other.touching)
        return false;
    if (std::fabs(sumErr - other.sumErr) > errorTolerance(sumErr, other.sumErr))
        return false;
    // Equal sizes keep at(i) in range for both lists below.
    if (coefs.size() != other.coefs.size())
        return false;
    for (int i = 0; i < coefs.size(); ++i)
        if (std::fabs(coefs.at(i) - other.coefs.at(i)) > 1e-6)
            return false;
    return true;
}

bool Conjecture::operator<(const Conjecture &other) const
{
    comparisonCount.fetch_add(1, std::memory_order_relaxed);
    if (touching != other.touching)
        return touching < other.touching;
    // With equal touching counts, 3000.004 ranks below 3000, but 3000.002 does not, as the
    // tolerance there is about 0.003.
    return sumErr >= other.sumErr + errorTolerance(sumErr, other.sumErr);
}
