#include "conjectureexact.h"

#include "conjecturepoints.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr int MAX_DENOMINATOR = 12;

// The simplest fraction p/q within tol of a, if any.
bool snap(double a, double tol, long long &p, int &q)
{
    for (q = 1; q <= MAX_DENOMINATOR; ++q) {
        const double whole = std::round(a * q);
        if (std::fabs(a - whole / q) <= tol && std::fabs(whole) < 1e9) {
            p = static_cast<long long>(whole);
            return true;
        }
    }
    return false;
}

// Where the '*' of a product name may split it: outside quotes.
QVector<int> starsOutsideQuotes(const QString &text)
{
    QVector<int> at;
    bool inside = false;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('"'))
            inside = !inside;
        else if (!inside && text.at(i) == QLatin1Char('*'))
            at.append(i);
    }
    return at;
}
} // namespace

ConjectureExact::ConjectureExact(const ConjecturePoints &points, const QStringList &names)
    : points(points), names(names)
{
    factors.resize(names.size());
    scales.fill(1.0, names.size());
    for (int k = 0; k < names.size(); ++k) {
        if (k < points.columns())
            factors[k] = {k};
        else if (!resolve(names.at(k), factors[k]))
            resolved = false;
        for (int f : qAsConst(factors.at(k)))
            scales[k] *= points.scale(f);
    }
}

bool ConjectureExact::resolve(const QString &name, QVector<int> &into) const
{
    const int base = names.indexOf(name);
    if (base >= 0 && base < points.columns()) {
        into.append(base);
        return true;
    }
    if (name.endsWith(QLatin1String("^2"))) {
        QVector<int> root;
        if (resolve(name.left(name.size() - 2), root)) {
            into += root + root;
            return true;
        }
    }
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) {
        const QString inner = name.mid(1, name.size() - 2);
        for (int star : starsOutsideQuotes(inner)) {
            QVector<int> left;
            QVector<int> right;
            if (resolve(inner.left(star), left) && resolve(inner.mid(star + 1), right)) {
                into += left + right;
                return true;
            }
        }
    }
    return false;
}

bool ConjectureExact::evaluate(const QVector<double> &coefs)
{
    const int n = points.rowCount();
    sums.assign(size_t(n), 0.0);
    sizes.assign(size_t(n), 0.0);
    QVector<int> used;
    for (int k = 0; k < coefs.size(); ++k)
        if (coefs.at(k) != 0.0)
            used.append(k);
    for (int i = 0; i < n; ++i) {
        const double *row = points.row(i);
        double sum = 0.0;
        double size = 0.0;
        for (int k : qAsConst(used)) {
            double x = 1.0;
            for (int f : factors.at(k))
                x *= row[f];
            const double t = coefs.at(k) * x;
            sum += t;
            size += std::fabs(t);
        }
        if (!std::isfinite(size))
            return false;
        sums[size_t(i)] = sum;
        sizes[size_t(i)] = size;
    }
    return true;
}

QVector<double> ConjectureExact::values(const QVector<ConjectureFormula::Term> &terms) const
{
    QVector<double> coefs(names.size(), 0.0);
    for (int k = 0; k < terms.size(); ++k)
        coefs[k] = terms.at(k).value == 0.0 ? 0.0 : std::copysign(terms.at(k).number.toDouble(), terms.at(k).value);
    return coefs;
}

QString ConjectureExact::candidate(const QVector<ConjectureFormula::Term> &terms)
{
    if (!evaluate(values(terms)) || sums.empty())
        return QString();
    // The constant is the largest sum, written with as many digits as keep
    // it on that sum and rounded outward, so that no point needs the
    // tolerance to hold.
    size_t top = 0;
    for (size_t i = 1; i < sums.size(); ++i)
        if (sums[i] > sums[top])
            top = i;
    const double most = sums[top];
    if (std::fabs(most) <= tolerance(sizes[top]) / 1000)
        return ConjectureFormula::layout(terms, 0.0, QString());
    // A sum the values give as 0.9999999999999998 for 1 may be written 1.
    const double noise = tolerance(sizes[top]) / 1000;
    for (int digits = 6; digits <= 17; ++digits) {
        QString text = QString::number(std::fabs(most), 'g', digits);
        double k = std::copysign(text.toDouble(), most);
        if (k < most - noise) {
            // One unit of the last digit outward.
            const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(most))) - digits + 1);
            text = QString::number(std::fabs(k + unit), 'g', digits);
            k = std::copysign(text.toDouble(), most);
        }
        if (k >= most - noise && k - most <= tolerance(sizes[top] + std::fabs(k)))
            return ConjectureFormula::layout(terms, k, text);
    }
    return QString();
}

Conjecture ConjectureExact::written(const QVector<double> &c, double b)
{
    Q_UNUSED(b) // the constant is what the written coefficients need
    if (!resolved || c.size() != names.size())
        return Conjecture();
    // The search's normal is good to about 1e-6 in the columns over their
    // scales: that is where a term is told from noise, and where the noise
    // of a coefficient is measured.
    double rawNorm = 0.0;
    double scaledNorm = 0.0;
    for (int k = 0; k < c.size(); ++k) {
        rawNorm += c.at(k) * c.at(k);
        scaledNorm += (c.at(k) * scales.at(k)) * (c.at(k) * scales.at(k));
    }
    rawNorm = std::sqrt(rawNorm);
    scaledNorm = std::sqrt(scaledNorm);
    if (!(rawNorm > 0.0) || !(scaledNorm > 0.0) || !std::isfinite(scaledNorm))
        return Conjecture();
    // Written to its smallest coefficient of some size, as the formula reads.
    QVector<double> unit(c.size());
    for (int k = 0; k < c.size(); ++k)
        unit[k] = c.at(k) / rawNorm;
    const double unitScale = ConjectureFormula::scale(unit);
    int reference = -1;
    for (int k = 0; k < c.size(); ++k)
        if (std::fabs(unit.at(k)) == unitScale)
            reference = k;
    const double s = unitScale * rawNorm / scaledNorm; // in c over scaledNorm
    QVector<ConjectureFormula::Term> plain(c.size());
    QVector<ConjectureFormula::Term> snapped(c.size());
    bool allSnapped = true;
    long long common = 1;
    QVector<long long> whole(c.size(), 0);
    QVector<int> denominators(c.size(), 1);
    for (int k = 0; k < c.size(); ++k) {
        plain[k].name = snapped[k].name = names.at(k);
        if (std::fabs(c.at(k) * scales.at(k)) <= 1e-6 * scaledNorm)
            continue;
        const double a = c.at(k) / scaledNorm / s;
        plain[k].value = a;
        plain[k].number = ConjectureFormula::number(std::fabs(a));
        long long p = 0;
        int q = 1;
        // A coefficient as large as the reference's, in the columns over their
        // scales, is snapped to 1e-4 of the reference; the normal's noise,
        // written to the reference, grows as 1/s.
        const double like = reference >= 0 ? scales.at(reference) / scales.at(k) : 1.0;
        if (snap(a, std::max(1e-4 * std::max(like, std::fabs(a)), 1e-5 / (s * scales.at(k))), p, q)) {
            snapped[k].value = double(p) / q;
            whole[k] = p;
            denominators[k] = q;
            common = std::lcm(common, (long long)q);
        } else {
            snapped[k].value = a;
            allSnapped = false;
        }
    }
    if (allSnapped) {
        // Whole numbers throughout, with no common factor.
        long long g = 0;
        for (int k = 0; k < c.size(); ++k) {
            whole[k] = whole.at(k) * (common / denominators.at(k));
            g = std::gcd(g, std::llabs(whole.at(k)));
        }
        for (int k = 0; k < c.size(); ++k)
            snapped[k].value = g > 0 ? double(whole.at(k) / g) : 0.0;
    }
    for (ConjectureFormula::Term &t : snapped)
        t.number = ConjectureFormula::number(std::fabs(t.value));

    // The snapped text wins when it touches more graphs, or as many and
    // lies as near the plane found: on noisy values a snap that gains
    // nothing is only a cruder relation.
    Conjecture plainOne;
    Conjecture snappedOne;
    const QString plainText = candidate(plain);
    const bool plainHolds = !plainText.isEmpty() && measure(plainText, plainOne);
    const QString snappedText = candidate(snapped);
    const bool snappedHolds = !snappedText.isEmpty() && snappedText != plainText && measure(snappedText, snappedOne);
    if (!snappedHolds)
        return plainHolds ? plainOne : Conjecture();
    if (!plainHolds || snappedOne.getTouching() > plainOne.getTouching())
        return snappedOne;
    if (snappedOne.getTouching() == plainOne.getTouching()
        && distance(snappedOne, c) <= distance(plainOne, c) + 1e-9)
        return snappedOne;
    return plainOne;
}

QVector<double> ConjectureExact::scaledUnit(const QVector<double> &coefs) const
{
    QVector<double> u(coefs.size());
    double norm = 0.0;
    for (int k = 0; k < coefs.size() && k < scales.size(); ++k) {
        u[k] = coefs.at(k) * scales.at(k);
        norm += u.at(k) * u.at(k);
    }
    norm = std::sqrt(norm);
    for (double &x : u)
        x = norm > 0.0 ? x / norm : 0.0;
    return u;
}

double ConjectureExact::distance(const Conjecture &written, const QVector<double> &c) const
{
    const QVector<double> found = scaledUnit(c);
    const QVector<double> coefs = scaledUnit(written.getCoefs());
    double far = 0.0;
    for (int k = 0; k < found.size() && k < coefs.size(); ++k)
        far = std::max(far, std::fabs(coefs.at(k) - found.at(k)));
    return far;
}

bool ConjectureExact::measure(const QString &formula, Conjecture &out)
{
    QVector<double> coefs;
    double offset = 0.0;
    if (!resolved || !ConjectureFormula::parse(formula, names, coefs, offset) || !evaluate(coefs))
        return false;
    double norm = 0.0;
    for (double a : qAsConst(coefs))
        norm += a * a;
    norm = std::sqrt(norm);
    if (!(norm > 0.0))
        return false;
    // Every graph with a row of values on the bound counts, in the order of
    // the graph numbers.
    seen.assign(size_t(points.slotCount()), 0);
    std::vector<int> touched;
    double sumErr = 0.0;
    for (int i = 0; i < int(sums.size()); ++i) {
        const double gap = sums[size_t(i)] - offset;
        const double tol = tolerance(sizes[size_t(i)] + std::fabs(offset));
        if (gap > tol)
            return false;
        if (gap >= -tol) {
            for (const int *slot = points.slotsBegin(i); slot != points.slotsEnd(i); ++slot) {
                if (!seen[size_t(*slot)]) {
                    seen[size_t(*slot)] = 1;
                    touched.push_back(*slot);
                }
            }
        } else {
            sumErr += (gap / norm) * (gap / norm);
        }
    }
    std::sort(touched.begin(), touched.end());
    QVector<int> support;
    support.reserve(int(touched.size()));
    for (int slot : touched)
        support.append(points.graphOfSlot(slot));
    for (double &a : coefs)
        a /= norm;
    out = Conjecture(formula, coefs, offset / norm, support.size(), sumErr, support);
    return true;
}
