#include "generatorseed.h"
#include "itemkit.h"
#include "knownspectrum.h"
#include "operatorkit.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

// EIGENVALUES, FIRST, SECOND, LAST, DETERMINANT and INERTIA of matrices made
// of blocks of linked rows at every scale the doubles hold (1e-300 to
// 1.7e308) beside ordinary ones, in every order, coupled and not: what is
// shown must be right to 1e-7 of the true value (0 only within 1e-7 of it),
// or refused. The blocks' spectra are known exactly (a row, [[a, b], [b, a]],
// complete graphs, Q D Q^T with Q exact), the order and signs change by
// exact permutations, and a coupling of two blocks by one entry c moves each
// eigenvalue by at most 2 c^2 / (eta + sqrt(eta^2 + 4 c^2)), eta its
// distance to the other block's spectrum (Li and Li), and by at most |c|
// (Weyl): intervals that hold the true values.
class TestSpectralBlocks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void namedCases_data();
    void namedCases();
    void everyScale();

private:
    std::unique_ptr<Graph> graph;
};

namespace {

using Matrix = ItemKit::Matrix;
using OperatorKit::allIntegers;
using Real = long double;

// Where the true eigenvalue of each rank lies, decreasing: low <= it <= high.
struct Truth {
    std::vector<Real> low, high;
};

// One block: its entries and its eigenvalues, exactly.
struct Block {
    Matrix m;
    std::vector<Real> spectrum;
};

Block scaledBlock(Block b, int e)
{
    for (QVector<double> &row : b.m)
        for (double &x : row)
            x = std::ldexp(x, e);
    for (Real &x : b.spectrum)
        x = std::ldexp(x, e);
    return b;
}

// The blocks on the diagonal, in order; then row p[i] of it becomes row i,
// times signs[i] (and the columns alike): the same spectrum, exactly.
Matrix assemble(const std::vector<Block> &blocks, const std::vector<int> &p, const std::vector<int> &signs)
{
    std::vector<Matrix> matrices;
    for (const Block &b : blocks)
        matrices.push_back(b.m);
    return OperatorKit::directSum(matrices, p, signs);
}

// The intervals of the ranks from each eigenvalue's own: the k-th largest
// true value lies between the k-th largest low end and high end.
Truth ranks(std::vector<Real> low, std::vector<Real> high)
{
    std::sort(low.rbegin(), low.rend());
    std::sort(high.rbegin(), high.rend());
    return Truth{low, high};
}

Truth exactly(const std::vector<Block> &blocks)
{
    std::vector<Real> all;
    for (const Block &b : blocks)
        all.insert(all.end(), b.spectrum.begin(), b.spectrum.end());
    return ranks(all, all);
}

// Blocks a and b coupled by c at one row of each: every eigenvalue of a
// within Li and Li's bound (or Weyl's) of its own, from its distance to b's
// spectrum, and the other way round; the other blocks' exactly.
Truth coupled(const std::vector<Block> &blocks, size_t a, size_t b, double c)
{
    std::vector<Real> low, high;
    const Real cc = static_cast<Real>(c) * c;
    for (size_t k = 0; k < blocks.size(); ++k)
        for (Real mu : blocks[k].spectrum) {
            Real moved = 0;
            if (k == a || k == b) {
                Real eta = INFINITY;
                for (Real nu : blocks[k == a ? b : a].spectrum)
                    eta = std::min(eta, std::fabs(mu - nu));
                const Real quadratic = 2 * cc / (eta + std::sqrt(eta * eta + 4 * cc));
                moved = std::min<Real>(std::fabs(static_cast<Real>(c)), quadratic) * (1 + 1e-15L);
            }
            low.push_back(mu - moved);
            high.push_back(mu + moved);
        }
    return ranks(low, high);
}

// Whether v is right to 1e-7 of every value in [low, high] (or 0 with all
// of them within 1e-7 of 0), of none of them, or of some only: an interval
// too wide to tell, which is not judged.
enum Verdict { Right, Wrong, Open };

Verdict judged(double v, Real low, Real high)
{
    // The values v is right for: [-1e-7, 1e-7] for 0, else [v / (1 + 1e-7),
    // v / (1 - 1e-7)] (or the other way round).
    const Real a = v == 0.0 ? -1e-7L : v / (v > 0 ? 1 + 1e-7L : 1 - 1e-7L);
    const Real b = v == 0.0 ? 1e-7L : v / (v > 0 ? 1 - 1e-7L : 1 + 1e-7L);
    if (a <= low && high <= b)
        return Right;
    return high < a || low > b ? Wrong : Open;
}

QString describe(const Truth &t, int k)
{
    return QStringLiteral("[%1, %2]").arg(double(t.low[size_t(k)]), 0, 'g', 17).arg(double(t.high[size_t(k)]), 0, 'g', 17);
}

// What the items showed of one matrix, and how many refused.
struct Verdicts {
    QString wrong;
    int refused = 0;
    bool valuesShown = false;
    bool inertiaShown = false;
};

void checkColumn(Verdicts &v, const char *name, const ItemKit::Outcome &out, const Truth &t, bool nanAllowed)
{
    if (!v.wrong.isEmpty())
        return;
    const int n = int(t.low.size());
    if (out.error) {
        ++v.refused;
        const bool outOfRange = out.toolTip == QLatin1String("EIG out of range");
        bool beyond = false;
        for (int k = 0; k < n; ++k)
            beyond = beyond || std::fabs(t.low[size_t(k)]) > DBL_MAX || std::fabs(t.high[size_t(k)]) > DBL_MAX;
        if (!(out.toolTip == QLatin1String("EIG cannot be computed accurately") || (outOfRange && beyond)))
            v.wrong = QStringLiteral("%1 refused: %2").arg(QLatin1String(name), out.toolTip);
        return;
    }
    if (out.value.size() != n) {
        v.wrong = QStringLiteral("%1: %2 values").arg(QLatin1String(name)).arg(out.value.size());
        return;
    }
    for (int k = 0; k < n; ++k) {
        const double x = out.value[k].value(0);
        if (nanAllowed && std::isnan(x))
            continue;
        if (judged(x, t.low[size_t(k)], t.high[size_t(k)]) == Wrong) {
            v.wrong = QStringLiteral("%1: rank %2 shown %3, true in %4").arg(QLatin1String(name)).arg(k).arg(x, 0, 'g', 17).arg(describe(t, k));
            return;
        }
    }
}

void checkPick(Verdicts &v, const char *name, const ItemKit::Outcome &out, const Truth &t, int rank)
{
    if (!v.wrong.isEmpty())
        return;
    if (out.error) {
        ++v.refused;
        return;
    }
    const double x = out.value[0].value(0);
    if (judged(x, t.low[size_t(rank)], t.high[size_t(rank)]) == Wrong)
        v.wrong = QStringLiteral("%1 shown %2, true in %3").arg(QLatin1String(name)).arg(x, 0, 'g', 17).arg(describe(t, rank));
}

void checkDeterminant(Verdicts &v, const ItemKit::Outcome &out, const Truth &t)
{
    if (!v.wrong.isEmpty())
        return;
    const int n = int(t.low.size());
    // The product's range, interval by interval, and whether an eigenvalue
    // or the product may be below the line 1e-6, which makes it 0.
    Real low = 1, high = 1;
    bool small = false;
    for (int k = 0; k < n; ++k) {
        const Real l = t.low[size_t(k)], h = t.high[size_t(k)];
        const Real ends[4] = {low * l, low * h, high * l, high * h};
        low = *std::min_element(ends, ends + 4);
        high = *std::max_element(ends, ends + 4);
        small = small || std::min(std::fabs(l), std::fabs(h)) <= 1e-6L || (l <= 0 && h >= 0);
    }
    small = small || std::min(std::fabs(low), std::fabs(high)) <= 1e-6L || (low <= 0 && high >= 0);
    if (out.error) {
        ++v.refused;
        const bool beyond = std::max(std::fabs(low), std::fabs(high)) >= DBL_MAX * (1 - 1e-7);
        if (!(out.toolTip == QLatin1String("DETERMINANT cannot be computed accurately")
              || (out.toolTip == QLatin1String("DETERMINANT out of range") && beyond)))
            v.wrong = QStringLiteral("DETERMINANT refused: %1").arg(out.toolTip);
        return;
    }
    const double x = out.value[0].value(0);
    if (x == 0.0 ? !small : judged(x, low, high) == Wrong)
        v.wrong = QStringLiteral("DETERMINANT shown %1, true in [%2, %3]").arg(x, 0, 'g', 17).arg(double(low), 0, 'g', 17).arg(double(high), 0, 'g', 17);
}

void checkInertia(Verdicts &v, const ItemKit::Outcome &out, const Truth &t, bool integers)
{
    if (!v.wrong.isEmpty())
        return;
    if (out.error) {
        ++v.refused;
        if (integers
            || !(out.toolTip == QLatin1String("INERTIA undecided: an eigenvalue cannot be told from 0")
                 || out.toolTip == QLatin1String("INERTIA undecided: the rounding of the entries may move an eigenvalue across 1e-6")))
            v.wrong = QStringLiteral("INERTIA refused: %1").arg(out.toolTip);
        return;
    }
    v.inertiaShown = true;
    // Integers: the exact inertia; others: 1e-6 as the line of zero. An
    // interval across a line leaves the count open.
    const Real line = integers ? 0 : 1e-6L;
    int negative = 0, zero = 0, positive = 0;
    for (size_t k = 0; k < t.low.size(); ++k) {
        const Real l = t.low[k], h = t.high[k];
        if (l > line)
            ++positive;
        else if (h < -line)
            ++negative;
        else if (std::fabs(l) <= line && std::fabs(h) <= line)
            ++zero;
        else
            return;
    }
    const QString want = QStringLiteral("%1,%2,%3").arg(negative).arg(zero).arg(positive);
    const QString got = QStringLiteral("%1,%2,%3").arg(out.value[0].value(0)).arg(out.value[0].value(1)).arg(out.value[0].value(2));
    if (got != want)
        v.wrong = QStringLiteral("INERTIA %1, true %2").arg(got, want);
}

// Each item of m, as a board links them: EIGENVALUES read by nothing, one
// read by FIRST, SECOND and LAST, one by LAST alone; DETERMINANT; INERTIA.
Verdicts judge(Graph &graph, const Matrix &m, const Truth &t)
{
    OperatorKit::Value value;
    value.rows = value.cols = m.size();
    value.terms = m;
    OperatorKit::FixedValue argument(value);
    argument.setGraph(&graph);
    argument.compute(true);
    const auto item = [&argument](const char *keyword) {
        std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(QString::fromLatin1(keyword), false));
        ItemKit::link(&argument, c.get(), 1);
        return c;
    };
    const auto reader = [](Calculus *of, const char *keyword) {
        std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(QString::fromLatin1(keyword), false));
        ItemKit::link(of, c.get(), 1);
        return c;
    };
    const int n = m.size();
    Verdicts v;
    const std::unique_ptr<Calculus> alone = item("EIGENVALUES"), picked = item("EIGENVALUES"), last = item("EIGENVALUES");
    const std::unique_ptr<Calculus> first = reader(picked.get(), "FIRST"), second = reader(picked.get(), "SECOND"),
                                    third = reader(picked.get(), "LAST"), lastAlone = reader(last.get(), "LAST");
    const ItemKit::Outcome values = ItemKit::computeOn(*alone, graph);
    v.valuesShown = !values.error;
    checkColumn(v, "EIGENVALUES", values, t, false);
    checkColumn(v, "EIGENVALUES read by picks", ItemKit::computeOn(*picked, graph), t, true);
    checkPick(v, "FIRST", ItemKit::computeOn(*first, graph), t, 0);
    checkPick(v, "SECOND", ItemKit::computeOn(*second, graph), t, 1);
    checkPick(v, "LAST", ItemKit::computeOn(*third, graph), t, n - 1);
    ItemKit::computeOn(*last, graph);
    checkPick(v, "LAST alone", ItemKit::computeOn(*lastAlone, graph), t, n - 1);
    checkDeterminant(v, ItemKit::computeOn(*item("DETERMINANT"), graph), t);
    checkInertia(v, ItemKit::computeOn(*item("INERTIA"), graph), t, allIntegers(m));
    return v;
}

Block row(double x)
{
    return Block{Matrix{{x}}, {static_cast<Real>(x)}};
}

// [[a, b], [b, a]]: a + b and a - b, exact in long double for a and b of
// nearby sizes.
Block pair(double a, double b)
{
    return Block{Matrix{{a, b}, {b, a}}, {static_cast<Real>(a) + b, static_cast<Real>(a) - b}};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Block>)

void TestSpectralBlocks::initTestCase()
{
    graph = ItemKit::makeGraph(QStringLiteral("P4"));
    QVERIFY(graph);
}

// The matrices first found wrong, each shown right now: [-1e300] beside
// [[1, 2], [2, 1]] and [3] showed the determinant -3e300 (true 9e300) and
// the eigenvalues 3, 0.99999997, 0.99999997, -1e300 (true 3, 3, -1,
// -1e300); 1e308 beside [[2, 1], [1, 2]] showed -2, -2 for 3, 1. Coupled
// by an entry of 1 (from the first row of the first block to that of the
// second), 1e300 and [[1, 2], [2, 1]] are right or refused.
void TestSpectralBlocks::namedCases_data()
{
    QTest::addColumn<std::vector<Block> >("blocks");
    QTest::addColumn<double>("coupling");
    QTest::addColumn<bool>("shown");
    QTest::newRow("-1e300, [[1, 2], [2, 1]], 3") << std::vector<Block>{row(-1e300), pair(1, 2), row(3)} << 0.0 << true;
    QTest::newRow("1e200, [[1, 0.5], [0.5, 1]]") << std::vector<Block>{row(1e200), pair(1, 0.5)} << 0.0 << true;
    QTest::newRow("1e308, [[2, 1], [1, 2]]") << std::vector<Block>{row(1e308), pair(2, 1)} << 0.0 << true;
    QTest::newRow("1e10, 1e-150 [[2, 1], [1, 2]]") << std::vector<Block>{row(1e10), pair(2e-150, 1e-150)} << 0.0 << true;
    QTest::newRow("[[1.2e308, 4e307], ..], [[1, 2], [2, 1]], 1e-300 [[2, 1], [1, 2]]")
        << std::vector<Block>{pair(1.2e308, 0.4e308), pair(1, 2), pair(2e-300, 1e-300)} << 0.0 << true;
    QTest::newRow("1e-300 [[2, 1], [1, 2]], -1.7e308") << std::vector<Block>{pair(2e-300, 1e-300), row(-1.7e308)} << 0.0 << true;
    QTest::newRow("1e300 coupled to [[1, 2], [2, 1]] by 1") << std::vector<Block>{row(1e300), pair(1, 2)} << 1.0 << false;
    QTest::newRow("1e-300 [[2, 1], [1, 2]] coupled to 1.7e308 by 1e-300")
        << std::vector<Block>{pair(2e-300, 1e-300), row(1.7e308)} << 1e-300 << false;
}

void TestSpectralBlocks::namedCases()
{
    QFETCH(std::vector<Block>, blocks);
    QFETCH(double, coupling);
    QFETCH(bool, shown);
    int n = 0;
    for (const Block &b : blocks)
        n += b.m.size();
    std::vector<int> p(static_cast<size_t>(n)), signs(static_cast<size_t>(n), 1);
    for (int i = 0; i < n; ++i)
        p[size_t(i)] = i;
    Matrix m = assemble(blocks, p, signs);
    Truth truth = exactly(blocks);
    if (coupling != 0.0) {
        const int second = blocks[0].m.size();
        m[0][second] = m[second][0] = coupling;
        truth = coupled(blocks, 0, 1, coupling);
    }
    const Verdicts v = judge(*graph, m, truth);
    QVERIFY2(v.wrong.isEmpty(), qPrintable(v.wrong));
    if (shown) {
        QVERIFY(v.valuesShown);
        QVERIFY(v.inertiaShown);
    }
}

// Random blocks at random scales, in random orders with random signs, half
// of them with two blocks coupled by an entry at the smaller one's scale (or
// 2^-20 of it); nothing shown may be wrong, and where every block's
// eigenvalues are apart from 0 (at least 2^-10 of its largest) and within
// the range of doubles, nothing coupled, EIGENVALUES and INERTIA must be
// shown. About 0.3 s per hundred matrices in the sanitizer build.
void TestSpectralBlocks::everyScale()
{
    std::mt19937_64 rng(GeneratorSeed::seed(114));
    const int cases = GeneratorSeed::cases(240);
    const int scales[] = {0, 0, 0, 2, -5, -997, -1000, -700, -300, -100, -30, 30, 100, 300, 700, 1000, 2000};
    int shown = 0, refusals = 0, coupledCases = 0;
    for (int c = 0; c < cases; ++c) {
        std::vector<Block> blocks;
        std::vector<bool> apart;
        const int count = 2 + int(rng() % 3);
        for (int b = 0; b < count; ++b) {
            Block block;
            switch (rng() % 5) {
            case 0:
                block = row(double(int(rng() % 19) - 9));
                break;
            case 1: {
                const double a = std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, int(rng() % 5));
                block = pair(a * (rng() % 2 ? 1 : -1), a * (0.1 + double(rng() % 1000) / 700.0));
                break;
            }
            case 2: {
                // A complete graph: adjacency (p - 1, then -1), Laplacian
                // (p, then a 0) or signless Laplacian (2 p - 2, then p - 2).
                const int p = 2 + int(rng() % 4), kind = int(rng() % 3);
                block.m = Matrix(p, QVector<double>(p, kind == 1 ? -1.0 : 1.0));
                for (int i = 0; i < p; ++i)
                    block.m[i][i] = kind == 0 ? 0.0 : p - 1;
                block.spectrum.assign(size_t(p - 1), kind == 0 ? -1 : kind == 1 ? p : p - 2);
                block.spectrum.push_back(kind == 0 ? p - 1 : kind == 1 ? 0 : 2 * p - 2);
                break;
            }
            default: {
                std::vector<qint64> lambda;
                const int order = 4 + int(rng() % 3);
                for (int i = 0; i < order; ++i)
                    lambda.push_back(i > 0 && rng() % 4 == 0 ? lambda.back() : qint64(rng() % 41) - 20);
                const Known k = knownSpectrum(rng, order, lambda, 2);
                if (k.m.isEmpty()) {
                    block = row(1.0);
                    break;
                }
                block.m = k.m;
                block.spectrum.assign(k.spectrum.begin(), k.spectrum.end());
            }
            }
            // At a scale that keeps every entry a normal double, up to an
            // entry of 1.7e308.
            double largest = 0.0, least = INFINITY;
            for (const QVector<double> &r : block.m)
                for (double x : r)
                    if (x != 0.0) {
                        largest = std::max(largest, std::fabs(x));
                        least = std::min(least, std::fabs(x));
                    }
            int e = scales[rng() % (sizeof scales / sizeof scales[0])];
            if (largest > 0.0) {
                e = std::min(e, 1023 - std::ilogb(largest));
                e = std::max(e, -1022 - std::ilogb(least));
            }
            block = scaledBlock(block, e);
            Real most = 0, fewest = INFINITY;
            for (Real x : block.spectrum) {
                most = std::max(most, std::fabs(x));
                fewest = std::min(fewest, std::fabs(x));
            }
            apart.push_back(fewest >= std::ldexp(most, -10) && most <= DBL_MAX && fewest >= DBL_MIN);
            blocks.push_back(block);
        }
        int n = 0;
        for (const Block &b : blocks)
            n += b.m.size();
        std::vector<int> p(static_cast<size_t>(n)), signs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            p[size_t(i)] = i;
            signs[size_t(i)] = rng() % 2 ? 1 : -1;
        }
        std::shuffle(p.begin(), p.end(), rng);
        Matrix m = assemble(blocks, p, signs);
        Truth truth = exactly(blocks);
        bool wholeApart = std::all_of(apart.begin(), apart.end(), [](bool a) { return a; });
        if (rng() % 2 == 0) {
            // Rows of blocks a and b, where the permutation put them.
            const size_t a = rng() % blocks.size(), b = (a + 1 + rng() % (blocks.size() - 1)) % blocks.size();
            int startA = 0, startB = 0;
            for (size_t k = 0; k < std::max(a, b); ++k) {
                if (k < a)
                    startA += blocks[k].m.size();
                if (k < b)
                    startB += blocks[k].m.size();
            }
            const int rowA = startA + int(rng() % unsigned(blocks[a].m.size())), rowB = startB + int(rng() % unsigned(blocks[b].m.size()));
            double least = INFINITY;
            for (size_t k : {a, b})
                for (const QVector<double> &r : blocks[k].m)
                    for (double x : r)
                        if (x != 0.0)
                            least = std::min(least, std::fabs(x));
            const double coupling = std::ldexp(1.0, std::ilogb(least) - (rng() % 2 ? 20 : 0));
            int i = 0, j = 0;
            for (int r = 0; r < n; ++r) {
                if (p[size_t(r)] == rowA)
                    i = r;
                if (p[size_t(r)] == rowB)
                    j = r;
            }
            m[i][j] = m[j][i] = coupling;
            truth = coupled(blocks, a, b, coupling * signs[size_t(i)] * signs[size_t(j)]);
            wholeApart = false;
            ++coupledCases;
        }
        const Verdicts v = judge(*graph, m, truth);
        QString at;
        for (int i = 0; i < n; ++i) {
            at += i == 0 ? QStringLiteral("[") : QStringLiteral("; ");
            for (int j = 0; j < n; ++j)
                at += QString::number(m[i][j], 'g', 17) + (j + 1 < n ? QStringLiteral(", ") : QString());
        }
        at += QStringLiteral("]");
        QVERIFY2(v.wrong.isEmpty(), qPrintable(QStringLiteral("case %1: %2 of %3").arg(c).arg(v.wrong, at)));
        if (wholeApart) {
            QVERIFY2(v.valuesShown, qPrintable(QStringLiteral("case %1: EIGENVALUES refused %2").arg(c).arg(at)));
            QVERIFY2(v.inertiaShown, qPrintable(QStringLiteral("case %1: INERTIA refused %2").arg(c).arg(at)));
        }
        shown += 8 - v.refused;
        refusals += v.refused;
    }
    qInfo("%d matrices (%d coupled): %d items shown, %d refused", cases, coupledCases, shown, refusals);
}

QTEST_GUILESS_MAIN(TestSpectralBlocks)
#include "tst_spectralblocks.moc"
