// Operators that read the graph's edges: MINEDGE, MAXEDGE, AVERAGEEDGE over
// a matrix, and EPROD, ESUM, GAMATRIX, NORMALIZEMAT laying a vector on them.
#include "fixedvalue.h"
#include "graphfixtures.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

using ItemKit::Matrix;
using ItemKit::column;
using ItemKit::number;
using ItemKit::row;

namespace {
// Expected entries for the rows that divide by zero or take the root of a negative product. The
// NaN rows pass only if ItemKit::compare counts NaN as equal to NaN, which == does not.
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();


// A new item of the keyword computed on the named graph with the argument A,
// labelled "n" and colLabel; graph and argument outlive the item.
struct GraphCall {
    // The label of the columns tells the two uses apart: edgeReductions passes "n" for a square
    // matrix, edgeMatrices "1" for a vector. The computation runs in the constructor, so a test
    // just reads out.
    GraphCall(const QString &keyword, const QString &graphName, const Matrix &argument, const QString &colLabel)
        : g(ItemKit::makeGraph(graphName)), op(makeItem(keyword))
    {
        a.set(argument, "n", colLabel);
        out = evaluate(*g, *op, {&a});
    }
    // The order of these members matters: they are destroyed from the last to the first, so op
    // goes before a and g, which it was evaluated on. Declaring op above either would reverse
    // that.
    std::unique_ptr<Graph> g;
    FixedValue a{"A"};
    std::unique_ptr<Calculus> op;
    ItemKit::Outcome out;
};

// 100 everywhere but the given entries.
Matrix hundreds(int n, const QVector<QPair<QPair<int, int>, double> > &entries)
{
    // The filler makes a wrongly read diagonal or non-edge visible: on P3 a stray 100 would raise
    // a maximum of 7 or an average of 4.
    Matrix m(n, QVector<double>(n, 100));
    for (const auto &e : entries)
        m[e.first.first][e.first.second] = e.second;
    return m;
}

// The n x n matrix f(v_i, v_j) on the edges of the named graph, 0 elsewhere.
Matrix onEdges(const QString &graph, const std::function<double(double, double)> &f, const QVector<double> &v)
{
    int n = 0;
    QVector<QPair<int, int> > e;
    // Fills both n and e, so it has to come before m is sized. The vector v needs at least n
    // entries, as it is indexed by vertex.
    GraphFixtures::edges(graph, n, e);
    Matrix m(n, QVector<double>(n, 0.0));
    for (const auto &p : e) {
        m[p.first][p.second] = f(v[p.first], v[p.second]);
        // f is called again with its arguments swapped, so a function that is not symmetric would
        // keep its two directions apart.
        m[p.second][p.first] = f(v[p.second], v[p.first]);
    }
    return m;
}
} // namespace

// Qt Test runs each slot once for every row of the slot with the same name and the ending _data;
// edgeMatrixLabels and randomCrossCheck have no such rows and run once.
class TestEdgeOperators : public QObject
{
    Q_OBJECT

private slots:
    void edgeReductions_data();
    void edgeReductions();
    void edgeReductionFailures_data();
    void edgeReductionFailures();
    void edgeMatrices_data();
    void edgeMatrices();
    void edgeMatrixFailures_data();
    void edgeMatrixFailures();
    void edgeMatrixLabels();
    void randomCrossCheck();
};

void TestEdgeOperators::edgeReductions_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<double>("expected");
    // The four edge entries are 1, 3, 5 and 7, with the average 16 / 4 = 4. Reading the upper
    // triangle alone would give the maximum 5 and the average 3, the lower alone the minimum 3 and
    // the average 5.
    const Matrix skew = hundreds(3, {{{0, 1}, 1}, {{1, 0}, 3}, {{1, 2}, 5}, {{2, 1}, 7}});
    QTest::newRow("MINEDGE both directions") << "MINEDGE" << "P3" << skew << 1.0;
    QTest::newRow("MAXEDGE both directions") << "MAXEDGE" << "P3" << skew << 7.0;
    QTest::newRow("AVERAGEEDGE both directions") << "AVERAGEEDGE" << "P3" << skew << 4.0;
    const Matrix sym = hundreds(3, {{{0, 1}, 2}, {{1, 0}, 2}, {{1, 2}, 6}, {{2, 1}, 6}});
    QTest::newRow("AVERAGEEDGE symmetric") << "AVERAGEEDGE" << "P3" << sym << 4.0;
    QTest::newRow("disconnected") << "MAXEDGE" << "2K2" << hundreds(4, {{{0, 1}, -1}, {{1, 0}, 1}, {{2, 3}, 3}, {{3, 2}, 100}})
                                  << 100.0;
    // Each entry lies above 1e12, yet 1e12 is expected: the minimum is bounded by the value that
    // lo starts from in randomCrossCheck. The row after it is the mirror case for the maximum.
    Matrix big(3, QVector<double>(3, 2e12));
    QTest::newRow("MINEDGE clamps at 1e12") << "MINEDGE" << "P3" << big << 1e12;
    Matrix low(3, QVector<double>(3, -5e12));
    QTest::newRow("MAXEDGE clamps at -1e12") << "MAXEDGE" << "P3" << low << -1e12;
    // The other three edge entries are 100, so the minimum is 100 once the NaN is passed over. In
    // the average the NaN enters the sum and stays.
    QTest::newRow("MINEDGE skips NaN") << "MINEDGE" << "P3" << hundreds(3, {{{0, 1}, NaN}}) << 100.0;
    QTest::newRow("AVERAGEEDGE NaN") << "AVERAGEEDGE" << "P3" << hundreds(3, {{{0, 1}, NaN}}) << NaN;
    Matrix ones(32, QVector<double>(32, 1.0));
    QTest::newRow("K32") << "AVERAGEEDGE" << "K32" << ones << 1.0;
}

void TestEdgeOperators::edgeReductions()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(Matrix, argument);
    QFETCH(double, expected);
    const GraphCall call(keyword, graph, argument, "n");
    const ItemKit::Outcome &out = call.out;
    QVERIFY(!out.error);
    // The tolerance is 0, since the expected numbers are exact in doubles.
    QCOMPARE(ItemKit::compare(out.value, number(expected), 0), QString());
    QCOMPARE(out.sRows, QString("1"));
    QCOMPARE(out.sCols, QString("1"));
    QCOMPARE(out.toolTip, keyword);
    QCOMPARE(call.op->formula(), keyword + "(A(G))");
}

void TestEdgeOperators::edgeReductionFailures_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<Matrix>("argument");
    // The matrix has the right size here, so the missing edge alone causes the error: there is
    // nothing to reduce, and an average would be 0 / 0.
    QTest::newRow("no edge") << "E3" << Matrix(3, QVector<double>(3, 1));
    QTest::newRow("2 x 2 on three vertices") << "P3" << Matrix(2, QVector<double>(2, 1));
    QTest::newRow("a column of n") << "P3" << column({1, 2, 3});
    QTest::newRow("empty graph") << "empty0" << Matrix(1, QVector<double>(1, 1));
    QTest::newRow("one vertex") << "K1" << number(1);
}

void TestEdgeOperators::edgeReductionFailures()
{
    QFETCH(QString, graph);
    QFETCH(Matrix, argument);
    std::unique_ptr<Graph> g = ItemKit::makeGraph(graph);
    for (const char *kw : {"MINEDGE", "MAXEDGE", "AVERAGEEDGE"}) {
        std::unique_ptr<Calculus> op = makeItem(kw);
        // These operators take one argument, so the attempt to set a second one must return false.
        QVERIFY(!op->setArg2(op.get()));
        evaluate(*g, *op, {});
        QCOMPARE(ItemKit::checkErrorState(*op, "Missing arguments"), QString());
        QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));
        FixedValue a("A");
        a.set(argument, "n", "n");
        // The same item is evaluated again after its first failure, so "Argument error" has to
        // replace the earlier message.
        evaluate(*g, *op, {&a});
        QCOMPARE(ItemKit::checkErrorState(*op, "Argument error"), QString());
    }
}

void TestEdgeOperators::edgeMatrices_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("expected");
    const QVector<double> v = {1, 2, 3};
    const Matrix col = column(v), r = row(v);
    auto prod = [](double a, double b) { return a * b; };
    auto sum = [](double a, double b) { return a + b; };
    // The absolute value covers the product but not the sum, so two negative entries give a
    // negative result: for -1 and -4 it is 2 * 2 / -5 = -0.8.
    auto ga = [](double a, double b) { return 2 * std::sqrt(std::fabs(a * b)) / (a + b); };
    auto inv = [](double a, double b) { return 1 / std::sqrt(a * b); };
    QTest::newRow("EPROD") << "EPROD" << "P3" << col << onEdges("P3", prod, v);
    QTest::newRow("ESUM") << "ESUM" << "P3" << col << onEdges("P3", sum, v);
    QTest::newRow("GAMATRIX") << "GAMATRIX" << "P3" << col << onEdges("P3", ga, v);
    QTest::newRow("NORMALIZEMAT") << "NORMALIZEMAT" << "P3" << col << onEdges("P3", inv, v);
    QTest::newRow("EPROD of a row") << "EPROD" << "P3" << r << onEdges("P3", prod, v);
    QTest::newRow("GAMATRIX of a row") << "GAMATRIX" << "P3" << r << onEdges("P3", ga, v);
    // Written out by hand, independent of onEdges: the edge between 1 and 2 gives 2 sqrt(2) / 3,
    // the one between 2 and 3 gives 2 sqrt(6) / 5.
    QTest::newRow("values") << "GAMATRIX" << "P3" << col
                            << matrixOf(3, 3, {0, 2 * std::sqrt(2.0) / 3, 0, 2 * std::sqrt(2.0) / 3, 0,
                                               2 * std::sqrt(6.0) / 5, 0, 2 * std::sqrt(6.0) / 5, 0});
    // P3 has three vertices, so the fourth entry, 50, must leave no trace in the result.
    QTest::newRow("longer vector") << "ESUM" << "P3" << column({1, 2, 3, 50}) << onEdges("P3", sum, v);
    // Without edges the result is a valid zero matrix, whereas the reductions report an error on
    // the same graph.
    QTest::newRow("no edge") << "EPROD" << "E3" << col << Matrix(3, QVector<double>(3, 0));
    QTest::newRow("disconnected") << "ESUM" << "2K2" << column({1, 2, 3, 4}) << onEdges("2K2", sum, {1, 2, 3, 4});
    // The zeros would give 1 / 0 on an edge, but K1 has none, so the single entry stays 0. The
    // vector has two entries because a lone number is refused, as edgeMatrixFailures checks.
    QTest::newRow("one vertex") << "NORMALIZEMAT" << "K1" << column({0, 0}) << number(0);
    QTest::newRow("empty graph") << "ESUM" << "empty0" << col << Matrix();
    QTest::newRow("GAMATRIX negatives") << "GAMATRIX" << "K2" << column({-1, -4}) << matrixOf(2, 2, {0, -0.8, -0.8, 0});
    // The sum is 0 and the root is 2, so 4 / 0 gives infinity and no error. The diagonal stays 0
    // because no vertex is joined to itself.
    QTest::newRow("GAMATRIX opposite") << "GAMATRIX" << "K2" << column({2, -2}) << matrixOf(2, 2, {0, Inf, Inf, 0});
    QTest::newRow("NORMALIZEMAT zero") << "NORMALIZEMAT" << "K2" << column({0, 3}) << matrixOf(2, 2, {0, Inf, Inf, 0});
    QTest::newRow("NORMALIZEMAT negative") << "NORMALIZEMAT" << "K2" << column({-1, 4}) << matrixOf(2, 2, {0, NaN, NaN, 0});
}

void TestEdgeOperators::edgeMatrices()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(Matrix, argument);
    QFETCH(Matrix, expected);
    const GraphCall call(keyword, graph, argument, "1");
    const ItemKit::Outcome &out = call.out;
    QVERIFY(!out.error);
    // The roots and quotients are rounded, hence a small tolerance in place of the 0 used for the
    // reductions.
    QCOMPARE(ItemKit::compare(out.value, expected, 1e-12), QString());
    QCOMPARE(out.sRows, QString("n"));
    QCOMPARE(out.sCols, QString("n"));
    QCOMPARE(out.toolTip, keyword);
}

void TestEdgeOperators::edgeMatrixFailures_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("message");
    QTest::newRow("number") << "P3" << number(1) << -1 << -1 << "%1 needs a vector as argument";
    QTest::newRow("matrix") << "P3" << Matrix(2, QVector<double>(2, 1)) << -1 << -1 << "%1 needs a vector as argument";
    // Here the shape given to set, 3 by 0, differs from the matrix passed with it; the other rows
    // give -1 for both.
    QTest::newRow("empty") << "P3" << column({1, 2, 3}) << 3 << 0 << "Argument error";
    // Cells beyond a short vector would be stale values of the argument.
    QTest::newRow("shorter than n") << "P4" << column({1, 2, 3}) << -1 << -1 << "Argument error";
    QTest::newRow("short row") << "P4" << row({1, 2}) << -1 << -1 << "Argument error";
}

void TestEdgeOperators::edgeMatrixFailures()
{
    QFETCH(QString, graph);
    QFETCH(Matrix, argument);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QString, message);
    std::unique_ptr<Graph> g = ItemKit::makeGraph(graph);
    for (const char *kw : {"EPROD", "ESUM", "GAMATRIX", "NORMALIZEMAT"}) {
        std::unique_ptr<Calculus> op = makeItem(kw);
        evaluate(*g, *op, {});
        QCOMPARE(ItemKit::checkErrorState(*op, "Missing arguments"), QString());
        FixedValue a("A");
        a.set(argument, "n", "1", rows, cols);
        evaluate(*g, *op, {&a});
        // The keyword is filled in just where the message has a place for it, since QString::arg
        // warns when there is no marker to replace.
        QCOMPARE(ItemKit::checkErrorState(*op, message.contains("%1") ? message.arg(kw) : message), QString());
    }
}

void TestEdgeOperators::edgeMatrixLabels()
{
    for (const char *kw : {"EPROD", "ESUM", "GAMATRIX"}) {
        std::unique_ptr<Calculus> op = makeItem(kw);
        // Read before any evaluation. NORMALIZEMAT starts with "NA" and shows "n" once computed,
        // as edgeMatrices checks.
        QCOMPARE(op->getSRows(), QString("n"));
        QCOMPARE(op->getSCols(), QString("n"));
    }
    std::unique_ptr<Calculus> op = makeItem("NORMALIZEMAT");
    QCOMPARE(op->getSRows(), QString("NA"));
    QCOMPARE(op->getSCols(), QString("NA"));
}

void TestEdgeOperators::randomCrossCheck()
{
    std::mt19937 rng(2121);
    std::uniform_real_distribution<double> u(0.5, 4.0);
    std::unique_ptr<Calculus> minE = makeItem("MINEDGE"), maxE = makeItem("MAXEDGE"), avgE = makeItem("AVERAGEEDGE"),
                              prod = makeItem("EPROD");
    Graph g(QStringLiteral("random"), false);
    FixedValue m("M"), v("V");
    // The same four items, graph and arguments serve all sixteen rounds, so a value left over from
    // an earlier graph or order would show up as a mismatch.
    for (int order : {2, 5, 13, 32}) {
        for (int round = 0; round < 4; ++round) {
            g.randomGraph(order);
            // A graph without edges would make the reductions fail and sum / count 0 / 0. The
            // smallest order is 2, so vertices 0 and 1 exist.
            if (g.getNbEdges() == 0)
                g.addEdge(0, 1);
            Matrix x(order, QVector<double>(order));
            QVector<double> w(order);
            for (int i = 0; i < order; ++i) {
                w[i] = u(rng);
                for (int j = 0; j < order; ++j)
                    x[i][j] = u(rng);
            }
            m.set(x, "n", "n");
            v.set(column(w), "n", "1");
            double lo = 1e12, hi = -1e12, sum = 0, count = 0;
            Matrix p(order, QVector<double>(order, 0.0));
            // Going over all ordered pairs meets each edge twice, as (i, j) and (j, i), so count
            // is twice the number of edges, and x need not be symmetric.
            for (int i = 0; i < order; ++i)
                for (int j = 0; j < order; ++j)
                    if (g.edge(i, j)) {
                        lo = std::min(lo, x[i][j]);
                        hi = std::max(hi, x[i][j]);
                        sum += x[i][j];
                        count += 1;
                        p[i][j] = w[i] * w[j];
                    }
            QCOMPARE(evaluate(g, *minE, {&m}).value, number(lo));
            QCOMPARE(evaluate(g, *maxE, {&m}).value, number(hi));
            // This comparison is exact, so the sum above must round as the operator's does; adding
            // the entries in another order could change the last bit.
            QCOMPARE(evaluate(g, *avgE, {&m}).value, number(sum / count));
            QCOMPARE(evaluate(g, *prod, {&v}).value, p);
        }
    }
}

QTEST_GUILESS_MAIN(TestEdgeOperators)
#include "tst_edgeoperators.moc"
