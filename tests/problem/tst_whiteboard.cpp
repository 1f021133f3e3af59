/*
 * Drives a real board widget with synthetic mouse, wheel, key and focus events and checks what
 * they leave in the problem and on the view. Most tests build a Board, add operators through op()
 * at known scene points, send events and compare positions, selection strings or the item held
 * under the mouse. That held item is reached through a static call of Calculus, and the tests
 * expect it to be empty again after a release. Dialogs go to DialogRecorder, whose answers are
 * queued before the action that asks. Drawing tests render an item on grey, or print to a PDF, and
 * read pixels or marks back.
 */
#include "dialogrecorder.h"
#include "graphfixtures.h"
#include "itemkit.h"
#include "itempaint.h"
#include "pdfpage.h"

#include "common/printjob.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculusdisplay.h"
#include "items/infoedge.h"
#include "items/infonode.h"
#include "items/link.h"
#include "items/z.h"
#include "problem/constraintgroupor.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

// The white-board view on an offscreen board: mouse, wheel and keys, the
// refresh after every key, printing, and the drawings of constraints, OR
// groups and families read back from rendered images.
Q_DECLARE_METATYPE(std::function<void(QPrinter &)>)

class TestWhiteBoard : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row, so a row starts from the
    // same seed whatever ran before it.
    void init() { qvn_srand(11); }
    void clickToggles_data();
    void clickToggles();
    void overlappingItemsPressLowerOne();
    void dragMovesSelectionOrItem();
    void rubberBandOnlyAdds();
    void otherButtonsHoldNothing_data();
    void otherButtonsHoldNothing();
    void doubleClickTogglesDialogs();
    void zoomBounds();
    void keys_data();
    void keys();
    void everyKeyPressRefreshes();
    void modifiersFollowBoardKeysAndFocus();
    void deleteDuringDrag();
    void printThroughSeam();
    void printSettings_data();
    void printSettings();
    void printedTexts_data();
    void printedTexts();
    void textsOnEveryDevice_data();
    void textsOnEveryDevice();
    void toolTipsArePlainText();
    void bodyColours_data();
    void bodyColours();
    void familyMarks();
    void composedBoard();
};

namespace {
// A shown board on P4 with a fixed scene rectangle: scene units are pixels,
// the scene origin is the viewport centre.
struct Board {
    // The order of the members matters: they are destroyed in reverse, the view first, then the
    // problem it was built on, then the graph the problem was given.
    Graph g{QStringLiteral("g"), false};
    std::unique_ptr<Problem> p;
    std::unique_ptr<WhiteBoard> b;
    Board()
    {
        GraphFixtures::load(g, QStringLiteral("P4"));
        p.reset(new Problem(&g, QStringLiteral("problem"), true));
        b.reset(new WhiteBoard(p.get()));
        // A frame or scroll bars would take room from the viewport. Without them it measures 700
        // by 700 like the scene rectangle, so scene point (-90, 5) is viewport pixel (260, 355).
        b->setFrameShape(QFrame::NoFrame);
        b->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        b->resize(700, 700);
        b->setSceneRect(-350, -350, 700, 700);
        // The information items wait in a column on the right.
        int k = 0;
        for (Calculus *c : p->allItems())
            c->setPos(270, -240 + 80 * k++);
        b->show();
        // The wait lets the window system show the board before events are sent. Its result is not
        // checked, so a platform that reports no exposure does not fail the tests by itself.
        const bool exposed = QTest::qWaitForWindowExposed(b.get());
        Q_UNUSED(exposed);
    }
    // Mouse and wheel events go to the viewport, which receives them in a QAbstractScrollArea;
    // keys and focus events go to the board itself.
    QWidget *vp() { return b->viewport(); }
    QPoint at(double x, double y) { return b->mapFromScene(QPointF(x, y)); }
    // The problem is handed the operator and the tests never delete it themselves; the pointer
    // returned is for watching it. Of two operators added in turn, the later one lies above the
    // earlier.
    SumOperator *op(double x, double y, bool selected)
    {
        auto *o = new SumOperator(true, 4);
        p->addOperatorItem(o);
        o->setPos(x, y);
        o->select(selected);
        return o;
    }
};

void moveTo(QWidget *vp, QPoint to)
{
    // A move during a drag has no causing button, hence NoButton, but lists the left one as held;
    // otherwise it would look like plain hovering. sendEvent() returns after the event is handled,
    // so the effect can be checked at once.
    QMouseEvent e(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
}

// What Qt delivers for a double click: press, release, double click, release.
void doubleClick(QWidget *vp, QPoint at)
{
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
    // The second press of the pair comes as a double click event in place of a press, and its
    // release still follows. The first press and release act as an ordinary click.
    QMouseEvent e(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
}

void drag(QWidget *vp, QPoint from, QPoint to)
{
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    // Multiplying before dividing makes the last step land exactly on the target: a way of 30
    // pixels goes over 7.5 (rounded), 15, 22.5 (rounded) and 30.
    for (int k = 1; k <= 4; ++k)
        moveTo(vp, from + (to - from) * k / 4);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
}

QString selection(const QVector<Calculus *> &items)
{
    // One character per item in the order given, 1 for selected, so a failed comparison shows
    // which items differ: 1101 means that the third of four is unselected.
    QString s;
    for (const Calculus *c : items)
        s += c->getSelected() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

void pressKey(WhiteBoard *b, int key, bool control)
{
    // Control is sent as a key of its own and not as a modifier of the second key, because the
    // problem's Control state follows key presses and releases. The release below is what lets
    // keys() find isCtrlPressed() false at the end.
    if (control)
        QTest::keyPress(b, Qt::Key_Control);
    QTest::keyClick(b, Qt::Key(key));
    if (control)
        QTest::keyRelease(b, Qt::Key_Control);
}

// The item drawn alone on grey, its origin at the image centre, on a device
// of the given resolution.
QImage render(QGraphicsItem *c, int dpi = 96)
{
    return ItemPaint::alone(c, dpi, QSize(240, 240), QPointF(120, 120), Qt::gray);
}

// Takes item coordinates: (0, 0) is image pixel (120, 120), and both values must lie from -120 to
// 119 to stay inside the 240 by 240 image.
QColor pixel(const QImage &img, int x, int y)
{
    return img.pixelColor(120 + x, 120 + y);
}

bool near(const QColor &a, const QColor &b, int tol = 16)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol
        && std::abs(a.blue() - b.blue()) <= tol;
}

// Pixels of the area (item coordinates) that pass the test.
int count(const QImage &img, const QRect &area, const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <=:
    // QRect(30, 0, 25, 25) covers x 30 to 54 and y 0 to 24.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(pixel(img, x, y)))
                ++n;
    return n;
}

void showValue(Calculus *c, double v)
{
    c->getCalculusDisplay()->setValues({{v}}, 1, 1);
}

QColor light(Qt::GlobalColor c)
{
    // A dark colour gets brighter, its channel going from 128 to about 153. A pure colour is
    // already at full value, so Qt takes saturation away instead: green becomes about (51, 255,
    // 51).
    return QColor(c).lighter(120);
}
} // namespace

void TestWhiteBoard::clickToggles_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("drift");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("unselected") << false << 0 << true;
    QTest::newRow("selected") << true << 0 << true;
    // The limit of a click: 4 pixels of drift still count as one, 5 no longer do, yet are too few
    // to start moving the item.
    QTest::newRow("drift 4") << false << 4 << true;
    QTest::newRow("drift 5 neither toggles nor moves") << false << 5 << false;
}

void TestWhiteBoard::clickToggles()
{
    QFETCH(bool, selected);
    QFETCH(int, drift);
    QFETCH(bool, toggles);
    Board w;
    SumOperator *a = w.op(-100, 0, selected);
    SumOperator *other = w.op(100, 0, true);
    // The press lies 10 right and 5 below the origin of a, still on its body. A drag would put the
    // origin on the mouse, so the unchanged position checked below shows that none began.
    const QPoint from = w.at(-90, 5);
    QTest::mousePress(w.vp(), Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(Calculus::calculusUnderMouse(), static_cast<Calculus *>(a));
    QVERIFY(!w.b->isRubberBanding());
    moveTo(w.vp(), from + QPoint(drift, 0));
    QTest::mouseRelease(w.vp(), Qt::LeftButton, Qt::NoModifier, from + QPoint(drift, 0));
    // A click toggles just the pressed item; the other one stays selected, so a click does not
    // replace the selection.
    QCOMPARE(a->getSelected(), toggles ? !selected : selected);
    QVERIFY(other->getSelected());
    QCOMPARE(a->pos(), QPointF(-100, 0));
    QVERIFY(!Calculus::calculusUnderMouse());
    QCOMPARE(w.b->getDragDistance(), 0.0);
}

void TestWhiteBoard::overlappingItemsPressLowerOne()
{
    Board w;
    SumOperator *lower = w.op(0, 0, false);
    SumOperator *upper = w.op(40, 20, false);
    QVERIFY(lower->zValue() < upper->zValue());
    // Point (30, 10) lies on both bodies, and the item with the smaller z value takes the press.
    QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(30, 10));
    QCOMPARE(selection({lower, upper}), QStringLiteral("10"));
    drag(w.vp(), w.at(30, 10), w.at(-100, -100));
    QCOMPARE(lower->pos(), QPointF(-100, -100));
    QCOMPARE(upper->pos(), QPointF(40, 20));
    QCOMPARE(selection({lower, upper}), QStringLiteral("10"));
}

void TestWhiteBoard::dragMovesSelectionOrItem()
{
    Board w;
    SumOperator *a = w.op(-100, 0, true);
    SumOperator *c = w.op(0, 100, true);
    SumOperator *u = w.op(100, -100, false);
    Calculus *colors = w.p->getColors();
    colors->select(true);
    const QPointF colorsAt = colors->pos();
    // The pressed item's origin lands on the mouse, the others keep their offsets.
    drag(w.vp(), w.at(-80, 10), w.at(-50, -60));
    // The press was 20 right and 10 below the origin of a, but that offset is not kept: a is
    // shifted by (50, -60) while the mouse went (30, -70). The others get the same shift, so c
    // goes from (0, 100) to (50, 40).
    QCOMPARE(a->pos(), QPointF(-50, -60));
    QCOMPARE(c->pos(), QPointF(50, 40));
    QCOMPARE(colors->pos(), colorsAt + QPointF(50, -60));
    QCOMPARE(u->pos(), QPointF(100, -100));
    QCOMPARE(selection({a, c, u, colors}), QStringLiteral("1101"));
    // An unselected item moves alone and stays unselected.
    drag(w.vp(), w.at(110, -90), w.at(150, 200));
    QCOMPARE(u->pos(), QPointF(150, 200));
    QCOMPARE(a->pos(), QPointF(-50, -60));
    QCOMPARE(selection({a, c, u, colors}), QStringLiteral("1101"));
    // Back near the press point the drag goes on: the threshold holds until release.
    QTest::mousePress(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(150, 200));
    // 20 pixels start the drag. The next move ends 1 pixel from the press, which alone would count
    // as a click; u follows it all the same and the release does not toggle it.
    moveTo(w.vp(), w.at(170, 200));
    moveTo(w.vp(), w.at(151, 200));
    QTest::mouseRelease(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(151, 200));
    QCOMPARE(u->pos(), QPointF(151, 200));
    QVERIFY(!u->getSelected());
}

void TestWhiteBoard::rubberBandOnlyAdds()
{
    Board w;
    SumOperator *a = w.op(-150, -150, true);
    SumOperator *c = w.op(0, 0, false);
    SumOperator *d = w.op(150, 150, false);
    // A click on empty board clears nothing.
    QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(-200, 200));
    QCOMPARE(selection({a, c, d}), QStringLiteral("100"));
    QTest::mousePress(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(-200, -200));
    QVERIFY(w.b->isRubberBanding());
    QVERIFY(w.b->getRubberBand()->isVisible());
    // Partly covering c is enough.
    moveTo(w.vp(), w.at(-50, -20));
    // Width is -50 - (-200) = 150 and height -20 - (-200) = 180. Item a lies in the band and was
    // selected before; it stays so, which shows that covering an item does not toggle it.
    QCOMPARE(w.b->getRubberBand()->rect(), QRectF(-200, -200, 150, 180));
    QTest::mouseRelease(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(-50, -20));
    QCOMPARE(selection({a, c, d}), QStringLiteral("110"));
    QVERIFY(!w.b->getRubberBand()->isVisible());
    QVERIFY(!w.b->isRubberBanding());
    // Dragged up and left, the rectangle is still spanned by the two corners.
    QTest::mousePress(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(300, 300));
    moveTo(w.vp(), w.at(200, 170));
    QCOMPARE(w.b->getRubberBand()->rect(), QRectF(200, 170, 100, 130));
    QTest::mouseRelease(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(200, 170));
    QCOMPARE(selection({a, c, d}), QStringLiteral("111"));
}

void TestWhiteBoard::otherButtonsHoldNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onItem");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("then");
    const int right = int(Qt::RightButton);
    QTest::newRow("right on an item, click on an empty spot") << right << true << false << "click";
    QTest::newRow("right on a selected item, click on an empty spot") << right << true << true << "click";
    QTest::newRow("right on an item, drag on an empty spot") << right << true << false << "drag";
    QTest::newRow("right on a selected item, drag on an empty spot") << right << true << true << "drag";
    QTest::newRow("middle on an item, drag on an empty spot") << int(Qt::MiddleButton) << true << false << "drag";
    QTest::newRow("right on an empty spot, drag on an empty spot") << right << false << false << "drag";
    QTest::newRow("right click on an item") << right << true << false << "release";
}

// A press of another button than the left one holds no item: the context
// menu takes its release, and what the left button does next on an empty
// spot neither selects nor moves the item that was under the mouse.
void TestWhiteBoard::otherButtonsHoldNothing()
{
    QFETCH(int, button);
    QFETCH(bool, onItem);
    QFETCH(bool, selected);
    QFETCH(QString, then);
    Board w;
    SumOperator *a = w.op(-100, 0, selected);
    SumOperator *far = w.op(200, 200, false);
    const QPoint pressed = onItem ? w.at(-90, 5) : w.at(-200, 200);
    QTest::mousePress(w.vp(), Qt::MouseButton(button), Qt::NoModifier, pressed);
    // The click and drag rows never send the release of the other button. If its press had held
    // the item, that item would still be held when the left button goes down at (0, -200).
    if (then == QLatin1String("click")) {
        QTest::mouseClick(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(0, -200));
    } else if (then == QLatin1String("drag")) {
        // The band reaches neither item.
        drag(w.vp(), w.at(0, -200), w.at(60, -150));
    } else {
        QTest::mouseRelease(w.vp(), Qt::MouseButton(button), Qt::NoModifier, pressed);
    }
    QCOMPARE(a->getSelected(), selected);
    QCOMPARE(a->pos(), QPointF(-100, 0));
    QVERIFY(!far->getSelected());
    QCOMPARE(far->pos(), QPointF(200, 200));
    QVERIFY(!Calculus::calculusUnderMouse());
    QVERIFY(!w.b->getRubberBand()->isVisible());
}

void TestWhiteBoard::doubleClickTogglesDialogs()
{
    Board w;
    SumOperator *lower = w.op(0, 0, false);
    SumOperator *upper = w.op(40, 20, false);
    SumOperator *apart = w.op(-200, -200, false);
    doubleClick(w.vp(), w.at(30, 10));
    QVERIFY(lower->getCalculusDisplay()->isVisible());
    QVERIFY(upper->getCalculusDisplay()->isVisible());
    QVERIFY(!apart->getCalculusDisplay()->isVisible());
    // Qt's double click starts with a click: the lower item toggled once.
    QCOMPARE(selection({lower, upper}), QStringLiteral("10"));
    QVERIFY(!w.b->isRubberBanding());
    // The same spot again closes both dialogs, and the click contained in it toggles the lower
    // item back, from 10 to 00.
    doubleClick(w.vp(), w.at(30, 10));
    QVERIFY(!lower->getCalculusDisplay()->isVisible());
    QVERIFY(!upper->getCalculusDisplay()->isVisible());
    QCOMPARE(selection({lower, upper}), QStringLiteral("00"));
}

void TestWhiteBoard::zoomBounds()
{
    Board w;
    const auto scale = [&w]() { return w.b->transform().m11(); };
    for (int k = 0; k < 60; ++k)
        QTest::keyClick(w.b.get(), Qt::Key_Plus);
    // 60 steps would reach 1.1^60, about 304. Zooming stops after 48 steps at about 97; a 49th
    // would give about 106.7 and is refused as a whole, not cut down to a limit, so the scale
    // stays a power of 1.1.
    QVERIFY(std::fabs(scale() - std::pow(1.1, 48)) < 1e-9);
    w.b->scaleView(1.1);
    QVERIFY(std::fabs(scale() - std::pow(1.1, 48)) < 1e-9);
    w.b->resetTransform();
    for (int k = 0; k < 60; ++k)
        QTest::keyClick(w.b.get(), Qt::Key_Minus);
    // Downwards it ends after 27 steps at about 0.076; one more would give about 0.069.
    QVERIFY(std::fabs(scale() - std::pow(1.1, -27)) < 1e-9);
    // The wheel: one notch away from the user zooms out by the square root of two.
    w.b->resetTransform();
    // An angle delta of 120 is one notch. The factor agrees with 2^(-delta / 240): 120 gives
    // 0.707, and the following -240, two notches at once, gives 2, which takes the scale from
    // 0.707 to 1.414.
    QWheelEvent away(QPointF(350, 350), QPointF(350, 350), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.vp(), &away);
    QVERIFY(std::fabs(scale() - std::sqrt(0.5)) < 1e-9);
    QWheelEvent towards(QPointF(350, 350), QPointF(350, 350), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.vp(), &towards);
    QVERIFY(std::fabs(scale() - std::sqrt(2.0)) < 1e-9);
}

// Each row: the key, with or without Control, and what it leaves: the
// selection of A, C, U, then A's and C's positions, A and C linked, the
// questions and print requests asked, the search signals and the zoom.
void TestWhiteBoard::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("after");
    // The state keys() starts from, in its format; a row that expects it says that the key changes
    // none of these things. Spacing with A or V belongs here, as two selected items keep their
    // places.
    const QString still = QStringLiteral("110 (-100,0) (0,100) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("X aligns x") << int(Qt::Key_X) << false << QStringLiteral("110 (-100,0) (-100,100) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("Y aligns y") << int(Qt::Key_Y) << false << QStringLiteral("110 (-100,0) (0,0) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("A spaces x") << int(Qt::Key_A) << false << still;
    QTest::newRow("V spaces y") << int(Qt::Key_V) << false << still;
    // Linking takes A out of the selection and leaves C, the item that received the argument,
    // selected.
    QTest::newRow("1 links") << int(Qt::Key_1) << false << QStringLiteral("010 (-100,0) (0,100) linked q0 p0 r0 h0 z1");
    QTest::newRow("4 links") << int(Qt::Key_4) << false << QStringLiteral("010 (-100,0) (0,100) linked q0 p0 r0 h0 z1");
    QTest::newRow("Delete asks") << int(Qt::Key_Delete) << false << QStringLiteral("110 (-100,0) (0,100) unlinked q1 p0 r0 h0 z1");
    QTest::newRow("Backspace asks") << int(Qt::Key_Backspace) << false << QStringLiteral("110 (-100,0) (0,100) unlinked q1 p0 r0 h0 z1");
    QTest::newRow("R starts") << int(Qt::Key_R) << false << QStringLiteral("110 (-100,0) (0,100) unlinked q0 p0 r1 h0 z1");
    QTest::newRow("H stops") << int(Qt::Key_H) << false << QStringLiteral("110 (-100,0) (0,100) unlinked q0 p0 r0 h1 z1");
    QTest::newRow("Plus zooms in") << int(Qt::Key_Plus) << false << QStringLiteral("110 (-100,0) (0,100) unlinked q0 p0 r0 h0 z1.1");
    QTest::newRow("Up moves selected") << int(Qt::Key_Up) << false << QStringLiteral("110 (-100,-5) (0,95) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("Left moves selected") << int(Qt::Key_Left) << false << QStringLiteral("110 (-105,0) (-5,100) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("P alone") << int(Qt::Key_P) << false << still;
    // A key can have one meaning alone and another with Control: X aligns, Ctrl+X asks a question;
    // Minus zooms, Ctrl+Minus unselects. 1 and Plus do nothing with Control.
    QTest::newRow("Ctrl+X asks") << int(Qt::Key_X) << true << QStringLiteral("110 (-100,0) (0,100) unlinked q1 p0 r0 h0 z1");
    QTest::newRow("Ctrl+P prints") << int(Qt::Key_P) << true << QStringLiteral("110 (-100,0) (0,100) unlinked q0 p1 r0 h0 z1");
    QTest::newRow("Ctrl+A selects all") << int(Qt::Key_A) << true << QStringLiteral("111 (-100,0) (0,100) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("Ctrl+Minus unselects") << int(Qt::Key_Minus) << true << QStringLiteral("000 (-100,0) (0,100) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("Ctrl+I inverts") << int(Qt::Key_I) << true << QStringLiteral("001 (-100,0) (0,100) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("Ctrl+Down moves all") << int(Qt::Key_Down) << true << QStringLiteral("110 (-100,5) (0,105) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("Ctrl+Right moves all") << int(Qt::Key_Right) << true << QStringLiteral("110 (-95,0) (5,100) unlinked q0 p0 r0 h0 z1");
    QTest::newRow("Ctrl+1 nothing") << int(Qt::Key_1) << true << still;
    QTest::newRow("Ctrl+Plus nothing") << int(Qt::Key_Plus) << true << still;
}

void TestWhiteBoard::keys()
{
    QFETCH(int, key);
    QFETCH(bool, control);
    QFETCH(QString, after);
    Board w;
    SumOperator *a = w.op(-100, 0, true);
    SumOperator *c = w.op(0, 100, true);
    SumOperator *u = w.op(100, 100, false);
    DialogRecorder dialogs;
    // The deleting keys ask first. The queued Cancel keeps the items, so the state can still be
    // read through their pointers afterwards.
    dialogs.queueButton(QMessageBox::Cancel);
    QSignalSpy start(w.p.get(), &Problem::signal_start_vns);
    QSignalSpy stop(w.p.get(), &Problem::signal_stop_vns);
    pressKey(w.b.get(), key, control);
    const auto at = [](const Calculus *x) { return QStringLiteral("(%1,%2)").arg(x->x()).arg(x->y()); };
    // The effects go into one string, so a row also checks that its key did nothing else among
    // them. Numbers come out in short form, 100 and not 100.0. A counts as linked in argument 1 or
    // 4 of C.
    const QString state = selection({a, c, u}) + QLatin1Char(' ') + at(a) + QLatin1Char(' ') + at(c)
        + (c->getArg(1) == a || c->getArg(4) == a ? QStringLiteral(" linked") : QStringLiteral(" unlinked"))
        + QStringLiteral(" q%1 p%2 r%3 h%4 z%5")
              .arg(dialogs.of(DialogSeam::Question).size())
              .arg(dialogs.of(DialogSeam::Print).size())
              .arg(start.count())
              .arg(stop.count())
              .arg(w.b->transform().m11());
    QCOMPARE(state, after);
    QVERIFY(!w.p->isCtrlPressed());
}

void TestWhiteBoard::everyKeyPressRefreshes()
{
    Board w;
    auto *count = new CountingItem(true);
    w.p->addInvariantItem(count);
    // P4 has 3 edges, and the expected values follow the edge count: 4 after the first addition, 5
    // after the second.
    QCOMPARE(count->getValue(1), 3.0);
    // The current graph changes without being published: the key publishes and recomputes.
    w.g.addEdge(0, 3);
    QTest::keyPress(w.b.get(), Qt::Key_Q);
    QCOMPARE(count->getValue(1), 4.0);
    w.g.addEdge(0, 2);
    // A release refreshes nothing: the graph has 5 edges now, but the value stays 4 until the next
    // press, and a bare Control is such a press.
    QTest::keyRelease(w.b.get(), Qt::Key_Q);
    QCOMPARE(count->getValue(1), 4.0);
    QTest::keyPress(w.b.get(), Qt::Key_Control);
    QCOMPARE(count->getValue(1), 5.0);
    QTest::keyRelease(w.b.get(), Qt::Key_Control);
}

void TestWhiteBoard::modifiersFollowBoardKeysAndFocus()
{
    Board w;
    QTest::keyPress(w.b.get(), Qt::Key_Alt);
    QVERIFY(w.p->isAltPressed());
    QTest::keyRelease(w.b.get(), Qt::Key_Alt);
    QVERIFY(!w.p->isAltPressed());

    // Control released while the board had no focus: the board does not stay in the Control table.
    SumOperator *a = w.op(-100, 0, true);
    SumOperator *c = w.op(0, 100, true);
    QTest::keyPress(w.b.get(), Qt::Key_Control);
    QTest::keyPress(w.b.get(), Qt::Key_Alt);
    QVERIFY(w.p->isCtrlPressed());
    // Focus goes away with both keys down, and no release will reach the board. The focus event
    // has to clear both flags, or the plain X below would be taken as Ctrl+X and ask a question
    // instead of aligning.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w.b.get(), &out);
    QVERIFY(!w.p->isCtrlPressed());
    QVERIFY(!w.p->isAltPressed());
    DialogRecorder dialogs;
    QTest::keyClick(w.b.get(), Qt::Key_X);
    QVERIFY(dialogs.requests.isEmpty());
    QCOMPARE(c->x(), a->x());
}

void TestWhiteBoard::deleteDuringDrag()
{
    Board w;
    SumOperator *a = w.op(-100, 0, true);
    QTest::mousePress(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(-100, 0));
    QCOMPARE(Calculus::calculusUnderMouse(), static_cast<Calculus *>(a));
    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::Ok);
    // The left button is still down on a. The accepted question removes the item, so the one held
    // under the mouse has to be dropped with it; the test does not use a again.
    QTest::keyClick(w.b.get(), Qt::Key_Delete);
    QVERIFY(w.p->getInvariants().isEmpty());
    QVERIFY(!Calculus::calculusUnderMouse());
    // The drag goes on without an item: the move and the release must neither reach the removed
    // one nor turn into a rubber band.
    moveTo(w.vp(), w.at(100, 100));
    QTest::mouseRelease(w.vp(), Qt::LeftButton, Qt::NoModifier, w.at(100, 100));
    QVERIFY(!w.b->isRubberBanding());
}

void TestWhiteBoard::printThroughSeam()
{
    Board w;
    w.op(0, 0, false);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("board.pdf"));
    DialogRecorder dialogs;
    // An empty answer to the print request: the request is recorded, yet no file and no console
    // line may follow.
    dialogs.queueFileName(QString());
    QSignalSpy console(w.b->problem(), &Problem::signal_console);
    w.b->slot_print();
    QCOMPARE(dialogs.of(DialogSeam::Print).size(), 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(console.isEmpty());
    dialogs.queueFileName(pdf);
    w.b->slot_print();
    QCOMPARE(console.size(), 1);
    QCOMPARE(console.first().at(0).toString(), "White board printed to " + pdf + ".");
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 1000);
}

using PrintSettings = std::function<void(QPrinter &)>;

void TestWhiteBoard::printSettings_data()
{
    // A function can be a column because its type is declared as a metatype ahead of the class;
    // the alias PrintSettings names that same type.
    QTest::addColumn<PrintSettings>("settings");
    QTest::addColumn<int>("pages");      // 0: refused
    QTest::addColumn<QString>("line");   // the log line or the box, %1 the file
    QTest::newRow("2 copies") << PrintSettings([](QPrinter &p) { p.setCopyCount(2); }) << 2
                              << "White board printed to %1 (2 copies).";
    QTest::newRow("page 1, last page first") << PrintSettings([](QPrinter &p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(1, 1);
        p.setPageOrder(QPrinter::LastPageFirst);
    }) << 1 << "White board printed to %1 (page 1, last page first).";
    QTest::newRow("pages 2 to 3") << PrintSettings([](QPrinter &p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 3);
    }) << 0 << "Unable to write %1: the print has 1 page, none of them from page 2 to 3.";
    QTest::newRow("grayscale") << PrintSettings([](QPrinter &p) { p.setColorMode(QPrinter::GrayScale); }) << 0
                               << "Unable to write %1: a PDF file is written in colour only; choose Color in the print "
                                  "dialog's options.";
}

// The board prints on one page: once per copy asked; a range past it, and
// grayscale asked of a PDF file, are refused before a file is made.
void TestWhiteBoard::printSettings()
{
    QFETCH(PrintSettings, settings);
    QFETCH(int, pages);
    QFETCH(QString, line);
    Board w;
    w.op(0, 0, false);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("board.pdf"));
    DialogRecorder dialogs;
    dialogs.queuePrint(pdf, settings);
    QSignalSpy console(w.b->problem(), &Problem::signal_console);
    w.b->slot_print();
    // A refusal shows as one warning box with the text of the row, with no console line and no
    // file beside it.
    if (pages == 0) {
        QVERIFY(console.isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
        QCOMPARE(dialogs.of(DialogSeam::Warning).first().text, line.arg(pdf));
        return;
    }
    QCOMPARE(console.size(), 1);
    QCOMPARE(console.first().at(0).toString(), line.arg(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    bool ok = false;
    const QVector<PdfPage> printed = PdfPage::readAll(file.readAll(), &ok);
    QVERIFY(ok);
    // Copies are pages of their own in the file: 2 copies of the one-page board give 2 pages, with
    // the same text on both.
    QCOMPARE(printed.size(), pages);
    QVERIFY(printed.first().text().contains(QLatin1Char('+')));
    for (const PdfPage &page : printed)
        QCOMPARE(page.text(), printed.first().text());
}

void TestWhiteBoard::printedTexts_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("zoom");
    QTest::newRow("Ctrl+P to a PDF file") << true << 0 << false << 1.0;
    QTest::newRow("A4 landscape") << false << int(QPageSize::A4) << true << 1.0;
    QTest::newRow("A5 portrait") << false << int(QPageSize::A5) << false << 1.0;
    // The zoom of the view changes what is seen on screen but must not change the ratio of text to
    // items on paper.
    QTest::newRow("Letter landscape, board zoomed in") << false << int(QPageSize::Letter) << true << 2.0;
    QTest::newRow("A3 portrait, board zoomed out") << false << int(QPageSize::A3) << false << 0.5;
}

// A printed board keeps its texts at the size they have on screen next to
// their items. The items are drawn on the page itself, not as pictures of
// their drawing caches: their names and values are text there, and the
// caches come back for the screen. A link's argument number is a glyph as
// large, in board units, as the board's font, lying in its disc (16 units
// wide).
void TestWhiteBoard::printedTexts()
{
    QFETCH(bool, dialog);
    QFETCH(int, page);
    QFETCH(bool, landscape);
    QFETCH(double, zoom);
    Board w;
    Calculus *size = BuildCalculus::makeCalculus(QStringLiteral("SIZE"), true);
    w.p->addInvariantItem(size);
    size->setPos(0, -100);
    SumOperator *sum = w.op(0, 100, false);
    // SIZE becomes argument 1 of the sum. The link between them carries a disc with the argument
    // number, and that disc gives the measure used below.
    w.p->link1(size, sum);
    QCOMPARE(sum->getArg(1), size);
    w.b->scale(zoom, zoom);
    w.b->centerOn(0, 0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("board.pdf"));
    if (dialog) {
        DialogRecorder dialogs;
        dialogs.queueFileName(pdf);
        w.b->slot_print();
    } else {
        const auto setup = [&](QPdfWriter &writer) {
            writer.setResolution(1200);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::PageSizeId(page)),
                                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        };
        QVERIFY(PrintJob::writePdf(pdf, setup, [&w](QPagedPaintDevice *device) { return w.b->printTo(device); }));
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    PdfPage printed;
    QVERIFY(printed.read(bytes));
    // An item drawn from its cache would arrive as a picture, in an image object, and its texts
    // could not be found as glyphs.
    QVERIFY(!bytes.contains("/Subtype /Image"));
    // SIZE is 3 on P4.
    QVERIFY2(printed.text().contains(QStringLiteral("SIZE")) && printed.text().contains(QLatin1Char('3')),
             qPrintable(printed.text()));
    for (const Calculus *c : {size, static_cast<Calculus *>(sum)})
        QCOMPARE(c->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    // The link's disc is the smallest round shape; the items' bodies are larger.
    QRectF disc;
    for (const PdfPage::Mark &m : qAsConst(printed.marks))
        if (m.curved && (disc.isEmpty() || m.box.width() * m.box.height() < disc.width() * disc.height()))
            disc = m.box;
    QVERIFY(!disc.isEmpty());
    QVERIFY(printed.mediaBox.contains(disc));
    // The length of one board unit on the page. A disc 8 wide gives a unit of 0.5, so a glyph of
    // size 6 would count as 12 board units. Taking the measure from the page itself makes the
    // check independent of paper size and scaling.
    const double unit = disc.width() / 16;
    QVERIFY(qAbs(disc.height() / 16 - unit) < 0.01 * unit);
    const double board = Calculus::boardFont().pixelSize();
    int glyphs = 0, inDisc = 0;
    for (const PdfPage::Mark &m : qAsConst(printed.marks)) {
        if (!m.glyph)
            continue;
        ++glyphs;
        QVERIFY2(qAbs(m.size / unit - board) < 0.01 * board, qPrintable(QString::number(m.size / unit)));
        // The digit's ink: about 0.6 of the size wide and 0.73 high above its baseline.
        const QPointF at = m.origin;
        if (disc.contains(at)) {
            ++inDisc;
            QVERIFY(at.x() + 0.6 * m.size <= disc.right());
            QVERIFY(at.y() + 0.73 * m.size <= disc.bottom());
        }
    }
    // SIZE alone has 4 letters, so further texts must have been found; exactly one glyph, the
    // argument number, may start in the disc.
    QVERIFY(glyphs > 4);
    QCOMPARE(inDisc, 1);
}

void TestWhiteBoard::textsOnEveryDevice_data()
{
    QTest::addColumn<QString>("keyword");
    // Most keywords go to makeCalculus(). OR has its own maker, Colors is an item the problem
    // already has, and link stands for the link drawn between two items.
    for (const char *k : {"SIZE", "+", "CONSTANT", "REPORT", "MAXIMIZE", "TREE", "<=", "OR", "Colors", "link"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

// Every item draws its texts in the board's units: on a device of 1,200 dpi
// (a printer) it draws exactly what it draws on a screen.
void TestWhiteBoard::textsOnEveryDevice()
{
    QFETCH(QString, keyword);
    Board w;
    QGraphicsItem *item = nullptr;
    std::unique_ptr<Calculus> owned;
    if (keyword == QLatin1String("link")) {
        Calculus *size = BuildCalculus::makeCalculus(QStringLiteral("SIZE"), true);
        w.p->addInvariantItem(size);
        size->setPos(0, -100);
        SumOperator *sum = w.op(0, 100, false);
        w.p->link1(size, sum);
        item = sum->getLink(1);
    } else if (keyword == QLatin1String("Colors")) {
        item = w.p->getColors();
    } else {
        owned.reset(keyword == QLatin1String("OR") ? BuildCalculus::makeOR(true)
                                                   : BuildCalculus::makeCalculus(keyword, true));
        Calculus *c = owned.get();
        QVERIFY(c);
        // The marks: a given name, the report star and the complement's "i".
        c->setGivenName(QStringLiteral("tag"));
        c->setInReport(true);
        c->setInvertGraph(true);
        item = c;
    }
    QVERIFY(item);
    // Text sized in points would grow with the resolution: 9 points are 12 pixels at 96 dpi and
    // 150 at 1200. Sizes in pixels stay the same on both, so the pictures must match.
    QImage printer = render(item, 1200);
    const QImage screen = render(item);
    printer.setDotsPerMeterX(screen.dotsPerMeterX());
    printer.setDotsPerMeterY(screen.dotsPerMeterY());
    QVERIFY(printer == screen);
}

void TestWhiteBoard::toolTipsArePlainText()
{
    // A given name may hold characters that mean something in rich text. They must come out
    // escaped, the ampersand included, so that the tip shows them as typed.
    const QString shown = WhiteBoard::toolTipHtml(QStringLiteral("<b>given</b> & <i>name</i>"));
    QVERIFY(shown.contains(QStringLiteral("&lt;b&gt;given&lt;/b&gt; &amp; &lt;i&gt;name&lt;/i&gt;")));
    QVERIFY(!shown.contains(QStringLiteral("<b>")));
}

void TestWhiteBoard::bodyColours_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("inError");
    QTest::addColumn<double>("value");
    QTest::addColumn<QColor>("focus");
    QTest::addColumn<QColor>("rim");
    const QColor green = light(Qt::darkGreen), red = light(Qt::darkRed), blue = light(Qt::darkBlue);
    const QColor greenRim = light(Qt::green), redRim = light(Qt::red), blueRim = light(Qt::blue);
    // The limit is inclusive: 1e-6 still counts as satisfied and is green, 1.5e-6 is red. For <=
    // an error is red even at value 0, and a selection comes before both.
    QTest::newRow("<= satisfied") << "<=" << false << false << 0.0 << green << greenRim;
    QTest::newRow("<= at 1e-6") << "<=" << false << false << 1e-6 << green << greenRim;
    QTest::newRow("<= at 1.5e-6") << "<=" << false << false << 1.5e-6 << red << redRim;
    QTest::newRow("<= in error") << "<=" << false << true << 0.0 << red << redRim;
    QTest::newRow("<= selected in error") << "<=" << true << true << 2.0 << blue << blueRim;
    QTest::newRow("CONNECTED violated") << "CONNECTED" << false << false << 1.0 << red << redRim;
    QTest::newRow("OR satisfied") << "OR" << false << false << 0.0 << green << greenRim;
    QTest::newRow("OR violated") << "OR" << false << false << 3.0 << red << redRim;
    // A group differs from a constraint: its error does not change the colour, and the value 0
    // makes it green.
    QTest::newRow("OR in error drawn by value") << "OR" << false << true << 0.0 << green << greenRim;
    QTest::newRow("OR selected") << "OR" << true << false << 3.0 << blue << blueRim;
    // A family answers yes or no, so 1 is the green value here and 0 the red one, the reverse of a
    // violation. An error gives a white body with a red rim.
    QTest::newRow("TREE no") << "TREE" << false << false << 0.0 << QColor(Qt::red) << QColor(255, 200, 200);
    QTest::newRow("TREE yes") << "TREE" << false << false << 1.0 << QColor(Qt::green).darker(120) << QColor(200, 255, 200);
    QTest::newRow("TREE in error") << "TREE" << false << true << 1.0 << QColor(Qt::white) << redRim;
    QTest::newRow("TREE selected in error") << "TREE" << true << true << 1.0 << blue << blueRim;
}

void TestWhiteBoard::bodyColours()
{
    QFETCH(QString, keyword);
    QFETCH(bool, selected);
    QFETCH(bool, inError);
    QFETCH(double, value);
    QFETCH(QColor, focus);
    QFETCH(QColor, rim);
    Graph split(QStringLiteral("split"), false);
    GraphFixtures::load(split, QStringLiteral("2K2"));
    std::unique_ptr<Calculus> item(keyword == QLatin1String("OR") ? BuildCalculus::makeOR(true)
                                                                   : BuildCalculus::makeCalculus(keyword, true));
    QVERIFY(item);
    if (inError) {
        // Without arguments, or a tree test on two components: the computation fails.
        item->setGraph(&split);
        item->bestBackup();
        QVERIFY(item->getError());
        QVERIFY(item->getShownError());
    }
    // Comes after the computation, so the display holds the value of the row and not the outcome
    // of the failure.
    showValue(item.get(), value);
    item->select(selected);
    const QImage img = render(item.get());
    // Families: next to the focal point (3, 30), the focal colour. Constraints
    // and groups: below their texts, the focal colour a fifth of the way to the rim.
    QColor want = focus;
    QColor seen = pixel(img, 3, 27);
    int tolerance = 16;
    if (keyword != QLatin1String("TREE")) {
        tolerance = 6;
        seen = pixel(img, 3, 25);
        // The focal point is (3, 3), the radius 100, and the half pixel leads to the pixel's
        // centre: t is about 22.5 / 100 = 0.225. A satisfied constraint thus has green 153 + 0.225
        // * (255 - 153), about 176, and red and blue about 11.
        const double t = std::hypot(3.5 - 3, 25.5 - 3) / 100;
        want = QColor::fromRgbF(focus.redF() + t * (rim.redF() - focus.redF()),
                                focus.greenF() + t * (rim.greenF() - focus.greenF()),
                                focus.blueF() + t * (rim.blueF() - focus.blueF()));
    }
    QVERIFY2(near(seen, want, tolerance), qPrintable(seen.name() + QStringLiteral(" instead of ") + want.name()));
}

void TestWhiteBoard::familyMarks()
{
    std::unique_ptr<Calculus> tree(BuildCalculus::makeCalculus(QStringLiteral("TREE"), true));
    std::unique_ptr<Calculus> leq(BuildCalculus::makeCalculus(QStringLiteral("<="), true));
    const auto yellowish = [](const QColor &c) { return c.red() > 150 && c.green() > 150 && c.blue() < 60; };
    // Red ink, also the edge of a thin glyph that no pixel of fills: a light
    // font's "*" is pink on the ground.
    const auto red = [](const QColor &c) { return c.red() > c.green() + 40 && c.red() > c.blue() + 40; };
    const auto dark = [](const QColor &c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
    // A value of 1 gives a green body. With 0 the body would be red itself, and the red pixels
    // counted below could not be told from the report star.
    showValue(tree.get(), 1.0);
    QImage plain = render(tree.get());
    // Grey is the ground of render(): without marks nothing is drawn at these two points. The
    // first later turns yellow for the given name, the second white for the complement.
    QCOMPARE(pixel(plain, -48, -33), QColor(Qt::gray));
    QCOMPARE(pixel(plain, -66, -15), QColor(Qt::gray));
    QCOMPARE(count(plain, QRect(30, 0, 25, 25), red), 0);

    tree->setGivenName(QStringLiteral("tag"));
    tree->setInReport(true);
    tree->setInvertGraph(true);
    QImage marked = render(tree.get());
    QVERIFY(yellowish(pixel(marked, -48, -33)));
    QCOMPARE(pixel(marked, -66, -15), QColor(Qt::white));
    QVERIFY(count(marked, QRect(30, 0, 25, 25), red) > 0);

    // The word follows the value in every state: "Yes" and "No" differ on a selected body.
    tree->select(true);
    // Both pictures have the same blue body, at least about 153 in its blue channel and so above
    // the limit of 90: the dark pixels belong to the word, and different counts mean different
    // words.
    const int yes = count(render(tree.get()), QRect(5, 0, 100, 20), dark);
    showValue(tree.get(), 0.0);
    const int no = count(render(tree.get()), QRect(5, 0, 100, 20), dark);
    QVERIFY(yes > 0 && no > 0 && yes != no);

    // The constraint's complement mark sits left of its octagon.
    QCOMPARE(pixel(render(leq.get()), -45, -20), QColor(Qt::gray));
    leq->setInvertGraph(true);
    QCOMPARE(pixel(render(leq.get()), -45, -20), QColor(Qt::white));
}

// An objective on an invariant, a constraint between two invariants, an OR
// group of two constraints and a family, linked with the keys.
// With QVN_WHITEBOARD_SHOT set, the board is saved there as PNG.
void TestWhiteBoard::composedBoard()
{
    Board w;
    // Wider than the usual 700 by 700, since the information items go to x = 360. The scene
    // rectangle is smaller than the viewport, so the whole of it is in view.
    w.b->resize(900, 560);
    w.b->setSceneRect(-420, -260, 840, 520);
    const auto make = [](const char *k) { return BuildCalculus::makeCalculus(QLatin1String(k), true); };
    Calculus *order = make("ORDER"), *size = make("SIZE");
    w.p->addInvariantItem(order);
    w.p->addInvariantItem(size);
    Calculus *z = make("MAXIMIZE");
    w.p->addZItem(z);
    Calculus *leq = make("<="), *conn = make("CONNECTED"), *bic = make("BICONNECTED");
    for (Calculus *c : {leq, conn, bic})
        w.p->addConstraintItem(c);
    constraintgroupOR *group = BuildCalculus::makeOR(true);
    w.p->addORItem(group);
    Calculus *tree = make("TREE");
    w.p->addFamilyItem(tree);
    tree->setGivenName(QStringLiteral("tree?"));
    const QVector<QPair<Calculus *, QPointF> > places{
        {order, {-300, -170}}, {size, {-300, 20}}, {z, {-60, -170}}, {leq, {-60, 20}}, {conn, {-300, 180}},
        {bic, {-60, 180}}, {group, {200, 180}}, {tree, {200, 20}}, {w.p->getColors(), {360, -190}},
        {w.p->getLabels(), {360, -70}}, {w.p->getELabels(), {360, 50}}, {w.p->getEHilights(), {360, 170}}};
    for (const auto &at : places)
        at.first->setPos(at.second);

    // Clears the whole selection, selects the given items and presses the key; a digit is the
    // number of the argument to fill. Clearing first matters, because an item left selected by the
    // step before would take part in the next link.
    const auto keyOn = [&w](std::initializer_list<Calculus *> items, int key) {
        for (Calculus *c : w.p->allItems())
            c->select(false);
        for (Calculus *c : items)
            c->select(true);
        QTest::keyClick(w.b.get(), Qt::Key(key));
    };
    keyOn({size, z}, Qt::Key_1);
    keyOn({size, leq}, Qt::Key_1);
    keyOn({order, leq}, Qt::Key_2);
    // Here 1 adds both constraints to the group, whose argument list has no fixed length; conn
    // comes before bic in it.
    keyOn({conn, bic, group}, Qt::Key_1);
    // Nothing is selected, so the key has nothing to link, while its press still refreshes the
    // values.
    keyOn({}, Qt::Key_F5);
    QCOMPARE(group->getVariadicArgs(), (QVector<Calculus *>{conn, bic}));
    QCOMPARE(z->getArg(1), size);
    QCOMPARE(leq->getArg(1), size);
    QCOMPARE(leq->getArg(2), order);
    QCOMPARE(w.p->algDefinition(), QStringLiteral("Max\tZ1 = SIZE(G)\nSubject to\nConstraint1 : SIZE(G) <= ORDER(G)\n"
                                                  "Constraint2 : [CONNECTED(G)] OR [BICONNECTED(G)]\n"));

    QApplication::processEvents();
    // grab() pictures the whole widget while at() gives viewport pixels; the two agree because the
    // board has no frame and no scroll bars.
    const QImage shot = w.b->grab().toImage();
    // On P4 (3 edges, 4 vertices) the constraint holds, P4 is a tree, and it is not biconnected.
    const auto body = [&w, &shot](const Calculus *c, int x, int y) { return shot.pixelColor(w.at(c->x() + x, c->y() + y)); };
    // The rim is not mixed in here: at this pixel the drawn green is about 176 against the focal
    // 153, a difference of 23, which the tolerance of 24 just covers. The group is green although
    // BICONNECTED is violated, since CONNECTED holds and one of the two is enough.
    QVERIFY(near(body(leq, 3, 25), light(Qt::darkGreen), 24));
    QVERIFY(near(body(bic, 3, 25), light(Qt::darkRed), 24));
    QVERIFY(near(body(group, 3, 25), light(Qt::darkGreen), 24));
    QVERIFY(near(body(tree, 3, 27), QColor(Qt::green).darker(120), 24));
    const QString target = qEnvironmentVariable("QVN_WHITEBOARD_SHOT");
    if (!target.isEmpty())
        QVERIFY(shot.save(target));
}

QTEST_MAIN(TestWhiteBoard)
#include "tst_whiteboard.moc"
