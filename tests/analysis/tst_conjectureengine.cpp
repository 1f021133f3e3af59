#include "analysis/conjectureengine.h"
#include "analysis/memorybudget.h"
#include "hanglimit.h"
#include "smallhull.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

class TestConjectureEngine : public QObject
{
    Q_OBJECT
private slots:
    void notEnoughPoints_data();
    void notEnoughPoints();
    void derivedVariables_data();
    void derivedVariables();
    void duplicatePoints();
    void rowsOfWrongLengthOrNotFinite_data();
    void rowsOfWrongLengthOrNotFinite();
    void rowsGivenTogether_data();
    void rowsGivenTogether();
    void configurationIgnoredWhileRunning();
    void everyConjectureHoldsAndIsAFacet_data();
    void everyConjectureHoldsAndIsAFacet();
    void touchingCountsGraphsNotRows();
    void cancelStopsPromptly();
    void cancelStopsWithinASlice_data();
    void cancelStopsWithinASlice();
    void timeLimitCountsTheSearchOnly();
    void cancelBeforeRunBegins_data();
    void cancelBeforeRunBegins();
    void timeLimitWithoutTicks_data();
    void timeLimitWithoutTicks();
    void derivedValuesHold_data();
    void derivedValuesHold();
    void outOfMemoryEndsTheRun_data();
    void outOfMemoryEndsTheRun();
};

namespace {
struct Table {
    QStringList names;
    QVector<QVector<double> > rows;
    QVector<int> graphs;
};

struct Outcome {
    QVector<Conjecture> found;
    QStringList lines;
    int notEnough = 0;
    QPair<int, int> shortage {-1, -1}; // the points and the variables of the shortage
    int complete = 0;
};

// The points of a table as a search shares them among its jobs.
std::shared_ptr<ConjecturePoints> sharedPoints(const Table &t)
{
    auto points = std::make_shared<ConjecturePoints>(t.names.size());
    points->offer(t.rows, t.graphs);
    return points;
}

// Row by row, or as points shared with other jobs when `shared` is given.
void feed(ConjectureEngine &e, const Table &t, const QVector<double> &weights,
          const std::shared_ptr<ConjecturePoints> &shared = nullptr)
{
    e.clear();
    e.setHeader(t.names);
    e.setWeights(weights);
    if (shared) {
        e.setPoints(shared);
        return;
    }
    for (int r = 0; r < t.rows.size(); ++r)
        e.addPoint(t.rows.at(r), t.graphs.at(r));
}

// Runs the job on the calling thread, so every signal arrives directly.
Outcome runJob(ConjectureEngine &e, const Table &t, const QVector<double> &weights, int limitMs,
               const std::shared_ptr<ConjecturePoints> &shared = nullptr)
{
    Outcome o;
    feed(e, t, weights, shared);
    e.setTimeLimit(limitMs);
    QObject guard;
    QObject::connect(&e, &ConjectureEngine::signal_new_conjecture, &guard, [&o](Conjecture c) { o.found.append(c); });
    QObject::connect(&e, &ConjectureEngine::signal_conjecture, &guard, [&o](QString s) { o.lines.append(s); });
    QObject::connect(&e, &ConjectureEngine::signal_not_enough_points, &guard, [&o](int points, int variables) {
        ++o.notEnough;
        o.shortage = {points, variables};
    });
    QObject::connect(&e, &ConjectureEngine::signal_complete, &guard, [&o] { ++o.complete; });
    e.run();
    return o;
}

Table randomTable(int d, int n, unsigned seed, int rowsPerGraph)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 10.0);
    Table t;
    for (int k = 0; k < d; ++k)
        t.names.append(QString(QChar('a' + k)));
    for (int r = 0; r < n; ++r) {
        QVector<double> x(d);
        for (double &v : x)
            v = u(gen);
        t.rows.append(x);
        t.graphs.append(r / rowsPerGraph);
    }
    return t;
}

QVector<double> signs(int d, int job)
{
    QVector<double> w(d);
    for (int k = 0; k < d; ++k)
        w[k] = (job >> k) & 1 ? 1.0 : -1.0;
    return w;
}

// The rounding a relation as written allows a row: 1e-9 of the size of its
// terms, the constant included (ConjectureExact::tolerance).
double reach(const Conjecture &c, const QVector<double> &x)
{
    double size = std::fabs(c.getOffset());
    for (int i = 0; i < c.getCoefs().size(); ++i)
        size += std::fabs(c.getCoefs().at(i) * x.at(i));
    return 1e-9 * size;
}

double side(const Conjecture &c, const QVector<double> &x)
{
    double s = 0.0;
    const QVector<double> coefs = c.getCoefs();
    for (int i = 0; i < coefs.size(); ++i)
        s += coefs.at(i) * x.at(i);
    return s - c.getOffset();
}

// Rows the engine keeps: the first of every group agreeing within 1e-6.
QVector<bool> keptRows(const Table &t)
{
    QVector<bool> kept(t.rows.size(), true);
    for (int r = 0; r < t.rows.size(); ++r)
        for (int q = 0; q < r && kept[r]; ++q) {
            if (!kept[q])
                continue;
            bool same = true;
            for (int j = 0; j < t.rows[r].size() && same; ++j)
                same = std::fabs(t.rows[r][j] - t.rows[q][j]) <= 1e-6;
            kept[r] = !same;
        }
    return kept;
}
} // namespace

void TestConjectureEngine::notEnoughPoints_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("enough");
    QTest::newRow("d+2 = 5 rows") << 5 << false;
    QTest::newRow("2d = 6 rows") << 6 << true;
}

void TestConjectureEngine::notEnoughPoints()
{
    QFETCH(int, rows);
    QFETCH(bool, enough);
    ConjectureEngine e(2);
    const Table t = randomTable(3, rows, 7, 1);
    const Outcome o = runJob(e, t, {1, 1, 1}, 30);
    QCOMPARE(o.complete, 1);
    QCOMPARE(o.notEnough, enough ? 0 : 1);
    if (!enough) {
        QCOMPARE(o.lines, QStringList {"Not enough data points to find conjectures. 3 5"});
        QCOMPARE(o.shortage, qMakePair(5, 3));
        QVERIFY(o.found.isEmpty());
    }
    QVERIFY(!e.isRunning());
    QCOMPARE(e.nbPoints(), 0);
    QVERIFY(e.getHeader().isEmpty());
}

void TestConjectureEngine::derivedVariables_data()
{
    QTest::addColumn<bool>("sq");
    QTest::addColumn<bool>("prod");
    QTest::addColumn<bool>("combine");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<double> >("weights");
    QTest::newRow("none") << false << false << false << QStringList {"p", "q"} << QVector<double> {-1, 1};
    QTest::newRow("sq") << true << false << false << QStringList {"p", "q", "p^2", "q^2"} << QVector<double> {-1, 1, 1, 1};
    QTest::newRow("sq prod") << true << true << false << QStringList {"p", "q", "p^2", "q^2", "[p*q]"}
                             << QVector<double> {-1, 1, 1, 1, -1};
    QTest::newRow("sq prod combine")
        << true << true << true
        << QStringList {"p", "q", "p^2", "q^2", "[p*q]", "[p*p^2]", "[q*p^2]", "[p*q^2]", "[q*q^2]", "[p^2*q^2]"}
        << QVector<double> {-1, 1, 1, 1, -1, -1, 1, -1, 1, 1};
    QTest::newRow("combine without sq") << false << true << true << QStringList {"p", "q", "[p*q]"} << QVector<double> {-1, 1, -1};
}

void TestConjectureEngine::derivedVariables()
{
    QFETCH(bool, sq);
    QFETCH(bool, prod);
    QFETCH(bool, combine);
    QFETCH(QStringList, names);
    QFETCH(QVector<double>, weights);
    ConjectureEngine e(0);
    e.setSq(sq);
    e.setProd(prod);
    e.setCombine(combine);
    Table t;
    t.names = QStringList {"p", "q"};
    t.rows = {{1, 2}, {3, 5}};
    t.graphs = {0, 1};
    QStringList seen;
    connect(&e, &ConjectureEngine::signal_not_enough_points, this, [&] { seen = e.getHeader(); });
    const Outcome o = runJob(e, t, {-1, 1}, 30);
    QCOMPARE(seen, names);
    QCOMPARE(e.getWeights(), weights);
    QCOMPARE(o.lines.value(0), QString("Not enough data points to find conjectures. %1 2").arg(names.size()));
}

void TestConjectureEngine::duplicatePoints()
{
    // Rows within 1e-6 of each column's scale (a power of two: 2 and 8 here)
    // count once in the search.
    ConjectureEngine e(0);
    e.setHeader({"p", "q"});
    e.setWeights({1, 1});
    e.addPoint({1, 2}, 0);
    e.addPoint({1 + 1e-6, 2 - 1e-6}, 1);
    e.addPoint({1 + 3e-6, 2}, 2);
    e.addPoint({0.9999995, 7}, 3);
    e.addPoint({1.0000004, 7}, 4);
    QStringList lines;
    connect(&e, &ConjectureEngine::signal_conjecture, this, [&](QString s) { lines.append(s); });
    e.run();
    QCOMPARE(lines, QStringList {"Not enough data points to find conjectures. 2 3"});
    e.setHeader({"p", "q"});
    QCOMPARE(e.nbPoints(), 0);
}

void TestConjectureEngine::rowsOfWrongLengthOrNotFinite_data()
{
    QTest::addColumn<QVector<double> >("row");
    QTest::newRow("one value short") << QVector<double> {1};
    QTest::newRow("one value too many") << QVector<double> {1, 2, 3};
    QTest::newRow("NaN") << QVector<double> {qQNaN(), 2};
    QTest::newRow("infinity") << QVector<double> {1, qInf()};
    // An item in error reports the undefined value 1e12: it is no number.
    QTest::newRow("undefined first") << QVector<double> {1e12, 2};
    QTest::newRow("undefined second") << QVector<double> {1, 1e12};
}

void TestConjectureEngine::rowsOfWrongLengthOrNotFinite()
{
    QFETCH(QVector<double>, row);
    ConjectureEngine e(0);
    e.setHeader({"p", "q"});
    e.setWeights({1, 1});
    e.addPoint(row, 0);
    QVERIFY(!ConjectureEngine::usable(row) || row.size() != 2);
    e.addPoint({1, 2}, 0);
    // Values near the undefined one, or far past it, are numbers.
    e.addPoint({1e12 + 1, -1e12}, 1);
    e.addPoint({1e13, 2}, 2);
    QVector<QPair<int, int> > shortage;
    connect(&e, &ConjectureEngine::signal_not_enough_points, this,
            [&](int points, int variables) { shortage.append({points, variables}); });
    e.run();
    QCOMPARE(shortage, (QVector<QPair<int, int> > {{3, 2}}));
}

// Rows handed over together are tested and filtered as the run starts, in
// the engine's thread, exactly as one addPoint each would have done.
void TestConjectureEngine::rowsGivenTogether_data()
{
    QTest::addColumn<QVector<QVector<double> > >("rows");
    QTest::addColumn<int>("kept");
    const QVector<double> a {9, 20, 14.5};
    const QVector<double> b {9, 21, 14.5};
    // Near for the scale of the third column, 16: within 1.6e-5.
    const QVector<double> near {9, 20, 14.5 + 1e-5};
    QTest::newRow("duplicates and near copies") << QVector<QVector<double> > {a, b, a, near, b, {9, 20, 14.5 + 2e-5}}
                                                << 3;
    QTest::newRow("undefined and non-finite rows") << QVector<QVector<double> > {a, {9, 1e12, 3}, {qQNaN(), 1, 1}, b}
                                                   << 2;
    QTest::newRow("rows of another length") << QVector<QVector<double> > {a, {1, 2}, b, {1, 2, 3, 4}} << 2;
}

void TestConjectureEngine::rowsGivenTogether()
{
    QFETCH(QVector<QVector<double> >, rows);
    QFETCH(int, kept);
    ConjectureEngine e(0);
    e.clear();
    e.setHeader({"ORDER", "SIZE", "ENERGY"});
    e.setWeights({1, 1, 1});
    e.addPoint({0, 0, 0}, 99);
    QVector<int> graphs;
    for (int r = 0; r < rows.size(); ++r)
        graphs.append(r);
    e.setRows(rows, graphs);
    QCOMPARE(e.nbPoints(), 0); // tested as the run starts
    QStringList lines;
    QVector<QPair<int, int> > shortage;
    connect(&e, &ConjectureEngine::signal_conjecture, this, [&](QString s) { lines.append(s); });
    connect(&e, &ConjectureEngine::signal_not_enough_points, this,
            [&](int points, int variables) { shortage.append({points, variables}); });
    e.run();
    QCOMPARE(lines, QStringList {QString("Not enough data points to find conjectures. 3 %1").arg(kept + 1)});
    QCOMPARE(shortage, (QVector<QPair<int, int> > {{kept + 1, 3}}));
    QCOMPARE(e.nbPoints(), 0);
}

void TestConjectureEngine::configurationIgnoredWhileRunning()
{
    ConjectureEngine e(0);
    Table t;
    t.names = QStringList {"p", "q"};
    t.rows = {{1, 2}};
    t.graphs = {0};
    QStringList during;
    int pointsDuring = -1;
    connect(&e, &ConjectureEngine::signal_not_enough_points, this, [&] {
        e.setSq(true);
        e.setProd(true);
        e.setHeader({"x"});
        e.addPoint({4, 4}, 3);
        during = e.getHeader();
        pointsDuring = e.nbPoints();
    });
    runJob(e, t, {1, 1}, 30);
    QCOMPARE(during, (QStringList {"p", "q"}));
    QCOMPARE(pointsDuring, 1);
    QVERIFY(disconnect(&e, &ConjectureEngine::signal_not_enough_points, this, nullptr));
    const Outcome o = runJob(e, t, {1, 1}, 30);
    QCOMPARE(o.lines.value(0), QString("Not enough data points to find conjectures. 2 1"));
}

void TestConjectureEngine::everyConjectureHoldsAndIsAFacet_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("n");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("rowsPerGraph");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<double>("factor"); // of every value
    QTest::newRow("2 variables, graph rows") << 2 << 14 << 11u << 1 << false << 1.0;
    QTest::newRow("2 variables, vertex rows") << 2 << 20 << 12u << 4 << false << 1.0;
    QTest::newRow("3 variables, graph rows") << 3 << 14 << 13u << 1 << false << 1.0;
    QTest::newRow("3 variables, vertex rows") << 3 << 18 << 14u << 3 << false << 1.0;
    // Every job of a search reads one set of points with its own signs.
    QTest::newRow("3 variables, vertex rows, shared points") << 3 << 18 << 14u << 3 << true << 1.0;
    QTest::newRow("2 variables, graph rows, shared points") << 2 << 14 << 11u << 1 << true << 1.0;
    // The same facets, whatever the scale of the values.
    QTest::newRow("3 variables, graph rows, values about 1e-6") << 3 << 14 << 13u << 1 << false << 1e-6;
    QTest::newRow("2 variables, vertex rows, values about 1e-6") << 2 << 20 << 12u << 4 << true << 1e-6;
    QTest::newRow("3 variables, graph rows, values about 1e9") << 3 << 14 << 13u << 1 << false << 1e9;
}

void TestConjectureEngine::everyConjectureHoldsAndIsAFacet()
{
    QFETCH(int, d);
    QFETCH(int, n);
    QFETCH(unsigned, seed);
    QFETCH(int, rowsPerGraph);
    QFETCH(bool, shared);
    QFETCH(double, factor);
    Table t = randomTable(d, n, seed, rowsPerGraph);
    // Copies of two rows under other graph numbers: the search takes the
    // first, the relations count both graphs.
    t.rows.append(t.rows.at(0));
    t.graphs.append(1000);
    QVector<double> near = t.rows.at(1);
    near[0] += 5e-7;
    t.rows.append(near);
    t.graphs.append(1001);
    const QVector<bool> kept = keptRows(t);
    QCOMPARE(kept.count(false), 2);
    QVector<QVector<double> > distinct;
    for (int r = 0; r < t.rows.size(); ++r)
        if (kept[r])
            distinct.append(t.rows[r]);
    const QVector<SmallHull::Facet> hull = SmallHull::facets(distinct);
    QVERIFY(hull.size() >= d + 1);
    // The hull of the values as drawn; the search sees them times the factor.
    for (QVector<double> &row : t.rows)
        for (double &v : row)
            v *= factor;

    ConjectureEngine e(1);
    int total = 0;
    const std::shared_ptr<ConjecturePoints> points = shared ? sharedPoints(t) : nullptr;
    for (int job = 0; job < (1 << d); ++job) {
        const Outcome o = runJob(e, t, signs(d, job), 80, points);
        QCOMPARE(o.lines.size(), o.found.size());
        for (const Conjecture &c : o.found) {
            // The relation as written holds on every row; its touching graphs
            // are those with a row on it, copies included, to the rounding of
            // the values.
            QVector<int> touched;
            QVector<int> near;
            for (int r = 0; r < t.rows.size(); ++r) {
                const double s = side(c, t.rows[r]);
                const double tol = reach(c, t.rows[r]);
                QVERIFY2(s <= 2 * tol, qPrintable(c.getFormula() + " fails on row " + QString::number(r)));
                if (std::fabs(s) <= tol / 2 && !touched.contains(t.graphs[r]))
                    touched.append(t.graphs[r]);
                if (std::fabs(s) <= 2 * tol)
                    near.append(t.graphs[r]);
            }
            for (int g : qAsConst(touched))
                QVERIFY2(c.getSupport().contains(g), qPrintable(c.getFormula()));
            for (int g : c.getSupport())
                QVERIFY2(near.contains(g), qPrintable(c.getFormula()));
            QVERIFY(c.getTouching() >= 1);
            QCOMPARE(c.getTouching(), c.getSupport().size());
            // The engine's eigenvector and the hull's cross product round
            // differently; a supporting plane through an edge only would be
            // off by far more than this.
            double gap = 1e9;
            for (const SmallHull::Facet &f : hull) {
                double g = std::fabs(f.offset - c.getOffset() / factor);
                for (int i = 0; i < d; ++i)
                    g = qMax(g, std::fabs(f.normal[i] - c.getCoefs()[i]));
                gap = qMin(gap, g);
            }
            QVERIFY2(gap < 1e-4, qPrintable(c.getFormula() + " is no facet, off by " + QString::number(gap)));
        }
        total += o.found.size();
    }
    QVERIFY(total > 0);
}

void TestConjectureEngine::touchingCountsGraphsNotRows()
{
    Table t;
    t.names = QStringList {"x", "y"};
    t.rows = {{0, 0}, {1, 0}, {2, 0}, {0, -1}, {3, -2}, {1, -3}, {2.5, -0.5}};
    t.graphs = {7, 7, 7, 1, 2, 3, 4};
    ConjectureEngine e(0);
    bool seen = false;
    for (int job = 0; job < 4; ++job) {
        const Outcome o = runJob(e, t, signs(2, job), 200);
        for (const Conjecture &c : o.found) {
            if (std::fabs(c.getCoefs()[0]) < 1e-9 && std::fabs(c.getCoefs()[1] - 1.0) < 1e-9 && std::fabs(c.getOffset()) < 1e-9) {
                seen = true;
                QCOMPARE(c.getTouching(), 1);
                QCOMPARE(c.getSupport(), QVector<int> {7});
                QCOMPARE(c.getFormula(), QString("1 y <= 0"));
            }
        }
    }
    QVERIFY(seen);
}

void TestConjectureEngine::cancelStopsPromptly()
{
    ConjectureEngine e(0);
    const Table t = randomTable(5, 3000, 21, 1);
    QSignalSpy complete(&e, &ConjectureEngine::signal_complete);
    e.cancel(); // a cancel while idle does not carry over into the next job
    feed(e, t, {1, 1, 1, 1, 1});
    // No limit: only the cancel ends the run, however late this thread comes.
    e.setTimeLimit(std::numeric_limits<int>::max());
    e.start();
    // The search is under way however long a busy machine takes to start it.
    QTRY_VERIFY_WITH_TIMEOUT(e.getEvaluations() > 1, HangLimit::ms);
    QVERIFY(e.isRunning());
    e.cancel();
    QVERIFY(e.wait(HangLimit::ms));
    QCOMPARE(complete.count(), 1);
    QVERIFY(e.getEvaluations() > 1);
    QVERIFY(!e.isRunning());
}

void TestConjectureEngine::cancelStopsWithinASlice_data()
{
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("searching"); // else as soon as the first slice of points began
    QTest::newRow("preparing") << false << false;
    QTest::newRow("preparing, x^2, products, combined") << true << false;
    QTest::newRow("searching") << false << true;
    QTest::newRow("searching, x^2, products, combined") << true << true;
}

void TestConjectureEngine::cancelStopsWithinASlice()
{
    // Whatever the run is doing, filtering the shared points or reading them
    // with squares and products, a cancel lets only the slice under way end.
    QFETCH(bool, options);
    QFETCH(bool, searching);
    const Table t = randomTable(6, 40000, 24, 3);
    ConjectureEngine e(0);
    e.setSq(options);
    e.setProd(options);
    e.setCombine(options);
    feed(e, t, signs(6, 37), sharedPoints(t));
    e.start();
    if (searching)
        QTRY_VERIFY_WITH_TIMEOUT(e.getEvaluations() > 0, HangLimit::ms);
    else
        QTRY_VERIFY_WITH_TIMEOUT(e.getSlices() > 0, HangLimit::ms);
    e.cancel();
    const qint64 slicesAtCancel = e.getSlices();
    const qint64 evaluationsAtCancel = e.getEvaluations();
    QVERIFY(e.wait(HangLimit::ms));
    QVERIFY2(e.getSlices() - slicesAtCancel <= 1,
             qPrintable(QString("%1 slices after the cancel").arg(e.getSlices() - slicesAtCancel)));
    // At most one that had just begun, cut short.
    QVERIFY(e.getEvaluations() - evaluationsAtCancel <= 1);
    QVERIFY(!e.isRunning());
}

void TestConjectureEngine::timeLimitCountsTheSearchOnly()
{
    // Filtering 20,000 shared rows takes far longer than the limit: the
    // search still gets its millisecond, and evaluates.
    const Table t = randomTable(6, 20000, 25, 1);
    ConjectureEngine e(0);
    e.setSq(true);
    const Outcome o = runJob(e, t, signs(6, 5), 1, sharedPoints(t));
    QCOMPARE(o.complete, 1);
    QVERIFY(e.getEvaluations() > 0);
}

void TestConjectureEngine::cancelBeforeRunBegins_data()
{
    QTest::addColumn<bool>("beforeStart");
    QTest::newRow("between hand-out and start") << true;
    QTest::newRow("right after start") << false;
}

void TestConjectureEngine::cancelBeforeRunBegins()
{
    QFETCH(bool, beforeStart);
    ConjectureEngine e(0);
    const Table t = randomTable(5, 3000, 23, 1);
    QSignalSpy complete(&e, &ConjectureEngine::signal_complete);
    feed(e, t, {1, 1, 1, 1, 1});
    if (beforeStart)
        e.cancel();
    e.start();
    if (!beforeStart)
        e.cancel();
    // The limit stays at two minutes: only the cancel can end this run.
    QVERIFY(e.wait(HangLimit::ms));
    QCOMPARE(complete.count(), 1);
    QVERIFY(!e.isRunning());
    QCOMPARE(e.nbPoints(), 0);
    if (beforeStart)
        QCOMPARE(e.getEvaluations(), qint64(0));
}

void TestConjectureEngine::timeLimitWithoutTicks_data()
{
    QTest::addColumn<bool>("ownThread");
    QTest::newRow("own thread") << true;
    // No thread start-up or hand-back to hide a run that ends a little early.
    QTest::newRow("calling thread") << false;
}

void TestConjectureEngine::timeLimitWithoutTicks()
{
    QFETCH(bool, ownThread);
    ConjectureEngine e(0);
    const Table t = randomTable(5, 300, 22, 1);
    // Nothing cancels these runs and the search never finishes by itself:
    // the limit alone ends each one, so each lasts at least 200 ms.
    for (int run = 0; run < 3; ++run) {
        feed(e, t, {1, -1, 1, -1, 1});
        e.setTimeLimit(200);
        QElapsedTimer clock;
        clock.start();
        if (ownThread) {
            e.start();
            QVERIFY(e.wait(HangLimit::ms));
        } else {
            e.run();
        }
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms >= 200, qPrintable(QString("run %1 ended after %2 ms").arg(run).arg(ms)));
        QVERIFY(e.getEvaluations() > 0);
    }
}

void TestConjectureEngine::derivedValuesHold_data()
{
    QTest::addColumn<bool>("sq");
    QTest::addColumn<bool>("prod");
    QTest::addColumn<bool>("combine");
    QTest::addColumn<bool>("shared");
    QTest::newRow("squares") << true << false << false << false;
    QTest::newRow("products") << false << true << false << false;
    QTest::newRow("squares, products, combined, shared points") << true << true << true << true;
}

void TestConjectureEngine::derivedValuesHold()
{
    // The derived values are the job's own: each relation holds on the rows
    // with their squares and products, and its touching graphs are those of
    // the rows on its hyperplane.
    QFETCH(bool, sq);
    QFETCH(bool, prod);
    QFETCH(bool, combine);
    QFETCH(bool, shared);
    const Table t = randomTable(2, 40, 31, 2);
    ConjectureEngine e(0);
    e.setSq(sq);
    e.setProd(prod);
    e.setCombine(combine);
    const std::shared_ptr<ConjecturePoints> points = shared ? sharedPoints(t) : nullptr;
    int found = 0;
    // The four jobs, then more rounds of them until one finds a relation: a
    // short job on a loaded machine may find none, however many rounds a
    // fixed count allows.
    QElapsedTimer waited;
    waited.start();
    for (int run = 0; run < 4 || (found == 0 && waited.elapsed() < HangLimit::ms); ++run) {
        const int job = run % 4;
        const Outcome o = runJob(e, t, signs(2, job), 150, points);
        for (const Conjecture &c : o.found) {
            QVector<int> touched;
            for (int r = 0; r < t.rows.size(); ++r) {
                QVector<double> x = t.rows.at(r);
                if (sq)
                    x << x[0] * x[0] << x[1] * x[1];
                const int D = combine && sq ? 4 : 2;
                for (int k = 1; prod && k < D; ++k)
                    for (int i = 0; i < k; ++i)
                        x << x[k] * x[i];
                QCOMPARE(x.size(), c.getCoefs().size());
                const double s = side(c, x);
                const double tol = reach(c, x);
                QVERIFY2(s <= 2 * tol, qPrintable(c.getFormula()));
                if (std::fabs(s) <= tol / 2 && !touched.contains(t.graphs.at(r)))
                    touched.append(t.graphs.at(r));
            }
            for (int g : qAsConst(touched))
                QVERIFY2(c.getSupport().contains(g), qPrintable(c.getFormula()));
            ++found;
        }
    }
    QVERIFY(found > 0);
}

void TestConjectureEngine::outOfMemoryEndsTheRun_data()
{
    QTest::addColumn<int>("failAt");
    QTest::newRow("keeping the rows") << 5;
    QTest::newRow("keeping the first relation") << 300 + 1;
}

void TestConjectureEngine::outOfMemoryEndsTheRun()
{
    // The run frees what it holds and completes; the next one is as usual.
    QFETCH(int, failAt);
    const Table t = randomTable(2, 300, 32, 1);
    ConjectureEngine e(0);
    MemoryBudget::failAt(failAt);
    const Outcome o = runJob(e, t, {1, 1}, 2000, sharedPoints(t));
    MemoryBudget::failAt(0);
    QCOMPARE(o.complete, 1);
    QVERIFY(e.ranOutOfMemory());
    QVERIFY(o.found.isEmpty());
    QCOMPARE(o.notEnough, 0);
    QVERIFY(!e.isRunning());
    QCOMPARE(e.nbPoints(), 0);
    // No time limit: the first relation found ends this run.
    QObject guard;
    connect(&e, &ConjectureEngine::signal_new_conjecture, &guard, [&e] { e.cancel(); });
    const Outcome next = runJob(e, t, {1, 1}, 1 << 30);
    QCOMPARE(next.complete, 1);
    QVERIFY(!e.ranOutOfMemory());
    QCOMPARE(next.found.size(), 1);
}

QTEST_GUILESS_MAIN(TestConjectureEngine)
#include "tst_conjectureengine.moc"
