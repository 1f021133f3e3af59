#include "conjectureexact.h"

#include "conjecturepoints.h"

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
    for (int k = 0; k < names.size(); ++k)
        if (k < points.columns())
            factors[k] = {k};
        else if (!resolve(names.at(k), factors[k]))
            resolved = false;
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
    const int n = points.size();
    const int width = points.columns();
    sums.assign(size_t(n), 0.0);
    sizes.assign(size_t(n), 0.0);
    QVector<int> used;
    for (int k = 0; k < coefs.size(); ++k)
        if (coefs.at(k) != 0.0)
            used.append(k);
    const double *row = points.values();
    for (int i = 0; i < n; ++i, row += width) {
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
    const double s = ConjectureFormula::scale(c);
    QVector<ConjectureFormula::Term> plain(c.size());
    QVector<ConjectureFormula::Term> snapped(c.size());
    bool allSnapped = true;
    long long common = 1;
    QVector<long long> whole(c.size(), 0);
    QVector<int> denominators(c.size(), 1);
    for (int k = 0; k < c.size(); ++k) {
        plain[k].name = snapped[k].name = names.at(k);
        if (std::fabs(c.at(k)) <= 1e-6)
            continue;
        const double a = c.at(k) / s;
        plain[k].value = a;
        plain[k].number = ConjectureFormula::number(std::fabs(a));
        long long p = 0;
        int q = 1;
        // The engine's coefficients are unit-normal components good to about
        // 1e-6; written to the smallest one, that noise grows as 1/s.
        if (snap(a, std::max(1e-4 * std::max(1.0, std::fabs(a)), 1e-5 / s), p, q)) {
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

double ConjectureExact::distance(const Conjecture &written, const QVector<double> &c)
{
    double norm = 0.0;
    for (double x : c)
        norm += x * x;
    norm = std::sqrt(norm);
    const QVector<double> coefs = written.getCoefs();
    double far = 0.0;
    for (int k = 0; k < c.size() && k < coefs.size(); ++k)
        far = std::max(far, std::fabs(coefs.at(k) - c.at(k) / norm));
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
    seen.assign(size_t(points.slotCount()), 0);
    QVector<int> support;
    double sumErr = 0.0;
    for (int i = 0; i < int(sums.size()); ++i) {
        const double gap = sums[size_t(i)] - offset;
        const double tol = tolerance(sizes[size_t(i)] + std::fabs(offset));
        if (gap > tol)
            return false;
        if (gap >= -tol) {
            char &mark = seen[size_t(points.slot(i))];
            if (!mark) {
                mark = 1;
                support.append(points.graph(i));
            }
        } else {
            sumErr += (gap / norm) * (gap / norm);
        }
    }
    for (double &a : coefs)
        a /= norm;
    out = Conjecture(formula, coefs, offset / norm, support.size(), sumErr, support);
    return true;
}
