/*
 * Checks the MDS layout against results that can be worked out by hand: the target distance table,
 * the drawn lengths, the centring, and the inputs it must refuse. Tests load a named graph through
 * GraphFixtures, usually overwrite the vertex positions with recognisable marks, run MDS on the
 * graph and read the positions back from it. The marks show which vertices the layout wrote and
 * which it left alone. The layout draws on the shared random generator, so runs that are to be
 * compared need the same seed set just before them.
 */
#include "graph/graph.h"
#include "graph/mds.h"
#include "graph/utils.h"
#include "graphfixtures.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {
// The distance is taken in space. In a plane drawing z is 0 throughout, so the third term adds
// nothing and the same helper serves both dimensions.
double drawn(const Graph &g, int i, int j)
{
    return std::sqrt(std::pow(g.node(i).x - g.node(j).x, 2) + std::pow(g.node(i).y - g.node(j).y, 2) +
                     std::pow(g.node(i).z - g.node(j).z, 2));
}

// Gives the vertices positions far from anything a layout of scale 100 or 200 centred on the
// origin would produce. Pairs with unmoved, which looks for exactly these values.
void mark(Graph &g)
{
    // Runs over all 32 vertex items, not just the graph's order, so that a write past the order
    // shows up too.
    for (int i = 0; i < 32; ++i)
        g.setNodePosition(i, 1000 + i, 2000 + i, 3000 + i);
}

bool unmoved(const Graph &g)
{
    // Exact comparison is sound here: the marks are small integers, which a double holds without
    // rounding.
    for (int i = 0; i < 32; ++i)
        if (g.node(i).x != 1000 + i || g.node(i).y != 2000 + i || g.node(i).z != 3000 + i)
            return false;
    return true;
}
} // namespace

class TestMDS : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each data row as well as each plain test, so a row gives the same
    // result whether it runs alone or with the others.
    void init() { qvn_srand(9090); }
    void distances_data();
    void distances();
    void layoutFollowsDistances_data();
    void layoutFollowsDistances();
    void disconnectedPairsStopCounting();
    void centredAndDimension_data();
    void centredAndDimension();
    void keepsPositions_data();
    void keepsPositions();
    void edgelessOnCircle_data();
    void edgelessOnCircle();
    void currentOrderBoundsWrites();
    void stepsAsWhole_data();
    void stepsAsWhole();
};

void TestMDS::distances_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QVector<QVector<double> > >("expected");
    // The longest distance in the graph is drawn at the full scale. P3 is 2 steps long, so one
    // step is 100 / 2 = 50.
    QTest::newRow("P3") << "P3" << 100.0 << QVector<QVector<double> >{{0, 50, 100}, {50, 0, 50}, {100, 50, 0}};
    // The longest path here is a single edge, so an edge gets the whole 100. Pairs with no path
    // between them get 4 times the scale, 400.
    QTest::newRow("2K2") << "2K2" << 100.0
                         << QVector<QVector<double> >{{0, 100, 400, 400}, {100, 0, 400, 400}, {400, 400, 0, 100}, {400, 400, 100, 0}};
    // Opposite corners are 2 steps apart and get 200, neighbours get 100. This row shows that the
    // table follows the scale passed in.
    QTest::newRow("C4 at 200") << "C4" << 200.0
                               << QVector<QVector<double> >{{0, 100, 200, 100}, {100, 0, 100, 200}, {200, 100, 0, 100}, {100, 200, 100, 0}};
}

void TestMDS::distances()
{
    QFETCH(QString, graph);
    QFETCH(double, scale);
    QFETCH(QVector<QVector<double> >, expected);
    Graph g("g", false);
    GraphFixtures::load(g, graph);
    MDS layout(&g, scale, 2);
    QVERIFY(layout.wasLaidOut());
    QCOMPARE(layout.getM(), scale);
    QCOMPARE(layout.getD(), expected);
    QVERIFY(layout.isConnected());
}

void TestMDS::layoutFollowsDistances_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("dim");
    QTest::newRow("P3 2D") << "P3" << 2;
    QTest::newRow("P5 2D") << "P5" << 2;
    QTest::newRow("P4 3D") << "P4" << 3;
    // Four points that are all 100 apart form a regular tetrahedron, so this graph fits exactly
    // only in three dimensions.
    QTest::newRow("K4 3D") << "K4" << 3;
    QTest::newRow("K1,3 2D") << "K1,3" << 2;
}

// Graphs that embed isometrically (up to scale) are drawn with their distances.
void TestMDS::layoutFollowsDistances()
{
    QFETCH(QString, graph);
    QFETCH(int, dim);
    Graph g("g", false);
    GraphFixtures::load(g, graph);
    MDS layout(&g, 100, dim);
    const QVector<QVector<double> > D = layout.getD();
    double worst = 0;
    // Only distances between pairs are compared, never coordinates, because a layout may come out
    // turned or mirrored and still be right. The largest error over the pairs decides.
    for (int i = 0; i < g.getNbNodes(); ++i)
        for (int j = i + 1; j < g.getNbNodes(); ++j)
            worst = std::max(worst, std::fabs(drawn(g, i, j) - D[i][j]));
    if (graph == "K1,3") {
        // Leaves at 200/2 from each other cannot all sit 100 apart in the
        // plane: the fit is only close.
        QVERIFY2(worst < 20, qPrintable(QString::number(worst)));
    } else {
        QVERIFY2(worst < 1, qPrintable(QString::number(worst)));
    }
}

void TestMDS::disconnectedPairsStopCounting()
{
    // Two disjoint edges: once the edges are more than M apart their pairs no
    // longer pull them to the distance 400, so the fit inside each edge is exact.
    for (int trial = 0; trial < 5; ++trial) {
        // The seed is set once, before the loop, so the five trials go on through the random
        // sequence and do not repeat one start.
        Graph g("g", false);
        GraphFixtures::load(g, "2K2");
        MDS layout(&g, 100, 2);
        QVERIFY(std::fabs(drawn(g, 0, 1) - 100) < 1);
        QVERIFY(std::fabs(drawn(g, 2, 3) - 100) < 1);
        for (int i : {0, 1})
            for (int j : {2, 3})
                QVERIFY2(drawn(g, i, j) > 99, qPrintable(QString::number(drawn(g, i, j))));
        // A stress this low is possible only if the cross pairs are left out. In the plane, points
        // 400 from both ends of a 100 long edge lie about 397 to either side of it, so two of them
        // are 0 or 794 apart, never 100.
        QVERIFY(layout.getBestStress() < 1);
    }
}

void TestMDS::centredAndDimension_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("dim");
    QTest::newRow("Petersen 2D") << "Petersen" << 2;
    QTest::newRow("Petersen 3D") << "Petersen" << 3;
    QTest::newRow("K2 2D") << "K2" << 2;
    QTest::newRow("paw plus isolated 3D") << "paw" << 3;
    QTest::newRow("K32 2D") << "K32" << 2;
    QTest::newRow("dimension 7 is 2D") << "C5" << 7;
}

void TestMDS::centredAndDimension()
{
    QFETCH(QString, graph);
    QFETCH(int, dim);
    Graph g("g", false);
    GraphFixtures::load(g, graph);
    // best_backup makes the enlarged graph the drawn one, from which MDS takes its distances.
    // Without it the new vertex would be in the current graph only.
    if (graph == "paw") {
        g.addNode(); // an isolated vertex: its pairs are unconnected
        g.best_backup();
    }
    // With z starting at 3000 and up, the later check for z = 0 proves that a plane layout writes
    // z and does not merely leave it.
    mark(g);
    MDS layout(&g, 100, dim);
    QVERIFY(layout.wasLaidOut());
    const int n = g.getNbNodes();
    double mean[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        QVERIFY(std::isfinite(g.node(i).x) && std::isfinite(g.node(i).y) && std::isfinite(g.node(i).z));
        mean[0] += g.node(i).x;
        mean[1] += g.node(i).y;
        mean[2] += g.node(i).z;
        if (dim != 3)
            QCOMPARE(g.node(i).z, 0.0);
    }
    for (double m : mean)
        QVERIFY2(std::fabs(m / n) < 1e-9, qPrintable(QString::number(m / n)));
    if (dim == 3) {
        // A single vertex off the plane is enough to show that the third dimension is in use.
        bool flat = true;
        for (int i = 0; i < n; ++i)
            flat = flat && g.node(i).z == 0.0;
        QVERIFY(!flat);
    }
    // Vertex items beyond the order are not written.
    QCOMPARE(g.node(31).x, n == 32 ? g.node(31).x : 1031.0);
}

void TestMDS::keepsPositions_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<double>("scale");
    QTest::newRow("no vertex") << "empty0" << 100.0;
    QTest::newRow("one vertex") << "K1" << 100.0;
    QTest::newRow("zero scale") << "P4" << 0.0;
    QTest::newRow("negative scale") << "P4" << -5.0;
    // Every ordered comparison with NaN is false, so a plain test for scale <= 0 would let it
    // through; this row makes sure it is refused like the others.
    QTest::newRow("NaN scale") << "P4" << std::numeric_limits<double>::quiet_NaN();
}

void TestMDS::keepsPositions()
{
    QFETCH(QString, graph);
    QFETCH(double, scale);
    Graph g("g", false);
    GraphFixtures::load(g, graph);
    mark(g);
    MDS layout(&g, scale, 2);
    QVERIFY(!layout.wasLaidOut());
    QVERIFY(unmoved(g));
    MDS none(nullptr, 100, 2);
    QVERIFY(!none.wasLaidOut());
}

void TestMDS::currentOrderBoundsWrites()
{
    // Distances come from the drawn (best) graph; positions go only to
    // vertices of the current order.
    Graph g("g", false);
    GraphFixtures::load(g, "P4");
    g.remNode();
    mark(g);
    MDS layout(&g, 100, 2);
    QVERIFY(layout.wasLaidOut());
    // The table covers the three vertices left, not the four of P4. Its longest distance is then 2
    // steps, so neighbours are 50 apart; counted over all of P4 a step would be 33.3.
    QCOMPARE(layout.getD().size(), 3);
    QCOMPARE(g.node(3).x, 1003.0);
    QVERIFY(std::fabs(drawn(g, 0, 1) - 50) < 1 && std::fabs(drawn(g, 0, 2) - 100) < 1);
}

void TestMDS::edgelessOnCircle_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("dim");
    QTest::newRow("E2") << "E2" << 100.0 << 2;
    QTest::newRow("E5 at 200") << "E5" << 200.0 << 2;
    QTest::newRow("E32 in 3D") << "E32" << 100.0 << 3;
}

// Without an edge no distance is defined: the vertices go on a circle of the
// scale's diameter, each in its own place, not all on one point.
void TestMDS::edgelessOnCircle()
{
    QFETCH(QString, graph);
    QFETCH(double, scale);
    QFETCH(int, dim);
    Graph g("g", false);
    GraphFixtures::load(g, graph);
    mark(g);
    MDS layout(&g, scale, dim);
    QVERIFY(layout.wasLaidOut());
    const int n = g.getNbNodes();
    for (int i = 0; i < n; ++i) {
        // The scale is the circle's diameter, so the radius is half of it. The circle stays in the
        // plane z = 0 even for the row that asks for three dimensions.
        QVERIFY(std::fabs(std::hypot(g.node(i).x, g.node(i).y) - scale / 2) < 1e-9);
        QCOMPARE(g.node(i).z, 0.0);
        // Neighbours on the circle are scale * sin(pi / n) apart, and half of that is demanded.
        // For E5 at 200 they lie about 117.6 apart and the bound is about 58.8.
        for (int j = 0; j < i; ++j)
            QVERIFY2(drawn(g, i, j) > scale / 2 * std::sin(3.14159265 / n),
                     qPrintable(QStringLiteral("%1 and %2 drawn %3 apart").arg(i).arg(j).arg(drawn(g, i, j))));
    }
}

void TestMDS::stepsAsWhole_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("dim");
    QTest::addColumn<int>("units");
    QTest::newRow("P12, one unit a step") << "P12" << 2 << 1;
    QTest::newRow("Petersen 3D, 7 units a step") << "Petersen" << 3 << 7;
    QTest::newRow("paw plus isolated, 3 units a step") << "paw" << 2 << 3;
}

// A layout in steps takes the steps the layout at once takes, with the same
// random numbers: from the same seed it ends at the same positions. Each step
// does no more than the work it is given, and nothing is written before the
// last.
void TestMDS::stepsAsWhole()
{
    QFETCH(QString, graph);
    QFETCH(int, dim);
    QFETCH(int, units);
    Graph whole("whole", false), stepped("stepped", false);
    for (Graph *g : {&whole, &stepped}) {
        GraphFixtures::load(*g, graph);
        if (graph == "paw") {
            g->addNode();
            g->best_backup();
        }
        mark(*g);
    }
    // Seeded after both graphs are loaded and again right before the second layout, so both runs
    // start at the same point of the random sequence.
    qvn_srand(77);
    MDS once(&whole, 100, dim);
    QVERIFY(once.wasLaidOut());

    qvn_srand(77);
    MDS layout(&stepped, 100, dim, MDS::InSteps);
    QVERIFY(!layout.finished());
    int steps = 0;
    qint64 before = layout.workDone();
    // The step that completes the layout returns false, so the checks in the body see only the
    // steps before it, when the positions must still be the marks.
    while (layout.step(units)) {
        ++steps;
        QVERIFY(layout.workDone() - before <= units);
        // A step that did no work would keep this loop going for ever, so progress is checked as
        // well as the upper limit.
        QVERIFY(layout.workDone() > before);
        before = layout.workDone();
        QVERIFY(unmoved(stepped));
        QVERIFY(layout.passesDone() <= MDS::passes);
    }
    QVERIFY(layout.finished());
    QVERIFY(layout.wasLaidOut());
    QVERIFY(!layout.step(units));
    // Guards the test itself: with only a few steps the work would hardly have been divided and
    // the comparison would prove little.
    QVERIFY2(steps > 50, qPrintable(QString::number(steps)));
    QCOMPARE(layout.workDone(), once.workDone());
    QCOMPARE(layout.getBestStress(), once.getBestStress());
    // Goes past the order to all 32 items, so the marks on the unused ones must agree too.
    for (int i = 0; i < 32; ++i) {
        QCOMPARE(stepped.node(i).x, whole.node(i).x);
        QCOMPARE(stepped.node(i).y, whole.node(i).y);
        QCOMPARE(stepped.node(i).z, whole.node(i).z);
    }
}

QTEST_GUILESS_MAIN(TestMDS)
#include "tst_mds.moc"
