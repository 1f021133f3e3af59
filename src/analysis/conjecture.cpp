#include "conjecture.h"

#include <atomic>
#include <cmath>

namespace {
std::atomic<qint64> comparisonCount {0};
} // namespace

Conjecture::Conjecture(QString formula, QVector<double> coefs, double offset, int touching, double sumErr, QVector<int> support)
    : formula(formula), touching(touching), sumErr(sumErr), coefs(coefs), offset(offset), support(support)
{
}

Conjecture::Conjecture(const Conjecture *other)
    : formula(other->getFormula()), touching(other->getTouching()), sumErr(other->getSumErr()),
      coefs(other->getCoefs()), offset(other->getOffset()), support(other->getSupport())
{
}

qint64 Conjecture::comparisons()
{
    return comparisonCount.load(std::memory_order_relaxed);
}

bool Conjecture::operator==(const Conjecture &other) const
{
    comparisonCount.fetch_add(1, std::memory_order_relaxed);
    if (touching != other.touching)
        return false;
    if (std::fabs(sumErr - other.sumErr) > 1e-6)
        return false;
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
    return sumErr >= other.sumErr + 1e-6;
}
