/*
 * Drives a PlotView with synthetic key, mouse and tool tip events and checks the axes, point
 * coordinates, stacking and pixels that result. Points go in through addItem with a depth of 0,
 * and key turns then change their coordinates, from which scene position and stacking follow.
 * Scene y runs downwards, so a point at y = 4 stands at scene y = -4 and the positive half of the
 * y axis has negative line coordinates. Each test builds its own view, so no state passes between
 * tests.
 */
#include "analysis/analyst.h"
#include "analysis/plotitem.h"
#include "analysis/plotview.h"
#include "hanglimit.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <cmath>
#include <limits>

class TestPlotView : public QObject
{
    Q_OBJECT
private slots:
    void axes_data();
    void axes();
    void nullAndClear();
    void zoomLimits();
    void rotationKeys_data();
    void rotationKeys();
    void altReleased();
    void upStacksByDepth();
    void anyKeyUpdatesBounds();
    void pointsFoundWhereDrawn();
    void doubleClickAndTip();
    void copiesDrawLikeMarkers_data();
    void copiesDrawLikeMarkers();
};

namespace {
using Points = QVector<QPointF>;

// The plotted position and the values for the tool tip are the same here, and the radius is fixed
// at 5; the hit tests below depend on that radius.
PlotItem point(double x, double y, int number = 0)
{
    return PlotItem(x, y, x, y, number, 5);
}

void press(PlotView &v, Qt::Key key)
{
    QTest::keyPress(&v, key);
}
} // namespace

// An axis reaches 2 * (max + 50) on its positive side and min - 100 on its negative side, with 0
// counted among the values. For x 10..20 that gives 2 * (20 + 50) = 140 and 0 - 100 = -100. The y
// line is negated: y -5..5 runs from 105 down to -110. NaN coordinates leave the extents to the
// other points.
void TestPlotView::axes_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QLineF>("xAxis");
    QTest::addColumn<QLineF>("yAxis");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("no points") << Points() << QLineF(-100, 0, 100, 0) << QLineF(0, 100, 0, -100);
    QTest::newRow("x 10..20, y -5..5") << Points{{10, -5}, {20, 5}, {15, 0}} << QLineF(-100, 0, 140, 0)
                                       << QLineF(0, 105, 0, -110);
    QTest::newRow("negative x") << Points{{-30, 2}} << QLineF(-130, 0, 100, 0) << QLineF(0, 100, 0, -104);
    QTest::newRow("undefined value") << Points{{1e12, 1}} << QLineF(-100, 0, 2 * (1e12 + 50), 0)
                                     << QLineF(0, 100, 0, -102);
    QTest::newRow("not a number") << Points{{nan, nan}, {4, 6}} << QLineF(-100, 0, 108, 0)
                                  << QLineF(0, 100, 0, -112);
}

void TestPlotView::axes()
{
    QFETCH(Points, points);
    QFETCH(QLineF, xAxis);
    QFETCH(QLineF, yAxis);
    PlotView v;
    // Bounds are taken only while the view is empty, so the extents compared below must come from
    // addItem itself.
    v.updateBounds();
    for (const QPointF &p : points)
        v.addItem(point(p.x(), p.y()));
    QCOMPARE(v.getXAxis()->line(), xAxis);
    QCOMPARE(v.getYAxis()->line(), yAxis);
}

void TestPlotView::nullAndClear()
{
    PlotView v;
    // Snapshot of what an empty view holds, the axes included; adding points must not lengthen
    // this list and clear() must leave it as it was.
    const QList<QGraphicsItem *> fixed = v.scene()->items();
    QVERIFY(fixed.contains(v.getXAxis()) && fixed.contains(v.getYAxis()));
    v.addItem(point(10, 20));
    v.addItem(point(-5, 1));
    QCOMPARE(v.getPoints().size(), 2);
    // The points are drawn by the view, not held in the scene one by one.
    QCOMPARE(v.scene()->items().size(), fixed.size());
    const QLineF x = v.getXAxis()->line();
    const QLineF y = v.getYAxis()->line();
    v.clear();
    QVERIFY(v.getPoints().isEmpty());
    QCOMPARE(v.scene()->items(), fixed);
    // The axes keep their extent until the next update.
    QCOMPARE(v.getXAxis()->line(), x);
    QCOMPARE(v.getYAxis()->line(), y);
    v.updateBounds();
    QCOMPARE(v.getXAxis()->line(), QLineF(-100, 0, 100, 0));
}

void TestPlotView::zoomLimits()
{
    PlotView v;
    // More presses than the range needs: from a scale of 1, 48 steps of 1.1 give about 97, and one
    // more would pass 100. Each pair of checks therefore says that the limit holds and that
    // zooming did not stop a step too early.
    for (int i = 0; i < 100; ++i)
        press(v, Qt::Key_Plus);
    QVERIFY(v.currentScale() <= 100);
    QVERIFY(v.currentScale() * 1.1 > 100);
    for (int i = 0; i < 200; ++i)
        press(v, Qt::Key_Minus);
    QVERIFY(v.currentScale() >= 0.07);
    QVERIFY(v.currentScale() / 1.1 < 0.07);
}

void TestPlotView::rotationKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QVector<double> >("expected");
    // The point (3, 4, 0) turned by one step about each axis.
    const double d = 3.14159265 / 64;
    // One step is about 2.8 degrees. The short value of pi matters: a more exact one would move
    // the expected coordinates by up to about 2e-10, well beyond the 1e-12 that rotationKeys()
    // allows.
    const double c = std::cos(d), s = std::sin(d);
    QTest::newRow("Up: about x") << int(Qt::Key_Up) << false << QVector<double>{3, 4 * c, 4 * s};
    QTest::newRow("Down: about x") << int(Qt::Key_Down) << false << QVector<double>{3, 4 * c, -4 * s};
    QTest::newRow("Right: about y") << int(Qt::Key_Right) << false << QVector<double>{3 * c, 4, -3 * s};
    QTest::newRow("Left: about y") << int(Qt::Key_Left) << false << QVector<double>{3 * c, 4, 3 * s};
    QTest::newRow("Alt Right: about z") << int(Qt::Key_Right) << true
                                        << QVector<double>{3 * c - 4 * s, 3 * s + 4 * c, 0};
    QTest::newRow("Alt Left: about z") << int(Qt::Key_Left) << true
                                       << QVector<double>{3 * c + 4 * s, -3 * s + 4 * c, 0};
    // Alt redirects only Left and Right; Up gives the same result as without it.
    QTest::newRow("Alt Up: about x") << int(Qt::Key_Up) << true << QVector<double>{3, 4 * c, 4 * s};
}

void TestPlotView::rotationKeys()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(QVector<double>, expected);
    PlotView v;
    v.addItem(point(3, 4));
    // Alt is sent as a key press of its own, not as a modifier of the arrow key, because the view
    // remembers the mode between key events.
    if (alt)
        press(v, Qt::Key_Alt);
    QCOMPARE(v.isAltMode(), alt);
    press(v, Qt::Key(key));
    const PlotItem &p = v.getPoints().first();
    QVERIFY(qAbs(p.getCoordX() - expected[0]) < 1e-12);
    QVERIFY(qAbs(p.getCoordY() - expected[1]) < 1e-12);
    QVERIFY(qAbs(p.getCoordZ() - expected[2]) < 1e-12);
    // Whatever the axis of the turn, the scene position and stacking depth must have been brought
    // up to date with the turned coordinates.
    QCOMPARE(p.pos(), QPointF(p.getCoordX(), -p.getCoordY()));
    QCOMPARE(p.zValue(), p.getCoordZ());
}

void TestPlotView::altReleased()
{
    PlotView v;
    v.addItem(point(3, 4));
    // Refers to the view's own point, so the reads below see the effect of each later key.
    const PlotItem &p = v.getPoints().first();
    press(v, Qt::Key_Alt);
    press(v, Qt::Key_Right);
    QVERIFY(qAbs(p.getCoordZ()) < 1e-12);
    // Releasing some other key must not end the mode; only the release of Alt does.
    QTest::keyRelease(&v, Qt::Key_Shift);
    QVERIFY(v.isAltMode());
    QTest::keyRelease(&v, Qt::Key_Alt);
    QVERIFY(!v.isAltMode());
    const double y = p.getCoordY();
    press(v, Qt::Key_Right);
    // About the vertical axis: y stays, the depth moves.
    QVERIFY(qAbs(p.getCoordY() - y) < 1e-12);
    // The turn about z left x at 3c - 4s, about 2.80, so the turn about y gives a depth of -2.80 *
    // s, about -0.137. Had Alt still been in force, the depth would have stayed at 0.
    QVERIFY(p.getCoordZ() < -0.1);
}

void TestPlotView::upStacksByDepth()
{
    PlotView v;
    v.addItem(point(2, 30));
    v.addItem(point(-4, -30));
    const PlotItem &above = v.getPoints().at(0);
    const PlotItem &below = v.getPoints().at(1);
    QCOMPARE(above.zValue(), 0.0);
    // The split is the number of points at the front of the stacking order that are drawn before
    // the axes. At depth 0 no point lies under them.
    QCOMPARE(v.stackingSplit(), 0);
    // The depth becomes y * sin(step): about 1.47 for y = 30 and -1.47 for y = -30, which puts one
    // point on each side of the axes.
    press(v, Qt::Key_Up);
    QVERIFY(above.getCoordZ() > 0);
    QVERIFY(below.getCoordZ() < 0);
    QVERIFY(above.zValue() > v.getXAxis()->zValue());
    QVERIFY(below.zValue() < v.getYAxis()->zValue());
    // Drawn under the axes, then over them.
    QCOMPARE(v.stackingOrder(), QVector<int>({1, 0}));
    QCOMPARE(v.stackingSplit(), 1);
    // An empty view turns nothing and still updates its axes.
    PlotView empty;
    press(empty, Qt::Key_Down);
    QCOMPARE(empty.getXAxis()->line(), QLineF(-100, 0, 100, 0));
}

void TestPlotView::anyKeyUpdatesBounds()
{
    PlotView v;
    v.addItem(point(1, 1));
    // Moving a point directly leaves the axes alone: x still ends at 2 * (1 + 50) = 102 although
    // the point is now at 50.
    v.setPosition(0, 50, 25, 0);
    QCOMPARE(v.getXAxis()->line(), QLineF(-100, 0, 102, 0));
    // A key that turns and zooms nothing still takes the extents again: 2 * (50 + 50) = 200 for x
    // and -2 * (25 + 50) = -150 for y.
    press(v, Qt::Key_A);
    QCOMPARE(v.getXAxis()->line(), QLineF(-100, 0, 200, 0));
    QCOMPARE(v.getYAxis()->line(), QLineF(0, 100, 0, -150));
}

// A point is found where it stands: after a fill that was drawn, after turns
// and after a clear and a refill; nothing is found where a point was.
void TestPlotView::pointsFoundWhereDrawn()
{
    PlotView v;
    v.resize(400, 300);
    // pointAt() takes a scene position and returns an index into getPoints(), or -1 where there is
    // no point.
    auto at = [&v](int i) { return v.pointAt(v.getPoints().at(i).pos()) == i; };
    // A grid of 20 columns and 10 rows, 16 apart. A marker of radius 5 has a box 15 wide, so
    // neighbours do not overlap and each position has one right answer, even after the small turns
    // below.
    for (int i = 0; i < 200; ++i)
        v.addItem(point(i % 20 * 16 - 150, i / 20 * 16 - 70, i));
    // Grabbing forces a paint, so the lookups run against a view that has drawn; after the turns
    // below they run before any new paint.
    v.viewport()->grab();
    for (int i = 0; i < 200; ++i)
        QVERIFY(at(i));
    press(v, Qt::Key_Up);
    press(v, Qt::Key_Right);
    for (int i = 0; i < 200; ++i)
        QVERIFY(at(i));
    v.viewport()->grab();
    press(v, Qt::Key_Left);
    for (int i = 0; i < 200; ++i)
        QVERIFY(at(i));
    // Copied before clear(), since the point itself does not outlive it.
    const QPointF gone = v.getPoints().first().pos();
    v.clear();
    v.addItem(point(500, 500));
    v.viewport()->grab();
    QVERIFY(at(0));
    QCOMPARE(v.pointAt(gone), -1);
    // The box of a radius 5 marker ends 8 to the right of its centre, so 9 is just outside.
    QCOMPARE(v.pointAt(QPointF(500 + 9, -500)), -1);
}

// A double click on a point loads its graph from the plot's table; the
// topmost of two overlapping points wins; off the points, or without a
// table, nothing loads. The tool tip is the topmost point's.
void TestPlotView::doubleClickAndTip()
{
    Analyst table(nullptr);
    QSignalSpy load(&table, &Analyst::signal_load_graph);
    PlotView v;
    v.resize(400, 300);
    // The first two points are 4 apart with radius 5, so scene (11, -10) lies inside both. At
    // equal depth the one added later is on top, hence graph 6 and not 4.
    v.addItem(PlotItem(10, 10, 1, 1, 4, 5));
    v.addItem(PlotItem(14, 10, 1.4, 1, 6, 5));
    v.addItem(PlotItem(-40, -30, -4, -3, 8, 5));
    v.setTable(&table);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    auto pixel = [&v](QPointF scene) { return v.mapFromScene(scene); };
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, pixel(QPointF(11, -10)));
    QCOMPARE(load.size(), 1);
    QCOMPARE(load.last().first().toInt(), 6);
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, pixel(QPointF(-40, 30)));
    QCOMPARE(load.last().first().toInt(), 8);
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, pixel(QPointF(100, 100)));
    QCOMPARE(load.size(), 2);
    // Once the point at the bottom rises above the other, it takes the click.
    v.hilight(4);
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, pixel(QPointF(11, -10)));
    QCOMPARE(load.last().first().toInt(), 4);
    v.setTable(nullptr);
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, pixel(QPointF(11, -10)));
    QCOMPARE(load.size(), 3);

    // Sent straight to the viewport, so the test need not wait for the hover delay.
    QHelpEvent tip(QEvent::ToolTip, pixel(QPointF(-40, 30)), v.viewport()->mapToGlobal(pixel(QPointF(-40, 30))));
    QApplication::sendEvent(v.viewport(), &tip);
    QCOMPARE(QToolTip::text(), QStringLiteral("(-4 , -3)"));
    QCOMPARE(v.getPoints().at(1).toolTip(), QStringLiteral("(1.4 , 1)"));
    QHelpEvent none(QEvent::ToolTip, pixel(QPointF(100, 100)), v.viewport()->mapToGlobal(pixel(QPointF(100, 100))));
    QApplication::sendEvent(v.viewport(), &none);
    // Qt may hide a tip with a delay, so the text is polled and not read once.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().isEmpty(), HangLimit::ms);
}

void TestPlotView::copiesDrawLikeMarkers_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("radius");
    QTest::newRow("scale 1") << 1.0 << 5.0;
    QTest::newRow("zoomed in, uneven radius") << 1.7 << 6.3;
    QTest::newRow("zoomed out") << 0.4 << 12.0;
    QTest::newRow("marker too large to copy") << 3.0 << 100.0;
}

// On a raster device the view copies one image per kind of marker; what it
// draws is what drawing every marker in stacking order draws (a recording,
// which is not a raster device, draws each one), markers under the axes
// included, but for the rounding of a point to a whole pixel.
void TestPlotView::copiesDrawLikeMarkers()
{
    QFETCH(double, zoom);
    QFETCH(double, radius);
    PlotView v;
    // Overlapping markers of every kind on whole pixels of the target, so that
    // copies land where the markers would; depths on both sides of the axes.
    for (int i = 0; i < 80; ++i) {
        // Rounds in target pixels, then converts back to scene units. With zoom 1.7 and i = 1, -24
        // * 1.7 = -40.8 becomes -41, which is pixel 169 once the centre at 210 is added.
        const double x = std::round((i % 10 * 6.0 - 30) * zoom) / zoom;
        const double y = std::round((i / 10 * 5.0 - 20) * zoom) / zoom;
        PlotItem p(x, y, 0, 0, i % 3, radius);
        // Shape, colour and highlight repeat every 7, 2 and 5 points, which share no factor, so 80
        // points (more than 70) cover every combination.
        p.setShape(i % 7);
        p.setColor(i % 2 ? Qt::green : Qt::red);
        p.setHilight(i % 5 == 0);
        // Depths run from -5.5 to 4.5 and are never 0, so no marker ties with the axes.
        p.setPosition(x, y, (i * 7 % 11) - 5.5);
        v.addItem(p);
    }
    QVERIFY(v.stackingSplit() > 0);
    QVERIFY(v.stackingSplit() < v.getPoints().size());
    const QRect target(0, 0, 420, 320);
    // The target size divided by the zoom and centred on the origin, so render() scales by exactly
    // the zoom.
    const QRectF source(-210 / zoom, -160 / zoom, 420 / zoom, 320 / zoom);
    QImage copied(target.size(), QImage::Format_ARGB32_Premultiplied);
    copied.fill(Qt::white);
    QPainter painter(&copied);
    painter.setRenderHint(QPainter::Antialiasing);
    v.scene()->render(&painter, target, source);
    painter.end();
    QPicture recording;
    painter.begin(&recording);
    // begin() resets the painter's state, so the hint is set again; the recording carries it into
    // the playback.
    painter.setRenderHint(QPainter::Antialiasing);
    v.scene()->render(&painter, target, source);
    painter.end();
    QImage each(target.size(), QImage::Format_ARGB32_Premultiplied);
    each.fill(Qt::white);
    painter.begin(&each);
    recording.play(&painter);
    painter.end();
    // Up to 3 levels per channel are tolerated, and at most 134 of the 134,400 pixels may differ
    // by more.
    int differ = 0;
    for (int y = 0; y < each.height(); ++y)
        for (int x = 0; x < each.width(); ++x) {
            const QRgb a = copied.pixel(x, y);
            const QRgb b = each.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 3 || qAbs(qGreen(a) - qGreen(b)) > 3 || qAbs(qBlue(a) - qBlue(b)) > 3)
                ++differ;
        }
    QVERIFY2(differ <= target.width() * target.height() / 1000, qPrintable(QString::number(differ)));
    QVERIFY(copied != QImage(target.size(), QImage::Format_ARGB32_Premultiplied));
}

// Widgets and tool tips need a full QApplication, which this macro creates.
QTEST_MAIN(TestPlotView)
#include "tst_plotview.moc"
