#include "itemkit.h"
#include "operatorkit.h"
#include "quadreference.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

// EIGENVALUES where only the proved enclosures show the values, which the
// item keeps for the last few matrices and works out first with the cheaper
// vectors: fed matrix after matrix, as a search feeds it, every value shown
// must be right for the matrix shown, however close the one before.
class TestSpectralReuse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eachMatrixItsOwnValues();
    void smallOnesApart();

private:
    ItemKit::Outcome show(Calculus &item, const ItemKit::Matrix &m);
    std::unique_ptr<Graph> graph;
    std::unique_ptr<OperatorKit::FixedValue> argument;
};

namespace {

using Matrix = ItemKit::Matrix;

// m with f applied to each entry (i, j, entry).
Matrix mapped(Matrix m, const std::function<double(int, int, double)> &f)
{
    for (int i = 0; i < m.size(); ++i)
        for (int j = 0; j < m.size(); ++j)
            m[i][j] = f(i, j, m[i][j]);
    return m;
}

// diag(d) turned by four reflections I - v v^T / 2, v of signs on four
// random rows, times 2^8: each reflection adds two bits below the point, so
// that integers of up to 34 bits in d give a matrix of integers, exact.
Matrix turned(const std::vector<double> &d, unsigned seed)
{
    const int n = int(d.size());
    std::mt19937 rng(seed);
    Matrix m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        m[i][i] = d[size_t(i)];
    for (int r = 0; r < 4; ++r) {
        std::vector<double> v(size_t(n), 0.0);
        for (int placed = 0; placed < 4;) {
            const int row = int(rng() % unsigned(n));
            if (v[size_t(row)] == 0.0) {
                v[size_t(row)] = rng() % 2 ? 1.0 : -1.0;
                ++placed;
            }
        }
        // H M H with H = I - v v^T / 2: first M H, then H times that.
        for (int pass = 0; pass < 2; ++pass) {
            const Matrix before = m;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double sum = 0.0;
                    for (int k = 0; k < n; ++k)
                        sum += pass == 0 ? before[i][k] * v[size_t(k)] : v[size_t(k)] * before[k][j];
                    m[i][j] -= (pass == 0 ? sum * v[size_t(j)] : v[size_t(i)] * sum) / 2.0;
                }
        }
    }
    return mapped(m, [](int, int, double x) { return std::ldexp(x, 8); });
}

// Three eigenvalues of up to 2^34 (times 2^8), the rest small integers, some
// repeated: the solver's bound is far beyond 1e-7 of the small ones, which
// only the proved enclosures show.
Matrix smallBesideLarge(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<double> d;
    for (int i = 0; i < n; ++i)
        d.push_back(i < 3 ? std::ldexp(double(1 + rng() % 15), 30) : i > 3 && rng() % 3 == 0 ? d.back() : double(1 + rng() % 15));
    return turned(d, seed);
}

// Empty when every eigenvalue shown is within 1e-7 of the one of m (in
// quadruple precision), or 0 with that within 1e-7 of 0.
QString rightFor(const ItemKit::Outcome &out, const Matrix &m)
{
    const int n = m.size();
    const std::vector<long double> exact = QuadReference::eigenvalues(QuadReference::fromDoubles(m, n));
    if (out.error || out.value.size() != n)
        return QStringLiteral("refused: ") + out.toolTip;
    for (int i = 0; i < n; ++i) {
        const long double v = out.value[i].value(0), x = exact[size_t(i)];
        if (v == 0 ? !(std::fabs(x) <= 1e-7L) : !(std::fabs(v - x) <= 1e-7L * std::fabs(x)))
            return QStringLiteral("eigenvalue %1 shown %2, true %3").arg(i).arg(double(v), 0, 'g', 17).arg(double(x), 0, 'g', 17);
    }
    return QString();
}

} // namespace

void TestSpectralReuse::initTestCase()
{
    graph = ItemKit::makeGraph(QStringLiteral("P4"));
    QVERIFY(graph);
    argument.reset(new OperatorKit::FixedValue(OperatorKit::Value()));
    argument->setGraph(graph.get());
}

ItemKit::Outcome TestSpectralReuse::show(Calculus &item, const Matrix &m)
{
    argument->fixed.rows = argument->fixed.cols = m.size();
    argument->fixed.terms = m;
    graph->changeBest();
    argument->compute(true);
    item.setArgSlot(1, argument.get());
    return ItemKit::computeOn(item, *graph);
}

// Matrices that differ from each other in one entry, one pair of entries,
// the diagonal or a power of two, each needing the enclosures, come round
// again and again in one item: what it shows for each is right for it.
void TestSpectralReuse::eachMatrixItsOwnValues()
{
    const int n = 12;
    const Matrix base = ::smallBesideLarge(n, 5);
    std::vector<Matrix> family{base};
    Matrix corner = base;
    corner[n - 1][n - 1] += 3.0;
    family.push_back(corner);
    Matrix pair = base;
    pair[2][7] += 2.0;
    pair[7][2] += 2.0;
    family.push_back(pair);
    family.push_back(mapped(base, [](int i, int j, double x) { return x + (i == j ? 5.0 : 0.0); }));
    family.push_back(mapped(base, [](int, int, double x) { return std::ldexp(x, -70); }));
    family.push_back(mapped(base, [](int, int, double x) { return x / 3.0; }));
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(QStringLiteral("EIGENVALUES"), false));
    // More matrices in turn than the item keeps, then back and forth.
    std::vector<size_t> order;
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < family.size(); ++k)
            order.push_back(k);
    for (size_t k : {0, 1, 0, 1, 2, 2, 3, 0, 4, 4, 5, 0})
        order.push_back(k);
    int shown = 0;
    for (size_t k : order) {
        const ItemKit::Outcome out = show(*item, family[k]);
        shown += !out.error;
        if (out.error)
            continue;
        const QString problem = rightFor(out, family[k]);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1: ").arg(k) + problem));
    }
    // Most are shown: the enclosures were at work.
    QVERIFY2(shown >= int(order.size()) / 2, qPrintable(QString::number(shown)));
    item->setArgSlot(1, nullptr);
}

// Small eigenvalues, some repeated, beside large ones, far below the
// solver's reach: the enclosures from the vectors of Householder and QL
// alone serve them, as they are apart from the large ones (the vectors'
// error couples them only to those, which moves them by its square). Each
// value shown must still be the proved one, right to its digits: the
// solver's own values miss by 1e-5 of themselves.
void TestSpectralReuse::smallOnesApart()
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const int n = 6 + int(seed % 27);
        const Matrix m = ::smallBesideLarge(n, seed);
        std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(QStringLiteral("EIGENVALUES"), false));
        const ItemKit::Outcome out = show(*item, m);
        QVERIFY2(rightFor(out, m).isEmpty(), qPrintable(QStringLiteral("seed %1: ").arg(seed) + rightFor(out, m)));
        item->setArgSlot(1, nullptr);
    }
}

QTEST_MAIN(TestSpectralReuse)
#include "tst_spectralreuse.moc"
