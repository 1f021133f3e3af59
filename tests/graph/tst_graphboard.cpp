/*
 * Drives a shown board with synthetic mouse and key events and checks the result in three places:
 * the graph's own data, the items drawn for it, and the undo history. Most tests build a
 * fixed-geometry window, load a named graph onto a circle, act on it through the viewport or the
 * keyboard, then compare edge lists and selections as text. The board draws the published graph,
 * not the one being edited, so helpers end with a display update and tests that edit directly must
 * publish first. The mark used in edge edit mode is static and shared by all boards, so tests that
 * set it leave that mode before they end.
 */
#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/node.h"
#include "graph/utils.h"
#include "dialogrecorder.h"
#include "graphfixtures.h"
#include "hanglimit.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// A shown board on a fixed scene rectangle, so scene points map to fixed pixels.
struct Board {
    // The graph comes before the board because the board is built with its address. Members are
    // destroyed in reverse order, so the board goes first and the graph outlives it.
    Graph g{QStringLiteral("graph"), true};
    GraphBoard b{&g};
    Board()
    {
        // Without frame and scroll bars the viewport takes the full 700 by 700 pixels, and the 600
        // by 600 scene fits inside it, so nothing scrolls while a test maps points.
        b.setFrameShape(QFrame::NoFrame);
        b.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        b.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        b.resize(700, 700);
        b.setSceneRect(-300, -300, 600, 600);
        b.show();
        // Coordinates are mapped only after the window had its chance to be shown and laid out.
        // The result is ignored, so a timeout here does not fail the test by itself.
        const bool exposed = QTest::qWaitForWindowExposed(&b);
        Q_UNUSED(exposed);
    }
    QWidget *vp() { return b.viewport(); }
    // The position is read from the graph, not from the item, and rounded to a whole pixel. After
    // a vertex moves, ask again instead of keeping the old point.
    QPoint at(int i) { return b.mapFromScene(QPointF(g.node(i).x, g.node(i).y)); }
    QPoint atScene(double x, double y) { return b.mapFromScene(QPointF(x, y)); }
};

// Loads a named graph, puts its vertices on a circle of radius 200, clears the
// selection and shows it; the history stays empty.
void place(Board &w, const QString &name)
{
    // QVERIFY returns from this helper only. A failed load marks the test as failed, but the
    // calling test runs on.
    QVERIFY(GraphFixtures::load(w.g, name));
    const int n = w.g.getNbNodes();
    // All slots are placed and unselected, not just the n in use, so nothing is left over from
    // loading. qMax keeps an empty graph from dividing by zero.
    for (int i = 0; i < QVN_MAX_NODES; ++i) {
        const double a = 2 * M_PI * i / qMax(n, 1);
        // Whole coordinates survive the trip to pixels and back at scale 1. In C5, vertex 1 lies
        // at 72 degrees: 200 * 0.309 = 61.8 and 200 * 0.951 = 190.2 give (62, 190).
        w.g.setNodePosition(i, std::round(200 * std::cos(a)), std::round(200 * std::sin(a)));
        w.g.setSelected(i, false);
    }
    w.g.update_display();
}

// Adds to the selection and never clears it, so calling it with {0} and then {2} leaves both
// selected.
void select(Graph &g, std::initializer_list<int> which)
{
    for (int i : which)
        g.setSelected(i, true);
    g.update_display();
}

// Gives the selected indices in ascending order, separated by spaces, such as "0 2", or an empty
// string when none is selected.
QString selection(const Graph &g)
{
    QStringList out;
    for (int i = 0; i < g.getNbNodes(); ++i)
        if (g.isSelected(i))
            out << QString::number(i);
    return out.join(' ');
}

// Builds the event by hand so that the held buttons are stated by the caller; a move has no button
// of its own, hence NoButton. sendEvent delivers at once, so the effect can be checked on return.
void moveTo(QWidget *vp, QPoint p, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
}

// Moves in four quarter steps, multiplying before dividing so that the last one lands exactly on
// the target. For an offset of (40, 30) the stops are (10, 8), (20, 15), (30, 23) and (40, 30).
void drag(QWidget *vp, QPoint from, QPoint to)
{
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    for (int k = 1; k <= 4; ++k)
        moveTo(vp, from + (to - from) * k / 4);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
}

// Control is sent as a key press of its own and the main key carries no modifier flag, so the
// board has to remember from the earlier event that Control is down.
void pressKey(GraphBoard &b, int key, bool control)
{
    if (control)
        QTest::keyPress(&b, Qt::Key_Control);
    QTest::keyClick(&b, Qt::Key(key));
    if (control)
        QTest::keyRelease(&b, Qt::Key_Control);
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its values with QFETCH.
class TestGraphBoard : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so the random sequence a row sees does not depend
    // on what ran before it.
    void init() { qvn_srand(7); }
    void clickTogglesSelection_data();
    void clickTogglesSelection();
    void dragMovesVertexOrSelection_data();
    void dragMovesVertexOrSelection();
    void rubberBandOnlyAdds();
    void otherButtonsHoldNothing_data();
    void otherButtonsHoldNothing();
    void altClickJoinsSelection();
    void edgeEditMode();
    void markIsSharedByBoards();
    void addModes_data();
    void addModes();
    void addStopsAt32();
    void duplicateLimit_data();
    void duplicateLimit();
    void removeSelectedRenumbers();
    void keyCommands_data();
    void keyCommands();
    void keySignals_data();
    void keySignals();
    void keyFraming();
    void undoRedoKeys();
    void arrowKeysRotate_data();
    void arrowKeysRotate();
    void zoomBounds();
    void framedBoard_data();
    void framedBoard();
    void displayFollowsBestGraph();
    void decorationsReachItems();
    void labelsWholeOnBoard_data();
    void labelsWholeOnBoard();
    void workerPublicationIsQueued();
    void timers();
};

void TestGraphBoard::clickTogglesSelection_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

// The same click twice must select and then unselect. Neither counts as an edit, so the history
// stays empty.
void TestGraphBoard::clickTogglesSelection()
{
    QFETCH(int, buttonValue);
    const Qt::MouseButton button = Qt::MouseButton(buttonValue);
    Board w;
    place(w, "P3");
    QTest::mouseClick(w.vp(), button, Qt::NoModifier, w.at(1));
    QCOMPARE(selection(w.g), QString("1"));
    QVERIFY(w.b.nodeItem(1)->selected);
    QCOMPARE(w.g.getLastClickedNode(), 1);
    // The mark is static and would outlast this board; outside edge edit mode a finished click
    // must leave it null.
    QVERIFY(!Node::nodeUnderMouse());
    QTest::mouseClick(w.vp(), button, Qt::NoModifier, w.at(1));
    QCOMPARE(selection(w.g), QString());
    QCOMPARE(w.g.getHistorySize(), 0);
}

void TestGraphBoard::dragMovesVertexOrSelection_data()
{
    QTest::addColumn<bool>("grabSelected");
    QTest::newRow("unselected vertex alone") << false;
    QTest::newRow("selected vertex moves the selection") << true;
}

void TestGraphBoard::dragMovesVertexOrSelection()
{
    QFETCH(bool, grabSelected);
    Board w;
    place(w, "P4");
    // Vertex 0 is selected in both rows and is never grabbed. It tells the cases apart: it must
    // move only when the grabbed vertex 2 is selected as well.
    select(w.g, {0});
    if (grabSelected)
        select(w.g, {2});
    const QPointF start0(w.g.node(0).x, w.g.node(0).y);
    const QPointF start2(w.g.node(2).x, w.g.node(2).y);
    const int id = w.g.getID();
    const QPoint from = w.at(2);
    const QPoint to = from + QPoint(40, 30);
    drag(w.vp(), from, to);

    // The expected shift is taken from the scene point under the final pixel. Vertex 2 starts at
    // (-200, 0), so a drag by (40, 30) at scale 1 takes it to (-160, 30), and the selected vertex
    // 0 from (200, 0) to (240, 30).
    const QPointF offset = w.b.mapToScene(to) - start2;
    QCOMPARE(QPointF(w.g.node(2).x, w.g.node(2).y), start2 + offset);
    QCOMPARE(w.b.nodeItem(2)->pos(), start2 + offset);
    const QPointF expected0 = grabSelected ? start0 + offset : start0;
    QCOMPARE(QPointF(w.g.node(0).x, w.g.node(0).y), expected0);
    // A drag keeps the selection as it was and is no edit.
    QCOMPARE(selection(w.g), grabSelected ? QString("0 2") : QString("0"));
    QCOMPARE(w.g.getID(), id);
    QCOMPARE(w.g.getHistorySize(), 0);
    // The edge follows its moved end.
    const QLineF l = w.b.edgeItem(1, 2)->line();
    // Which end of the line belongs to vertex 2 is left open, so either may match.
    QVERIFY(l.p1() == start2 + offset || l.p2() == start2 + offset);
}

void TestGraphBoard::rubberBandOnlyAdds()
{
    Board w;
    place(w, "C5");
    select(w.g, {0});
    // Vertices 1 (62, 190) and 2 (-162, 118) lie in the band, the others outside.
    const QPoint from = w.atScene(-250, 260);
    // The band is pulled up and to the right, from y 260 to y 60. The rectangle made of the two
    // corners therefore has a negative height until it is normalized for the comparison.
    const QPoint to = w.atScene(100, 60);
    QTest::mousePress(w.vp(), Qt::LeftButton, Qt::NoModifier, from);
    moveTo(w.vp(), to);
    QVERIFY(w.b.isSelecting());
    QVERIFY(w.b.getSelectionRect()->isVisible());
    QCOMPARE(w.b.getSelectionRect()->rect(), QRectF(w.b.mapToScene(from), w.b.mapToScene(to)).normalized());
    QTest::mouseRelease(w.vp(), Qt::LeftButton, Qt::NoModifier, to);
    // Vertex 0 lies outside the band at (200, 0) and still stays selected, which shows that the
    // band adds to the selection and does not replace it.
    QCOMPARE(selection(w.g), QString("0 1 2"));
    QVERIFY(!w.b.getSelectionRect()->isVisible());
    QVERIFY(!w.b.isSelecting());
}

void TestGraphBoard::otherButtonsHoldNothing_data()
{
    // The first two columns give the button pressed on vertex 1 and whether that vertex was
    // selected before. The third names what the mouse does next; a selected vertex gets its own
    // rows because dragging one moves the whole selection.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("then");
    const int right = int(Qt::RightButton);
    QTest::newRow("right, the mouse moves") << right << false << "move";
    QTest::newRow("right on a selected vertex, the mouse moves") << right << true << "move";
    QTest::newRow("right, click on an empty spot") << right << false << "click";
    QTest::newRow("right, drag on an empty spot") << right << false << "drag";
    QTest::newRow("right on a selected vertex, drag on an empty spot") << right << true << "drag";
    QTest::newRow("middle, drag on an empty spot") << int(Qt::MiddleButton) << false << "drag";
}

// A press of another button on a vertex, whose release the context menu
// takes, leaves no vertex held: the moves that follow, with or without the
// left button, move no vertex, and a click on an empty spot selects none.
void TestGraphBoard::otherButtonsHoldNothing()
{
    QFETCH(int, button);
    QFETCH(bool, selected);
    QFETCH(QString, then);
    Board w;
    place(w, "P3");
    if (selected)
        select(w.g, {1});
    const QPointF start(w.g.node(1).x, w.g.node(1).y);
    // Only the press is sent. The missing release is the point of the test: any vertex still held
    // would follow the next moves.
    QTest::mousePress(w.vp(), Qt::MouseButton(button), Qt::NoModifier, w.at(1));
    // Far from every vertex: the band reaches none.
    const QPoint empty = w.atScene(-250, -250);
    if (then == QLatin1String("move")) {
        moveTo(w.vp(), empty, Qt::NoButton);
        moveTo(w.vp(), empty + QPoint(30, 20), Qt::NoButton);
    } else if (then == QLatin1String("click")) {
        QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, empty);
    } else {
        // The band runs from (-250, -250) to about (-220, -230), while the nearest vertex, number
        // 2, is at (-100, -173). A change in selection could therefore only come from the earlier
        // press.
        drag(w.vp(), empty, empty + QPoint(30, 20));
    }
    QCOMPARE(QPointF(w.g.node(1).x, w.g.node(1).y), start);
    QCOMPARE(selection(w.g), selected ? QString("1") : QString());
    QVERIFY(!w.b.getSelectionRect()->isVisible());
}

void TestGraphBoard::altClickJoinsSelection()
{
    Board w;
    place(w, "E4");
    select(w.g, {0, 1});
    // Alt is held through key events on the board, and the click itself carries no modifier, so
    // the board's own record of the key decides what the click does.
    QTest::keyPress(&w.b, Qt::Key_Alt);
    QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(3));
    QTest::keyRelease(&w.b, Qt::Key_Alt);
    // Each selected vertex is joined to the clicked one, giving 0-3 and 1-3, and the clicked
    // vertex then becomes the whole selection.
    QCOMPARE(GraphFixtures::describe(w.g), QString("4: 0-3 1-3"));
    QCOMPARE(selection(w.g), QString("3"));
    // The new edge is already in the published graph and on the board, yet this kind of edit adds
    // no history entry.
    QVERIFY(w.g.bestEdge(0, 3));
    QVERIFY(w.b.edgeItem(0, 3)->isVisible());
    QCOMPARE(w.g.getHistorySize(), 0);
    // Alt is up again: a plain click toggles.
    QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(2));
    QCOMPARE(selection(w.g), QString("2 3"));
}

void TestGraphBoard::edgeEditMode()
{
    Board w;
    place(w, "E4");
    w.b.setEdgeEditMode(true);
    for (int i : {0, 1, 2})
        QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(i));
    // The first click only marks vertex 0. The second makes 0-1 and passes the mark to 1, the
    // third makes 1-2 and passes it to 2, so three clicks give two edges and two history entries.
    QCOMPARE(GraphFixtures::describe(w.g), QString("4: 0-1 1-2"));
    QCOMPARE(w.g.getHistorySize(), 2);
    QCOMPARE(Node::nodeUnderMouse(), w.b.nodeItem(2));
    // The marked vertex clicked again loses its mark and the graph stays.
    QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(2));
    QVERIFY(!Node::nodeUnderMouse());
    QCOMPARE(GraphFixtures::describe(w.g), QString("4: 0-1 1-2"));
    // A path through existing edges toggles them off.
    for (int i : {0, 1, 2})
        QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(i));
    // The mark was cleared before this second round. Had it stayed on 2, the click on 0 would have
    // acted on the pair 0 and 2 as well.
    QCOMPARE(GraphFixtures::describe(w.g), QString("4:"));
    QVERIFY(!w.b.edgeItem(0, 1)->isVisible());
    // No drag, no selection and no double-click vertex in this mode.
    const QPointF before(w.g.node(3).x, w.g.node(3).y);
    drag(w.vp(), w.at(3), w.at(3) + QPoint(50, 0));
    QCOMPARE(QPointF(w.g.node(3).x, w.g.node(3).y), before);
    QTest::mouseDClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.atScene(0, 0));
    QCOMPARE(w.g.getNbNodes(), 4);
    QCOMPARE(selection(w.g), QString());
    // Leaving the mode clears the static mark, so the next test starts without one.
    w.b.setEdgeEditMode(false);
    QVERIFY(!Node::nodeUnderMouse());
}

void TestGraphBoard::markIsSharedByBoards()
{
    Board one;
    Board two;
    place(one, "E4");
    place(two, "E4");
    one.b.setEdgeEditMode(true);
    two.b.setEdgeEditMode(true);
    QTest::mouseClick(one.vp(), Qt::LeftButton, Qt::NoModifier, one.at(0));
    QTest::mouseClick(two.vp(), Qt::LeftButton, Qt::NoModifier, two.at(1));
    // The mark was on a vertex of the first board when the second was clicked. It moves over to
    // the second board, and no edge arises in either graph because the two vertices belong to
    // different ones.
    QCOMPARE(GraphFixtures::describe(one.g), QString("4:"));
    QCOMPARE(GraphFixtures::describe(two.g), QString("4:"));
    QCOMPARE(Node::nodeUnderMouse(), two.b.nodeItem(1));
    QTest::mouseClick(two.vp(), Qt::LeftButton, Qt::NoModifier, two.at(2));
    QCOMPARE(GraphFixtures::describe(two.g), QString("4: 1-2"));
    // A drag on a board outside edge edit mode never moves the other board's vertex.
    two.b.setEdgeEditMode(false);
    // The first board is still in edge edit mode, so this puts the mark on its vertex 3, the one a
    // wrong drag on the second board would move.
    QTest::mouseClick(one.vp(), Qt::LeftButton, Qt::NoModifier, one.at(3));
    const QPointF before(one.g.node(3).x, one.g.node(3).y);
    moveTo(two.vp(), two.atScene(10, 10));
    QCOMPARE(QPointF(one.g.node(3).x, one.g.node(3).y), before);
    // Drops the mark while the board that owns the marked vertex still exists.
    one.b.setEdgeEditMode(false);
}

void TestGraphBoard::addModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selected");
    // In all three modes a new vertex is joined to the selected ones; the modes differ in what is
    // selected next. Clique adds the new vertex, so three rounds from vertex 0 reach K4. Tail
    // selects only the new vertex, which makes a path. Bipartite keeps the selection, so 2, 3 and
    // 4 are each joined to 0 and 1.
    QTest::newRow("clique from one vertex gives K4") << int(Graph::AddClique) << "K1" << "4: 0-1 0-2 0-3 1-2 1-3 2-3" << "0 1 2 3";
    QTest::newRow("tail from one vertex gives P4") << int(Graph::AddTail) << "K1" << "4: 0-1 1-2 2-3" << "3";
    QTest::newRow("bipartite from two non-adjacent gives K2,3") << int(Graph::AddBipartite) << "E2" << "5: 0-2 0-3 0-4 1-2 1-3 1-4" << "0 1";
}

void TestGraphBoard::addModes()
{
    QFETCH(int, mode);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    QFETCH(QString, selected);
    Board w;
    place(w, start);
    for (int i = 0; i < w.g.getNbNodes(); ++i)
        w.g.setSelected(i, true);
    if (mode == Graph::AddClique)
        w.g.slot_set_add_k();
    else if (mode == Graph::AddBipartite)
        w.g.slot_set_add_bip();
    else
        w.g.slot_set_add_tail();
    QCOMPARE(w.g.getAddMode(), mode);
    for (int k = 0; k < 3; ++k) {
        // The three points are 60 apart, at x = -100, -40 and 20, so that no double-click falls on
        // the vertex made by the one before.
        const QPoint p = w.atScene(-100 + 60 * k, -120);
        moveTo(w.vp(), p, Qt::NoButton);
        QTest::mouseDClick(w.vp(), Qt::LeftButton, Qt::NoModifier, p);
        // A new vertex takes the last index, and the check that follows wants it exactly where the
        // pointer was.
        const int v = w.g.getNbNodes() - 1;
        QCOMPARE(QPointF(w.g.node(v).x, w.g.node(v).y), w.b.mapToScene(p));
        QVERIFY(w.b.nodeItem(v)->isVisible());
    }
    QCOMPARE(GraphFixtures::describe(w.g), expected);
    QCOMPARE(selection(w.g), selected);
    QCOMPARE(w.g.getHistorySize(), 3);
    QCOMPARE(w.g.getBestNbNodes(), w.g.getNbNodes());
}

// Starts one below the limit. The double-click adds vertex 31, joined to the selected vertex 0. K
// and T must then change nothing, not even the history.
void TestGraphBoard::addStopsAt32()
{
    Board w;
    place(w, "E31");
    select(w.g, {0});
    const QPoint p = w.atScene(0, 0);
    QTest::mouseDClick(w.vp(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(w.g.getNbNodes(), 32);
    QVERIFY(w.g.edge(0, 31));
    QTest::keyClick(&w.b, Qt::Key_K);
    QTest::keyClick(&w.b, Qt::Key_T);
    QCOMPARE(w.g.getNbNodes(), 32);
    QCOMPARE(w.g.getHistorySize(), 1);
}

void TestGraphBoard::duplicateLimit_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("expected");
    // Two vertices are selected, so 30 would become 32 and the command is refused as a whole: no
    // copy and no history entry. 29 becomes 31 and passes. The limit is one lower than the 32 that
    // single additions reach.
    QTest::newRow("30 + 2 would pass 31") << 30 << 30;
    QTest::newRow("29 + 2 fits") << 29 << 31;
}

void TestGraphBoard::duplicateLimit()
{
    QFETCH(int, order);
    QFETCH(int, expected);
    Board w;
    place(w, QString("P%1").arg(order));
    select(w.g, {0, 1});
    pressKey(w.b, Qt::Key_D, true);
    QCOMPARE(w.g.getNbNodes(), expected);
    QCOMPARE(w.g.getHistorySize(), expected == order ? 0 : 1);
    if (expected != order) {
        // Copies are appended in the order of their originals, so 0 and 1 become order and order +
        // 1, and the path edge between them is copied too. Each copy is shifted by (-10, 10) to
        // keep it apart from its original.
        QVERIFY(w.g.edge(order, order + 1));
        QCOMPARE(w.g.node(order).x, w.g.node(0).x - 10);
        QCOMPARE(w.g.node(order).y, w.g.node(0).y + 10);
    }
}

void TestGraphBoard::removeSelectedRenumbers()
{
    Board w;
    place(w, "P5");
    select(w.g, {1, 3});
    const double x4 = w.g.node(4).x;
    pressKey(w.b, Qt::Key_X, true);
    QCOMPARE(w.g.getNbNodes(), 3);
    // The last vertex fills a gap; the others do not shift down. Node 5, once at index 4, ends at
    // index 1 with its name and position, while Node 3 keeps index 2. Indices held across a
    // removal may therefore mean another vertex.
    QCOMPARE(w.g.getNodeName(0), QString("Node 1"));
    QCOMPARE(w.g.getNodeName(1), QString("Node 5"));
    QCOMPARE(w.g.getNodeName(2), QString("Node 3"));
    QCOMPARE(w.g.node(1).x, x4);
    // Items belong to indices, not to vertices, so item 1 must take over the name and place of the
    // vertex that moved there.
    QCOMPARE(w.b.nodeItem(1)->nodeName(), QString("Node 5"));
    QCOMPARE(w.b.nodeItem(1)->pos().x(), x4);
    // The path 0-1-2-3-4 without 1 and 3 leaves no edge.
    QCOMPARE(GraphFixtures::describe(w.g), QString("3:"));
    QVERIFY(!w.b.nodeItem(3)->isVisible());
    QCOMPARE(selection(w.g), QString());
}

void TestGraphBoard::keyCommands_data()
{
    // On C5 (0-1 1-2 2-3 3-4 0-4) with vertices 0, 1 and 3 selected.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("entries");
    const QString c5 = "0-1 0-4 1-2 2-3 3-4";
    // C5 with a vertex 5 joined to 0, 1 and 3. K, B and T all build this same graph and differ
    // only in the selection they leave.
    const QString k6 = "6: 0-1 0-4 0-5 1-2 1-5 2-3 3-4 3-5";
    // The last column counts history entries: commands that change the graph add one, while those
    // that only select or refresh add none. Inside {0, 1, 3} the only edge is 0-1, so Backspace
    // removes just that.
    QTest::newRow("Backspace removes edges inside") << int(Qt::Key_Backspace) << false << "5: 0-4 1-2 2-3 3-4" << "0 1 3" << 1;
    QTest::newRow("K adds a clique vertex") << int(Qt::Key_K) << false << k6 << "0 1 3 5" << 1;
    QTest::newRow("B adds a bipartite vertex") << int(Qt::Key_B) << false << k6 << "0 1 3" << 1;
    QTest::newRow("T adds a tail vertex") << int(Qt::Key_T) << false << k6 << "5" << 1;
    QTest::newRow("unbound Q") << int(Qt::Key_Q) << false << "5: " + c5 << "0 1 3" << 0;
    QTest::newRow("Ctrl+X removes vertices") << int(Qt::Key_X) << true << "2:" << "" << 1;
    // The cut holds the edges with exactly one end selected: 0-4, 1-2, 2-3 and 3-4. Only 0-1 is
    // left.
    QTest::newRow("Ctrl+K removes the cut") << int(Qt::Key_K) << true << "5: 0-1" << "0 1 3" << 1;
    QTest::newRow("Ctrl+E adds edges inside") << int(Qt::Key_E) << true << "5: 0-1 0-3 0-4 1-2 1-3 2-3 3-4" << "0 1 3" << 1;
    // Only pairs within the selection flip: 0-1 goes, 0-3 and 1-3 come, and edges to 2 and 4 stay.
    QTest::newRow("Ctrl+C complements inside") << int(Qt::Key_C) << true << "5: 0-3 0-4 1-2 1-3 2-3 3-4" << "0 1 3" << 1;
    QTest::newRow("Ctrl+V adds a vertex") << int(Qt::Key_V) << true << "6: " + c5 << "0 1 3" << 1;
    // Copies 5, 6 and 7 stand for 0, 1 and 3, so the inner edge 0-1 appears again as 5-6. Ctrl+L
    // also joins each copy to its original: 0-5, 1-6 and 3-7.
    QTest::newRow("Ctrl+D duplicates") << int(Qt::Key_D) << true << "8: " + c5 + " 5-6" << "5 6 7" << 1;
    QTest::newRow("Ctrl+L duplicates and links") << int(Qt::Key_L) << true << "8: 0-1 0-4 0-5 1-2 1-6 2-3 3-4 3-7 5-6" << "5 6 7" << 1;
    QTest::newRow("Ctrl+A selects all") << int(Qt::Key_A) << true << "5: " + c5 << "0 1 2 3 4" << 0;
    QTest::newRow("Ctrl+- unselects all") << int(Qt::Key_Minus) << true << "5: " + c5 << "" << 0;
    QTest::newRow("Ctrl+I inverts") << int(Qt::Key_I) << true << "5: " + c5 << "2 4" << 0;
    QTest::newRow("Ctrl+R only updates") << int(Qt::Key_R) << true << "5: " + c5 << "0 1 3" << 0;
}

void TestGraphBoard::keyCommands()
{
    QFETCH(int, key);
    QFETCH(bool, control);
    QFETCH(QString, expected);
    QFETCH(QString, selected);
    QFETCH(int, entries);
    Board w;
    place(w, "C5");
    select(w.g, {0, 1, 3});
    moveTo(w.vp(), w.atScene(0, 0), Qt::NoButton);
    pressKey(w.b, key, control);
    QCOMPARE(GraphFixtures::describe(w.g), expected);
    QCOMPARE(selection(w.g), selected);
    QCOMPARE(w.g.getHistorySize(), entries);
    // What the board shows is what the command made.
    QCOMPARE(w.g.getBestNbNodes(), w.g.getNbNodes());
    // Runs over all slots, not just those in use, so an item left visible after a removal is
    // caught as well.
    for (int i = 0; i < QVN_MAX_NODES; ++i) {
        QCOMPARE(w.b.nodeItem(i)->isVisible(), i < w.g.getNbNodes());
        QCOMPARE(w.b.nodeItem(i)->selected, w.g.isSelected(i));
        for (int j = 0; j < i; ++j)
            QCOMPARE(w.b.edgeItem(i, j)->isVisible(), w.g.edge(i, j));
    }
}

void TestGraphBoard::keySignals_data()
{
    // The signal is stored as the text made by SIGNAL(), which lets it be table data and go
    // straight to the string-based QSignalSpy.
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("R starts the search") << int(Qt::Key_R) << QByteArray(SIGNAL(signal_start_vns()));
    QTest::newRow("H stops it") << int(Qt::Key_H) << QByteArray(SIGNAL(signal_stop_vns()));
    QTest::newRow("Space loads the next graph") << int(Qt::Key_Space) << QByteArray(SIGNAL(signal_load_next()));
    QTest::newRow("M places the graph") << int(Qt::Key_M) << QByteArray(SIGNAL(signal_place_graph()));
}

void TestGraphBoard::keySignals()
{
    QFETCH(int, key);
    QFETCH(QByteArray, signal);
    Board w;
    place(w, "C5");
    QSignalSpy spy(&w.g, signal.constData());
    QSignalSpy changed(&w.g, &Graph::signal_interactive_graph_changed);
    QTest::keyClick(&w.b, Qt::Key(key));
    QCOMPARE(spy.count(), 1);
    // Each handled key announces one change of the graph, even when it only emits a request and
    // leaves the edges alone.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(GraphFixtures::describe(w.g), QString("5: 0-1 0-4 1-2 2-3 3-4"));
    // With Control held the plain table is not used.
    pressKey(w.b, key, true);
    QCOMPARE(spy.count(), 1);
}

void TestGraphBoard::keyFraming()
{
    Board w;
    place(w, "C5");
    QSignalSpy changed(&w.g, &Graph::signal_interactive_graph_changed);
    int id = w.g.getID();
    QTest::keyPress(&w.b, Qt::Key_Control);
    // Pressing Control alone already counts as a key: it announces one change and raises the
    // graph's ID by one.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.g.getID(), id + 1);
    QTest::keyPress(&w.b, Qt::Key_A);
    QCOMPARE(changed.count(), 3); // once from the slot, once from the key
    QTest::keyRelease(&w.b, Qt::Key_A);
    QTest::keyRelease(&w.b, Qt::Key_Control);

    // A key starts from the shown graph: edits not yet published are dropped.
    w.g.addEdge(0, 2);
    w.g.remEdge(0, 1);
    QTest::keyClick(&w.b, Qt::Key_Q);
    QCOMPARE(GraphFixtures::describe(w.g), QString("5: 0-1 0-4 1-2 2-3 3-4"));

    // Control released elsewhere must not leave the board in Control mode.
    QTest::keyPress(&w.b, Qt::Key_Control);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&w.b, &out);
    // Leaves one selected vertex for a removal to take. If the board still believed Control was
    // down, X would run the remove command and the order would fall below 5.
    w.g.slot_unselect_all();
    w.g.setSelected(0, true);
    QTest::keyClick(&w.b, Qt::Key_X);
    QCOMPARE(w.g.getNbNodes(), 5);
}

void TestGraphBoard::undoRedoKeys()
{
    Board w;
    place(w, "E3");
    select(w.g, {0, 1});
    QStringList results;
    pressKey(w.b, Qt::Key_E, true); // A: 0-1
    results << GraphFixtures::describe(w.g);
    pressKey(w.b, Qt::Key_K, false); // B: a clique vertex on 0 and 1
    results << GraphFixtures::describe(w.g);
    pressKey(w.b, Qt::Key_X, true); // C: remove the selection
    results << GraphFixtures::describe(w.g);
    QStringList walk;
    // Three steps each way are one more than there is to walk, so both ends are tested. Undo gives
    // B, A and A again, because the first entry is the result of A and not the empty start; redo
    // gives B, C and C again.
    for (int k = 0; k < 3; ++k) {
        pressKey(w.b, Qt::Key_Z, true);
        walk << GraphFixtures::describe(w.g);
    }
    for (int k = 0; k < 3; ++k) {
        pressKey(w.b, Qt::Key_U, true);
        walk << GraphFixtures::describe(w.g);
    }
    QCOMPARE(walk, QStringList({results[1], results[0], results[0], results[1], results[2], results[2]}));
    // Undo back to A, then a new edit drops B and C.
    pressKey(w.b, Qt::Key_Z, true);
    pressKey(w.b, Qt::Key_Z, true);
    pressKey(w.b, Qt::Key_V, true);
    // With B and C dropped, the history holds A and the new edit. Positions count from 0, so the
    // newest of two entries is at 1 and a further redo changes nothing.
    QCOMPARE(w.g.getHistorySize(), 2);
    QCOMPARE(w.g.getHistoryPos(), 1);
    const QString d = GraphFixtures::describe(w.g);
    pressKey(w.b, Qt::Key_U, true);
    QCOMPARE(GraphFixtures::describe(w.g), d);
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        QCOMPARE(w.b.nodeItem(i)->isVisible(), i < w.g.getNbNodes());
}

void TestGraphBoard::arrowKeysRotate_data()
{
    // The columns a, b and c are the arguments given to rotate(). Using the board's own step keeps
    // the table right if that step changes.
    const double t = GraphBoard::rotationStep;
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::newRow("Right") << int(Qt::Key_Right) << false << 0.0 << t << 0.0;
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << true << 0.0 << 0.0 << t;
    QTest::newRow("Left") << int(Qt::Key_Left) << false << 0.0 << -t << 0.0;
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << true << 0.0 << 0.0 << -t;
    QTest::newRow("Up") << int(Qt::Key_Up) << false << t << 0.0 << 0.0;
    QTest::newRow("Down") << int(Qt::Key_Down) << false << -t << 0.0 << 0.0;
}

void TestGraphBoard::arrowKeysRotate()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    Board w;
    place(w, "Petersen");
    // Gives the vertices different depths and breaks the symmetry of the circle, so that turning
    // about a wrong axis or in a wrong direction shows in the coordinates.
    for (int i = 0; i < 10; ++i)
        w.g.setNodePosition(i, w.g.node(i).x + 3 * i, w.g.node(i).y - i, 10.0 * i);
    // A second graph gets the same coordinates and is rotated directly. It serves as the reference
    // for what the key press must do to the shown one.
    Graph expected("expected", false);
    GraphFixtures::load(expected, "Petersen");
    for (int i = 0; i < 10; ++i)
        expected.setNodePosition(i, w.g.node(i).x, w.g.node(i).y, w.g.node(i).z);
    expected.rotate(a, b, c);
    if (alt)
        QTest::keyPress(&w.b, Qt::Key_Alt);
    QTest::keyClick(&w.b, Qt::Key(key));
    if (alt)
        QTest::keyRelease(&w.b, Qt::Key_Alt);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(w.g.node(i).x, expected.node(i).x);
        QCOMPARE(w.g.node(i).z, expected.node(i).z);
        QCOMPARE(w.b.nodeItem(i)->pos(), QPointF(expected.node(i).x, expected.node(i).y));
        // Depth sets the stacking order, so the item's z value has to follow the rotation along
        // with its position.
        QCOMPARE(w.b.nodeItem(i)->zValue(), expected.node(i).z);
    }
    QCOMPARE(w.g.getHistorySize(), 0);
}

void TestGraphBoard::zoomBounds()
{
    Board w;
    const auto zoom = [&] { return w.b.transform().m11(); };
    int accepted = 0;
    for (int k = 0; k < 60; ++k) {
        const double before = zoom();
        // A refused step leaves the transform untouched, so an exact comparison finds the bound.
        // The loop limit of 60 only keeps the test from running on if no bound is met.
        w.b.scaleView(1.1);
        if (zoom() == before)
            break;
        ++accepted;
    }
    // 48 steps give 1.1^48, about 97.02. One more would give about 106.7, so the upper bound lies
    // between the two.
    QCOMPARE(accepted, 48);
    QVERIFY(qAbs(zoom() - 97.02) < 0.01);
    w.b.resetTransform();
    accepted = 0;
    for (int k = 0; k < 60; ++k) {
        const double before = zoom();
        QTest::keyClick(&w.b, Qt::Key_Minus);
        if (zoom() == before)
            break;
        ++accepted;
    }
    QCOMPARE(accepted, 27);
    // Reaching the lower bound must not block the way back: after a refused Minus, Plus still has
    // to enlarge.
    QTest::keyClick(&w.b, Qt::Key_Plus);
    QVERIFY(zoom() > 0.08);
}

void TestGraphBoard::framedBoard_data()
{
    QTest::addColumn<double>("drawing");  // side of the square the drawing is scaled to
    QTest::addColumn<int>("view");        // side of the view
    QTest::addColumn<double>("shown");    // side of the square the view shows
    QTest::addColumn<double>("scale");
    QTest::newRow("drawing inside the frame") << 100.0 << 400 << 250.0 << 1.0;
    // The frame of 250 at scale 0.5 covers 125 of the 127 pixels, which leaves two to spare. In
    // the first row 250 fits into 400, and the view is not enlarged beyond 1.
    QTest::newRow("view smaller than the frame") << 100.0 << 127 << 250.0 << 0.5;
    // The drawn discs (radius 20) and their outline stay reachable.
    QTest::newRow("drawing beyond the frame") << 600.0 << 400 << 600.0 + 2 * (20 + 3) << 1.0;
}

// A board with a frame of its own shows the square around the origin, not the
// places its hidden vertices were once put, and fits it into a smaller view.
void TestGraphBoard::framedBoard()
{
    QFETCH(double, drawing);
    QFETCH(int, view);
    QFETCH(double, shown);
    QFETCH(double, scale);
    // Builds its own graph and board, because the shared fixture sets a fixed scene rectangle,
    // which is the very thing tested here.
    Graph g(QStringLiteral("graph"), true);
    GraphBoard b(&g);
    b.setFrameShape(QFrame::NoFrame);
    QVERIFY(GraphFixtures::load(g, "C5"));
    // Slots 5 and up hold no vertex of C5. If their positions were counted, the scene rectangle
    // would stretch to thousands of units.
    for (int i = 5; i < QVN_MAX_NODES; ++i)
        g.setNodePosition(i, 5000, -5000);
    g.update_display();
    b.setFrameSide(250);
    b.resize(view, view);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    g.place_circle(100);
    // Scaling after the circle layout fixes the side of the drawing, so the expected rectangle
    // does not depend on the circle's radius.
    g.scaleCoords(drawing);
    QCOMPARE(b.sceneRect(), QRectF(-shown / 2, -shown / 2, shown, shown));
    QCOMPARE(b.transform(), QTransform::fromScale(scale, scale));
}

void TestGraphBoard::displayFollowsBestGraph()
{
    Board w;
    place(w, "C6");
    // Edits of the current graph show only once published.
    w.g.addEdge(0, 3);
    w.g.update_display();
    QVERIFY(!w.b.edgeItem(0, 3)->isVisible());
    w.g.changeBest();
    w.g.update_display();
    QVERIFY(w.b.edgeItem(0, 3)->isVisible());
    // Lower the best order: items at or above it disappear with their edges.
    w.g.remNode(5);
    // Two removals leave vertices 0 to 3. They count for the board only after the next call makes
    // this smaller graph the best one.
    w.g.remNode(4);
    w.g.best_backup();
    w.g.update_display();
    QCOMPARE(w.g.getShownID(), w.g.getBestID());
    const GraphSnapshot best = w.g.bestSnapshot();
    for (int i = 0; i < QVN_MAX_NODES; ++i) {
        QCOMPARE(w.b.nodeItem(i)->isVisible(), i < 4);
        for (int j = 0; j < i; ++j)
            QCOMPARE(w.b.edgeItem(i, j)->isVisible(), best.edge(i, j) && i < 4);
    }
    // The edge keeps a visibility state of its own beside Qt's, and both must say hidden.
    QVERIFY(!w.b.edgeItem(4, 3)->getVisible());
}

void TestGraphBoard::decorationsReachItems()
{
    Board w;
    place(w, "P4");
    // Covers awkward inputs: a large value, a negative one, not-a-number and a fraction. Each must
    // still lead to a definite colour.
    w.g.setColors({17, -1, qQNaN(), 2.9});
    // Three labels for four vertices: the last one stays without text. Values show with six
    // significant digits, so 123456789 becomes 1.23457e+08, and the tiny 5e-7 shows as 0.
    w.g.setLabels({5e-7, 123456789, -0.5});
    // Only the entries below the diagonal are filled, with the larger index first. The values sit
    // close to 1 and 0: 0.9999995 is shown as 1 and highlighted, while 0.999999 is not
    // highlighted, so the threshold lies between them.
    QVector<QVector<double> > m(4, QVector<double>(4, 0.0));
    m[1][0] = 0.9999995;
    m[2][1] = 0.999999;
    m[3][2] = 1e-6;
    w.g.setELabels(m, true);
    w.g.setEHilight(m, true);
    w.g.setViolated(true);
    w.g.update_display();
    QCOMPARE(Node::colorOf(w.b.nodeItem(0)->colorIndex), QColor(Qt::cyan));
    QCOMPARE(Node::colorOf(w.b.nodeItem(1)->colorIndex), QColor(Qt::darkYellow));
    QCOMPARE(Node::colorOf(w.b.nodeItem(2)->colorIndex), QColor(Qt::yellow));
    QCOMPARE(Node::colorOf(w.b.nodeItem(3)->colorIndex), QColor(Qt::red));
    QCOMPARE(w.b.nodeItem(0)->label, QString("0"));
    QCOMPARE(w.b.nodeItem(1)->label, QString("1.23457e+08"));
    QCOMPARE(w.b.nodeItem(2)->label, QString("-0.5"));
    QCOMPARE(w.b.nodeItem(3)->label, QString());
    QCOMPARE(w.b.edgeItem(0, 1)->label, QString("1"));
    QCOMPARE(w.b.edgeItem(2, 3)->label, QString("0"));
    QVERIFY(w.b.edgeItem(0, 1)->hilighted);
    QVERIFY(!w.b.edgeItem(1, 2)->hilighted);
    QCOMPARE(w.b.backgroundBrush().color(), QColor(Qt::gray));
    w.g.setViolated(false);
    // The background changes at once, with no display update in between; the highlight set next
    // behaves the same way.
    QCOMPARE(w.b.backgroundBrush().color(), QColor(Qt::white));
    w.g.hilight(2);
    QVERIFY(w.b.nodeItem(2)->hilighted);
    QVERIFY(!w.b.nodeItem(1)->hilighted);
    w.g.resetLabels();
    w.g.update_display();
    QCOMPARE(w.b.nodeItem(1)->label, QString());
    // The radius must reach the items of unused slots too, so that vertices added later are drawn
    // at the same size.
    w.g.slot_set_node_radius(12.5);
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        QCOMPARE(w.b.nodeItem(i)->getRadius(), 12.5);
}

void TestGraphBoard::labelsWholeOnBoard_data()
{
    QTest::addColumn<double>("radius");
    QTest::newRow("node size 20") << 20.0;
    QTest::newRow("node size 30") << 30.0;
    QTest::newRow("node size 40") << 40.0;
}

// A label longer than its disc shows whole on the board, whose items are
// cached in device pixels: its text goes on past the disc's right side, as
// far as the same text drawn alone in the same font goes (whatever font the
// machine gives for it, and however much room its last glyph leaves).
void TestGraphBoard::labelsWholeOnBoard()
{
    QFETCH(double, radius);
    Board w;
    place(w, "P3");
    w.g.slot_set_node_radius(radius);
    // Fonts differ by a third in width ("Times" is Nimbus Roman on one
    // machine, DejaVu Serif on another): the labels are the first pair whose
    // text, in the font this machine gives, ends well past the disc.
    const QFontMetricsF metrics(Node::labelFont(radius, false));
    const auto passes = [&](double value) {
        const QString text = QString::number(value, 'g', 6);
        // The text is centred on the disc, so half its width, less the blank space after the last
        // glyph, must pass the radius, 3 for the outline and 4 as a margin. For radius 20 that is
        // more than 27.
        return metrics.horizontalAdvance(text) / 2 - qAbs(metrics.rightBearing(text.back())) > radius + 3 + 4;
    };
    // The candidates grow from 9 to 13 characters, so a machine with a narrow font falls through
    // to a longer pair. Both labels of a pair must pass.
    const QVector<QPair<double, double> > pairs = {
        {0.0769231, 0.0714286}, {-0.0769231, -0.0714286}, {-7.69231e+08, -7.14286e+08}, {-7.69231e+100, -7.14286e+100}};
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const QPair<double, double> &p) {
        return passes(p.first) && passes(p.second);
    });
    QVERIFY2(pair != pairs.end(), qPrintable(QFontInfo(Node::labelFont(radius, false)).family()));
    w.g.setLabels({pair->first, pair->second, 1});
    w.g.update_display();
    // Only what was set up is drawn: no other vertex covers a label.
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        QCOMPARE(w.b.nodeItem(i)->isVisible(), i < 3);
    const QImage shown = w.vp()->grab().toImage();
    // The last column holding a dark pixel within the rows.
    const auto textRight = [](const QImage &image, int from, int to, int top, int bottom) {
        // Minus one means that no dark pixel was found. The column limit is exclusive and the row
        // limits are inclusive; the grey level of 100 leaves out the faint edges of smoothed
        // glyphs.
        int right = -1;
        for (int x = from; x < to; ++x)
            for (int y = top; y <= bottom; ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    right = x;
        return right;
    };
    for (int i = 0; i < 2; ++i) {
        const Node *v = w.b.nodeItem(i);
        const QRect box = w.b.mapFromScene(v->labelRect().translated(v->pos())).boundingRect();
        // Starts the search to the right of the disc and its outline, so their dark pixels are not
        // taken for text.
        const int discRight = w.at(i).x() + int(radius) + 3;
        QVERIFY(box.right() > discRight);
        QImage alone(shown.size(), QImage::Format_ARGB32);
        alone.fill(Qt::white);
        {
            // The painter lives in a block of its own, so it has finished with the image before
            // the pixels are read.
            QPainter painter(&alone);
            painter.setRenderHints(w.b.renderHints());
            painter.setFont(Node::labelFont(radius, false));
            // The text starts 5 pixels inside the label's box and is not clipped, so it ends where
            // the font takes it even if the box is too narrow.
            painter.drawText(QRectF(box).adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                             v->label);
        }
        const int meant = textRight(alone, discRight, alone.width(), 0, alone.height() - 1);
        QVERIFY2(meant > discRight, qPrintable(QStringLiteral("vertex %1: the text alone ends at %2").arg(i).arg(meant)));
        // Stays 2 to 3 pixels inside the box, so that dark pixels along its rim do not pass for
        // text.
        const int drawn = textRight(shown, discRight, box.right() - 2, box.top() + 3, box.bottom() - 3);
        // Two pixels of tolerance allow for small differences in glyph placement between the board
        // and the separate drawing.
        QVERIFY2(drawn >= meant - 2, qPrintable(QStringLiteral("vertex %1: text ends at %2, drawn alone at %3")
                                                    .arg(i)
                                                    .arg(drawn)
                                                    .arg(meant)));
    }
}

void TestGraphBoard::workerPublicationIsQueued()
{
    Board w;
    place(w, "E4");
    // The lambda uses the local board by reference, so the thread has to finish before this
    // function returns.
    QThread *t = QThread::create([&] {
        w.g.addEdge(0, 1);
        w.g.changeBest();
        w.g.update_display();
    });
    t->start();
    QVERIFY(t->wait(HangLimit::ms));
    // A thread made by QThread::create belongs to the caller, and it may be deleted only once it
    // has finished.
    delete t;
    // The board is only touched on the GUI thread, once the queued call runs.
    QVERIFY(!w.b.edgeItem(0, 1)->isVisible());
    // wait() runs no event loop, so the update was still queued in the check before. This macro
    // processes events while it polls, which lets the queued call reach the board.
    QTRY_VERIFY_WITH_TIMEOUT(w.b.edgeItem(0, 1)->isVisible(), HangLimit::ms);
}

void TestGraphBoard::timers()
{
    Board w;
    place(w, "C5");
    QSignalSpy console(&w.g, &Graph::signal_console);
    w.b.optimizationStarts();
    QCOMPARE(console.count(), 2);
    QCOMPARE(console.at(0).at(0).toString(), QString("Graph Start timer 0"));
    const QString started = console.at(1).at(0).toString();
    QVERIFY(started.startsWith("Timer ") && started.endsWith(" started."));
    QCOMPARE(console.at(1).at(1).toBool(), true);
    QCOMPARE(console.at(1).at(3).value<QColor>(), QColor(Qt::gray));
    w.b.optimizationStops();
    // The timer number differs between runs, so it is cut out of the earlier message. "Timer " has
    // 6 characters and " started." has 9, 15 in all: from "Timer 12 started." the two characters
    // after the sixth give 12.
    QCOMPARE(console.at(2).at(0).toString(), "Graph Kill timer " + started.mid(6, started.size() - 15));
    // The animation turns the drawing about the y axis until toggled off.
    const double x0 = w.g.node(0).x;
    w.b.toggleAnim();
    QTRY_VERIFY_WITH_TIMEOUT(w.g.node(0).x != x0, HangLimit::ms);
    w.b.toggleAnim();
    // Once the animation is off, the item must stand where the graph says, with no turn applied to
    // one and not the other.
    QCOMPARE(w.b.nodeItem(0)->pos().x(), w.g.node(0).x);
}

// Provides main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestGraphBoard)
#include "tst_graphboard.moc"
