#include "analysis/plotitem.h"
#include "analysis/plotview.h"
#include "dialogrecorder.h"

#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QTemporaryDir>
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
    void print();
};

namespace {
using Points = QVector<QPointF>;

PlotItem *point(double x, double y, int number = 0)
{
    auto *p = new PlotItem(x, -y, nullptr, nullptr, number, QString(), 5);
    p->setPosition(x, y, 0);
    return p;
}

void press(PlotView &v, Qt::Key key)
{
    QTest::keyPress(&v, key);
}
} // namespace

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
    v.updateBounds();
    for (const QPointF &p : points)
        v.addItem(point(p.x(), p.y()));
    QCOMPARE(v.getXAxis()->line(), xAxis);
    QCOMPARE(v.getYAxis()->line(), yAxis);
}

void TestPlotView::nullAndClear()
{
    PlotView v;
    v.addItem(nullptr);
    QVERIFY(v.getPoints().isEmpty());
    QCOMPARE(v.scene()->items().size(), 2);
    v.addItem(point(10, 20));
    v.addItem(point(-5, 1));
    QCOMPARE(v.scene()->items().size(), 4);
    const QLineF x = v.getXAxis()->line();
    const QLineF y = v.getYAxis()->line();
    v.clear();
    QVERIFY(v.getPoints().isEmpty());
    QCOMPARE(v.scene()->items().size(), 2);
    // The axes keep their extent until the next update.
    QCOMPARE(v.getXAxis()->line(), x);
    QCOMPARE(v.getYAxis()->line(), y);
    v.updateBounds();
    QCOMPARE(v.getXAxis()->line(), QLineF(-100, 0, 100, 0));
}

void TestPlotView::zoomLimits()
{
    PlotView v;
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
    const double c = std::cos(d), s = std::sin(d);
    QTest::newRow("Up: about x") << int(Qt::Key_Up) << false << QVector<double>{3, 4 * c, 4 * s};
    QTest::newRow("Down: about x") << int(Qt::Key_Down) << false << QVector<double>{3, 4 * c, -4 * s};
    QTest::newRow("Right: about y") << int(Qt::Key_Right) << false << QVector<double>{3 * c, 4, -3 * s};
    QTest::newRow("Left: about y") << int(Qt::Key_Left) << false << QVector<double>{3 * c, 4, 3 * s};
    QTest::newRow("Alt Right: about z") << int(Qt::Key_Right) << true
                                        << QVector<double>{3 * c - 4 * s, 3 * s + 4 * c, 0};
    QTest::newRow("Alt Left: about z") << int(Qt::Key_Left) << true
                                       << QVector<double>{3 * c + 4 * s, -3 * s + 4 * c, 0};
    QTest::newRow("Alt Up: about x") << int(Qt::Key_Up) << true << QVector<double>{3, 4 * c, 4 * s};
}

void TestPlotView::rotationKeys()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(QVector<double>, expected);
    PlotView v;
    PlotItem *p = point(3, 4);
    v.addItem(p);
    if (alt)
        press(v, Qt::Key_Alt);
    QCOMPARE(v.isAltMode(), alt);
    press(v, Qt::Key(key));
    QVERIFY(qAbs(p->getCoordX() - expected[0]) < 1e-12);
    QVERIFY(qAbs(p->getCoordY() - expected[1]) < 1e-12);
    QVERIFY(qAbs(p->getCoordZ() - expected[2]) < 1e-12);
    QCOMPARE(p->pos(), QPointF(p->getCoordX(), -p->getCoordY()));
    QCOMPARE(p->zValue(), p->getCoordZ());
}

void TestPlotView::altReleased()
{
    PlotView v;
    PlotItem *p = point(3, 4);
    v.addItem(p);
    press(v, Qt::Key_Alt);
    press(v, Qt::Key_Right);
    QVERIFY(qAbs(p->getCoordZ()) < 1e-12);
    QTest::keyRelease(&v, Qt::Key_Shift);
    QVERIFY(v.isAltMode());
    QTest::keyRelease(&v, Qt::Key_Alt);
    QVERIFY(!v.isAltMode());
    const double y = p->getCoordY();
    press(v, Qt::Key_Right);
    // About the vertical axis: y stays, the depth moves.
    QVERIFY(qAbs(p->getCoordY() - y) < 1e-12);
    QVERIFY(p->getCoordZ() < -0.1);
}

void TestPlotView::upStacksByDepth()
{
    PlotView v;
    PlotItem *above = point(2, 30);
    PlotItem *below = point(-4, -30);
    v.addItem(above);
    v.addItem(below);
    QCOMPARE(above->zValue(), 0.0);
    press(v, Qt::Key_Up);
    QVERIFY(above->getCoordZ() > 0);
    QVERIFY(below->getCoordZ() < 0);
    QVERIFY(above->zValue() > v.getXAxis()->zValue());
    QVERIFY(below->zValue() < v.getYAxis()->zValue());
    // An empty view turns nothing and still updates its axes.
    PlotView empty;
    press(empty, Qt::Key_Down);
    QCOMPARE(empty.getXAxis()->line(), QLineF(-100, 0, 100, 0));
}

void TestPlotView::anyKeyUpdatesBounds()
{
    PlotView v;
    PlotItem *p = point(1, 1);
    v.addItem(p);
    p->setPosition(50, 25, 0);
    QCOMPARE(v.getXAxis()->line(), QLineF(-100, 0, 102, 0));
    press(v, Qt::Key_A);
    QCOMPARE(v.getXAxis()->line(), QLineF(-100, 0, 200, 0));
    QCOMPARE(v.getYAxis()->line(), QLineF(0, 100, 0, -150));
}

// A double click finds its point through the scene's index: after a fill
// that was drawn, after turns and after a clear and a refill, every point is
// found where it stands and nothing is found where a point was.
void TestPlotView::pointsFoundWhereDrawn()
{
    PlotView v;
    v.resize(400, 300);
    auto at = [&v](const PlotItem *p) { return v.scene()->items(p->scenePos()).contains(const_cast<PlotItem *>(p)); };
    QList<PlotItem *> first;
    for (int i = 0; i < 200; ++i) {
        first << point(i % 20 * 7 - 60, i / 20 * 9 - 40, i);
        v.addItem(first.last());
    }
    v.viewport()->grab();
    for (const PlotItem *p : qAsConst(first))
        QVERIFY(at(p));
    press(v, Qt::Key_Up);
    press(v, Qt::Key_Right);
    for (const PlotItem *p : qAsConst(first))
        QVERIFY(at(p));
    v.viewport()->grab();
    press(v, Qt::Key_Left);
    for (const PlotItem *p : qAsConst(first))
        QVERIFY(at(p));
    const QPointF gone = first.first()->scenePos();
    v.clear();
    QCOMPARE(v.scene()->items().size(), 2);
    PlotItem *again = point(500, 500);
    v.addItem(again);
    v.viewport()->grab();
    QVERIFY(at(again));
    QCOMPARE(v.scene()->items(gone).size(), 0);
    QCOMPARE(v.scene()->items().size(), 3);
    QVERIFY(v.scene()->items().contains(v.getXAxis()));
    QVERIFY(v.scene()->items().contains(v.getYAxis()));
}

void TestPlotView::print()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.pdf");
    PlotView v;
    v.addItem(point(10, 10));
    DialogRecorder rec;
    rec.queueFileName(QString());
    v.print();
    QVERIFY(!QFile::exists(path));
    rec.queueFileName(path);
    v.print();
    QCOMPARE(rec.of(DialogSeam::Print).size(), 2);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));
}

QTEST_MAIN(TestPlotView)
#include "tst_plotview.moc"
