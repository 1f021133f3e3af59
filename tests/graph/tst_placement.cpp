/*
 * Checks the operations that move vertices (circle, scaling, centring, rotation, random placement)
 * and those that keep the positions and permute the graph over them (relabel, reorganize). Tests
 * load a small named graph, set coordinates with place, call one operation and compare with values
 * worked out by hand. Where the outcome is random they check what must hold regardless, such as
 * the edge count, the total length or equality up to labels. Scaling, centring and rotation follow
 * the drawn graph while place_circle follows the current order, so a test that changes the graph
 * after loading it has to keep the two apart.
 */
#include "graph/graph.h"
#include "graph/utils.h"
#include "graphfixtures.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
struct Point3 {
    double x, y, z;
};

// Writes as many vertices as there are points, whatever the order of the graph. Some tests rely on
// this to put a known position on a vertex beyond the order.
void place(Graph &g, const QVector<Point3> &points)
{
    for (int i = 0; i < points.size(); ++i)
        g.setNodePosition(i, points[i].x, points[i].y, points[i].z);
}

// An absolute tolerance, because QCOMPARE on doubles is relative and is of no use when the
// expected value is 0, as it often is here.
bool near(double a, double b, double tol = 1e-6)
{
    return std::fabs(a - b) <= tol;
}

QString where(const Graph &g, int i)
{
    return QString("vertex %1 at (%2, %3, %4)").arg(i).arg(g.node(i).x).arg(g.node(i).y).arg(g.node(i).z);
}

// The current matrix as text rows, for before/after comparisons.
QStringList rows(const Graph &g)
{
    // Both halves of the matrix are written out, so a cell set on one side only stays visible in a
    // comparison.
    QStringList out;
    for (int i = 0; i < g.getNbNodes(); ++i) {
        QString r;
        for (int j = 0; j < g.getNbNodes(); ++j)
            r += g.edge(i, j) ? '1' : '0';
        out << r;
    }
    return out;
}

// Brute-force isomorphism for small graphs: some permutation maps one matrix onto the other.
bool sameUpToLabels(const QStringList &a, const QStringList &b)
{
    // Tries up to n! orders, which is 720 for the six vertices of C6 but quickly becomes too slow
    // for larger graphs. Two empty matrices count as equal: the loop body runs once and finds no
    // difference.
    if (a.size() != b.size())
        return false;
    const int n = a.size();
    QVector<int> perm(n);
    // The permutation must start sorted: next_permutation stops at the last one in order, so any
    // other start would skip some.
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    do {
        bool ok = true;
        for (int i = 0; i < n && ok; ++i)
            for (int j = 0; j < n && ok; ++j)
                ok = a[i][j] == b[perm[i]][perm[j]];
        if (ok)
            return true;
    } while (std::next_permutation(perm.begin(), perm.end()));
    return false;
}
} // namespace

// Lets QtTest carry the point lists in its data tables. It specialises a Qt template, so it has to
// stand at global scope, after Point3 and outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<Point3>)

class TestPlacement : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so the random tests repeat exactly and do not
    // depend on which tests ran earlier.
    void init() { qvn_srand(313); }
    void placeCircle();
    void setPosBounds();
    void scaleCube_data();
    void scaleCube();
    void scaleBox();
    void scaleAxes();
    void scalingTouchesDrawnVerticesOnly();
    void rescaleSlots();
    void centerAndRotate();
    void rotateAxes_data();
    void rotateAxes();
    void rotateComposesAndKeepsDistances();
    void relabelPermutes();
    void relabelSmallGraphs();
    void sumEdgesLength();
    void reorganizeScrambledPath();
    void reorganizeNeverLengthens();
    void reorganizeWithoutEdges();
    void slotReorganizeReports();
    void randomPositions();
    void nodeRadius();
};

void TestPlacement::placeCircle()
{
    Graph g("g", false);
    GraphFixtures::load(g, "C4");
    // A start off the plane, so that the check for z = 0 shows the circle clears it.
    g.setNodePosition(0, 7, 7, 7);
    QSignalSpy shown(&g, &Graph::signal_display_changed);
    g.place_circle(100);
    // The argument is the diameter: radius 50, vertex 0 on the positive x axis, and the others
    // following at 360 / 4 = 90 degrees each.
    const double expected[4][2] = {{50, 0}, {0, 50}, {-50, 0}, {0, -50}};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(near(g.node(i).x, expected[i][0], 1e-5) && near(g.node(i).y, expected[i][1], 1e-5), qPrintable(where(g, i)));
        QCOMPARE(g.node(i).z, 0.0);
    }
    QCOMPARE(shown.count(), 1);
    Graph empty("e", false);
    GraphFixtures::load(empty, "empty0");
    empty.place_circle(100); // no vertex: nothing to divide among
}

void TestPlacement::setPosBounds()
{
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    // P3 has the vertices 0 to 2. The fourth point goes on an item beyond the order, to show that
    // setPos leaves it alone.
    place(g, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    g.setPos(3, QPointF(9, 9));
    g.setPos(-1, 9, 9, 9);
    QCOMPARE(g.node(3).x, 4.0);
    // The form that takes a QPointF also sets z to 0; vertex 2 had z = 3 before. The form with
    // three numbers stores the z it is given.
    g.setPos(2, QPointF(-5, 6));
    QCOMPARE(g.node(2).x, -5.0);
    QCOMPARE(g.node(2).y, 6.0);
    QCOMPARE(g.node(2).z, 0.0);
    g.setPos(1, 7, 8, 9);
    QCOMPARE(g.node(1).z, 9.0);
}

void TestPlacement::scaleCube_data()
{
    QTest::addColumn<QVector<Point3> >("before");
    QTest::addColumn<QVector<Point3> >("after");
    // One factor serves all three axes, taken from the widest, and each axis starts at -150. Here
    // x spreads over 20, so the factor is 300 / 20 = 15; y spreads over 10 and reaches only -150 +
    // 150 = 0.
    QTest::newRow("flat drawing") << QVector<Point3>{{-10, -5, 0}, {10, 5, 0}, {0, 0, 0}}
                                  << QVector<Point3>{{-150, -150, -150}, {150, 0, -150}, {0, -75, -150}};
    // With no spread on any axis there is nothing to divide by, and the vertices must land on the
    // lower corner of the cube as finite numbers.
    QTest::newRow("one point") << QVector<Point3>{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}
                               << QVector<Point3>{{-150, -150, -150}, {-150, -150, -150}, {-150, -150, -150}};
    // z spreads over 60, so the factor is 5: x = 15 goes to -150 + 75 = -75 and y = 6 to -150 + 30
    // = -120.
    QTest::newRow("widest axis z") << QVector<Point3>{{0, 0, -30}, {15, 6, 30}, {0, 6, 0}}
                                   << QVector<Point3>{{-150, -150, -150}, {-75, -120, 150}, {-150, -120, 0}};
    // A tiny spread on one axis must not change the factor, which y sets to 15. The x of 0.09
    // moves by 0.09 * 15 = 1.35, to -148.65.
    QTest::newRow("spread just under 0.1") << QVector<Point3>{{0, 0, 0}, {0.09, 20, 0}, {0, 0, 0}}
                                           << QVector<Point3>{{-150, -150, -150}, {-148.65, 150, -150}, {-150, -150, -150}};
}

void TestPlacement::scaleCube()
{
    QFETCH(QVector<Point3>, before);
    QFETCH(QVector<Point3>, after);
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    place(g, before);
    g.scaleCoords(300);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(near(g.node(i).x, after[i].x) && near(g.node(i).y, after[i].y) && near(g.node(i).z, after[i].z),
                 qPrintable(where(g, i)));
}

void TestPlacement::scaleBox()
{
    // Each axis fills its side whatever the proportions; z becomes 0.
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    place(g, {{1, 0, 5}, {3, 1000, 5}, {2, 500, -5}});
    g.scaleCoords(200, 100);
    // x runs from 1 to 3 and fills -100 to 100, while y runs from 0 to 1000 and fills -50 to 50:
    // unlike the cube, each axis has its own factor.
    const QVector<Point3> after{{-100, -50, 0}, {100, 50, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(near(g.node(i).x, after[i].x) && near(g.node(i).y, after[i].y) && g.node(i).z == 0.0,
                 qPrintable(where(g, i)));
    // A flat axis uses the spread 10.
    place(g, {{0, 7, 0}, {5, 7, 0}, {10, 7, 0}});
    g.scaleCoords(200, 100);
    // With y equal everywhere the offset from the minimum is 0, so the vertices lie on the lower
    // side at -50 and not in the middle.
    QVERIFY(near(g.node(1).y, -50) && near(g.node(1).x, 0));
}

void TestPlacement::scaleAxes()
{
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    place(g, {{0, 0, 0}, {10, 1, 0}, {5, 2, 0}});
    g.scaleCoords(100, 40, 60);
    // x is multiplied by 100 / 10 = 10 and y by 40 / 2 = 20. The flat z goes to its lower side,
    // -30, where the form with two sides would put it at 0.
    const QVector<Point3> after{{-50, -20, -30}, {50, 0, -30}, {0, 20, -30}};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(near(g.node(i).x, after[i].x) && near(g.node(i).y, after[i].y) && near(g.node(i).z, after[i].z),
                 qPrintable(where(g, i)));
}

void TestPlacement::scalingTouchesDrawnVerticesOnly()
{
    // The drawn (best) graph has 3 vertices; the current one has 4.
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    g.addNode();
    place(g, {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {1000, 1000, 1000}});
    g.scaleCoords(300);
    // The three drawn vertices spread over 20 in x, so vertex 2 reaches 150. Had the fourth at
    // 1000 been counted, the factor would be 0.3 and vertex 2 would lie at -144.
    QVERIFY(near(g.node(2).x, 150));
    QCOMPARE(g.node(3).x, 1000.0);
    g.center();
    g.rotate(0.3, 0.2, 0.1);
    QCOMPARE(g.node(3).x, 1000.0);
    QCOMPARE(g.node(3).z, 1000.0);
    // place_circle follows the current order.
    g.place_circle(100);
    // The added vertex is now one of four on the circle, at 270 degrees, which gives y = -50. With
    // three vertices it would not have been placed at all.
    QVERIFY(near(g.node(3).y, -50, 1e-5));
}

void TestPlacement::rescaleSlots()
{
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    QCOMPARE(g.getScale(), 300.0);
    place(g, {{0, 0, 0}, {40, 0, 0}, {20, 10, 0}});
    g.slot_rescale_graph(500);
    QCOMPARE(g.getScale(), 500.0);
    // x spreads over 40 and is the widest axis, so the factor is 500 / 40 = 12.5 and the ends land
    // on -250 and 250.
    QVERIFY(near(g.node(0).x, -250) && near(g.node(1).x, 250));
    g.slot_scale_graph(40, true);
    QCOMPARE(g.getScale(), 40.0);
    QVERIFY(near(g.node(0).x, -20) && near(g.node(1).x, 20));
    place(g, {{0, 0, 0}, {80, 0, 0}, {20, 10, 0}});
    // No size is passed: the scale of 40 kept from the call before applies. The new spread of 80
    // is halved, so vertex 1 ends at 20.
    g.slot_rescale(false);
    QVERIFY(near(g.node(1).x, 20));
}

void TestPlacement::centerAndRotate()
{
    Graph g("g", false);
    GraphFixtures::load(g, "K1");
    g.setNodePosition(0, 10, 0, 0);
    // Centring a lone vertex would put it on the origin, where no rotation could be seen. It keeps
    // its place, and the quarter turn below takes (10, 0) to (0, 10).
    g.center(); // one vertex stays put
    QCOMPARE(g.node(0).x, 10.0);
    g.rotate(0, 0, M_PI / 2); // then turns about the origin
    QVERIFY2(near(g.node(0).x, 0) && near(g.node(0).y, 10), qPrintable(where(g, 0)));

    GraphFixtures::load(g, "P3");
    place(g, {{1, 2, 3}, {5, 2, -1}, {0, -1, 4}});
    g.center();
    double mx = 0, my = 0, mz = 0;
    for (int i = 0; i < 3; ++i) {
        mx += g.node(i).x;
        my += g.node(i).y;
        mz += g.node(i).z;
    }
    QVERIFY(near(mx, 0) && near(my, 0) && near(mz, 0));
    // The mean of the three points is (2, 1, 2), so vertex 1 moves from (5, 2, -1) to (3, 1, -3).
    QVERIFY(near(g.node(1).x, 3) && near(g.node(1).y, 1) && near(g.node(1).z, -3));
}

void TestPlacement::rotateAxes_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<QVector<Point3> >("after"); // of (1,0,0), (0,1,0), (0,0,1) around the origin
    // Positive angles follow the right-hand rule: about x, y turns to z; about y, z turns to x;
    // about z, x turns to y.
    const double q = M_PI / 2;
    QTest::newRow("about x") << q << 0.0 << 0.0 << QVector<Point3>{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    QTest::newRow("about y") << 0.0 << q << 0.0 << QVector<Point3>{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    QTest::newRow("about z") << 0.0 << 0.0 << q << QVector<Point3>{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
}

void TestPlacement::rotateAxes()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(QVector<Point3>, after);
    // Six vertices at +-unit vectors: centred already, so only the rotation acts.
    Graph g("g", false);
    GraphFixtures::load(g, "E6");
    place(g, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}});
    g.rotate(a, b, c);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(near(g.node(i).x, after[i].x) && near(g.node(i).y, after[i].y) && near(g.node(i).z, after[i].z),
                 qPrintable(where(g, i)));
        // A rotation is linear, so the vertex on the opposite side must land on the mirrored
        // point.
        QVERIFY(near(g.node(i + 3).x, -after[i].x) && near(g.node(i + 3).z, -after[i].z));
    }
}

void TestPlacement::rotateComposesAndKeepsDistances()
{
    Graph g("g", false), h("h", false);
    GraphFixtures::load(g, "P5");
    GraphFixtures::load(h, "P5");
    const QVector<Point3> start{{1, 2, 3}, {-4, 0, 2}, {7, 1, -1}, {0, 0, 5}, {2, -6, 0}};
    place(g, start);
    place(h, start);
    g.rotate(0.3, -1.1, 2.5);
    // One call with three angles equals turning about x, then y, then z. The order is part of the
    // contract, since turns about different axes do not commute.
    h.rotate(0.3, 0, 0);
    h.rotate(0, -1.1, 0);
    h.rotate(0, 0, 2.5);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(near(g.node(i).x, h.node(i).x, 1e-9) && near(g.node(i).y, h.node(i).y, 1e-9) && near(g.node(i).z, h.node(i).z, 1e-9));
        for (int j = i + 1; j < 5; ++j) {
            const double before = std::sqrt(std::pow(start[i].x - start[j].x, 2) + std::pow(start[i].y - start[j].y, 2) + std::pow(start[i].z - start[j].z, 2));
            const double now = std::sqrt(std::pow(g.node(i).x - g.node(j).x, 2) + std::pow(g.node(i).y - g.node(j).y, 2) + std::pow(g.node(i).z - g.node(j).z, 2));
            // The start is not centred, so positions shift as well as turn. Distances between
            // pairs are what must survive both.
            QVERIFY(near(before, now, 1e-9));
        }
    }
    // A full turn of the board's 128 key steps comes back (up to the drawing's pi).
    place(h, start);
    // Centred before the reference is taken, so that the 128 turns are compared with a drawing
    // already about the origin and no shift enters the result.
    h.center();
    const Point3 centred{h.node(2).x, h.node(2).y, h.node(2).z};
    // The steps add up to twice the shortened pi, about 7e-9 radian less than a full turn. That
    // and the rounding of 128 calls explain the wider tolerance.
    for (int k = 0; k < 128; ++k)
        h.rotate(0, 3.14159265 / 64, 0);
    QVERIFY(near(h.node(2).x, centred.x, 1e-5) && near(h.node(2).z, centred.z, 1e-5));
}

void TestPlacement::relabelPermutes()
{
    for (const QString name : {"P5", "paw", "K2,3", "C6", "diamond"}) {
        Graph g("g", false);
        GraphFixtures::load(g, name);
        // Six points cover the largest graph in the list, C6; for the smaller ones the rest go on
        // items beyond the order.
        place(g, {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}, {6, 6, 0}});
        const QStringList before = rows(g);
        const int edges = g.getNbEdges();
        bool changed = false;
        // One relabelling may map the graph onto itself and leave the matrix as it was, so ten are
        // made and only one of them has to show a change. The comparison is with the first matrix
        // throughout, so errors cannot build up unseen.
        for (int k = 0; k < 10; ++k) {
            g.relabel();
            QVERIFY2(sameUpToLabels(before, rows(g)), qPrintable(name));
            QCOMPARE(g.getNbEdges(), edges);
            changed = changed || rows(g) != before;
        }
        QVERIFY(changed);
        QCOMPARE(g.node(2).x, 3.0); // positions stay
    }
    Graph g("g", false);
    GraphFixtures::load(g, "P4");
    const int id = g.getID();
    QSignalSpy changed(&g, &Graph::signal_interactive_graph_changed);
    // The slot does more than relabel: it raises the graph's ID by one and announces the change
    // once.
    g.slot_relabel();
    QCOMPARE(g.getID(), id + 1);
    QCOMPARE(changed.count(), 1);
}

void TestPlacement::relabelSmallGraphs()
{
    for (const QString name : {"empty0", "K1"}) {
        Graph g("g", false);
        GraphFixtures::load(g, name);
        const int id = g.getID();
        // With fewer than two vertices there is nothing to exchange, and the ID must stay as it
        // is.
        g.relabel();
        QCOMPARE(g.getNbNodes(), name == "K1" ? 1 : 0);
        QCOMPARE(g.getID(), id);
    }
    Graph g("g", false);
    GraphFixtures::load(g, "K2");
    g.relabel();
    QVERIFY(g.edge(0, 1));
}

void TestPlacement::sumEdgesLength()
{
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    place(g, {{0, 0, 100}, {3, 4, -50}, {3, 0, 7}}); // z plays no part
    // In the plane edge 0-1 is 5 long (3 and 4 at a right angle) and edge 1-2 is 4, which makes 9.
    // The new edge between 2 and 0 adds 3.
    QVERIFY(near(g.sum_edges_length(), 9));
    g.toggleEdge(2, 0); // a one-sided cell is an edge too
    QVERIFY(near(g.sum_edges_length(), 12));
}

void TestPlacement::reorganizeScrambledPath()
{
    // The path 0-1-2-3-4-5 with its vertices drawn out of order on a line.
    Graph g("g", false);
    GraphFixtures::load(g, "P6");
    const int xs[] = {0, 40, 10, 50, 20, 30};
    for (int i = 0; i < 6; ++i)
        g.setNodePosition(i, xs[i], 0, 0);
    // The edges measure 40 + 30 + 40 + 30 + 10 = 150; drawn in order along the line the path would
    // measure 50. The test asks only for no increase, not for that optimum.
    const double before = g.sum_edges_length();
    const double after = g.reorganize();
    QVERIFY(after <= before);
    QVERIFY(near(after, g.sum_edges_length()));
    QVERIFY(sameUpToLabels(rows(g), QStringList{"010000", "101000", "010100", "001010", "000101", "000010"}));
    const QStringList settled = rows(g);
    // A second call must find nothing to improve, which shows that the first one ran until it
    // settled.
    QVERIFY(near(g.reorganize(), after));
    QCOMPARE(rows(g), settled);
}

void TestPlacement::reorganizeNeverLengthens()
{
    for (int trial = 0; trial < 20; ++trial) {
        Graph g("g", false);
        // The argument runs from 4 to 15 and then starts again at 4. At such sizes trying every
        // order is out of reach, so the edge count stands in for sameUpToLabels.
        g.randomGraph(4 + trial % 12);
        for (int i = 0; i < g.getNbNodes(); ++i)
            g.setNodePosition(i, qvn_rand() * 300, qvn_rand() * 300, qvn_rand() * 300);
        const int edges = g.getNbEdges();
        const double before = g.sum_edges_length();
        const double after = g.reorganize();
        // The small allowance is for rounding, as the same lengths added in another order may
        // differ in the last digits.
        QVERIFY(after <= before + 1e-9);
        QVERIFY(near(after, g.sum_edges_length()));
        QCOMPARE(g.getNbEdges(), edges);
        const QStringList settled = rows(g);
        QVERIFY(near(g.reorganize(), after));
        QCOMPARE(rows(g), settled);
    }
}

void TestPlacement::reorganizeWithoutEdges()
{
    Graph g("g", false);
    GraphFixtures::load(g, "E5");
    QCOMPARE(g.reorganize(), 0.0);
    QCOMPARE(g.getNbEdges(), 0);
    Graph none("n", false);
    GraphFixtures::load(none, "empty0");
    QCOMPARE(none.reorganize(), 0.0);
}

void TestPlacement::slotReorganizeReports()
{
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    // The path first measures 10 + 8.5 = 18.5. With the vertex at 1.5 as its middle it measures
    // 1.5 + 8.5 = 10, the length reported.
    place(g, {{0, 0, 0}, {10, 0, 0}, {1.5, 0, 0}});
    const int id = g.getID();
    QSignalSpy console(&g, &Graph::signal_console);
    QSignalSpy changed(&g, &Graph::signal_interactive_graph_changed);
    g.slot_reorganize();
    QCOMPARE(console.count(), 1);
    QCOMPARE(console[0][0].toString(), QString("Reorganize : length = 10"));
    QCOMPARE(console[0][1].toBool(), false);
    QCOMPARE(console[0][2].toInt(), 2);
    QCOMPARE(console[0][3].value<QColor>(), QColor(Qt::blue));
    QCOMPARE(g.getID(), id + 1);
    QCOMPARE(changed.count(), 1);

    // The shortest path now has the vertex at 1/3 in the middle and measures 2/3. The message
    // gives it with six significant digits.
    place(g, {{0, 0, 0}, {1.0 / 3, 0, 0}, {2.0 / 3, 0, 0}});
    g.slot_reorganize();
    QCOMPARE(console[1][0].toString(), QString("Reorganize : length = 0.666667"));
}

void TestPlacement::randomPositions()
{
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    // Starts the 32 items about 1414 from the origin, so one that was not moved fails the limit of
    // 150 below. The z of 5 must survive.
    for (int i = 0; i < 32; ++i)
        g.setNodePosition(i, 1000, 1000, 5);
    g.slot_randomPosition();
    for (int i = 0; i < 32; ++i) {
        const double a = 6.2831853 * i / 32;
        // Only the distance from the origin is random; the direction is fixed by the index. The
        // test therefore reads the radius from the result and checks that the vertex lies on its
        // ray.
        const double r = std::hypot(g.node(i).x, g.node(i).y);
        QVERIFY2(r <= 150 + 1e-9, qPrintable(where(g, i)));
        // On the ray of its index: sine for x, cosine for y.
        QVERIFY2(near(g.node(i).x, r * std::sin(a), 1e-6) && near(g.node(i).y, r * std::cos(a), 1e-6), qPrintable(where(g, i)));
        QCOMPARE(g.node(i).z, 5.0);
    }
}

void TestPlacement::nodeRadius()
{
    Graph g("g", false);
    QCOMPARE(g.getNodeRadius(), 20.0);
    QSignalSpy shown(&g, &Graph::signal_display_changed);
    g.slot_set_node_radius(7.5);
    QCOMPARE(g.getNodeRadius(), 7.5);
    QCOMPARE(shown.count(), 1);
    // NaN and negative radii are ignored without an error, and the last valid value, 7.5, stays in
    // force.
    g.slot_set_node_radius(std::numeric_limits<double>::quiet_NaN());
    g.slot_set_node_radius(-3);
    QCOMPARE(g.getNodeRadius(), 7.5);
}

// Runs on a core application without a window system, which is enough because the graph is read
// through its data and signals and never painted.
QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
