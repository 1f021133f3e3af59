#include "cancellingpair.h"
#include "generatorseed.h"

#include "graph/eigenenclosure.h"
#include "graph/spectrumsolver.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

// The proved enclosures against diagonal matrices, whose eigenvalues are
// their entries exactly, with vectors deliberately off: rotated by angles up
// to 1e-2 and with columns stretched up to 1e-3. Every enclosure must hold
// its eigenvalue whatever the vectors; with vectors that far off, each part
// of the bound (the coupling squared over the gap, Ostrowski's factor) is
// what keeps the eigenvalue inside, so a part loosened tenfold lets one out.
// Each test runs with X^T M X to twice the precision everywhere and only
// where a small eigenvalue needs it, whose plain products are bounded apart.
class TestEigenEnclosure : public QObject
{
    Q_OBJECT
private slots:
    void holdsForVectorsOff_data() { precisions(); }
    void holdsForVectorsOff();
    void narrowForGoodVectors_data() { precisions(); }
    void narrowForGoodVectors();
    void holdsBesideTinyEigenvalues_data() { precisions(); }
    void holdsBesideTinyEigenvalues();
    void holdsWhereProductsCancel();
    void congruenceHoldsEveryEntry_data();
    void congruenceHoldsEveryEntry();
    void solvedVectorsAreTheSame();
    void solvedVectorsOnlyOfTheSolvedMatrix_data();
    void solvedVectorsOnlyOfTheSolvedMatrix();

private:
    static void precisions()
    {
        QTest::addColumn<int>("precision");
        QTest::newRow("whole") << int(EigenEnclosure::Whole);
        QTest::newRow("small only") << int(EigenEnclosure::SmallOnly);
    }
};

namespace {

using Matrix = QVector<QVector<double> >;

struct Case {
    Matrix m;
    std::vector<double> exact; // decreasing
};

Case diagonal(std::mt19937_64 &rng, int n)
{
    Case c;
    c.m = Matrix(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        // Magnitudes from 2^-40 to 1, some repeated, either sign.
        const double x = rng() % 4 == 0 && i > 0 ? c.m[i - 1][i - 1]
                                                 : std::ldexp(double(1 + rng() % 255) / 256.0, -int(rng() % 41)) * (rng() % 2 ? 1 : -1);
        c.m[i][i] = x;
        c.exact.push_back(x);
    }
    std::sort(c.exact.rbegin(), c.exact.rend());
    return c;
}

// The identity turned by random plane rotations of angles up to angle, then
// each column stretched by up to stretch.
Matrix turned(std::mt19937_64 &rng, int n, double angle, double stretch)
{
    Matrix x(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        x[i][i] = 1.0;
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int step = 0; step < 3 * n; ++step) {
        const int p = int(rng() % n), q = int(rng() % n);
        if (p == q)
            continue;
        const double t = angle * unit(rng), c = std::cos(t), s = std::sin(t);
        for (int r = 0; r < n; ++r) {
            const double a = x[r][p], b = x[r][q];
            x[r][p] = c * a - s * b;
            x[r][q] = s * a + c * b;
        }
    }
    for (int col = 0; col < n; ++col) {
        const double f = 1.0 + stretch * unit(rng);
        for (int r = 0; r < n; ++r)
            x[r][col] *= f;
    }
    return x;
}

// H = I - v v^T / 2 with v of ones (or random signs) on four random rows:
// orthogonal and symmetric, every entry 0, 1 or +-1/2.
Matrix reflection(std::mt19937_64 &rng, int n, bool signs)
{
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = i;
    std::shuffle(rows.begin(), rows.end(), rng);
    Matrix h(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        h[i][i] = 1.0;
    double v[4] = {1.0, 1.0, 1.0, 1.0};
    for (double &x : v)
        x = signs && rng() % 2 ? -1.0 : 1.0;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            h[rows[size_t(a)]][rows[size_t(b)]] -= v[a] * v[b] / 2;
    return h;
}

} // namespace

void TestEigenEnclosure::holdsForVectorsOff()
{
    QFETCH(int, precision);
    std::mt19937_64 rng(GeneratorSeed::seed(4242));
    int enclosed = 0, narrow = 0, cases = 0;
    for (const int count = GeneratorSeed::cases(3000); cases < count; ++cases) {
        const int n = 2 + int(rng() % 15);
        const Case c = diagonal(rng, n);
        const double angle = std::ldexp(1.0, -int(rng() % 14)) * 1e-2;
        const double stretch = rng() % 2 ? 0.0 : std::ldexp(1.0, -int(rng() % 10)) * 1e-3;
        const EigenEnclosure e(c.m, turned(rng, n, angle, stretch), n, EigenEnclosure::Precision(precision));
        for (int k = 0; k < n; ++k) {
            if (!e.enclosed(k))
                continue;
            ++enclosed;
            QVERIFY2(e.low(k) <= c.exact[size_t(k)] && c.exact[size_t(k)] <= e.high(k),
                     qPrintable(QStringLiteral("case %1, eigenvalue %2 = %3 outside [%4, %5]")
                                    .arg(cases)
                                    .arg(k)
                                    .arg(c.exact[size_t(k)], 0, 'g', 17)
                                    .arg(e.low(k), 0, 'g', 17)
                                    .arg(e.high(k), 0, 'g', 17)));
            narrow += e.high(k) - e.low(k) <= 1e-3 * std::fabs(c.exact[size_t(k)]);
        }
    }
    // Most are enclosed, and many narrowly enough to matter.
    QVERIFY2(enclosed > cases * 4, qPrintable(QString::number(enclosed)));
    QVERIFY2(narrow > enclosed / 4, qPrintable(QString::number(narrow)));
}

// With the vectors the class makes itself, a diagonal matrix turned by
// exact reflections (every entry a dyadic number) has each eigenvalue
// enclosed to 1e-9 of itself, down to 2^-40 of the largest.
void TestEigenEnclosure::narrowForGoodVectors()
{
    QFETCH(int, precision);
    std::mt19937_64 rng(GeneratorSeed::seed(77));
    for (int cases = 0; cases < GeneratorSeed::cases(200); ++cases) {
        const int n = 4 + int(rng() % 29);
        const Case c = diagonal(rng, n);
        // H D H: exact in doubles (entries of D have at most 8 significant
        // bits).
        const Matrix h = reflection(rng, n, false);
        Matrix m(n, QVector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    m[i][j] += h[i][k] * c.m[k][k] * h[k][j];
        const EigenEnclosure e(m, EigenEnclosure::refine(m, EigenEnclosure::vectors(m, n), n), n, EigenEnclosure::Precision(precision));
        for (int k = 0; k < n; ++k) {
            const double x = c.exact[size_t(k)];
            QVERIFY2(e.enclosed(k) && e.low(k) <= x && x <= e.high(k) && e.high(k) - e.low(k) <= 1e-9 * std::fabs(x),
                     qPrintable(QStringLiteral("case %1, order %2, eigenvalue %3 = %4 in [%5, %6]")
                                    .arg(cases)
                                    .arg(n)
                                    .arg(k)
                                    .arg(x, 0, 'g', 17)
                                    .arg(e.low(k), 0, 'g', 17)
                                    .arg(e.high(k), 0, 'g', 17)));
        }
    }
}

// Unimodular blocks [[1, N], [N, N^2 + 1]] (eigenvalues r and 1 / r, r near
// N^2) side by side, turned by exact reflections and scaled by a power of
// two: dense matrices whose small eigenvalues are 2^-80 to 2^-96 of the
// largest and known to 1e-19 of themselves. Y = M X cancels down to them,
// and its rounding, carried into X^T Y, is then as large as what is left:
// a bound that leaves it out lets an eigenvalue out. Only twice the
// precision everywhere encloses them narrowly: with it only where they
// need it, the rounding of the others' products, squared over their gaps,
// is larger than they are.
void TestEigenEnclosure::holdsBesideTinyEigenvalues()
{
    QFETCH(int, precision);
    std::mt19937_64 rng(GeneratorSeed::seed(9090));
    int narrow = 0, enclosed = 0;
    const int count = GeneratorSeed::cases(400);
    for (int cases = 0; cases < count; ++cases) {
        const int blocks = 1 + int(rng() % 4), n = 2 * blocks + int(rng() % 3);
        Matrix m(n, QVector<double>(n, 0.0));
        std::vector<long double> exact;
        for (int b = 0; b < blocks; ++b) {
            const double N = double((1u << 20) + rng() % (1u << 22));
            m[2 * b][2 * b] = 1.0;
            m[2 * b][2 * b + 1] = m[2 * b + 1][2 * b] = N;
            m[2 * b + 1][2 * b + 1] = N * N + 1.0;
            const long double t = static_cast<long double>(N) * N + 2;
            const long double r = (t + std::sqrt(t * t - 4)) / 2;
            exact.push_back(r);
            exact.push_back(1 / r);
        }
        for (int i = 2 * blocks; i < n; ++i) {
            m[i][i] = double(1 + rng() % 1000);
            exact.push_back(m[i][i]);
        }
        // H M H, H = I - v v^T / 2 on four rows (v of signs): the entries
        // stay integers over 4 below 2^52, exact.
        for (int step = 0; step < 2 && n >= 4; ++step) {
            const Matrix h = reflection(rng, n, true);
            Matrix turned(n, QVector<double>(n, 0.0));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k)
                        for (int l = 0; l < n; ++l)
                            turned[i][j] += h[i][k] * m[k][l] * h[l][j];
            m = turned;
        }
        double largest = 0.0;
        for (const QVector<double> &row : m)
            for (double x : row)
                largest = std::max(largest, std::fabs(x));
        int e = 0;
        std::frexp(largest, &e);
        for (QVector<double> &row : m)
            for (double &x : row)
                x = std::ldexp(x, -e);
        for (long double &x : exact)
            x = std::ldexp(x, -e);
        std::sort(exact.rbegin(), exact.rend());
        const EigenEnclosure enclosure(m, EigenEnclosure::refine(m, EigenEnclosure::vectors(m, n), n), n, EigenEnclosure::Precision(precision));
        for (int k = 0; k < n; ++k) {
            if (!enclosure.enclosed(k))
                continue;
            ++enclosed;
            const long double x = exact[size_t(k)];
            QVERIFY2(enclosure.low(k) <= x && x <= enclosure.high(k),
                     qPrintable(QStringLiteral("case %1, order %2, eigenvalue %3 = %4 outside [%5, %6]")
                                    .arg(cases)
                                    .arg(n)
                                    .arg(k)
                                    .arg(double(x), 0, 'g', 17)
                                    .arg(enclosure.low(k), 0, 'g', 17)
                                    .arg(enclosure.high(k), 0, 'g', 17)));
            narrow += x < 1e-20L && enclosure.high(k) - enclosure.low(k) <= 1e-6L * x;
        }
    }
    // The small ones are enclosed narrowly: the test is about them.
    QVERIFY2(enclosed > count * 3 && (precision == EigenEnclosure::SmallOnly || narrow > count / 4), qPrintable(QStringLiteral("%1, %2").arg(enclosed).arg(narrow)));
}

// Order 32, M = [[P, Q], [Q, P]] with P - Q = 2L, L the Laplacian of a
// weighted graph: M (1, -1) = 0 exactly, and M's other eigenvalues are those
// of P + Q (made positive definite) and of 2L (0 < 2L's < 2^-30), so the
// smallest is exactly 0. P's entries off the diagonal span 2^0 to 2^-90,
// every entry exact. With the column of 0 given as c (1, -1), c = 1/sqrt(32)
// rounded, each sum of Y = M X cancels to exactly 0 over terms of about 100
// binades: what the compensated sums then leave is the rounding of their
// own error terms, of the size of eps^2 times the terms, and nothing in Y
// or B is large enough for eps times itself to cover it.
void TestEigenEnclosure::holdsWhereProductsCancel()
{
    std::mt19937_64 rng(GeneratorSeed::seed(3232));
    const int half = 16, n = 2 * half;
    const double c = 1.0 / std::sqrt(double(n));
    for (int cases = 0; cases < GeneratorSeed::cases(200); ++cases) {
        const CancellingPair pair = cancellingPair(rng);
        QVERIFY(pair.exact);
        const Matrix &m = pair.m;
        Matrix x = EigenEnclosure::refine(m, EigenEnclosure::vectors(m, n), n);
        QCOMPARE(x.size(), n);
        // The column nearest (1, -1) becomes c (1, -1).
        int nearest = 0;
        double best = -1.0;
        for (int col = 0; col < n; ++col) {
            double dot = 0.0;
            for (int r = 0; r < n; ++r)
                dot += (r < half ? c : -c) * x[r][col];
            if (std::fabs(dot) > best) {
                best = std::fabs(dot);
                nearest = col;
            }
        }
        for (int r = 0; r < n; ++r)
            x[r][nearest] = r < half ? c : -c;
        const EigenEnclosure enclosure(m, x, n);
        QVERIFY2(enclosure.enclosed(n - 1) && enclosure.low(n - 1) <= 0.0 && 0.0 <= enclosure.high(n - 1),
                 qPrintable(QStringLiteral("case %1: 0 outside [%2, %3]")
                                .arg(cases)
                                .arg(enclosure.low(n - 1), 0, 'g', 17)
                                .arg(enclosure.high(n - 1), 0, 'g', 17)));
        // About 2^-93.5 wide: that bound, loosened tenfold, fails here.
        QVERIFY2(enclosure.high(n - 1) - enclosure.low(n - 1) < 0x1p-91, qPrintable(QStringLiteral("case %1").arg(cases)));
    }
}

namespace {

bool sameBits(const Matrix &x, const Matrix &y)
{
    if (x.size() != y.size())
        return false;
    for (int i = 0; i < x.size(); ++i)
        if (x[i].size() != y[i].size() || std::memcmp(x[i].constData(), y[i].constData(), sizeof(double) * size_t(x[i].size())) != 0)
            return false;
    return true;
}

bool solve(SpectrumSolver &solver, const Matrix &m)
{
    for (int i = 0; i < m.size(); ++i)
        for (int j = 0; j <= i; ++j)
            solver.at(i, j) = m[i][j];
    return solver.solve(m.size());
}

// A random graph's adjacency matrix squared (integers, repeated and zero
// eigenvalues), or a dense matrix of fractions, times the power of two that
// brings its largest entry between 1/2 and 1, as a proof sees it.
Matrix randomSymmetric(std::mt19937_64 &rng, int n)
{
    Matrix m(n, QVector<double>(n, 0.0));
    if (rng() % 2) {
        std::vector<std::vector<int> > adjacency(size_t(n), std::vector<int>(size_t(n), 0));
        const unsigned percent = 10 + unsigned(rng() % 60);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j)
                adjacency[size_t(i)][size_t(j)] = adjacency[size_t(j)][size_t(i)] = rng() % 100 < percent;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                int walks = 0;
                for (int k = 0; k < n; ++k)
                    walks += adjacency[size_t(i)][size_t(k)] * adjacency[size_t(k)][size_t(j)];
                m[i][j] = std::ldexp(double(walks), -6);
            }
    } else {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                m[i][j] = m[j][i] = unit(rng);
    }
    double largest = 0.0;
    for (const QVector<double> &row : m)
        for (double x : row)
            largest = std::max(largest, std::fabs(x));
    if (largest > 0.0)
        for (QVector<double> &row : m)
            for (double &x : row)
                x = std::ldexp(x, -std::ilogb(largest) - 1);
    return m;
}

} // namespace

namespace {

// A sum of doubles held exactly: 32-bit limbs from 2^-1400 to 2^72, which
// holds every product of three entries of at least 2^-200 in size and their
// roundings, and every double the enclosure gives.
struct ExactSum {
    static constexpr int LOW = -1400, LIMBS = 46;
    long long limb[LIMBS] = {};

    void add(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        const int biased = int(bits >> 52) & 0x7ff;
        quint64 mantissa = bits & ((quint64(1) << 52) - 1);
        if (biased != 0)
            mantissa |= quint64(1) << 52;
        if (mantissa == 0)
            return;
        // The weight of the mantissa's last bit is 2^(biased - 1075).
        const int shift = std::max(biased, 1) - 1075 - LOW;
        const unsigned __int128 w = static_cast<unsigned __int128>(mantissa) << (shift % 32);
        const bool negative = bits >> 63;
        long long *at = limb + shift / 32;
        for (int k = 0; k < 3; ++k) {
            const long long chunk = static_cast<long long>(quint64(w >> (32 * k)) & 0xffffffffu);
            at[k] += negative ? -chunk : chunk;
        }
    }

    // x y z exactly, as four doubles: no product here comes near underflow.
    void addProduct(double x, double y, double z)
    {
        const double h = x * y, l = std::fma(x, y, -h);
        const double a = h * z, b = l * z;
        add(a);
        add(std::fma(h, z, -a));
        add(b);
        add(std::fma(l, z, -b));
    }

    int sign() const
    {
        long long digits[LIMBS], carry = 0;
        for (int i = 0; i < LIMBS; ++i) {
            const long long t = limb[i] + carry;
            carry = t >> 32; // floor
            digits[i] = t - carry * (1LL << 32);
        }
        if (carry != 0)
            return carry < 0 ? -1 : 1;
        for (int i = LIMBS - 1; i >= 0; --i)
            if (digits[i] != 0)
                return 1;
        return 0;
    }
};

Matrix flushedBelow(Matrix x, double least)
{
    for (QVector<double> &row : x)
        for (double &v : row)
            if (std::fabs(v) < least)
                v = 0.0;
    return x;
}

} // namespace

// Every entry of X^T M X that an enclosure rests on lies within its error of
// the exact one, worked out from the doubles with no rounding at all. The
// vectors: the class's own (zero eigenvalues of A^2 of a graph among them),
// vectors turned off, and columns that mix an eigenvector of a positive
// eigenvalue with one of a negative so that their Rayleigh quotient
// vanishes while M x does not: the quick product makes such a column twice,
// and the plain sums of X^T Y that read it round by about eps |x| |M x|, far
// more than the error of the twice-made column alone.
void TestEigenEnclosure::congruenceHoldsEveryEntry_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("vectors");
    const char *names[] = {"own vectors", "turned", "vanishing quotients"};
    for (int v = 0; v < 3; ++v) {
        QTest::addRow("whole, %s", names[v]) << int(EigenEnclosure::Whole) << v;
        QTest::addRow("small only, %s", names[v]) << int(EigenEnclosure::SmallOnly) << v;
    }
}

void TestEigenEnclosure::congruenceHoldsEveryEntry()
{
    QFETCH(int, precision);
    QFETCH(int, vectors);
    std::mt19937_64 rng(GeneratorSeed::seed(5151 + quint64(vectors)));
    int entries = 0, mixed = 0;
    for (int cases = 0; cases < GeneratorSeed::cases(40); ++cases) {
        // The exact sums cost n^4: orders above 16 a quarter of the time.
        const int n = rng() % 4 == 0 ? 17 + int(rng() % 16) : 2 + int(rng() % 15);
        // Scaled by up to 2^-100: products far from underflow still.
        Matrix m = randomSymmetric(rng, n);
        const int scale = int(rng() % 4 == 0 ? rng() % 101 : 0);
        for (QVector<double> &row : m)
            for (double &v : row)
                v = std::fabs(v) < 0x1p-100 ? 0.0 : std::ldexp(v, -scale);
        Matrix x = EigenEnclosure::vectors(m, n);
        QCOMPARE(x.size(), n);
        if (vectors == 1) {
            const Matrix turn = turned(rng, n, 1e-3, 1e-4);
            Matrix product(n, QVector<double>(n, 0.0));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k)
                        product[i][j] += x[i][k] * turn[k][j];
            x = product;
        } else if (vectors == 2) {
            // Quotients from the columns as they stand: pair a positive with
            // a negative one, a^2 qp + b^2 qn = 0.
            std::vector<double> quotient(size_t(n), 0.0);
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    for (int k = 0; k < n; ++k)
                        quotient[size_t(j)] += x[i][j] * m[i][k] * x[k][j];
            std::vector<int> positive, negative;
            for (int j = 0; j < n; ++j) {
                if (quotient[size_t(j)] > 1e-3)
                    positive.push_back(j);
                else if (quotient[size_t(j)] < -1e-3)
                    negative.push_back(j);
            }
            for (size_t t = 0; t < std::min(positive.size(), negative.size()); ++t) {
                const int p = positive[t], q = negative[t];
                const double qp = quotient[size_t(p)], qn = quotient[size_t(q)];
                const double a = std::sqrt(-qn / (qp - qn)), b = std::sqrt(qp / (qp - qn));
                for (int i = 0; i < n; ++i)
                    x[i][p] = a * x[i][p] + b * x[i][q];
                ++mixed;
            }
        }
        x = flushedBelow(x, 0x1p-200);
        const EigenEnclosure enclosure(m, x, n, EigenEnclosure::Precision(precision));
        QVERIFY2(enclosure.congruenceHeld(), qPrintable(QStringLiteral("case %1").arg(cases)));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j) {
                ExactSum missed;
                for (int k = 0; k < n; ++k)
                    for (int l = 0; l < n; ++l)
                        if (x[k][i] != 0.0 && m[k][l] != 0.0 && x[l][j] != 0.0)
                            missed.addProduct(m[k][l], x[l][j], x[k][i]);
                missed.add(-enclosure.congruentEntry(i, j));
                const double error = enclosure.congruentEntryError(i, j);
                ExactSum above = missed, below = missed;
                above.add(-error);
                below.add(error);
                QVERIFY2(above.sign() <= 0 && below.sign() >= 0,
                         qPrintable(QStringLiteral("case %1, order %2, entry (%3, %4) = %5, error %6 too small")
                                        .arg(cases)
                                        .arg(n)
                                        .arg(i)
                                        .arg(j)
                                        .arg(enclosure.congruentEntry(i, j), 0, 'g', 17)
                                        .arg(error, 0, 'g', 17)));
                ++entries;
            }
    }
    QVERIFY(entries > 0);
    QVERIFY(vectors != 2 || mixed > 60);
}

// The vectors made from a solve's reduction and rotations are those the
// matrix's own reduction gives, bit for bit (the enclosures, and so every
// verdict, stay the same), on matrices of every order, linked or not.
void TestEigenEnclosure::solvedVectorsAreTheSame()
{
    std::mt19937_64 rng(GeneratorSeed::seed(3131));
    SpectrumSolver solver;
    int reused = 0;
    const int count = GeneratorSeed::cases(600);
    for (int cases = 0; cases < count; ++cases) {
        const int n = 1 + int(rng() % 32);
        const Matrix m = randomSymmetric(rng, n);
        QVERIFY(solve(solver, m));
        double z[SpectrumSolver::MAX_ORDER][SpectrumSolver::MAX_ORDER];
        reused += solver.vectorsOfLastSolve(m, n, z);
        QVERIFY2(sameBits(EigenEnclosure::vectors(m, n, &solver), EigenEnclosure::vectors(m, n)),
                 qPrintable(QStringLiteral("case %1, order %2").arg(cases).arg(n)));
    }
    QVERIFY2(reused > count / 2, qPrintable(QString::number(reused)));
}

// A solve serves only the matrix it read, as one block.
void TestEigenEnclosure::solvedVectorsOnlyOfTheSolvedMatrix_data()
{
    QTest::addColumn<Matrix>("solved");
    QTest::addColumn<Matrix>("asked");
    QTest::addColumn<bool>("reused");
    const Matrix path = {{0.5, 0.25, 0.0}, {0.25, 0.0, -0.125}, {0.0, -0.125, 0.75}};
    Matrix other = path;
    other[2][2] = 0.625;
    Matrix negativeZero = path;
    negativeZero[2][0] = negativeZero[0][2] = -0.0;
    const Matrix apart = {{0.5, 0.0, 0.25}, {0.0, 0.75, 0.0}, {0.25, 0.0, -0.5}};
    QTest::newRow("the same") << path << path << true;
    // Each block is solved at its own scale: the reduction saw path.
    Matrix twice = path;
    for (QVector<double> &row : twice)
        for (double &x : row)
            x *= 2.0;
    QTest::newRow("twice it") << twice << path << true;
    QTest::newRow("twice it, asked as solved") << twice << twice << false;
    QTest::newRow("another entry") << path << other << false;
    QTest::newRow("-0.0 for 0.0") << path << negativeZero << false;
    QTest::newRow("a larger one") << path << Matrix{{0.5, 0.25, 0.0, 0.0}, {0.25, 0.0, -0.125, 0.0}, {0.0, -0.125, 0.75, 0.0}, {0.0, 0.0, 0.0, 1.0}} << false;
    QTest::newRow("two blocks") << apart << apart << false;
}

void TestEigenEnclosure::solvedVectorsOnlyOfTheSolvedMatrix()
{
    QFETCH(Matrix, solved);
    QFETCH(Matrix, asked);
    QFETCH(bool, reused);
    SpectrumSolver solver;
    QVERIFY(solve(solver, solved));
    double z[SpectrumSolver::MAX_ORDER][SpectrumSolver::MAX_ORDER];
    QCOMPARE(solver.vectorsOfLastSolve(asked, asked.size(), z), reused);
    QVERIFY(sameBits(EigenEnclosure::vectors(asked, asked.size(), &solver), EigenEnclosure::vectors(asked, asked.size())));
}

QTEST_MAIN(TestEigenEnclosure)
#include "tst_eigenenclosure.moc"
