#include "generatorseed.h"
#include "itemkit.h"
#include "operatorkit.h"
#include "quadreference.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

// EIGENVECTORS of direct sums of graph matrices at scales from 1e-200 to
// 1e200, their rows in order or permuted: each block of linked rows is
// solved at its own scale, so every column is an eigenvector of its own
// block to the rounding of that block's norm, whatever the others' (the
// rotations of the whole matrix stopped at the rounding of its largest
// block, and left [[2, 1], [1, 2]] beside 1e20 with the columns e1 and e2).
// Against each block's eigenvalues in quadruple precision.
class TestEigenvectorBlocks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void directSums_data();
    void directSums();

private:
    std::unique_ptr<Graph> graph;
};

namespace {

using Matrix = ItemKit::Matrix;
using Quad = QuadReference::Quad;

ItemKit::Outcome eigenvectors(Graph &graph, const Matrix &m)
{
    OperatorKit::Value v;
    v.rows = v.cols = m.size();
    v.terms = m;
    OperatorKit::FixedValue argument(v);
    argument.setGraph(&graph);
    argument.compute(true);
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(QStringLiteral("EIGENVECTORS"), false));
    ItemKit::link(&argument, item.get(), 1);
    return ItemKit::computeOn(*item, graph);
}

// The blocks of rows linked by nonzero entries, each as its rows.
std::vector<std::vector<int> > blocksOf(const Matrix &m)
{
    const int n = m.size();
    std::vector<int> block(size_t(n), -1);
    std::vector<std::vector<int> > blocks;
    for (int start = 0; start < n; ++start) {
        if (block[size_t(start)] >= 0)
            continue;
        std::vector<int> rows{start};
        block[size_t(start)] = int(blocks.size());
        for (size_t at = 0; at < rows.size(); ++at)
            for (int j = 0; j < n; ++j)
                if (block[size_t(j)] < 0 && m[rows[at]][j] != 0.0) {
                    block[size_t(j)] = int(blocks.size());
                    rows.push_back(j);
                }
        std::sort(rows.begin(), rows.end());
        blocks.push_back(rows);
    }
    return blocks;
}

// Empty when the columns of out are unit, orthogonal to the rounding of
// doubles, each of one block of m, within the rounding of that block's
// norm of one of its eigenvalues, and in the order of the eigenvalues: the
// Rayleigh quotient of column k lies within the tolerance of the k-th
// largest eigenvalue, each eigenvalue known to its block's tolerance.
QString checked(const Matrix &m, const ItemKit::Outcome &out)
{
    const int n = m.size();
    if (out.error || out.value.size() != n)
        return QStringLiteral("refused: ") + out.toolTip;
    const std::vector<std::vector<int> > blocks = blocksOf(m);
    std::vector<Quad> tolerance;
    std::vector<long double> low, high;
    for (const std::vector<int> &rows : blocks) {
        const size_t k = rows.size();
        QuadReference::Matrix b(k, std::vector<Quad>(k));
        Quad norm = 0;
        for (size_t i = 0; i < k; ++i) {
            Quad sum = 0;
            for (size_t j = 0; j < k; ++j) {
                b[i][j] = m[rows[i]][rows[j]];
                sum += QuadReference::magnitude(b[i][j]);
            }
            norm = std::max(norm, sum);
        }
        tolerance.push_back(16 * Quad(k) * Quad(DBL_EPSILON) * norm);
        for (long double mu : QuadReference::eigenvalues(b)) {
            low.push_back(mu - static_cast<long double>(tolerance.back()));
            high.push_back(mu + static_cast<long double>(tolerance.back()));
        }
    }
    std::sort(low.rbegin(), low.rend());
    std::sort(high.rbegin(), high.rend());
    for (int k = 0; k < n; ++k) {
        int own = -1;
        for (size_t b = 0; b < blocks.size(); ++b)
            for (int i : blocks[b])
                if (out.value[i][k] != 0.0) {
                    if (own >= 0 && own != int(b))
                        return QStringLiteral("column %1 holds rows of two blocks").arg(k);
                    own = int(b);
                }
        if (own < 0)
            return QStringLiteral("column %1 is 0").arg(k);
        const std::vector<int> &rows = blocks[size_t(own)];
        std::vector<Quad> product(rows.size(), 0);
        Quad rayleigh = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            for (size_t j = 0; j < rows.size(); ++j)
                product[i] += Quad(m[rows[i]][rows[j]]) * Quad(out.value[rows[j]][k]);
            rayleigh += product[i] * Quad(out.value[rows[i]][k]);
        }
        Quad squares = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Quad r = product[i] - rayleigh * Quad(out.value[rows[i]][k]);
            squares += r * r;
        }
        const Quad residual = QuadReference::root(squares), t = tolerance[size_t(own)];
        if (!(residual <= t))
            return QStringLiteral("column %1: residual %2 of its block's norm").arg(k).arg(double(residual / t * 16 * DBL_EPSILON * int(rows.size())), 0, 'g', 3);
        const long double value = static_cast<long double>(rayleigh);
        if (!(value >= low[size_t(k)] - static_cast<long double>(t) && value <= high[size_t(k)] + static_cast<long double>(t)))
            return QStringLiteral("column %1 of the eigenvalue %2, out of order: [%3, %4]")
                .arg(k)
                .arg(double(value), 0, 'g', 17)
                .arg(double(low[size_t(k)]), 0, 'g', 17)
                .arg(double(high[size_t(k)]), 0, 'g', 17);
    }
    for (int k = 0; k < n; ++k)
        for (int l = 0; l <= k; ++l) {
            Quad dot = 0;
            for (int i = 0; i < n; ++i)
                dot += Quad(out.value[i][k]) * Quad(out.value[i][l]);
            if (!(QuadReference::magnitude(dot - (k == l)) <= 8 * n * Quad(DBL_EPSILON)))
                return QStringLiteral("columns %1 and %2: %3").arg(k).arg(l).arg(double(dot), 0, 'g', 17);
        }
    return QString();
}

// A connected graph of order p: a random tree and a few more edges; its
// adjacency matrix, Laplacian or signless Laplacian times scale.
Matrix graphMatrix(std::mt19937_64 &rng, int p, int kind, double scale)
{
    std::vector<std::vector<int> > a(size_t(p), std::vector<int>(size_t(p), 0));
    for (int v = 1; v < p; ++v) {
        const int u = int(rng() % unsigned(v));
        a[size_t(u)][size_t(v)] = a[size_t(v)][size_t(u)] = 1;
    }
    for (int extra = int(rng() % unsigned(p)); extra > 0; --extra) {
        const int u = int(rng() % unsigned(p)), v = int(rng() % unsigned(p));
        if (u != v)
            a[size_t(u)][size_t(v)] = a[size_t(v)][size_t(u)] = 1;
    }
    Matrix m(p, QVector<double>(p, 0.0));
    for (int i = 0; i < p; ++i) {
        int degree = 0;
        for (int j = 0; j < p; ++j)
            degree += a[size_t(i)][size_t(j)];
        for (int j = 0; j < p; ++j) {
            const double x = i == j ? (kind == 0 ? 0.0 : degree) : a[size_t(i)][size_t(j)] * (kind == 1 ? -1.0 : 1.0);
            m[i][j] = x * scale;
        }
    }
    return m;
}

} // namespace

void TestEigenvectorBlocks::initTestCase()
{
    graph = ItemKit::makeGraph(QStringLiteral("P4"));
    QVERIFY(graph);
}

// The matrices first found wrong ([[2, 1], [1, 2]] beside [[0, s], [s, 0]]
// and graph matrices beside one times 1e16), then direct sums of two to
// five graph matrices (adjacency, Laplacian, signless Laplacian of
// connected graphs of order 1 to 7), each times a scale from 1e-200 to
// 1e200, in order and permuted.
void TestEigenvectorBlocks::directSums_data()
{
    QTest::addColumn<Matrix>("matrix");
    for (double s : {1e20, 1e-20, 1e-200}) {
        const Matrix pair{{2, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 0, s}, {0, 0, s, 0}};
        QTest::addRow("[[2, 1], [1, 2]] beside [[0, %g], [%g, 0]]", s, s) << pair;
        QTest::addRow("[[0, %g], [%g, 0]] beside [[2, 1], [1, 2]], rows crossed", s, s) << OperatorKit::directSum({pair}, {2, 0, 3, 1});
    }
    std::mt19937_64 named(16);
    for (int kind = 0; kind < 3; ++kind) {
        const std::vector<Matrix> blocks{graphMatrix(named, 6, kind, 1.0), graphMatrix(named, 5, kind, 1e16), graphMatrix(named, 4, kind, 1.0)};
        QTest::addRow("kind %d: orders 6, 5 times 1e16 and 4", kind) << OperatorKit::directSum(blocks, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    }
    std::mt19937_64 rng(GeneratorSeed::seed(124));
    const double scales[] = {1e-200, 1e-100, 1e-20, 1e-8, 1.0, 1.0, 3.0, 1e8, 1e16, 1e20, 1e100, 1e200};
    const int cases = GeneratorSeed::cases(160);
    for (int c = 0; c < cases; ++c) {
        std::vector<Matrix> blocks;
        QStringList text;
        int n = 0;
        for (int count = 2 + int(rng() % 4); count > 0 && n < 26; --count) {
            const int p = 1 + int(rng() % 7), kind = int(rng() % 3);
            const double scale = scales[rng() % (sizeof scales / sizeof scales[0])];
            blocks.push_back(graphMatrix(rng, p, kind, scale));
            text << QStringLiteral("%1%2 x %3").arg(QLatin1String(kind == 0 ? "A" : kind == 1 ? "L" : "Q")).arg(p).arg(scale);
            n += p;
        }
        std::vector<int> p(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            p[size_t(i)] = i;
        const bool permuted = c % 2 == 1;
        if (permuted)
            std::shuffle(p.begin(), p.end(), rng);
        QTest::addRow("%d: %s%s", c, qPrintable(text.join(QStringLiteral(", "))), permuted ? ", permuted" : "") << OperatorKit::directSum(blocks, p);
    }
}

void TestEigenvectorBlocks::directSums()
{
    QFETCH(Matrix, matrix);
    QCOMPARE(checked(matrix, eigenvectors(*graph, matrix)), QString());
}

QTEST_GUILESS_MAIN(TestEigenvectorBlocks)
#include "tst_eigenvectorblocks.moc"
