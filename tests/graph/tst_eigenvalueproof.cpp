#include "cancellingpair.h"
#include "generatorseed.h"
#include "knownspectrum.h"

#include "graph/eigenvalueproof.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// One eigenvalue proved from one vector, against matrices whose eigenvalues
// are known exactly: diagonal ones with vectors mixing two eigenvectors, for
// which Kato and Temple's bound is sharp (a bound loosened tenfold lets the
// eigenvalue out), and dense ones Q D Q^T with Q exact, with vectors from
// inverse iteration, off by noise. Whenever a proof is claimed, the
// eigenvalue must lie in it.
class TestEigenvalueProof : public QObject
{
    Q_OBJECT
private slots:
    void sharpForTwoVectorMixtures();
    void refusesWhereAnotherLiesBetween_data();
    void refusesWhereAnotherLiesBetween();
    void holdsOnDenseMatrices();
    void holdsWhereProductsCancel();
    void rankHeldByNeighboursBounds_data();
    void rankHeldByNeighboursBounds();
};

namespace {

using Matrix = QVector<QVector<double> >;

Matrix diagonal(const std::vector<double> &d)
{
    const int n = int(d.size());
    Matrix m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        m[i][i] = d[size_t(i)];
    return m;
}

// Decreasing, distinct magnitudes from 2^-40 to 1, either sign.
std::vector<double> spectrum(std::mt19937_64 &rng, int n)
{
    std::vector<double> d;
    while (int(d.size()) < n) {
        const double x = std::ldexp(double(1 + rng() % 255) / 256.0, -int(rng() % 41)) * (rng() % 2 ? 1 : -1);
        if (std::find(d.begin(), d.end(), x) == d.end())
            d.push_back(x);
    }
    std::sort(d.rbegin(), d.rend());
    return d;
}

QString holds(const Matrix &m, int n, const QVector<double> &x, double below, double above, double exact, bool *proved)
{
    double low = 0.0, high = 0.0;
    *proved = EigenvalueProof::enclose(m, n, x.constData(), below, above, low, high);
    if (*proved && !(low <= exact && exact <= high))
        return QStringLiteral("%1 outside [%2, %3]").arg(exact, 0, 'g', 17).arg(low, 0, 'g', 17).arg(high, 0, 'g', 17);
    return QString();
}

} // namespace

// x = cos t e_k + sin t e_j, the other end at lambda_j exactly: mu - r^2 /
// (above - mu) is lambda_k itself, so that a residual or gap term loosened
// tenfold leaves it out by 0.9 sin^2 t times the gap.
void TestEigenvalueProof::sharpForTwoVectorMixtures()
{
    std::mt19937_64 rng(GeneratorSeed::seed(2718));
    int proved = 0, cases = 0;
    for (; cases < GeneratorSeed::cases(4000); ++cases) {
        const int n = 2 + int(rng() % 31);
        const std::vector<double> d = spectrum(rng, n);
        const int k = int(rng() % unsigned(n));
        const bool up = k == n - 1 || (k > 0 && rng() % 2);
        const int j = up ? k - 1 : k + 1;
        const double t = std::ldexp(1.0, -1 - int(rng() % 26)) * (1.0 + double(rng() % 1000) / 1000.0);
        QVector<double> x(n, 0.0);
        x[k] = std::cos(t);
        x[j] = std::sin(t) * (rng() % 2 ? 1 : -1);
        const double above = k == 0 ? HUGE_VAL : d[size_t(k - 1)];
        const double below = k == n - 1 ? -HUGE_VAL : d[size_t(k + 1)];
        bool ok = false;
        const QString problem = holds(diagonal(d), n, x, below, above, d[size_t(k)], &ok);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("case %1, n %2, k %3, t %4: ").arg(cases).arg(n).arg(k).arg(t) + problem));
        proved += ok;
    }
    // Every mixture whose Rayleigh quotient stays between the ends is proved.
    QVERIFY2(proved > cases * 9 / 10, qPrintable(QStringLiteral("%1 of %2 proved").arg(proved).arg(cases)));
}

// The eigenvalue meant lies outside (below, above), the two others each on
// its side, and x mixes those two: no eigenvalue lies between, so nothing
// may be proved there (a test of the gap product loosened tenfold would
// claim [mu - r^2 / gap, mu + r^2 / gap], far from 100).
void TestEigenvalueProof::refusesWhereAnotherLiesBetween_data()
{
    QTest::addColumn<std::vector<double> >("eigenvalues");
    QTest::addColumn<double>("meant");
    QTest::addColumn<double>("below");
    QTest::addColumn<double>("above");
    QTest::addColumn<double>("weight"); // of the larger of the two mixed
    QTest::newRow("100 beyond, 10 and 0 mixed") << std::vector<double>{100, 10, 0} << 100.0 << 1.0 << 5.0 << 0.3;
    QTest::newRow("-100 beyond, 10 and 0 mixed") << std::vector<double>{10, 0, -100} << -100.0 << 1.0 << 5.0 << 0.3;
    QTest::newRow("1e-9 beyond, 1 and -1 mixed") << std::vector<double>{1, 1e-9, -1} << 1e-9 << -0.9 << -0.8 << 0.06;
    QTest::newRow("mostly the larger") << std::vector<double>{100, 10, 0} << 100.0 << 1.0 << 9.0 << 0.85;
}

Q_DECLARE_METATYPE(std::vector<double>)

void TestEigenvalueProof::refusesWhereAnotherLiesBetween()
{
    QFETCH(std::vector<double>, eigenvalues);
    QFETCH(double, meant);
    QFETCH(double, below);
    QFETCH(double, above);
    QFETCH(double, weight);
    const int n = int(eigenvalues.size());
    QVector<double> x(n, 0.0);
    for (int i = 0; i < n; ++i)
        if (eigenvalues[size_t(i)] != meant)
            x[i] = eigenvalues[size_t(i)] >= above ? std::sqrt(weight) : std::sqrt(1.0 - weight);
    bool proved = false;
    QCOMPARE(holds(diagonal(eigenvalues), n, x, below, above, meant, &proved), QString());
    QVERIFY(!proved);
}

// Q D Q^T with Q a product of exact reflections, D integers of sizes 1 to
// 2^35 with repeats, scaled below 1: each eigenvalue from its own inverse
// iteration, off by noise from 2^-50 to 2^-10, the neighbours' exact values
// as the ends. Sums cancel down to the eigenvalues' own size.
void TestEigenvalueProof::holdsOnDenseMatrices()
{
    std::mt19937_64 rng(GeneratorSeed::seed(1618));
    int matrices = 0, simple = 0, simpleProved = 0;
    while (matrices < GeneratorSeed::cases(150)) {
        const int n = 4 + int(rng() % 29);
        std::vector<qint64> lambda(static_cast<size_t>(n));
        for (size_t i = 0; i < lambda.size(); ++i)
            lambda[i] = i > 0 && rng() % 5 == 0 ? lambda[i - 1]
                                                 : (qint64(1 + rng() % 15) << int(rng() % 6) * 6) * (rng() % 2 ? 1 : -1);
        Known known = knownSpectrum(rng, n, lambda, 8);
        if (known.m.isEmpty())
            continue;
        ++matrices;
        double largest = 0.0;
        for (const auto &row : known.m)
            for (double v : row)
                largest = std::max(largest, std::fabs(v));
        int e = 0;
        std::frexp(largest, &e);
        for (auto &row : known.m)
            for (double &v : row)
                v = std::ldexp(v, -e);
        std::vector<double> exact;
        for (long double v : known.spectrum)
            exact.push_back(std::ldexp(double(v), -e));
        for (int k = 0; k < n; ++k) {
            QVector<double> x(n);
            QVERIFY(EigenvalueProof::vector(known.m, n, exact[size_t(k)] * (1.0 + 1e-9), x.data()));
            const int noise = int(rng() % 3) == 0 ? 0 : 10 + int(rng() % 41);
            for (double &v : x)
                if (noise)
                    v += std::ldexp(double(int(rng() % 2001) - 1000) / 1000.0, -noise);
            const double above = k == 0 ? HUGE_VAL : exact[size_t(k - 1)];
            const double below = k == n - 1 ? -HUGE_VAL : exact[size_t(k + 1)];
            bool ok = false;
            const QString problem = holds(known.m, n, x, below, above, exact[size_t(k)], &ok);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1, k %2: ").arg(matrices).arg(k) + problem));
            if (noise == 0 && (k == 0 || exact[size_t(k - 1)] != exact[size_t(k)]) && (k == n - 1 || exact[size_t(k + 1)] != exact[size_t(k)])) {
                ++simple;
                simpleProved += ok;
            }
        }
    }
    // A simple eigenvalue and its own vector: proved.
    QVERIFY2(simpleProved > simple * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(simpleProved).arg(simple)));
}

// The cancelling pair (cancellingpair.h): its eigenvalue 0 is the least
// and simple, with the vector (1, .., 1, -1, .., -1) exactly, every sum of
// M x cancelling to 0 over some 90 binades; the others are at least 2 L's
// least nonzero one. Only the products' error bounds keep 0 in the proof.
void TestEigenvalueProof::holdsWhereProductsCancel()
{
    std::mt19937_64 rng(GeneratorSeed::seed(3233));
    const int half = 16, n = 2 * half;
    int proved = 0, cases = 0;
    for (; cases < GeneratorSeed::cases(300); ++cases) {
        const CancellingPair pair = cancellingPair(rng);
        QVERIFY(pair.exact && pair.leastMargin > 0);
        QVector<double> x(n);
        for (int i = 0; i < n; ++i)
            x[i] = i < half ? 1.0 : -1.0;
        // 2 L's nonzero eigenvalues are at least twice the connectivity of
        // the path with the least weight, 2^-48; P + Q's at least its least
        // Gershgorin margin. None is below 0.
        const double above = std::min(std::ldexp(double(pair.leastMargin) * 0.99, -pair.scale),
                                      std::ldexp(2.0 * 2.0 * (1.0 - std::cos(M_PI / half)) * 0.99, -48 - pair.scale));
        const double below = -HUGE_VAL;
        bool ok = false;
        const QString problem = holds(pair.m, n, x, below, above, 0.0, &ok);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("case %1: ").arg(cases) + problem));
        proved += ok;
    }
    QVERIFY2(proved == cases, qPrintable(QStringLiteral("%1 of %2 proved").arg(proved).arg(cases)));
}

// H D H / 8, H of order 8 with entries +-1 (H H = 8 I): the eigenvalues are
// D's exactly, every entry exact. A cluster a = 2^-10 and b = a + 2^-30
// beside others far off; the estimate halfway between the two, as a solver
// whose value misses by its bound may give it, so that the vector from it
// mixes both, and a neighbour's value off by less than its bound on the side
// that would let it inside the ends. Only its bound keeps the proof from
// claiming, by Kato and Temple, an interval some 2^-31 from the eigenvalue
// meant; with it, the proof holds or is refused.
void TestEigenvalueProof::rankHeldByNeighboursBounds_data()
{
    QTest::addColumn<double>("meant");
    QTest::addColumn<double>("estimate");
    QTest::addColumn<double>("aboveValue");
    QTest::addColumn<double>("aboveBound");
    QTest::addColumn<double>("belowValue");
    QTest::addColumn<double>("belowBound");
    QTest::addColumn<bool>("proved");
    const double a = 0x1p-10, b = a + 0x1p-30, bound = 0x1p-28, halfway = a + 0x1p-31;
    QTest::newRow("the one above over its value") << a << halfway << b + 0.75 * bound << bound << -0.125 << bound << false;
    QTest::newRow("the one below under its value") << b << halfway << 0.0625 << bound << a - 0.75 * bound << bound << false;
    QTest::newRow("both off, the one meant apart") << 0.25 << 0.25 + 0x1p-40 << 0.375 + 0x1p-41 << 0x1p-40 << 0.0625 - 0x1p-41 << 0x1p-40
                                                  << true;
}

void TestEigenvalueProof::rankHeldByNeighboursBounds()
{
    QFETCH(double, meant);
    QFETCH(double, estimate);
    QFETCH(double, aboveValue);
    QFETCH(double, aboveBound);
    QFETCH(double, belowValue);
    QFETCH(double, belowBound);
    QFETCH(bool, proved);
    const int n = 8;
    const double d[n] = {0.5, 0x1p-10 + 0x1p-30, 0x1p-10, -0.125, 0.25, 0.375, -0.5, 0.0625};
    Matrix m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                m[i][j] += (qPopulationCount(quint32(i & k)) % 2 ? -1.0 : 1.0) * d[k] * (qPopulationCount(quint32(k & j)) % 2 ? -1.0 : 1.0) / n;
    double low = 0.0, high = 0.0;
    const bool ok = EigenvalueProof::encloseRank(m, n, estimate, {aboveValue, aboveBound}, {belowValue, belowBound}, low, high);
    QVERIFY2(!ok || (low <= meant && meant <= high),
             qPrintable(QStringLiteral("%1 outside [%2, %3]").arg(meant, 0, 'g', 17).arg(low, 0, 'g', 17).arg(high, 0, 'g', 17)));
    QCOMPARE(ok, proved);
    if (ok)
        QVERIFY(high - low < 1e-9 * meant);
}

QTEST_APPLESS_MAIN(TestEigenvalueProof)

#include "tst_eigenvalueproof.moc"
