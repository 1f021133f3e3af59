#include "adjacencyrows.h"
#include "charpoly.h"
#include "generatorseed.h"
#include "itemkit.h"
#include "knownspectrum.h"
#include "longreference.h"
#include "quadreference.h"
#include "operatorkit.h"

#include "graph/spectrumsolver.h"
#include "items/buildcalculus.h"

#include <QtTest>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

// The rule of EIGENVALUES, DETERMINANT and INERTIA, against matrices whose
// spectra are known exactly: a value is shown only when its bound keeps it
// right to 1e-7 of itself, 0 only where the true value is within 1e-7 of 0,
// DETERMINANT's and INERTIA's line 1e-6 only where the eigenvalue is proved
// on one side of it; scaling by a power of two scales what is shown.
class TestSpectralRule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusedNotWrong_data();
    void refusedNotWrong();
    void shownRight_data();
    void shownRight();
    void eigenvectorsAtTheEdge_data();
    void eigenvectorsAtTheEdge();
    void powersBeyondExactIntegers_data();
    void powersBeyondExactIntegers();
    void atTheRelativeLine_data();
    void atTheRelativeLine();
    void scaledGraphMatrices_data();
    void scaledGraphMatrices();
    void knownSpectra();
    void onesNearTheLines();
    void smallBesideLarge();
    void powersOfGraphs_data();
    void powersOfGraphs();
    void provedSpectra();
    void symmetryAtEveryScale_data();
    void symmetryAtEveryScale();
    void oneMatrixForEveryItem();
    void laplacianPowersInertia();
    void integerPowersInertia();
    void integerInertiaByCongruence();
    void eigenvectorsOrthonormal_data();
    void eigenvectorsOrthonormal();
    void picksReadTheirOwn_data();
    void picksReadTheirOwn();
    void picksOfKnownSpectra();
    void picksInClusters();
    void picksBesideNeighboursWithinNoise();
    void pickBesideNeighbourMissingByItsBound();
    void valuesBeyondTheDoubles_data();
    void valuesBeyondTheDoubles();
    void refusedPicksSayWhy_data();
    void refusedPicksSayWhy();
    void definiteGradedShown_data();
    void definiteGradedShown();
    void roundedGradedAgainstMeant();

private:
    // The items named by readers, each of EIGENVALUES (or keyword) of m;
    // then that item's.
    std::vector<ItemKit::Outcome> picks(const ItemKit::Matrix &m, const QStringList &readers,
                                        const QString &keyword = QStringLiteral("EIGENVALUES"));
    ItemKit::Outcome run(const char *keyword, const ItemKit::Matrix &m);
    QString allRight(const ItemKit::Matrix &m, const std::vector<long double> &exact, bool *eigenvaluesShown = nullptr);
    std::unique_ptr<Graph> graph;
};

namespace {

using Matrix = ItemKit::Matrix;
using OperatorKit::allIntegers;
using Spectrum = std::vector<long double>; // exact, decreasing

// For each row, whether the block of rows it is linked with (by nonzero
// entries) holds only integers up to 2^53, which the items take as exact:
// the rounding of every other block is weighed.
QVector<bool> exactBlocks(const Matrix &m)
{
    const int n = m.size();
    quint32 linked[SpectrumSolver::MAX_ORDER] = {};
    quint32 fractions = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i != j && m[i][j] != 0.0)
                linked[i] |= 1u << j;
            if (!allIntegers({{m[i][j]}}))
                fractions |= 1u << i;
        }
    quint32 blocks[SpectrumSolver::MAX_ORDER];
    const int count = SpectrumSolver::linkedBlocks(n, linked, blocks);
    QVector<bool> exact(n);
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < n; ++i)
            if ((blocks[k] >> i) & 1u)
                exact[i] = !(blocks[k] & fractions);
    return exact;
}

Matrix fill(int n, const std::function<double(int, int)> &cell)
{
    Matrix m(n, QVector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = cell(i, j);
    return m;
}

Matrix scaled(Matrix m, int e)
{
    for (QVector<double> &row : m)
        for (double &x : row)
            x = std::ldexp(x, e);
    return m;
}

// The spectrum of [[a, c], [c, d]] exactly as held, for entries in
// [2^28, 2^29) (multiples of 2^-24): the small eigenvalue is the
// determinant, worked out in integers, over the large one.
Spectrum heldTwoByTwo(double a, double c, double d)
{
    const auto integer = [](double x) { return static_cast<__int128>(std::ldexp(x, 24)); };
    const __int128 det = integer(a) * integer(d) - integer(c) * integer(c);
    const long double big = (static_cast<long double>(a) + d + std::sqrt((static_cast<long double>(a) - d) * (a - d) + 4.0L * c * c)) / 2;
    return Spectrum{big, std::ldexp(static_cast<long double>(det), -48) / big};
}

Spectrum scaledSpectrum(Spectrum s, int e)
{
    for (long double &x : s)
        x = std::ldexp(x, e);
    return s;
}

// A^k in doubles as products of the item "*" make it: squares while k is
// even, so that rounding beyond 2^53 keeps the matrix symmetric (exact while
// the entries stay below 2^53).
Matrix adjacencyPower(const Adjacency &a, int k)
{
    const int n = int(a.size());
    const auto product = [n](const Matrix &x, const Matrix &y) {
        return fill(n, [&x, &y, n](int i, int j) {
            double sum = 0.0;
            for (int m = 0; m < n; ++m)
                sum += x[i][m] * y[m][j];
            return sum;
        });
    };
    if (k % 2 == 0)
        return [&] {
            const Matrix half = adjacencyPower(a, k / 2);
            return product(half, half);
        }();
    Matrix p = fill(n, [&a](int i, int j) { return double(a[size_t(i)][size_t(j)]); });
    for (int step = 1; step < k; ++step)
        p = product(p, fill(n, [&a](int i, int j) { return double(a[size_t(i)][size_t(j)]); }));
    return p;
}

Spectrum powerSpectrum(const Adjacency &a, int k)
{
    LongReference::Matrix m(a.size(), std::vector<long double>(a.size()));
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < a.size(); ++j)
            m[i][j] = a[i][j];
    Spectrum s = LongReference::eigenvalues(m);
    for (long double &x : s)
        x = std::pow(x, k);
    std::sort(s.rbegin(), s.rend());
    return s;
}

// Empty when every eigenvalue shown is right to 1e-7 of the exact one, or 0
// with the exact one within 1e-7 of 0.
QString eigenvaluesRight(const ItemKit::Outcome &out, const Spectrum &exact)
{
    if (out.value.size() != int(exact.size()))
        return QStringLiteral("%1 values").arg(out.value.size());
    for (int i = 0; i < int(exact.size()); ++i) {
        const long double v = out.value[i].value(0), x = exact[size_t(i)];
        if (v == 0 ? !(std::fabs(x) <= 1e-7L) : !(std::fabs(v - x) <= 1e-7L * std::fabs(x)))
            return QStringLiteral("eigenvalue %1 shown %2, exact %3").arg(i).arg(double(v), 0, 'g', 17).arg(double(x), 0, 'g', 17);
    }
    return QString();
}

// The product of the exact eigenvalues as a fraction and an exponent of two,
// beyond any range.
struct Product {
    long double fraction = 1;
    long exponent = 0;
    bool zero = false;
    explicit Product(const Spectrum &s)
    {
        for (long double x : s) {
            int e = 0;
            fraction = std::frexp(fraction * x, &e);
            exponent += e;
            zero = zero || x == 0;
        }
    }
    long double size() const { return zero ? 0 : std::ldexp(std::fabs(fraction), int(std::max(-20000L, std::min(exponent, 20000L)))); }
};

// Empty when DETERMINANT's outcome holds its promise: a value right to 1e-7
// of the exact product, 0 where an eigenvalue or the product is below 1e-6,
// "out of range" beyond the doubles, or it cannot be computed accurately.
QString determinantRight(const ItemKit::Outcome &out, const Spectrum &exact)
{
    const Product p(exact);
    if (out.error) {
        if (out.toolTip == QLatin1String("DETERMINANT out of range"))
            return p.size() > 1e300L ? QString() : QStringLiteral("out of range, exact %1").arg(double(p.size()));
        return out.toolTip == QLatin1String("DETERMINANT cannot be computed accurately") ? QString() : out.toolTip;
    }
    const long double v = out.value[0].value(0);
    long double smallest = INFINITY;
    for (long double x : exact)
        smallest = std::min(smallest, std::fabs(x));
    if (v == 0)
        return p.zero || smallest < 1e-6L || p.size() < 1e-6L ? QString() : QStringLiteral("0, exact %1").arg(double(p.size()), 0, 'g', 17);
    const long double x = p.zero ? 0 : std::copysign(p.size(), p.fraction);
    return std::fabs(v - x) <= 1e-7L * std::fabs(x) ? QString()
                                                      : QStringLiteral("%1, exact %2").arg(double(v), 0, 'g', 17).arg(double(x), 0, 'g', 17);
}

// Empty when INERTIA's outcome is the exact inertia for a matrix of
// integers, the inertia with 1e-6 as the zero line for others, or undecided.
QString inertiaRight(const ItemKit::Outcome &out, const Matrix &m, const Spectrum &exact)
{
    if (out.error)
        return out.toolTip == QLatin1String("INERTIA undecided: an eigenvalue cannot be told from 0")
                       || (!allIntegers(m) && out.toolTip == QLatin1String("INERTIA undecided: the rounding of the entries may move an eigenvalue across 1e-6"))
                   ? QString()
                   : out.toolTip;
    const long double line = allIntegers(m) ? 0 : 1e-6L;
    int negative = 0, zero = 0, positive = 0;
    for (long double x : exact)
        ++(x > line ? positive : x < -line ? negative : zero);
    const QString want = QStringLiteral("%1,%2,%3").arg(negative).arg(zero).arg(positive);
    const QString got = QStringLiteral("%1,%2,%3").arg(out.value[0].value(0)).arg(out.value[0].value(1)).arg(out.value[0].value(2));
    return got == want ? QString() : QStringLiteral("%1, exact %2").arg(got, want);
}

// Empty when each column is a unit eigenvector of the scaled matrix to 1e-9
// beside its norm, orthogonal to the others.
QString eigenvectorsRight(const ItemKit::Outcome &out, const Matrix &m, const Spectrum &exact)
{
    const int n = int(exact.size());
    if (out.error || out.value.size() != n)
        return out.toolTip;
    int e = 0;
    long double largest = 0;
    for (long double x : exact)
        largest = std::max(largest, std::fabs(x));
    std::frexp(largest, &e);
    for (int k = 0; k < n; ++k) {
        long double residual = 0;
        for (int i = 0; i < n; ++i) {
            long double r = -std::ldexp(exact[size_t(k)], -e) * out.value[i].value(k);
            for (int j = 0; j < n; ++j)
                r += std::ldexp(static_cast<long double>(m[i][j]), -e) * out.value[j].value(k);
            residual += r * r;
        }
        if (!(std::sqrt(residual) <= 1e-9L))
            return QStringLiteral("column %1 misses by %2").arg(k).arg(double(std::sqrt(residual)));
        for (int l = 0; l <= k; ++l) {
            long double dot = 0;
            for (int i = 0; i < n; ++i)
                dot += static_cast<long double>(out.value[i].value(k)) * out.value[i].value(l);
            if (!(std::fabs(dot - (k == l)) <= 1e-9L))
                return QStringLiteral("columns %1 and %2: %3").arg(k).arg(l).arg(double(dot));
        }
    }
    return QString();
}

// A small positive eigenvalue computed below 0 sorted below the proved
// zeros of a matrix of integers, which then took its rank: L^16 of C10 ended
// 2.05e-7, 0, 0 for 2.05e-7 twice and 0, [[N, N, 0], [N, N + 1, 0], [0, 0,
// 0]] showed 0 for 0.5. Powers of disjoint cycles and paths (each a block
// of its own, several with a zero) and such pairs beside a row of their
// own, each shown right at every rank or refused; the ones marked are shown.
void zerosAtTheirRanks()
{
    const long double pi = 3.14159265358979323846264338327950288L;
    enum Kind { A, L, Q };
    // Cycles (true) and paths (false) of the given orders, side by side.
    const auto graph = [pi](Kind kind, const std::vector<std::pair<int, bool> > &parts, int k) {
        int n = 0;
        for (const auto &p : parts)
            n += p.first;
        Adjacency m(size_t(n), std::vector<int>(size_t(n), 0));
        Spectrum s;
        int start = 0;
        for (const auto &p : parts) {
            const int len = p.first;
            for (int i = 0; i < len; ++i)
                for (int j = 0; j < len; ++j) {
                    const int d = std::abs(i - j);
                    if (d == 1 || (p.second && len > 2 && d == len - 1))
                        m[size_t(start + i)][size_t(start + j)] = kind == L ? -1 : 1;
                }
            for (int j = 0; j < len; ++j) {
                long double x = p.second ? 2 * std::cos(2 * pi * j / len) : 2 * std::cos(pi * (j + 1) / (len + 1));
                if (kind != A)
                    x = p.second ? (kind == L ? 2 - x : 2 + x) : 2 - 2 * std::cos(pi * j / len);
                if (len == 1)
                    x = 0;
                s.push_back(std::fabs(x) < 1e-15L ? 0 : std::pow(x, k));
            }
            start += len;
        }
        for (int i = 0; kind != A && i < n; ++i) {
            int degree = 0;
            for (int j = 0; j < n; ++j)
                degree += m[size_t(i)][size_t(j)] != 0;
            m[size_t(i)][size_t(i)] = degree;
        }
        std::sort(s.rbegin(), s.rend());
        return std::make_pair(adjacencyPower(m, k), s);
    };
    const auto add = [&graph](const char *name, Kind kind, const std::vector<std::pair<int, bool> > &parts, int k, bool show) {
        const auto g = graph(kind, parts, k);
        QTest::newRow(name) << g.first << g.second << show;
    };
    add("L^16 of C10", L, {{10, true}}, 16, true);
    add("L^16 of C10 and K1", L, {{10, true}, {1, false}}, 16, true);
    add("L^16 of C10 and C12", L, {{10, true}, {12, true}}, 16, false);
    add("L^12 of P9 and C9", L, {{9, false}, {9, true}}, 12, false);
    add("L^16 of P8 and P2", L, {{8, false}, {2, false}}, 16, false);
    add("Q^16 of C9", Q, {{9, true}}, 16, false);
    add("Q^15 of C11 and P3", Q, {{11, true}, {3, false}}, 15, false);
    add("A^16 of P20", A, {{20, false}}, 16, false);
    add("A^15 of P20 and P3", A, {{20, false}, {3, false}}, 15, false);
    add("A^15 of P20, C7 and K1", A, {{20, false}, {7, true}, {1, false}}, 15, false);
    // [[N, N], [N, N + s]] has large = (2N + s + sqrt(4N^2 + s^2)) / 2 and s N /
    // large, beside its own row; and a tenth of it, no longer of integers.
    const double N = 3000000000000009.0;
    for (const int s : {1, -1, 3})
        for (const double own : {0.0, 0.25, -1.0})
            for (const double f : {1.0, 0.1}) {
                Matrix m(3, QVector<double>(3, 0.0));
                m[0][0] = m[0][1] = m[1][0] = f * N;
                m[1][1] = f * (N + s);
                m[2][2] = own;
                // The matrix read: its entries as rounded.
                const long double a = m[0][0], d = m[1][1];
                const long double large = (a + d + std::sqrt((a - d) * (a - d) + 4 * a * a)) / 2;
                Spectrum e{large, a * (d - a) / large, (long double)(own)};
                std::sort(e.rbegin(), e.rend());
                QTest::addRow("N, N %+d times %g beside %g", s, f, own) << m << e << false;
            }
}

} // namespace

Q_DECLARE_METATYPE(std::vector<long double>)

// Empty when EIGENVALUES, DETERMINANT and INERTIA of m each show a value
// within its promise or refuse with their message.
QString TestSpectralRule::allRight(const Matrix &m, const Spectrum &exact, bool *eigenvaluesShown)
{
    const ItemKit::Outcome values = run("EIGENVALUES", m);
    if (eigenvaluesShown)
        *eigenvaluesShown = !values.error;
    QString problem = values.error ? (values.toolTip == QLatin1String("EIG cannot be computed accurately") ? QString() : values.toolTip)
                                   : eigenvaluesRight(values, exact);
    if (problem.isEmpty())
        problem = determinantRight(run("DETERMINANT", m), exact);
    if (problem.isEmpty())
        problem = inertiaRight(run("INERTIA", m), m, exact);
    return problem;
}

void TestSpectralRule::initTestCase()
{
    graph = ItemKit::makeGraph(QStringLiteral("P4"));
    QVERIFY(graph);
}

ItemKit::Outcome TestSpectralRule::run(const char *keyword, const Matrix &m)
{
    return picks(m, QStringList(), QString::fromLatin1(keyword)).back();
}

// Matrices with an eigenvalue far below the solver's reach beside the
// largest: it was shown as 0 (DETERMINANT 0, INERTIA a zero) where it is
// 1.5, 0.00098, 8 or t. Each item now says it cannot tell.
void TestSpectralRule::refusedNotWrong_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    const auto two = [](double d, double off, long double small) {
        return std::make_pair(Matrix{{d, off}, {off, d + 0.0}}, Spectrum{static_cast<long double>(d) + off, small});
    };
    auto p = two(1000000000000002.0, 1000000000000000.5, 1.5L);
    QTest::newRow("1e15 + 2 beside 1e15 + 0.5") << p.first << p.second;
    const double d = 1e12 + 0.001;
    p = two(d, 1e12, static_cast<long double>(d) - 1e12L);
    QTest::newRow("1e12 + 0.001 beside 1e12") << p.first << p.second;
    // [[3e9, 3e9], [3e9, 3e9 + t]]: eigenvalues (2 a + t -+ sqrt(4 a^2 + t^2)) / 2.
    const double a = 3e9, t = 3e9 + 2.5e-6 - 3e9;
    const long double root = std::sqrt(4.0L * a * a + static_cast<long double>(t) * t);
    QTest::newRow("3e9 and 3e9 + 2.5e-6") << Matrix{{a, a}, {a, a + t}}
                                         << Spectrum{(2.0L * a + t + root) / 2, 2.0L * a * t / (2.0L * a + t + root)};
    // A small eigenvalue within once to eight times its bound of the
    // solver's reach: each factor of the determinant may miss by more than
    // itself, which bounds the product below but not above (it was 0).
    for (double small : {3.2e-5, 4e-5, 5e-5}) {
        const double big = 1e9, s = big + small - big;
        const long double r = std::sqrt(4.0L * big * big + static_cast<long double>(s) * s);
        QTest::addRow("1e9 and 1e9 + %g", small) << Matrix{{big, big}, {big, big + s}}
                                                << Spectrum{(2.0L * big + s + r) / 2, 2.0L * big * s / (2.0L * big + s + r)};
    }
    // Two such factors, each missing by about four times itself: their
    // lower ends (1 - miss) multiplied to a positive bound again, and the
    // product was shown 3.5e-7 off (M^3 of a matrix typed with four digits,
    // its lower triangle).
    QTest::newRow("two small factors far off") << Matrix{{37785003045045.008, -3.3128413194962376e+18, -2.3742690383137109e+22, -126427629980205.31},
                                                         {-3.3128413194962376e+18, -18854581409718.375, -67564132181459224.0, 2.2413695581148193e+19},
                                                         {-2.3742690383137109e+22, -67564132181459224.0, 37924042365.572266, 1.6063595655888476e+23},
                                                         {-126427629980205.31, 2.2413695581148193e+19, 1.6063595655888476e+23, -18854573550173.035}}
                                               << Spectrum{1.6238111466420326915e+23L, 1424889213.4904140422L, -1423761698.3324628227L, -1.6238111466408949815e+23L};
    QTest::newRow("1e17 and 1e17 + 16") << Matrix{{1e17, 1e17}, {1e17, 1e17 + 16}}
                                       << Spectrum{(2e17L + 16 + std::sqrt(4e34L + 256)) / 2, 2e17L * 16 / (2e17L + 16 + std::sqrt(4e34L + 256))};
    // c L(K8) + t I: t once, 8 c + t seven times.
    for (const auto &ct : {std::make_pair(1e9, 2e-6), std::make_pair(1e11, 1e-3), std::make_pair(1e14, 0.1)}) {
        const double c = ct.first, shift = ct.second;
        Spectrum s(8, 8.0L * c + shift);
        s.back() = shift;
        QTest::addRow("%g L(K8) + %g I", c, shift) << fill(8, [c, shift](int i, int j) { return i == j ? 7 * c + shift : -c; }) << s;
    }
    // c L(K8) + t I as held, d = 7 c + t rounded: d - 7 c once, d + c seven
    // times, with t from where the solver's bound on it is 1e-8 of it to
    // where it is 1e-5: the rounding on t is a fair part of that bound.
    for (double c : {1e9, 1e11, 1e13})
        for (int k = -4; k <= 28; ++k) {
            const double t = std::ldexp(1.0, k) * 32 * DBL_EPSILON * 8 * c * 1e5;
            const double diagonal = 7 * c + t;
            Spectrum held(8, static_cast<long double>(diagonal) + c);
            held.back() = static_cast<long double>(diagonal) - 7.0L * c;
            QTest::addRow("%g L(K8) + %g I", c, t) << fill(8, [c, diagonal](int i, int j) { return i == j ? diagonal : -c; }) << held;
        }
    // (1e14 + 0.5) J32 + 1.5 I.
    Spectrum s(32, 1.5L);
    s.front() = 32 * (1e14L + 0.5L) + 1.5L;
    QTest::newRow("(1e14 + 0.5) J32 + 1.5 I") << fill(32, [](int i, int j) { return 1e14 + 0.5 + (i == j ? 1.5 : 0.0); }) << s;
    const double third = std::ldexp(1.0, 30) / 3, more = std::ldexp(1.0 + std::ldexp(1.0, -30), 30) / 3;
    QTest::newRow("2^30 [[1, 1], [1, 1 + 2^-30]] / 3") << Matrix{{third, third}, {third, more}} << heldTwoByTwo(third, third, more);
    // 500000000.502 beside 500000000.5: 0.002 is beyond reach at any scale.
    const double big = 500000000.502, off = 500000000.5;
    for (int e : {0, -30, 30, -600})
        QTest::addRow("500000000.502 beside 500000000.5 times 2^%d", e)
            << scaled(Matrix{{big, off}, {off, big}}, e)
            << scaledSpectrum(Spectrum{static_cast<long double>(big) + off, static_cast<long double>(big) - off}, e);
}

void TestSpectralRule::refusedNotWrong()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    QCOMPARE(allRight(matrix, exact), QString());
}

// What must be shown: exact diagonal entries at the ends of the range; the
// eighth power of a graph whose small eigenvalue is far below its rounding
// (shown as 0, within 1e-7 of it); integer matrices whose zeros the nullity
// proves, scaled by powers of two while the band or the nullity proves them
// (integers beyond 2^53 may be rounded values: their zeros are refused, as
// the powers below show).
void TestSpectralRule::shownRight_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    QTest::newRow("diag(1e308, 1)") << Matrix{{1e308, 0}, {0, 1}} << Spectrum{1e308L, 1};
    QTest::newRow("diag(1e-308, -1e308)") << Matrix{{1e-308, 0}, {0, -1e308}} << Spectrum{1e-308L, -1e308L};
    const Adjacency g = fromGraph6("G?`af{");
    QTest::newRow("A^8 of G?`af{") << adjacencyPower(g, 8) << powerSpectrum(g, 8);
    QTest::newRow("A^8 of G?`af{ times 2^-20") << scaled(adjacencyPower(g, 8), -20) << scaledSpectrum(powerSpectrum(g, 8), -20);
    // 2^30 [[1, 1], [1, 1 + 2^-24]] / 3 as held, each entry rounded: its
    // small eigenvalue, near 10.7, is beyond the solver's bound (4.7e-7 of
    // it) but not beyond a proof (the rounding moves it by 5.6e-9 of it).
    // With 2^-30 instead it is (3.6e-7), and refused: see refusedNotWrong.
    const double a = std::ldexp(1.0, 30) / 3, d = std::ldexp(1.0 + std::ldexp(1.0, -24), 30) / 3;
    QTest::newRow("2^30 [[1, 1], [1, 1 + 2^-24]] / 3") << Matrix{{a, a}, {a, d}} << heldTwoByTwo(a, a, d);
    // L(K8): 8 seven times and 0, at scales from 2^-1000 to 2^49.
    for (int e : {-1000, -997, -300, -1, 0, 7, 49}) {
        Spectrum s(8, std::ldexp(8.0L, e));
        s.back() = 0;
        QTest::addRow("L(K8) times 2^%d", e) << scaled(fill(8, [](int i, int j) { return i == j ? 7.0 : -1.0; }), e) << s;
    }
}

void TestSpectralRule::shownRight()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    bool shown = false;
    QCOMPARE(allRight(matrix, exact, &shown), QString());
    QVERIFY(shown);
}

// Matrices whose row sums overflow: the rotations were skipped and the
// identity shown for their eigenvectors.
void TestSpectralRule::eigenvectorsAtTheEdge_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    for (double x : {1e308, 9e307, 1.7e308}) {
        QTest::addRow("[[%g, %g], [%g, %g]]", x, x, x, x) << fill(2, [x](int, int) { return x; }) << Spectrum{2.0L * x, 0};
        QTest::addRow("[[%g, -%g], [-%g, %g]] / 2", x, x, x, x) << fill(2, [x](int i, int j) { return i == j ? x / 2 : -x / 2; })
                                                               << Spectrum{2.0L * (x / 2), 0};
    }
    Spectrum s(32, 0);
    s.front() = 32.0L * 1e307;
    QTest::newRow("32 x 32 of 1e307") << fill(32, [](int, int) { return 1e307; }) << s;
    Spectrum t(8, 0);
    t.front() = 8.0L * 1e-320;
    QTest::newRow("8 x 8 of 1e-320") << fill(8, [](int, int) { return 1e-320; }) << t;
}

void TestSpectralRule::eigenvectorsAtTheEdge()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    QCOMPARE(eigenvectorsRight(run("EIGENVECTORS", matrix), matrix, exact), QString());
}

// Powers of adjacency matrices. Below 2^53 the entries are exact and so is
// the reference, k-th powers of A's eigenvalues. Beyond, the products round
// the entries (A^16 of the complement of C32 reaches 7.7e21, rounded by up
// to 2^20): the small eigenvalues of the matrix held are that rounding, which
// was shown as 0 (with DETERMINANT 0 and INERTIA 0 31 1); EIGENVALUES and
// INERTIA cannot tell them, and DETERMINANT shows no digit of a product.
void TestSpectralRule::powersBeyondExactIntegers_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    const auto complementOfCycle = [](int n) { return fromEdges(n, [n](int i, int j) { return !(j - i == 1 || j - i == n - 1); }); };
    const Adjacency petersen = fromEdges(10, [](int i, int j) {
        return (j < 5 && (j - i == 1 || j - i == 4)) || (i < 5 && j == i + 5) || (i >= 5 && (j - i == 2 || j - i == 3));
    });
    const Adjacency wheel = fromEdges(12, [](int i, int j) { return i == 0 || j - i == 1 || (i == 1 && j == 11); });
    QTest::newRow("A^6 of the complement of C32") << adjacencyPower(complementOfCycle(32), 6) << powerSpectrum(complementOfCycle(32), 6);
    QTest::newRow("A^24 of the Petersen graph") << adjacencyPower(petersen, 24) << powerSpectrum(petersen, 24);
    QTest::newRow("A^20 of the wheel W12") << adjacencyPower(wheel, 20) << powerSpectrum(wheel, 20);
    QTest::newRow("A^16 of the complement of C32") << adjacencyPower(complementOfCycle(32), 16) << Spectrum();
    QTest::newRow("A^16 of the complement of C28") << adjacencyPower(complementOfCycle(28), 16) << Spectrum();
    QTest::newRow("A^40 of the Petersen graph") << adjacencyPower(petersen, 40) << Spectrum();
    // Beyond 2^53 the products round the entries onto a grid on which the
    // matrix held is singular; K20's true eigenvalues are 19^16 and 1.
    const auto complete = [](int n) { return fromEdges(n, [](int, int) { return true; }); };
    QTest::newRow("A^16 of K20") << adjacencyPower(complete(20), 16) << Spectrum();
    QTest::newRow("A^16 of K32") << adjacencyPower(complete(32), 16) << Spectrum();
}

// [[d, o], [o, d]] with d - o small beside d + o = 1000: the solver's bound
// on the small eigenvalue, 32 eps 1000 = 7.1e-12, is 3.6e-7 of 2e-5 (it does
// not keep it right to 1e-7) and 3.6e-8 of 2e-4 (shown). The proved
// enclosure shows the first too, unless the entries' rounding (they are
// fractions: 5.7e-14 together) is beyond 1e-7 of it: 2e-7 is refused.
void TestSpectralRule::atTheRelativeLine_data()
{
    QTest::addColumn<double>("small");
    QTest::addColumn<bool>("shown");
    QTest::newRow("2e-7 beside 1000") << 2e-7 << false;
    QTest::newRow("2e-5 beside 1000") << 2e-5 << true;
    QTest::newRow("4e-5 beside 1000") << 4e-5 << true;
    QTest::newRow("2e-4 beside 1000") << 2e-4 << true;
}

void TestSpectralRule::atTheRelativeLine()
{
    QFETCH(double, small);
    QFETCH(bool, shown);
    const double d = 500 + small / 2, o = 500 - small / 2;
    const Matrix m{{d, o}, {o, d}};
    const ItemKit::Outcome eig = run("EIGENVALUES", m);
    const ItemKit::Outcome det = run("DETERMINANT", m);
    QCOMPARE(!eig.error, shown);
    // DETERMINANT's line 1e-6 makes 2e-7 a zero.
    QVERIFY(!det.error);
    if (!shown)
        QCOMPARE(eig.toolTip, QStringLiteral("EIG cannot be computed accurately"));
    const Spectrum exact{static_cast<long double>(d) + o, static_cast<long double>(d) - o};
    QCOMPARE(allRight(m, exact), QString());
}

void TestSpectralRule::powersBeyondExactIntegers()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    if (exact.empty()) {
        QCOMPARE(run("EIGENVALUES", matrix).toolTip, QStringLiteral("EIG cannot be computed accurately"));
        // The rounded entries make it singular: that is the reason.
        QCOMPARE(run("INERTIA", matrix).toolTip, QStringLiteral("INERTIA undecided: the rounding of the entries may move an eigenvalue across 1e-6"));
        const ItemKit::Outcome det = run("DETERMINANT", matrix);
        QVERIFY2(det.error, qPrintable(QString::number(det.value.value(0).value(0))));
        return;
    }
    QVERIFY(allIntegers(matrix));
    QCOMPARE(allRight(matrix, exact), QString());
}

// Identities and Laplacians times 10^k, k from -300 to 300: the entries are
// c and (n - 1) c rounded, so the Laplacian's zero is no longer exactly 0;
// its true eigenvalues are those of the matrix held, in extended precision.
void TestSpectralRule::scaledGraphMatrices_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    for (int k = -300; k <= 300; k += 50) {
        const double c = std::pow(10.0, k);
        QTest::addRow("10^%d I", k) << fill(6, [c](int i, int j) { return i == j ? c : 0.0; }) << Spectrum(6, c);
        // The Laplacian of P6, whose entries stay exact multiples of c.
        const Matrix path = fill(6, [c](int i, int j) {
            return i == j ? (i == 0 || i == 5 ? c : 2 * c) : std::abs(i - j) == 1 ? -c : 0.0;
        });
        Spectrum s;
        for (int m = 5; m >= 0; --m)
            s.push_back((2 - 2 * std::cos(3.14159265358979323846264338327950288L * m / 6)) * c);
        s.back() = 0;
        QTest::addRow("10^%d L(P6)", k) << path << s;
    }
}

void TestSpectralRule::scaledGraphMatrices()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    bool shown = false;
    QCOMPARE(allRight(matrix, exact, &shown), QString());
    // An identity is shown at every scale.
    QVERIFY(shown || exact.back() == 0);
}

// Random symmetric matrices of order 2 to 12 with exact spectra of integers
// spread over up to 40 bits (large and small together, zeros among them),
// each at random power-of-two scales from 2^-1000 to near the largest double: every value
// shown is within its promise, and while no eigenvalue lies within 1e-7 of
// 0 and the scale leaves integers integers and fractions fractions, the
// verdict and the values of EIGENVALUES follow the scale exactly.
void TestSpectralRule::knownSpectra()
{
    std::mt19937_64 rng(GeneratorSeed::seed(99));
    int matrices = 0, shown = 0, refused = 0, compared = 0;
    while (matrices < GeneratorSeed::cases(300)) {
        const int n = 4 + int(rng() % 9);
        const int bits = 1 + int(rng() % 40);
        std::vector<qint64> lambda(static_cast<size_t>(n));
        for (qint64 &x : lambda) {
            const int b = rng() % 3 == 0 ? int(rng() % 4) : bits;
            x = qint64(rng() % (quint64(1) << b)) * (rng() % 2 ? 1 : -1);
        }
        const Known k = knownSpectrum(rng, n, lambda);
        if (k.m.isEmpty())
            continue;
        ++matrices;
        long double smallest = INFINITY;
        for (long double x : k.spectrum)
            smallest = std::min(smallest, std::fabs(x));
        const ItemKit::Outcome plain = run("EIGENVALUES", k.m);
        double largest = 0.0;
        for (const QVector<double> &row : k.m)
            for (double x : row)
                largest = std::max(largest, std::fabs(x));
        // Room above for the eigenvalues (up to n times the largest entry);
        // the zero matrix has no exponent to take it from.
        const int top = largest > 0.0 ? 1015 - std::ilogb(largest) : 1015;
        for (int trial = 0; trial < 4; ++trial) {
            const int e = trial == 0 ? 0 : -1000 + int(rng() % quint64(top + 1000));
            const Matrix m = scaled(k.m, e);
            const Spectrum exact = scaledSpectrum(k.spectrum, e);
            const ItemKit::Outcome values = run("EIGENVALUES", m);
            const QString where = QStringLiteral("matrix %1 times 2^%2").arg(matrices).arg(e);
            if (values.error) {
                ++refused;
                QCOMPARE(values.toolTip, QStringLiteral("EIG cannot be computed accurately"));
            } else {
                ++shown;
                const QString problem = eigenvaluesRight(values, exact);
                QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(": ") + problem));
            }
            // Integers up to 2^53 are taken as exact, fractions as rounded
            // (their enclosures widened), block by block: a scale that makes
            // a block of fractions one of integers, or the reverse, may show
            // what the other refuses, or another value within its promise.
            if (smallest > 0 && std::ldexp(smallest, std::min(e, 0)) > 1e-7L && exactBlocks(m) == exactBlocks(k.m)) {
                ++compared;
                QVERIFY2(values.error == plain.error, qPrintable(where + QStringLiteral(": the verdict changed")));
                for (int i = 0; i < values.value.size(); ++i)
                    QVERIFY2(values.value[i].value(0) == std::ldexp(plain.value[i].value(0), e), qPrintable(where));
            }
            const QString det = determinantRight(run("DETERMINANT", m), exact);
            QVERIFY2(det.isEmpty(), qPrintable(where + QStringLiteral(": DETERMINANT ") + det));
            const QString inertia = inertiaRight(run("INERTIA", m), m, exact);
            QVERIFY2(inertia.isEmpty(), qPrintable(where + QStringLiteral(": INERTIA ") + inertia));
        }
    }
    // Both verdicts occur, and the scales were compared.
    QVERIFY(shown > 100);
    QVERIFY(refused > 20);
    QVERIFY(compared > 100);
}

// a I + b J (J all ones) of order n: a n - 1 times and a + n b, exactly, a and
// b dyadic so that every entry is exact. With a from 2^-31 b to b and the
// whole at scales that bring a near the lines 1e-7 and 1e-6, every value
// each item shows is within its promise, and the item shows it where the
// bound leaves room: a loosened bound or line shows a wrong value here.
void TestSpectralRule::onesNearTheLines()
{
    std::mt19937_64 rng(GeneratorSeed::seed(7));
    int shown[3] = {}, cases = 0;
    for (const int count = GeneratorSeed::cases(3000); cases < count; ++cases) {
        const int n = 8 << (rng() % 3);
        const int eb = int(rng() % 40);
        const double b = std::ldexp(double(rng() % (1u << 20) | 1u), eb - 20);
        const double a = std::ldexp(double(rng() % (1u << 20) | 1u), eb - 20 - int(rng() % 32));
        // a near 1e-9 .. 1e-4 after the scale, or anywhere.
        const double target = rng() % 4 ? std::pow(10.0, -9.0 + 5.0 * (rng() % 1000) / 1000.0) : a;
        int e = 0;
        std::frexp(target / a, &e);
        const Matrix m = fill(n, [a, b, e](int i, int j) { return std::ldexp(i == j ? a + b : b, e); });
        Spectrum exact(size_t(n), std::ldexp(static_cast<long double>(a), e));
        exact.front() = std::ldexp(static_cast<long double>(a) + n * static_cast<long double>(b), e);
        const QString where = QStringLiteral("n %1, a %2, b %3 times 2^%4").arg(n).arg(a, 0, 'g', 17).arg(b, 0, 'g', 17).arg(e);
        const ItemKit::Outcome values = run("EIGENVALUES", m);
        if (!values.error) {
            ++shown[0];
            const QString problem = eigenvaluesRight(values, exact);
            QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(": ") + problem));
        } else {
            QCOMPARE(values.toolTip, QStringLiteral("EIG cannot be computed accurately"));
        }
        const ItemKit::Outcome det = run("DETERMINANT", m);
        shown[1] += !det.error;
        const QString detProblem = determinantRight(det, exact);
        QVERIFY2(detProblem.isEmpty(), qPrintable(where + QStringLiteral(": DETERMINANT ") + detProblem));
        const ItemKit::Outcome inertia = run("INERTIA", m);
        shown[2] += !inertia.error;
        const QString inertiaProblem = inertiaRight(inertia, m, exact);
        QVERIFY2(inertiaProblem.isEmpty(), qPrintable(where + QStringLiteral(": INERTIA ") + inertiaProblem));
    }
    for (int k = 0; k < 3; ++k)
        QVERIFY2(shown[k] > cases / 10, qPrintable(QString::number(shown[k])));
}

// Dense matrices of order 16 to 32 (twelve reflections) with a few small
// eigenvalues 2^23 to 2^27 times below the largest: their bounds lie near
// 1e-7 of them, and the solver's own error on them is a fair part of the
// bound. Each value, determinant and inertia shown is within its promise.
void TestSpectralRule::smallBesideLarge()
{
    std::mt19937_64 rng(GeneratorSeed::seed(2718));
    int matrices = 0, shown[2] = {};
    while (matrices < GeneratorSeed::cases(150)) {
        const int n = 16 + int(rng() % 17);
        std::vector<qint64> lambda(static_cast<size_t>(n));
        for (size_t i = 0; i < lambda.size(); ++i) {
            const qint64 small = 1 + qint64(rng() % 256);
            const qint64 large = qint64(1 + rng() % (quint64(1) << 27)) + (quint64(1) << 26);
            lambda[i] = (i < 1 + rng() % 4 ? small : large) * (rng() % 2 ? 1 : -1);
        }
        const Known k = knownSpectrum(rng, n, lambda, 12);
        if (k.m.isEmpty())
            continue;
        ++matrices;
        const int e = int(rng() % 41) - 20;
        bool eigenvaluesShown = false;
        const QString problem = allRight(scaled(k.m, e), scaledSpectrum(k.spectrum, e), &eigenvaluesShown);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1: ").arg(matrices) + problem));
        shown[0] += eigenvaluesShown;
        shown[1] += !run("DETERMINANT", scaled(k.m, e)).error;
    }
    QVERIFY2(shown[0] > 10 && shown[1] > 10, qPrintable(QStringLiteral("%1 %2").arg(shown[0]).arg(shown[1])));
}

// Powers of graphs with closed-form spectra, orders 8 to 32, whose small
// eigenvalues lie far below the solver's reach beside the largest (A^8 of
// P30: 1.08e-8 beside 255.9; A^16 of C30: 1.3e-11 beside 65536), many of
// them repeated (cycles: pairs; A^8 of P_n: pairs t^8 and (-t)^8). They were
// refused; their proved enclosures show every one right to 1e-7 of itself.
// A^8 / 3 is a matrix of rounded entries: shown only where that rounding
// keeps it right, and then right for the matrix meant.
void TestSpectralRule::powersOfGraphs_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    QTest::addColumn<bool>("mustShow");
    const long double pi = 3.14159265358979323846264338327950288L;
    const auto path = [](int n) { return fromEdges(n, [](int i, int j) { return j == i + 1; }); };
    const auto cycle = [](int n) { return fromEdges(n, [n](int i, int j) { return j == i + 1 || (i == 0 && j == n - 1); }); };
    const auto spectrum = [](int n, const std::function<long double(int)> &value, int k, long double divisor) {
        Spectrum s;
        // 2 cos(pi / 2) is 0, not the rounding of long doubles.
        for (int j = 0; j < n; ++j)
            s.push_back(std::fabs(value(j)) < 1e-12L ? 0 : std::pow(value(j), k) / divisor);
        std::sort(s.rbegin(), s.rend());
        return s;
    };
    const auto third = [](Matrix m) {
        for (QVector<double> &row : m)
            for (double &x : row)
                x /= 3;
        return m;
    };
    for (int n : {8, 11, 16, 20, 24, 30, 32}) {
        const auto p = [n, pi](int j) { return 2 * std::cos(pi * (j + 1) / (n + 1)); };
        const auto c = [n, pi](int j) { return 2 * std::cos(2 * pi * j / n); };
        for (int k : {8, 16}) {
            QTest::addRow("A^%d of P%d", k, n) << adjacencyPower(path(n), k) << spectrum(n, p, k, 1) << true;
            QTest::addRow("A^%d of C%d", k, n) << adjacencyPower(cycle(n), k) << spectrum(n, c, k, 1) << true;
        }
        QTest::addRow("A^8 / 3 of P%d", n) << third(adjacencyPower(path(n), 8)) << spectrum(n, p, 8, 3) << false;
        QTest::addRow("A^8 / 3 of C%d", n) << third(adjacencyPower(cycle(n), 8)) << spectrum(n, c, 8, 3) << false;
    }
    // The hypercube Q5: 5 - 2i, C(5, i) times; the complete bipartite K7,9:
    // +-sqrt(63) and fourteen zeros.
    const Adjacency cube = fromEdges(32, [](int i, int j) { return qPopulationCount(quint32(i ^ j)) == 1; });
    QTest::newRow("A^16 of Q5") << adjacencyPower(cube, 16) << spectrum(32, [](int j) { return 5.0L - 2 * qPopulationCount(quint32(j)); }, 16, 1)
                                << true;
    const Adjacency k79 = fromEdges(16, [](int i, int j) { return i < 7 && j >= 7; });
    QTest::newRow("A^8 of K7,9") << adjacencyPower(k79, 8)
                                 << spectrum(16, [](int j) { return j == 0 ? std::sqrt(63.0L) : j == 1 ? -std::sqrt(63.0L) : 0.0L; }, 8, 1)
                                 << true;
    zerosAtTheirRanks();
}

void TestSpectralRule::powersOfGraphs()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    QFETCH(bool, mustShow);
    bool shown = false;
    QCOMPARE(allRight(matrix, exact, &shown), QString());
    QVERIFY(shown || !mustShow);
    if (mustShow)
        QVERIFY(!run("DETERMINANT", matrix).error && !run("INERTIA", matrix).error);
}

// Random dense matrices Q diag(d) Q^T of order 8 to 32 (eight exact
// reflections, times 4^8 so that every entry is an integer), d spread from
// 1 to 2^34 times larger in size, either sign, some repeated: every value
// EIGENVALUES, DETERMINANT and INERTIA show is within its promise, and most
// spectra whose smallest eigenvalue is below 1e-8 of the largest (where the
// solver's bound, 32 eps times the largest at least, refuses it) are shown.
void TestSpectralRule::provedSpectra()
{
    std::mt19937_64 rng(GeneratorSeed::seed(31415));
    int matrices = 0, wide = 0, wideShown = 0;
    while (matrices < GeneratorSeed::cases(120)) {
        const int n = 8 + int(rng() % 25);
        std::vector<qint64> lambda(static_cast<size_t>(n));
        for (size_t i = 0; i < lambda.size(); ++i) {
            if (i > 0 && rng() % 4 == 0) {
                lambda[i] = lambda[i - 1];
                continue;
            }
            lambda[i] = qint64(1 + rng() % 15) << (int(rng() % 6) * 6);
            lambda[i] *= rng() % 2 ? 1 : -1;
        }
        Known k = knownSpectrum(rng, n, lambda, 8);
        if (k.m.isEmpty())
            continue;
        k.m = scaled(k.m, 16);
        if (!allIntegers(k.m))
            continue;
        ++matrices;
        const Spectrum exact = scaledSpectrum(k.spectrum, 16);
        long double smallest = INFINITY, largest = 0;
        for (long double x : exact) {
            smallest = std::min(smallest, std::fabs(x));
            largest = std::max(largest, std::fabs(x));
        }
        bool shown = false;
        const QString problem = allRight(k.m, exact, &shown);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1: ").arg(matrices) + problem));
        if (smallest < 1e-8L * largest) {
            ++wide;
            wideShown += shown;
        }
    }
    QVERIFY2(wide > 30 && wideShown > wide * 3 / 4, qPrintable(QStringLiteral("%1 of %2").arg(wideShown).arg(wide)));
}

namespace {
const char *const MATRIX_ITEMS[] = {"EIGENVALUES", "EIGENVECTORS", "DETERMINANT", "INERTIA",
                                    "CHOLESKY",    "INVERT",       "LAPLACIANOF", "SLLAPLACIANOF"};
}

// The symmetry test is one of the matrix's shape, not of its scale: every
// item of one symmetric matrix refuses the same matrices times any power of
// two ([[1, 0], [1, 1]] was refused, times 2^-23 shown, and every matrix
// with entries below 1e-6 passed).
void TestSpectralRule::symmetryAtEveryScale_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<bool>("symmetric");
    QTest::newRow("1e-6 beside 1") << Matrix{{1, 1e-6}, {0, 1}} << true;
    QTest::newRow("2e-6 beside 1") << Matrix{{1, 2e-6}, {0, 1}} << false;
    QTest::newRow("1 beside 1") << Matrix{{1, 0}, {1, 1}} << false;
    QTest::newRow("1e-7 beside 2e-7") << Matrix{{2e-7, 0}, {1e-7, 2e-7}} << false;
    QTest::newRow("5e-7 beside 4") << Matrix{{4, 2.0000005}, {2, 3}} << true;
    QTest::newRow("5e-6 beside 4") << Matrix{{4, 2.000005}, {2, 3}} << false;
    QTest::newRow("beside a larger diagonal") << Matrix{{1000, 0, 0}, {0, 1, 0.0009}, {0, 0, 1}} << true;
    QTest::newRow("zero") << Matrix(3, QVector<double>(3, 0.0)) << true;
}

void TestSpectralRule::symmetryAtEveryScale()
{
    QFETCH(Matrix, matrix);
    QFETCH(bool, symmetric);
    for (const int e : {-1000, -520, -60, -23, 0, 23, 60, 520, 900})
        for (const char *keyword : MATRIX_ITEMS) {
            const ItemKit::Outcome out = run(keyword, scaled(matrix, e));
            const bool refused = out.error && out.toolTip.contains(QLatin1String("needs a"));
            QVERIFY2(refused != symmetric, qPrintable(QStringLiteral("%1 times 2^%2: %3").arg(keyword).arg(e).arg(out.toolTip)));
        }
}

// A matrix that passes the symmetry test without being symmetric is read by
// every item as the symmetric matrix of its lower triangle, the one
// CHOLESKY factors: each shows what it shows for that matrix, to the bit
// (EIGENVECTORS showed the vectors of another, and the proved enclosures
// refused it). Random matrices of order 2 to 8 at scales from 2^-200 to
// 2^200, their upper triangles off by up to 1e-6 of the largest entry;
// some of integers near 3e15 with a small eigenvalue that only the proved
// enclosure shows.
void TestSpectralRule::oneMatrixForEveryItem()
{
    std::mt19937_64 rng(GeneratorSeed::seed(60606));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int shown = 0, sharpened = 0;
    for (int cases = 0; cases < GeneratorSeed::cases(150); ++cases) {
        const int n = 2 + int(rng() % 7);
        Matrix lower(n, QVector<double>(n, 0.0));
        const bool wide = cases % 3 == 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                lower[i][j] = lower[j][i] = wide ? std::floor(3e15 * (1.0 + 1e-3 * unit(rng))) : std::round(unit(rng) * 64) / 8;
        // The last row the first's plus one on the diagonal: an eigenvalue
        // near 0.5 beside 3e15 n.
        if (wide) {
            for (int j = 0; j < n - 1; ++j)
                lower[n - 1][j] = lower[j][n - 1] = lower[0][j];
            lower[n - 1][n - 1] = lower[0][0] + 1.0;
        }
        for (int i = 0; i < n; ++i)
            lower[i][i] += i == 0 && !wide ? n * 8.0 : 0.0;
        double largest = 0.0;
        for (const QVector<double> &row : lower)
            for (double x : row)
                largest = std::max(largest, std::fabs(x));
        Matrix typed = lower;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                typed[i][j] += 1e-6 * largest * (rng() % 2 ? unit(rng) : 0.99);
        const int e = int(rng() % 401) - 200;
        for (const char *keyword : MATRIX_ITEMS) {
            if (std::strcmp(keyword, "LAPLACIANOF") == 0)
                break;
            const ItemKit::Outcome a = run(keyword, scaled(typed, e)), b = run(keyword, scaled(lower, e));
            const QString at = QStringLiteral("case %1, %2: %3 / %4").arg(cases).arg(keyword, a.toolTip, b.toolTip);
            QVERIFY2(a.error == b.error && a.toolTip == b.toolTip, qPrintable(at));
            QVERIFY2(a.value == b.value, qPrintable(at));
            shown += !a.error;
            sharpened += wide && !a.error && std::strcmp(keyword, "EIGENVALUES") == 0;
        }
    }
    QVERIFY2(shown > 150 * 3 && sharpened > 20, qPrintable(QStringLiteral("%1, %2").arg(shown).arg(sharpened)));
}

// INERTIA of L^12 of sparse graphs of order 14 to 28, matrices of
// integers whose minors take many primes and whose small eigenvalues the
// bounds leave on both sides of 0: (0, components, the rest), never
// undecided.
void TestSpectralRule::laplacianPowersInertia()
{
    std::mt19937_64 rng(GeneratorSeed::seed(1212));
    for (int cases = 0; cases < GeneratorSeed::cases(40); ++cases) {
        const int n = 14 + int(rng() % 15), k = 12;
        Adjacency l(size_t(n), std::vector<int>(size_t(n), 0));
        for (int e = 0; e < n + n / 3; ++e) {
            const int i = int(rng() % n), j = int(rng() % n);
            if (i != j && l[size_t(i)][size_t(j)] == 0) {
                l[size_t(i)][size_t(j)] = l[size_t(j)][size_t(i)] = -1;
                ++l[size_t(i)][size_t(i)];
                ++l[size_t(j)][size_t(j)];
            }
        }
        // Components by a search from each vertex not yet reached.
        std::vector<int> seen(size_t(n), 0);
        int components = 0;
        for (int start = 0; start < n; ++start) {
            if (seen[size_t(start)])
                continue;
            ++components;
            std::vector<int> stack{start};
            seen[size_t(start)] = 1;
            while (!stack.empty()) {
                const int v = stack.back();
                stack.pop_back();
                for (int w = 0; w < n; ++w)
                    if (l[size_t(v)][size_t(w)] < 0 && !seen[size_t(w)]) {
                        seen[size_t(w)] = 1;
                        stack.push_back(w);
                    }
            }
        }
        const ItemKit::Outcome out = run("INERTIA", adjacencyPower(l, k));
        QVERIFY2(!out.error, qPrintable(QStringLiteral("case %1: %2").arg(cases).arg(out.toolTip)));
        QCOMPARE(out.value[0], (QVector<double>{0.0, double(components), double(n - components)}));
    }
}

// INERTIA of L^k, Q^k and A^k (k up to 16) of graphs of order 10 to 32 made
// of random parts (trees, paths, complete bipartite and random graphs, so
// that several eigenvalues are 0), while every entry is an integer up to
// 2^53: the exact inertia, never undecided. L and Q are positive
// semi-definite, so their powers are (0, nullity, rest); A^k keeps the signs
// of A for odd k and is semi-definite for even k. The base's inertia comes
// from its characteristic polynomial. Entries to 2^53 at order 32 take up
// to 29 primes; eight served for at most about 2^494 (L^16 of a sparse
// graph of order 30 was undecided).
void TestSpectralRule::integerPowersInertia()
{
    std::mt19937_64 rng(GeneratorSeed::seed(1601));
    int beyondEight = 0, beyondReference = 0, cases = 0;
    while (cases < GeneratorSeed::cases(60)) {
        const int n = 10 + int(rng() % 23);
        Adjacency a(size_t(n), std::vector<int>(size_t(n), 0));
        const auto join = [&a](int i, int j) { a[size_t(i)][size_t(j)] = a[size_t(j)][size_t(i)] = 1; };
        for (int start = 0; start < n;) {
            // One draw a statement: the order of two in one expression is
            // the compiler's.
            const int parts = int(1 + rng() % 3);
            const int size = std::min(n - start, 1 + int(rng() % std::max(1, n / parts)));
            const int how = int(rng() % 4);
            const int cut = start + 1 + int(rng() % std::max(1, size - 1));
            for (int i = start + 1; i < start + size; ++i) {
                if (how == 0)
                    join(i, start + int(rng() % (i - start))); // a tree
                else if (how == 1)
                    join(i, i - 1); // a path
                for (int j = start; j < i; ++j)
                    if ((how == 2 && (j < cut) != (i < cut)) || (how == 3 && rng() % 4 == 0))
                        join(i, j); // complete bipartite, random
            }
            start += size;
        }
        const int kind = int(rng() % 3), k = 1 + int(rng() % 16);
        Adjacency base = a;
        for (int i = 0; kind != 2 && i < n; ++i) {
            int degree = 0;
            for (int j = 0; j < n; ++j) {
                degree += a[size_t(i)][size_t(j)];
                base[size_t(i)][size_t(j)] = kind == 0 ? -a[size_t(i)][size_t(j)] : a[size_t(i)][size_t(j)];
            }
            base[size_t(i)][size_t(i)] = degree;
        }
        const Matrix power = adjacencyPower(base, k);
        if (!allIntegers(power))
            continue;
        std::vector<std::vector<CharPoly::Int> > integers;
        for (const std::vector<int> &row : base)
            integers.emplace_back(row.begin(), row.end());
        // A base beyond the reference's 128 bits (a dense part of order
        // near 32) is left out.
        const CharPoly::Inertia of = CharPoly::inertia(integers);
        if (of.overflow) {
            ++beyondReference;
            continue;
        }
        ++cases;
        QVector<double> want{double(of.negative), double(of.zero), double(of.positive)};
        if (k % 2 == 0)
            want = {0.0, double(of.zero), double(n - of.zero)};
        double largest = 0.0;
        for (const QVector<double> &row : power)
            for (double x : row)
                largest = std::max(largest, std::fabs(x));
        // Hadamard's bound on the minors, in bits, beside eight primes of 62.
        beyondEight += n * std::log2(largest * std::sqrt(double(n))) > 8 * 62 - 2;
        const ItemKit::Outcome out = run("INERTIA", power);
        const QString where = QStringLiteral("case %1: %2^%3 of order %4").arg(cases).arg(QLatin1String(kind == 0 ? "L" : kind == 1 ? "Q" : "A")).arg(k).arg(n);
        QVERIFY2(!out.error, qPrintable(where + QStringLiteral(": ") + out.toolTip));
        QVERIFY2(out.value[0] == want, qPrintable(where));
    }
    QVERIFY2(beyondEight > cases / 4 && beyondReference < cases / 4,
             qPrintable(QStringLiteral("%1, %2").arg(beyondEight).arg(beyondReference)));
}

namespace {

using Exact = std::vector<std::vector<__int128> >;

// Moves every value of the solver by half its bound, up or down at random:
// what a solver that misses by its bound may give.
std::mt19937_64 missing;

void missByHalfBounds(int n, double *value, const double *bound)
{
    for (int k = 0; k < n; ++k)
        value[k] += (missing() % 2 ? 0.5 : -0.5) * bound[k];
}

// U D U^T of a diagonal D, U made of random row operations (each adds c
// times row j to row i, and the same of the columns), every entry kept
// within cap: a matrix of integers congruent to D.
Exact congruentTo(const std::vector<__int128> &d, __int128 cap, std::mt19937_64 &rng)
{
    const int n = int(d.size());
    Exact m(size_t(n), std::vector<__int128>(size_t(n), 0));
    for (int i = 0; i < n; ++i)
        m[size_t(i)][size_t(i)] = d[size_t(i)];
    const auto fits = [cap](__int128 x) { return x <= cap && x >= -cap; };
    const int steps = int(rng() % (4 * n * n + 1));
    for (int step = 0; step < steps; ++step) {
        const size_t i = size_t(rng() % n), j = size_t(rng() % n);
        const int size = rng() % 4 == 0 ? 1000 : 3;
        const __int128 c = __int128(int(rng() % (2 * size + 1)) - size);
        if (i == j || c == 0)
            continue;
        // Row i and column i of E M E^T, E = I + c e_i e_j^T.
        std::vector<__int128> row(static_cast<size_t>(n));
        bool ok = true;
        for (size_t k = 0; k < size_t(n) && ok; ++k) {
            row[k] = m[i][k] + c * m[j][k];
            ok = fits(row[k]);
        }
        if (!ok)
            continue;
        row[i] = m[i][i] + 2 * c * m[i][j] + c * c * m[j][j];
        if (!fits(row[i]))
            continue;
        for (size_t k = 0; k < size_t(n); ++k)
            m[i][k] = m[k][i] = row[k];
    }
    return m;
}

} // namespace

// INERTIA of matrices of integers is the exact inertia, whether the
// solver's bounds prove every sign or an exact elimination decides. Each is
// congruent to a diagonal D (Sylvester: the inertia of D's signs), some
// direct sums of two, permuted; D of 0 (singular), of +-1 under large row
// operations (eigenvalues far inside the solver's bound of 0 beside 1e15),
// and of larger entries; entries up to 2^10 .. 2^53, orders 2 to 32. Each is
// run as solved and with every value moved by half its bound: an inertia
// that takes a sign where a bound reaches 0 then counts it wrong.
void TestSpectralRule::integerInertiaByCongruence()
{
    std::mt19937_64 rng(GeneratorSeed::seed(2412));
    missing.seed(GeneratorSeed::seed(2413));
    int withinBounds = 0, byBounds = 0;
    const int cases = GeneratorSeed::cases(160);
    for (int c = 0; c < cases; ++c) {
        const int parts = 1 + int(rng() % 2);
        const __int128 cap = __int128(1) << (10 + int(rng() % 44));
        Exact whole;
        QVector<double> want{0.0, 0.0, 0.0};
        for (int part = 0; part < parts; ++part) {
            const int most = rng() % 3 == 0 ? 30 : 8;
            const int n = 2 + int(rng() % most) / parts;
            std::vector<__int128> d(static_cast<size_t>(n));
            for (__int128 &x : d) {
                const int kind = int(rng() % 6);
                x = kind == 0 ? 0 : kind <= 2 ? 1 : kind <= 4 ? -1 : __int128(int(rng() % 2001) - 1000);
                want[x < 0 ? 0 : x == 0 ? 1 : 2] += 1.0;
            }
            const Exact m = congruentTo(d, cap, rng);
            const size_t at = whole.size();
            for (std::vector<__int128> &row : whole)
                row.resize(at + size_t(n), 0);
            for (int i = 0; i < n; ++i) {
                std::vector<__int128> row(at, 0);
                row.insert(row.end(), m[size_t(i)].begin(), m[size_t(i)].end());
                whole.push_back(row);
            }
        }
        const int n = int(whole.size());
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        const Matrix m = fill(n, [&](int i, int j) { return double(whole[size_t(order[size_t(i)])][size_t(order[size_t(j)])]); });
        SpectrumSolver solver;
        QVERIFY(solver.solve(m, n));
        bool near = false, proved = true;
        for (int k = 0; k < n; ++k) {
            const bool reaches = solver.blockBound(k) != 0.0 && !(std::fabs(solver.blockValue(k)) > solver.blockBound(k));
            near = near || (reaches && solver.blockValue(k) != 0.0);
            proved = proved && !reaches;
        }
        withinBounds += near;
        byBounds += proved;
        for (bool miss : {false, true}) {
            SpectrumSolver::missWithinBounds = miss ? missByHalfBounds : nullptr;
            const ItemKit::Outcome out = run("INERTIA", m);
            SpectrumSolver::missWithinBounds = nullptr;
            const QString where = QStringLiteral("case %1 (order %2, entries to 2^%3%4)")
                                      .arg(c)
                                      .arg(n)
                                      .arg(std::log2(double(cap)))
                                      .arg(QLatin1String(miss ? ", values missing by half their bounds" : ""));
            QVERIFY2(!out.error, qPrintable(where + QStringLiteral(": ") + out.toolTip));
            QVERIFY2(out.value[0] == want, qPrintable(QStringLiteral("%1: %2,%3,%4 for %5,%6,%7")
                                                          .arg(where)
                                                          .arg(out.value[0][0])
                                                          .arg(out.value[0][1])
                                                          .arg(out.value[0][2])
                                                          .arg(want[0])
                                                          .arg(want[1])
                                                          .arg(want[2])));
        }
    }
    // Both ways are taken often: every sign proved by the bounds, and an
    // eigenvalue not 0 within its bound of 0.
    QVERIFY2(withinBounds > cases / 4 && byBounds > cases / 4, qPrintable(QStringLiteral("%1, %2 of %3").arg(withinBounds).arg(byBounds).arg(cases)));
}

// EIGENVECTORS gives unit, orthogonal columns to the rounding of doubles,
// whatever the scale beside the spread of the spectrum: zeroing a column's
// components one column at a time left A - 3e9 I of P20 with columns off
// orthogonal by 1.3e-6.
void TestSpectralRule::eigenvectorsOrthonormal_data()
{
    QTest::addColumn<Matrix>("matrix");
    for (const int n : {3, 7, 20, 24, 32})
        for (const double t : {-3e9, -1e9, 0.0, 1e5, 1e9, 2e9, 3e9}) {
            const Matrix path = fill(n, [t](int i, int j) { return i == j ? -t : std::abs(i - j) == 1 ? 1.0 : 0.0; });
            QTest::addRow("A - %g I of P%d", t, n) << path;
            QTest::addRow("L - %g I of C%d", t, n) << fill(n, [t, n](int i, int j) {
                const int d = std::abs(i - j);
                return i == j ? 2.0 - t : d == 1 || d == n - 1 ? -1.0 : 0.0;
            });
        }
}

void TestSpectralRule::eigenvectorsOrthonormal()
{
    QFETCH(Matrix, matrix);
    const int n = matrix.size();
    const ItemKit::Outcome out = run("EIGENVECTORS", matrix);
    QVERIFY2(!out.error, qPrintable(out.toolTip));
    long double worst = 0;
    for (int k = 0; k < n; ++k)
        for (int l = 0; l <= k; ++l) {
            long double dot = 0;
            for (int i = 0; i < n; ++i)
                dot += static_cast<long double>(out.value[i][k]) * out.value[i][l];
            worst = std::max(worst, std::fabs(dot - (k == l)));
        }
    QVERIFY2(worst <= 8 * n * DBL_EPSILON, qPrintable(QString::number(double(worst))));
    // Each column an eigenvector to the rounding beside the norm.
    long double norm = 0;
    for (const QVector<double> &row : matrix) {
        long double sum = 0;
        for (double x : row)
            sum += std::fabs(x);
        norm = std::max(norm, sum);
    }
    for (int k = 0; k < n; ++k) {
        std::vector<long double> mv(size_t(n), 0);
        long double rayleigh = 0, residual = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                mv[size_t(i)] += static_cast<long double>(matrix[i][j]) * out.value[j][k];
            rayleigh += mv[size_t(i)] * out.value[i][k];
        }
        for (int i = 0; i < n; ++i)
            residual += std::pow(mv[size_t(i)] - rayleigh * out.value[i][k], 2);
        QVERIFY2(std::sqrt(residual) <= 16 * n * DBL_EPSILON * norm, qPrintable(QStringLiteral("column %1: %2").arg(k).arg(double(std::sqrt(residual) / norm))));
    }
}

// An item that reads one eigenvalue (FIRST, SECOND, LAST) needs that one
// right, not the others: EIGENVALUES read only by such items proves only
// theirs, and leaves another that it cannot show without a proof not a
// number. Read by any other item it shows all or refuses, as alone.
std::vector<ItemKit::Outcome> TestSpectralRule::picks(const Matrix &m, const QStringList &readers, const QString &keyword)
{
    OperatorKit::Value v;
    v.rows = v.cols = m.size();
    v.terms = m;
    OperatorKit::FixedValue argument(v);
    argument.setGraph(graph.get());
    argument.compute(true);
    std::unique_ptr<Calculus> eig(BuildCalculus::makeCalculus(keyword, false));
    ItemKit::link(&argument, eig.get(), 1);
    std::vector<std::unique_ptr<Calculus> > items;
    for (const QString &keyword : readers) {
        items.emplace_back(BuildCalculus::makeCalculus(keyword, false));
        ItemKit::link(eig.get(), items.back().get(), 1);
    }
    const ItemKit::Outcome values = ItemKit::computeOn(*eig, *graph);
    std::vector<ItemKit::Outcome> out;
    for (const auto &item : items)
        out.push_back(ItemKit::computeOn(*item, *graph));
    out.push_back(values);
    return out;
}

namespace {

// Empty when each of FIRST, SECOND and LAST among readers shows the
// eigenvalue of its rank right to 1e-7 (0 only for one within 1e-7 of 0) or
// is refused, and each entry of EIGENVALUES (the last outcome) is right or
// not a number.
QString picksRight(const std::vector<ItemKit::Outcome> &out, const QStringList &readers, const Spectrum &exact)
{
    const int n = int(exact.size());
    const auto right = [](long double v, long double x) {
        return v == 0 ? std::fabs(x) <= 1e-7L : std::fabs(v - x) <= 1e-7L * std::fabs(x);
    };
    for (int k = 0; k < readers.size(); ++k) {
        const int rank = readers[k] == QLatin1String("FIRST") ? 0 : readers[k] == QLatin1String("SECOND") ? 1 : readers[k] == QLatin1String("LAST") ? n - 1 : -1;
        if (rank < 0 || out[size_t(k)].error)
            continue;
        const long double v = out[size_t(k)].value[0].value(0), x = exact[size_t(rank)];
        if (!right(v, x))
            return QStringLiteral("%1 shown %2, exact %3").arg(readers[k]).arg(double(v), 0, 'g', 17).arg(double(x), 0, 'g', 17);
    }
    const ItemKit::Outcome &values = out.back();
    for (int i = 0; !values.error && i < values.value.size(); ++i) {
        const long double v = values.value[i].value(0), x = exact[size_t(i)];
        if (!std::isnan(double(v)) && !right(v, x))
            return QStringLiteral("eigenvalue %1 shown %2, exact %3").arg(i).arg(double(v), 0, 'g', 17).arg(double(x), 0, 'g', 17);
    }
    return QString();
}

} // namespace

void TestSpectralRule::picksReadTheirOwn_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    QTest::addColumn<QStringList>("readers");
    QTest::addColumn<QString>("shown"); // each reader's, then EIGENVALUES': 1 shown, 0 refused
    // 0.002 beside 1e9 is beyond reach (see refusedNotWrong); -1 on a row of
    // its own is exact, 1e9 + 1.002 right by its bound.
    const double big = 500000000.502, off = 500000000.5;
    const Matrix m{{big, off, 0}, {off, big, 0}, {0, 0, -1}};
    const Spectrum s{static_cast<long double>(big) + off, static_cast<long double>(big) - off, -1};
    QTest::newRow("FIRST and LAST") << m << s << QStringList{"FIRST", "LAST"} << QStringLiteral("111");
    QTest::newRow("LAST twice") << m << s << QStringList{"LAST", "LAST"} << QStringLiteral("111");
    QTest::newRow("SECOND too") << m << s << QStringList{"FIRST", "SECOND", "LAST"} << QStringLiteral("0000");
    QTest::newRow("SUM too") << m << s << QStringList{"LAST", "SUM"} << QStringLiteral("000");
    QTest::newRow("no reader") << m << s << QStringList() << QStringLiteral("0");
    // 2^30 [[1, 1], [1, 1 + 2^-24]] / 3 as held beside 2^40: its small
    // eigenvalue needs a proof, which LAST gets on its own.
    const double a = std::ldexp(1.0, 30) / 3, d = std::ldexp(1.0 + std::ldexp(1.0, -24), 30) / 3;
    const Spectrum two = heldTwoByTwo(a, a, d);
    const Matrix m2{{0x1p20, 0, 0}, {0, a, a}, {0, a, d}};
    const Spectrum s2{two[0], 0x1p20L, two[1]};
    QTest::newRow("a small one proved alone") << m2 << s2 << QStringList{"LAST"} << QStringLiteral("11");
    QTest::newRow("a small one proved with all") << m2 << s2 << QStringList{"LAST", "SUM"} << QStringLiteral("111");
}

void TestSpectralRule::picksReadTheirOwn()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    QFETCH(QStringList, readers);
    QFETCH(QString, shown);
    const std::vector<ItemKit::Outcome> out = picks(matrix, readers);
    QCOMPARE(picksRight(out, readers, exact), QString());
    QString got;
    for (const ItemKit::Outcome &o : out)
        got += o.error ? QLatin1Char('0') : QLatin1Char('1');
    QCOMPARE(got, shown);
    // An eigenvalue left out says why.
    const ItemKit::Outcome &values = out.back();
    bool left = false;
    for (int i = 0; !values.error && i < values.value.size(); ++i)
        left = left || std::isnan(values.value[i].value(0));
    QCOMPARE(values.toolTip.contains(QLatin1String("nan")), left);
}

// Known spectra with eigenvalues from 1 to 2^30 times 15 and their repeats,
// over 4^8 (not integers, so the entries' rounding counts), read by one or
// two of FIRST, SECOND and LAST: every pick right or refused, none refused
// that EIGENVALUES alone shows, and more shown than by EIGENVALUES alone.
void TestSpectralRule::picksOfKnownSpectra()
{
    std::mt19937_64 rng(GeneratorSeed::seed(27182));
    const QStringList keywords{"FIRST", "SECOND", "LAST"};
    int matrices = 0, alone = 0, picked = 0;
    while (matrices < GeneratorSeed::cases(150)) {
        const int n = 4 + int(rng() % 29); // the reflections take four rows
        std::vector<qint64> lambda(static_cast<size_t>(n));
        for (size_t i = 0; i < lambda.size(); ++i)
            lambda[i] = i > 0 && rng() % 4 == 0 ? lambda[i - 1]
                                                 : (qint64(1 + rng() % 15) << int(rng() % 6) * 6) * (rng() % 2 ? 1 : -1);
        const Known k = knownSpectrum(rng, n, lambda, 8);
        if (k.m.isEmpty())
            continue;
        ++matrices;
        QStringList readers{keywords[int(rng() % 3)]};
        if (rng() % 2)
            readers << keywords[int(rng() % 3)];
        const std::vector<ItemKit::Outcome> out = picks(k.m, readers);
        const QString problem = picksRight(out, readers, k.spectrum);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1: ").arg(matrices) + problem));
        const bool whole = !run("EIGENVALUES", k.m).error;
        for (int p = 0; p < readers.size(); ++p) {
            alone += whole;
            picked += !out[size_t(p)].error;
            QVERIFY2(!whole || !out[size_t(p)].error, qPrintable(QStringLiteral("matrix %1: %2 refused").arg(matrices).arg(readers[p])));
        }
    }
    QVERIFY2(picked > alone, qPrintable(QStringLiteral("%1 picks shown, %2 alone").arg(picked).arg(alone)));
}

// Eigenvalues a unit apart near 1e5 beside one of about 2^48 of the other
// sign, a matrix of integers: the solver's bounds (some units) often cannot
// tell the cluster's ranks apart, so that a pick of one of them is proved
// alone only where they do, else with all. Each pick alone: right to 1e-7
// or refused.
void TestSpectralRule::picksInClusters()
{
    std::mt19937_64 rng(GeneratorSeed::seed(14142));
    int matrices = 0, shown = 0, tried = 0;
    while (matrices < GeneratorSeed::cases(150)) {
        const int n = 6 + int(rng() % 27);
        const int sign = rng() % 2 ? 1 : -1;
        std::vector<qint64> lambda;
        lambda.push_back(-sign * ((qint64(1) << 48) + qint64(rng() % 1000000)));
        const qint64 base = 10000 + qint64(rng() % 1000000);
        const int cluster = 2 + int(rng() % 3);
        for (int i = 0; i < cluster; ++i)
            lambda.push_back(sign * (base + i - (i > 0 && rng() % 3 == 0 ? 1 : 0)));
        while (int(lambda.size()) < n)
            lambda.push_back(sign * qint64(rng() % 10000));
        Known k = knownSpectrum(rng, n, lambda, 2);
        if (k.m.isEmpty())
            continue;
        k.m = scaled(k.m, 4);
        if (!allIntegers(k.m))
            continue;
        ++matrices;
        const Spectrum exact = scaledSpectrum(k.spectrum, 4);
        for (const QString &pick : {QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("LAST")}) {
            const std::vector<ItemKit::Outcome> out = picks(k.m, {pick});
            const QString problem = picksRight(out, {pick}, exact);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1: ").arg(matrices) + problem));
            ++tried;
            shown += !out[0].error;
        }
    }
    // Most picks are shown: the ranks of the cluster are proved.
    QVERIFY2(shown > tried / 2, qPrintable(QStringLiteral("%1 of %2 shown").arg(shown).arg(tried)));
}

// Q diag(lambda) Q^T rounded to integers (Q a product of random
// reflections; no rounding of the entries to widen a proof), the
// eigenvalues 2e15 to 6e15 beside a few of some units, at the bottom (or,
// negated, at the top), within the solver's bound (some tens): a pick of
// one of those is tried on its own, its neighbours held apart by their
// bounds, and else proved with all. Each pick right to 1e-7 of the
// eigenvalue of the matrix as held (quadruple precision) or refused.
void TestSpectralRule::picksBesideNeighboursWithinNoise()
{
    std::mt19937_64 rng(GeneratorSeed::seed(31415));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int shown = 0, tried = 0;
    for (int c = 0; c < GeneratorSeed::cases(60); ++c) {
        const int n = 6 + int(rng() % 7);
        const long double sign = rng() % 2 ? 1 : -1;
        std::vector<long double> lambda{1, 1.5L, 2.25L, 3};
        while (int(lambda.size()) < n)
            lambda.push_back(std::ldexp(1.0L + (rng() % 400) / 1000.0L, 51 + int(rng() % 2)));
        // Q = H_1 H_2 H_3, H = I - 2 v v^T / v^T v, in long double.
        std::vector<std::vector<long double> > q(size_t(n), std::vector<long double>(size_t(n), 0));
        for (int i = 0; i < n; ++i)
            q[size_t(i)][size_t(i)] = 1;
        for (int r = 0; r < 3; ++r) {
            std::vector<long double> v(static_cast<size_t>(n));
            long double vv = 0;
            for (long double &x : v) {
                x = unit(rng);
                vv += x * x;
            }
            for (int i = 0; i < n; ++i) {
                long double along = 0;
                for (int j = 0; j < n; ++j)
                    along += q[size_t(i)][size_t(j)] * v[size_t(j)];
                for (int j = 0; j < n; ++j)
                    q[size_t(i)][size_t(j)] -= 2 * along * v[size_t(j)] / vv;
            }
        }
        const Matrix m = fill(n, [&](int i, int j) {
            const int a = std::max(i, j), b = std::min(i, j);
            long double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += q[size_t(a)][size_t(k)] * sign * lambda[size_t(k)] * q[size_t(b)][size_t(k)];
            return static_cast<double>(std::round(sum));
        });
        const Spectrum exact = QuadReference::eigenvalues(QuadReference::fromDoubles(m, n));
        for (const QString &pick : {QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("LAST")}) {
            const std::vector<ItemKit::Outcome> out = picks(m, {pick});
            const QString problem = picksRight(out, {pick}, exact);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1: ").arg(c) + problem));
            ++tried;
            shown += !out[0].error;
        }
    }
    // Most are shown: the ends of the spectrum are proved.
    QVERIFY2(shown > tried * 3 / 4, qPrintable(QStringLiteral("%1 of %2 shown").arg(shown).arg(tried)));
}

// H D H / 8, H of order 8 with entries +-1: integers, eigenvalues D's exactly,
// 2^23 + 8 and 2^23 beside six of -2^52, where the solver's bound is some
// tens. A solver that misses by its bound may give SECOND's value halfway to
// FIRST's, and FIRST's 3/4 of its bound above its own: the vector from the
// value then mixes the two, and only FIRST's bound keeps its proof from
// claiming, between the values as given, a narrow interval some 8 above the
// eigenvalue (1e-6 of it). SECOND is right to 1e-7 or refused.
void TestSpectralRule::pickBesideNeighbourMissingByItsBound()
{
    const int n = 8;
    const double v = 0x1p23, d[n] = {v + 8, v, -0x1p52, -0x1p52, -0x1p52, -0x1p52, -0x1p52, -0x1p52};
    const auto h = [](int i, int j) { return qPopulationCount(quint32(i & j)) % 2 ? -1.0 : 1.0; };
    const Matrix m = fill(n, [&](int i, int j) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += h(i, k) * d[k] * h(k, j);
        return sum / n;
    });
    SpectrumSolver::missWithinBounds = [](int, double *value, const double *bound) {
        QVERIFY(value[0] - value[1] < bound[1] && bound[0] > 0.0);
        value[1] += (value[0] - value[1]) / 2;
        value[0] += 0.75 * bound[0];
    };
    const std::vector<ItemKit::Outcome> out = picks(m, {"SECOND"});
    SpectrumSolver::missWithinBounds = nullptr;
    const Spectrum exact(d, d + n);
    const QString problem = picksRight(out, {"SECOND"}, exact);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

namespace {

// How far the solver's value of the largest (or, negative, least)
// eigenvalue is moved towards 0, at its block's scale.
double towardsZero = 0.0;

} // namespace

// An eigenvalue of 2^1024 or more in size is no double: the item says it is
// out of range, even where the solver's value, within its bound, lands just
// inside (DBL_MAX); one just inside the range is shown.
void TestSpectralRule::valuesBeyondTheDoubles_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<double>("nudge");
    QTest::addColumn<double>("shown"); // 0: out of range
    const double half = 0x1p1023;
    const Matrix twice{{half, half}, {half, half}}, negative{{-half, -half}, {-half, -half}};
    QTest::newRow("2^1024 as is") << twice << "FIRST" << 0.0 << 0.0;
    QTest::newRow("2^1024 found an ulp short") << twice << "FIRST" << 0x1p-53 << 0.0;
    QTest::newRow("-2^1024 found an ulp short") << negative << "LAST" << 0x1p-53 << 0.0;
    // a + c^2 / a nearly: beyond 2^1024 for a = DBL_MAX, c = 3e300; for
    // c = 1e300 within an ulp of it, which nothing proves inside; 1e-9
    // inside it, shown.
    QTest::newRow("just beyond") << Matrix{{DBL_MAX, 3e300}, {3e300, 0}} << "FIRST" << 0.0 << 0.0;
    QTest::newRow("an ulp from it") << Matrix{{DBL_MAX, 1e300}, {1e300, 0}} << "FIRST" << 0.0 << 0.0;
    const double inside = DBL_MAX * (1 - 1e-9);
    QTest::newRow("inside") << Matrix{{inside, 1e300}, {1e300, 0}} << "FIRST" << 0.0 << inside;
    QTest::newRow("inside, negative") << Matrix{{-inside, 1e300}, {1e300, 0}} << "LAST" << 0.0 << -inside;
}

void TestSpectralRule::valuesBeyondTheDoubles()
{
    QFETCH(Matrix, matrix);
    QFETCH(QString, reader);
    QFETCH(double, nudge);
    QFETCH(double, shown);
    towardsZero = nudge;
    SpectrumSolver::missWithinBounds = [](int n, double *value, const double *bound) {
        const int k = value[0] > 0.0 ? 0 : n - 1;
        QVERIFY(towardsZero <= bound[k]);
        value[k] -= std::copysign(towardsZero, value[k]);
    };
    const std::vector<ItemKit::Outcome> out = picks(matrix, {reader});
    SpectrumSolver::missWithinBounds = nullptr;
    if (shown == 0.0) {
        QVERIFY(out[0].error);
        QVERIFY2(out[1].error && out[1].toolTip.contains(QLatin1String("out of range")), qPrintable(out[1].toolTip));
    } else {
        QVERIFY2(!out[0].error, qPrintable(out[1].toolTip));
        QVERIFY(std::fabs(double(out[0].value[0].value(0)) - shown) <= 1e-7 * std::fabs(shown));
    }
}

// A refusal names its reason on the EIGENVALUES item; a pick of the refused
// eigenvalues takes the error and keeps the message of its own last success,
// never a stale one: X (J3 - 2I) for X = DBL_MAX has DBL_MAX (within an ulp of
// 2^1024, which no proof keeps inside) and -2 DBL_MAX twice (beyond the
// doubles), and is out of range wherever an eigenvalue read is beyond them.
void TestSpectralRule::refusedPicksSayWhy_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<QStringList>("readers");
    QTest::addColumn<QString>("message");
    const Matrix x = fill(3, [](int i, int j) { return i == j ? -DBL_MAX : DBL_MAX; });
    QTest::newRow("read by none") << x << QStringList() << "EIG out of range";
    QTest::newRow("read by FIRST and LAST") << x << QStringList{"FIRST", "LAST"} << "EIG out of range";
    QTest::newRow("read by SECOND") << x << QStringList{"SECOND"} << "EIG out of range";
    QTest::newRow("read by FIRST") << x << QStringList{"FIRST"} << "EIG out of range";
    // 2^1024 and 0, which the rounding of the entries leaves unknown.
    const Matrix half = fill(2, [](int, int) { return 0x1p1023; });
    QTest::newRow("2^1024 read by FIRST and LAST") << half << QStringList{"FIRST", "LAST"} << "EIG out of range";
    QTest::newRow("2^1024 read by LAST") << half << QStringList{"LAST"} << "EIG cannot be computed accurately";
}

void TestSpectralRule::refusedPicksSayWhy()
{
    QFETCH(Matrix, matrix);
    QFETCH(QStringList, readers);
    QFETCH(QString, message);
    const std::vector<ItemKit::Outcome> out = picks(matrix, readers);
    QVERIFY(out.back().error);
    QCOMPARE(out.back().toolTip, message);
    for (int k = 0; k < readers.size(); ++k)
        QVERIFY(out[size_t(k)].error);
    if (readers.isEmpty())
        return;
    const Matrix fine = fill(matrix.size(), [](int i, int j) { return i == j ? 2.0 : 1.0; });
    OperatorKit::Value v;
    v.rows = v.cols = matrix.size();
    OperatorKit::FixedValue argument(v);
    argument.setGraph(graph.get());
    std::unique_ptr<Calculus> eig(BuildCalculus::makeCalculus(QStringLiteral("EIGENVALUES"), false));
    std::unique_ptr<Calculus> pick(BuildCalculus::makeCalculus(readers.front(), false));
    ItemKit::link(&argument, eig.get(), 1);
    ItemKit::link(eig.get(), pick.get(), 1);
    const auto pickOf = [&](const Matrix &m) {
        argument.fixed.terms = m;
        for (Calculus *c : std::initializer_list<Calculus *>{&argument, eig.get(), pick.get()})
            c->forgetValue();
        argument.compute(true);
        ItemKit::computeOn(*eig, *graph);
        return ItemKit::computeOn(*pick, *graph);
    };
    const ItemKit::Outcome shown = pickOf(fine);
    QVERIFY(!shown.error);
    for (const Matrix &m : {matrix, fine, matrix}) {
        const ItemKit::Outcome o = pickOf(m);
        QCOMPARE(o.error, m == matrix);
        QCOMPARE(o.toolTip, shown.toolTip);
    }
}

// Definite matrices whose entries span many powers of ten keep their small
// eigenvalues to every digit whatever the rounding of their entries (half an
// ulp of each moves each eigenvalue by a part of itself), as CHOLESKY and
// INVERT show: [[1e20, 1e10], [1e10, 2]] has 1e20 + 1 and 1e20 / (1e20 + 1),
// its determinant 1e20. A block of integers beside a row of 0.5 is as
// exact as beside a row of 2. EIGENVALUES, DETERMINANT and INERTIA show them.
void TestSpectralRule::definiteGradedShown_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    const Matrix graded{{1e20, 1e10}, {1e10, 2}};
    const long double large = 1e20L + 1 + 1e-20L, small = 1e20L / large;
    QTest::newRow("[[1e20, 1e10], [1e10, 2]]") << graded << Spectrum{large, small};
    QTest::newRow("its negative") << Matrix{{-1e20, -1e10}, {-1e10, -2}} << Spectrum{-small, -large};
    QTest::newRow("times 2^-600") << scaled(graded, -600) << scaledSpectrum(Spectrum{large, small}, -600);
    QTest::newRow("times 2^40") << scaled(graded, 40) << scaledSpectrum(Spectrum{large, small}, 40);
    // [[1e10, 1], [1, 1]]: 1e10 - 1 over its large eigenvalue.
    const long double top = (1e10L + 1 + std::sqrt((1e10L - 1) * (1e10L - 1) + 4)) / 2;
    for (double own : {0.5, 2.0}) {
        const Spectrum e = own == 2.0 ? Spectrum{top, 2, (1e10L - 1) / top} : Spectrum{top, (1e10L - 1) / top, 0.5};
        QTest::addRow("[[1e10, 1], [1, 1]] beside %g", own) << Matrix{{1e10, 0, 1}, {0, own, 0}, {1, 0, 1}} << e;
        QTest::addRow("[[1e10, 1], [1, 1]] beside %g, first", own) << Matrix{{own, 0, 0}, {0, 1e10, 1}, {0, 1, 1}} << e;
    }
}

void TestSpectralRule::definiteGradedShown()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    const ItemKit::Outcome values = run("EIGENVALUES", matrix);
    QVERIFY2(!values.error, qPrintable(values.toolTip));
    QCOMPARE(eigenvaluesRight(values, exact), QString());
    const ItemKit::Outcome determinant = run("DETERMINANT", matrix);
    QVERIFY2(!determinant.error, qPrintable(determinant.toolTip));
    QCOMPARE(determinantRight(determinant, exact), QString());
    const ItemKit::Outcome inertia = run("INERTIA", matrix);
    QVERIFY2(!inertia.error, qPrintable(inertia.toolTip));
    QCOMPARE(inertiaRight(inertia, matrix, exact), QString());
}

// [[A, B], [B, C]] / 3 for integers A near 2^40 .. 2^100 and C, B of
// sizes that bring B^2 within 1e-3 .. 1e-12 of AC (graded, and nearly
// singular beside its diagonal), typed as doubles: the third of each entry
// rounds, and the matrix meant is the exact one. What EIGENVALUES,
// DETERMINANT and INERTIA show is right for the matrix meant (its small
// eigenvalue is (AC - B^2) / 9 over the large one), whatever the rounding
// moved; definite ones (C > 0) are mostly shown, as their rounding moves
// each eigenvalue by a small part of itself.
void TestSpectralRule::roundedGradedAgainstMeant()
{
    std::mt19937_64 rng(GeneratorSeed::seed(2414));
    const int cases = GeneratorSeed::cases(300);
    int definite = 0, shown = 0;
    for (int c = 0; c < cases; ++c) {
        const __int128 a = (__int128(1) << (40 + int(rng() % 60))) + __int128(rng() % 1000000);
        const __int128 d = 1 + __int128(rng() % 1000);
        // B = sqrt(AC (1 - t)), t from 1e-3 to 1e-12, rounded to an integer.
        const long double t = std::pow(10.0L, -3.0L - (rng() % 10000) / 10000.0L * 9.0L);
        const long double root = std::sqrt(static_cast<long double>(a) * static_cast<long double>(d) * (1 - t));
        const __int128 b = static_cast<__int128>(root);
        const bool negative = rng() % 4 == 0;
        const __int128 own = negative ? -d : d;
        const __int128 det = a * own - b * b;
        const long double la = static_cast<long double>(a) / 3, lb = static_cast<long double>(b) / 3, lc = static_cast<long double>(own) / 3;
        const long double large = (la + lc + std::sqrt((la - lc) * (la - lc) + 4 * lb * lb)) / 2;
        const long double small = static_cast<long double>(det) / 9 / large;
        const Matrix m{{double(la), double(lb)}, {double(lb), double(lc)}};
        // Where every third rounds to an integer (up to 2^53), that integer
        // matrix is the one the items take as meant.
        const __int128 ia = static_cast<__int128>(m[0][0]), ib = static_cast<__int128>(m[0][1]), ic = static_cast<__int128>(m[1][1]);
        const bool integral = allIntegers(m);
        const long double ma = integral ? static_cast<long double>(ia) : la, mb = integral ? static_cast<long double>(ib) : lb,
                          mc = integral ? static_cast<long double>(ic) : lc;
        const long double mlarge = (ma + mc + std::sqrt((ma - mc) * (ma - mc) + 4 * mb * mb)) / 2;
        const Spectrum meant = integral ? Spectrum{mlarge, static_cast<long double>(ia * ic - ib * ib) / mlarge} : Spectrum{large, small};
        const QString where = QStringLiteral("case %1: [[%2, %3], [%3, %4]] / 3").arg(c).arg(double(a), 0, 'g', 17).arg(double(b), 0, 'g', 17).arg(double(own), 0, 'g', 17);
        const ItemKit::Outcome values = run("EIGENVALUES", m);
        QVERIFY2(values.error ? values.toolTip == QLatin1String("EIG cannot be computed accurately") : eigenvaluesRight(values, meant).isEmpty(),
                 qPrintable(where + QStringLiteral(": ") + (values.error ? values.toolTip : eigenvaluesRight(values, meant))));
        QVERIFY2(determinantRight(run("DETERMINANT", m), meant).isEmpty(), qPrintable(where + QStringLiteral(": ") + determinantRight(run("DETERMINANT", m), meant)));
        QVERIFY2(inertiaRight(run("INERTIA", m), m, meant).isEmpty(), qPrintable(where + QStringLiteral(": ") + inertiaRight(run("INERTIA", m), m, meant)));
        definite += det > 0 && !negative;
        shown += det > 0 && !negative && !values.error;
    }
    qInfo("%d of %d definite matrices shown", shown, definite);
    QVERIFY2(shown > definite / 2 && definite > cases / 2, qPrintable(QStringLiteral("%1 of %2 definite shown").arg(shown).arg(definite)));
}

QTEST_MAIN(TestSpectralRule)
#include "tst_spectralrule.moc"
