/*
 * Checks that finding near-equal rows through an index keeps the same rows as comparing each new
 * row with the rows kept so far. A plain reference loop gives the expected row numbers, and two
 * index loops, one over a vector of rows and one over a flat list of values, must return the same
 * list. In both, a row is looked up first and filed only when no duplicate is found, so the index
 * and the kept points grow in step. The last test counts comparisons rather than time, which makes
 * it independent of the machine's speed.
 */
#include "analysis/conjecturepointindex.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

class TestConjecturePointIndex : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests; a slot ending in _data fills the table that the
    // slot without that ending is run with, row by row.
    void duplicateTest_data();
    void duplicateTest();
    void keptAsByComparingWithAll_data();
    void keptAsByComparingWithAll();
    void nearLinearWithAConstantColumn_data();
    void nearLinearWithAConstantColumn();
};

namespace {
using Rows = QVector<QVector<double> >;

// The rule as first written: a row is kept unless a row kept before it lies
// within 1e-6 of it in every coordinate, both bounds included.
QVector<int> keptByComparingWithAll(const Rows &rows)
{
    // Closeness is not transitive, so the order of the rows decides what is kept: of 0, 0.8e-6 and
    // 1.6e-6 the first and third stay, but with 0.8e-6 in front it stays alone.
    QVector<int> kept;
    for (int r = 0; r < rows.size(); ++r) {
        bool duplicate = false;
        for (int k : qAsConst(kept)) {
            const QVector<double> &added = rows.at(k);
            bool same = true;
            // Reads as many coordinates as the kept row has, so the two rows need the same width.
            // Without coordinates the body is not entered and same stays true.
            for (int j = 0; j < added.size() && same; ++j)
                same = added.at(j) - 1e-6 <= rows.at(r).at(j) && rows.at(r).at(j) <= added.at(j) + 1e-6;
            if (same) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate)
            kept.append(r);
    }
    return kept;
}

QVector<int> keptByIndex(const Rows &rows)
{
    ConjecturePointIndex index;
    Rows points;
    QVector<int> kept;
    for (int r = 0; r < rows.size(); ++r) {
        if (index.holdsDuplicate(points, rows.at(r)))
            continue;
        // The size is taken before the append, so the number filed is the row's place in points
        // and not r: when rows 0 and 2 are kept, row 2 is filed as 1.
        index.file(rows.at(r), points.size());
        points.append(rows.at(r));
        kept.append(r);
    }
    return kept;
}

// The same with the kept points row after row in one list.
QVector<int> keptByIndexOverValues(const Rows &rows)
{
    ConjecturePointIndex index;
    std::vector<double> values;
    QVector<int> kept;
    for (int r = 0; r < rows.size(); ++r) {
        // The flat list does not carry its number of points, so kept.size() passes it; the width
        // of a point is that of the row looked up.
        if (index.holdsDuplicate(values.data(), kept.size(), rows.at(r)))
            continue;
        index.file(rows.at(r), kept.size());
        values.insert(values.end(), rows.at(r).begin(), rows.at(r).end());
        kept.append(r);
    }
    return kept;
}

// Moves to the next larger double, steps times: from 0.5 one step adds about 1.1e-16. Zero steps
// return x unchanged.
double up(double x, int steps = 1)
{
    for (int i = 0; i < steps; ++i)
        x = std::nextafter(x, std::numeric_limits<double>::infinity());
    return x;
}

double down(double x, int steps = 1)
{
    for (int i = 0; i < steps; ++i)
        x = std::nextafter(x, -std::numeric_limits<double>::infinity());
    return x;
}

// Each base row, then copies moved in one or all coordinates by offsets at,
// just within and just beyond the tolerance, in a shuffled order.
Rows nearCopies(const Rows &bases, unsigned seed)
{
    std::mt19937 gen(seed);
    // A base ends up as 28 rows, itself and three copies for each of the nine moves, so 60 bases
    // make 1680 rows.
    Rows rows = bases;
    const double moves[] = {1e-6, -1e-6, 0.999999e-6, -0.999999e-6, 1.000001e-6, -1.000001e-6, 5e-7, 2e-6, 0.0};
    for (const QVector<double> &base : bases) {
        for (double move : moves) {
            QVector<double> all = base;
            for (double &v : all)
                v += move;
            rows.append(all);
            QVector<double> one = base;
            // The remainder picks the coordinate to move, so a base row must not be empty.
            one[int(gen() % unsigned(one.size()))] += move;
            rows.append(one);
            // This copy ignores move: each coordinate lands one double outside the tolerance,
            // above or below at random.
            QVector<double> ulp = base;
            for (double &v : ulp)
                v = (gen() % 2) ? up(v + 1e-6) : down(v - 1e-6);
            rows.append(ulp);
        }
    }
    std::shuffle(rows.begin(), rows.end(), gen);
    return rows;
}
} // namespace

void TestConjecturePointIndex::duplicateTest_data()
{
    QTest::addColumn<QVector<double> >("kept");
    QTest::addColumn<QVector<double> >("values");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("equal") << QVector<double> {1, 2} << QVector<double> {1, 2} << true;
    QTest::newRow("1e-6 apart in each") << QVector<double> {1, 2} << QVector<double> {1 + 1e-6, 2 - 1e-6} << true;
    QTest::newRow("2e-6 apart in one") << QVector<double> {1, 2} << QVector<double> {1 + 2e-6, 2} << false;
    QTest::newRow("one ulp past the bound") << QVector<double> {0.5} << QVector<double> {up(0.5 + 1e-6)} << false;
    QTest::newRow("no coordinates") << QVector<double>() << QVector<double>() << true;
}

void TestConjecturePointIndex::duplicateTest()
{
    QFETCH(QVector<double>, kept);
    QFETCH(QVector<double>, values);
    QFETCH(bool, duplicate);
    QCOMPARE(ConjecturePointIndex::duplicates(kept, values), duplicate);
    ConjecturePointIndex index;
    // Filed as 0 because the lookup below passes a list whose only row is kept.
    index.file(kept, 0);
    QCOMPARE(index.holdsDuplicate({kept}, values), duplicate);
}

void TestConjecturePointIndex::keptAsByComparingWithAll_data()
{
    QTest::addColumn<Rows>("rows");
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(0.0, 10.0);

    Rows orderNine;
    for (int i = 0; i < 60; ++i)
        orderNine.append({9.0, double(8 + i % 28), 10.0 + u(gen)});
    QTest::newRow("constant first column") << nearCopies(orderNine, 1);

    Rows edges;
    // Values on and beside the edges of any grid 1e-4 or 1e-3 wide.
    for (int i = 0; i < 40; ++i)
        edges.append({i * 1e-4, 3.0 + i * 1e-3 - 1e-6, -i * 1e-4 + 5e-7});
    QTest::newRow("values at cell edges") << nearCopies(edges, 2);

    // From 2^34, about 1.7e10, neighbouring doubles are at least 3.8e-6 apart, so adding 1e-6
    // rounds back to the same value. The scales lie on both sides of that point.
    Rows large;
    for (double scale : {1e8, 8589934591.0, 8589934592.0, 1e10, 1e13, 1e15, 1e300})
        for (double sign : {1.0, -1.0})
            large.append({sign * scale, sign * scale * 0.75, 2.0});
    // Within a few ulps of each other: equal under the test's rounding.
    large.append({up(1e13, 3), down(7.5e12, 2), 2.0});
    large.append({up(1e15), 7.5e14, 2.0});
    QTest::newRow("large magnitudes") << nearCopies(large, 3);

    // Here 1e-6 and -1e-6 are each within the tolerance of 0 but 2e-6 from each other, so the
    // shuffled order decides which are kept.
    Rows small;
    for (double v : {0.0, -0.0, 1e-7, -1e-7, 1e-300, -4.9e-324, 1e-6, -1e-6})
        small.append({v, -v, 0.0});
    QTest::newRow("zeros and tiny values") << nearCopies(small, 4);

    Rows wide;
    for (int i = 0; i < 30; ++i) {
        QVector<double> x(10);
        for (double &v : x)
            v = double(int(u(gen))) + ((gen() % 3) ? 0.0 : 1e-6 * double(int(gen() % 3)));
        wide.append(x);
    }
    QTest::newRow("ten columns of small integers") << nearCopies(wide, 5);
}

void TestConjecturePointIndex::keptAsByComparingWithAll()
{
    QFETCH(Rows, rows);
    const QVector<int> expected = keptByComparingWithAll(rows);
    // Makes sure the table holds duplicates at all; otherwise an index that finds none would pass.
    QVERIFY(expected.size() < rows.size());
    QCOMPARE(keptByIndex(rows), expected);
    QCOMPARE(keptByIndexOverValues(rows), expected);
}

void TestConjecturePointIndex::nearLinearWithAConstantColumn_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("ORDER, SIZE, ENERGY") << 3;
    QTest::newRow("seven columns, four constant") << 7;
}

void TestConjecturePointIndex::nearLinearWithAConstantColumn()
{
    // A list of graphs of one order gives a constant ORDER column and many
    // equal rows: each row must be compared with its near neighbours only,
    // not with every row kept before it.
    QFETCH(int, columns);
    std::mt19937 gen(9);
    std::uniform_real_distribution<double> u(0.0, 30.0);
    const int n = 20000;
    Rows rows;
    for (int i = 0; i < n; ++i) {
        // Column 1 and the last column vary and the others stay at 9, so columns must be at least
        // 3 to keep those two apart.
        QVector<double> x(columns, 9.0);
        x[1] = double(8 + int(gen() % 28));
        // Every fourth row repeats the last value of an earlier row. The first such row is i = 3,
        // so the remainder is not taken by zero.
        x[columns - 1] = (i % 4 == 3) ? rows.at(int(gen() % unsigned(i))).at(columns - 1) : u(gen);
        rows.append(x);
    }
    // The counter is read without an index object and runs on across tests, so only the difference
    // belongs to this run.
    const qint64 before = ConjecturePointIndex::comparisons();
    const QVector<int> kept = keptByIndex(rows);
    const qint64 used = ConjecturePointIndex::comparisons() - before;
    QVERIFY(kept.size() < n);
    // The limit is 80000 comparisons for 20000 rows; comparing every pair would take about 200
    // million.
    QVERIFY2(used < 4 * n, qPrintable(QString::number(used)));
}

QTEST_GUILESS_MAIN(TestConjecturePointIndex)
#include "tst_conjecturepointindex.moc"
