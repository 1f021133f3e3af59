#include "analysis/analyst.h"
#include "analysis/memorybudget.h"
#include "analysis/plotitem.h"
#include "analysis/plotview.h"
#include "analysis/plotwidget.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "randomgraphs.h"

#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>


class TestPlotWidget : public QObject
{
    Q_OBJECT
private slots:
    void fillPoint_data();
    void fillPoint();
    void fillNone();
    void newItem();
    void markers_data();
    void markers();
    void hilight();
    void doubleClick();
    void nullAndClear();
    void invariantsOverManyGraphs();
    void fillEndState_data();
    void fillEndState();
    void memoryCut_data();
    void memoryCut();
    void largeTableInLittleRoom_data();
    void largeTableInLittleRoom();
    void outOfMemoryWhileFilling();
};

namespace {
void table(Analyst &a, const QVector<QVector<double> > &rows, const QVector<int> &graphs)
{
    a.clear();
    a.setHeader({"X", "Y"});
    for (int i = 0; i < rows.size(); ++i)
        a.push_back(rows.at(i), graphs.at(i), "A_");
    a.buildTable();
}

void doubleClickOn(PlotView *v, const PlotItem &p)
{
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->mapFromScene(p.pos()));
}

using Rows = QVector<QVector<double> >;

// What the plot draws, in stacking order: position, depth, extent and
// highlight of each point, and the axes' lines.
QStringList drawn(const PlotView &v)
{
    QStringList out;
    for (int i : v.stackingOrder()) {
        const PlotItem &p = v.getPoints().at(i);
        const QRectF r = p.boundingRect();
        out << QString("at %1 %2 z %3 box %4 %5 %6 %7 %8")
                   .arg(p.pos().x())
                   .arg(p.pos().y())
                   .arg(p.zValue())
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(p.isHilighted());
    }
    for (const QGraphicsLineItem *l : {v.getXAxis(), v.getYAxis()})
        out << QString("line %1 %2 %3 %4").arg(l->line().x1()).arg(l->line().y1()).arg(l->line().x2()).arg(l->line().y2());
    return out;
}

QImage rendered(QGraphicsScene &scene)
{
    QImage img(300, 300, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    scene.render(&painter, QRectF(0, 0, 300, 300), QRectF(-150, -150, 300, 300));
    return img;
}

// The plot as the workspace made it point by point, the extents taken again
// over every point after each one.
void referencePlot(PlotView &v, const Rows &rows, double sx, double sy, double radius)
{
    for (const QVector<double> &r : rows) {
        v.addItem(PlotItem(r.at(0) * sx, r.at(1) * sy, r.at(0), r.at(1), 0, radius));
        v.updateBounds();
    }
}
} // namespace

void TestPlotWidget::fillPoint_data()
{
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("vy");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<QString>("tip");
    QTest::newRow("(3, 4)") << 3.0 << 4.0 << 1.0 << 1.0 << "(3 , 4)";
    QTest::newRow("scaled, tip unscaled") << 3.0 << 4.0 << 2.0 << 10.0 << "(3 , 4)";
    QTest::newRow("six digits") << 1.0 / 3 << -2.5 << 1.0 << 1.0 << "(0.333333 , -2.5)";
    QTest::newRow("undefined value") << 1e12 << 0.0 << 1.0 << 1.0 << "(1e+12 , 0)";
}

void TestPlotWidget::fillPoint()
{
    QFETCH(double, vx);
    QFETCH(double, vy);
    QFETCH(double, sx);
    QFETCH(double, sy);
    QFETCH(QString, tip);
    Analyst a(nullptr);
    table(a, {{vx, vy}}, {7});
    PlotWidget w;
    w.fill(&a, 0, 1, sx, sy, 4);
    QCOMPARE(w.getPoints().size(), 1);
    const PlotItem &p = w.getPoints().first();
    QCOMPARE(p.getCoordX(), vx * sx);
    QCOMPARE(p.getCoordY(), vy * sy);
    QCOMPARE(p.getCoordZ(), 0.0);
    QCOMPARE(p.pos(), QPointF(vx * sx, -vy * sy));
    QCOMPARE(p.zValue(), 0.0);
    QCOMPARE(p.toolTip(), tip);
    QCOMPARE(p.getNumber(), 7);
    QCOMPARE(p.getRadius(), 4.0);
    QCOMPARE(w.getView()->getTable(), &a);
    QCOMPARE(w.getView()->getXAxis()->line().x2(), 2 * (qMax(vx * sx, 0.0) + 50));
}

// The choice "NONE" leaves the plot empty, also of an earlier fill.
void TestPlotWidget::fillNone()
{
    Analyst a(nullptr);
    table(a, {{1, 2}, {3, 4}}, {0, 1});
    PlotWidget w;
    w.fill(&a, 0, 1, 1, 1, 3);
    QCOMPARE(w.getPoints().size(), 2);
    w.fill(&a, PlotWidget::NO_COLUMN, 1, 1, 1, 3);
    QVERIFY(w.getPoints().isEmpty());
    QVERIFY(w.getView()->getPoints().isEmpty());
    w.fill(&a, 0, PlotWidget::NO_COLUMN, 1, 1, 3);
    QVERIFY(w.getPoints().isEmpty());
}

void TestPlotWidget::newItem()
{
    PlotItem p(3, 4, 0.3, 0.4, 2, 5);
    QCOMPARE(p.pos(), QPointF(3, -4));
    QCOMPARE(p.getCoordZ(), 0.0);
    QCOMPARE(p.zValue(), 0.0);
    QCOMPARE(p.toolTip(), QStringLiteral("(0.3 , 0.4)"));
    QVERIFY(!p.isHilighted());
    QCOMPARE(p.getShape(), 0);
    QCOMPARE(p.getColor(), QColor(Qt::red));
    QCOMPARE(p.boundingRect(), QRectF(-7, -7, 15, 15));
    QCOMPARE(p.sceneBoundingRect(), QRectF(-4, -11, 15, 15));
    p.setRadius(2.5);
    QCOMPARE(p.boundingRect(), QRectF(-4.5, -4.5, 10, 10));
    // A point stays a few plain fields: a plot holds hundreds of thousands.
    QVERIFY(sizeof(PlotItem) <= 64);
    // The highlight stacks at 10 or 0 until the next move stacks by depth again.
    p.pinHilight(true);
    QCOMPARE(p.zValue(), 10.0);
    p.setPosition(1, 2, -3);
    QCOMPARE(p.zValue(), -3.0);
    QVERIFY(p.isHilighted());
    p.pinHilight(false);
    QCOMPARE(p.zValue(), 0.0);
}

void TestPlotWidget::markers_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    // Offsets from the centre of a marker of radius 20, y downwards.
    QTest::newRow("circle") << 0 << QPoint(0, 17) << QPoint(16, 16);
    QTest::newRow("out of range: circle") << 9 << QPoint(0, 17) << QPoint(16, 16);
    QTest::newRow("square") << 1 << QPoint(17, 17) << QPoint(0, 23);
    QTest::newRow("triangle up") << 2 << QPoint(-17, 17) << QPoint(-17, -17);
    QTest::newRow("triangle down") << 3 << QPoint(-17, -17) << QPoint(-17, 17);
    QTest::newRow("diamond") << 4 << QPoint(17, 0) << QPoint(15, 15);
    QTest::newRow("hexagon") << 5 << QPoint(-17, 0) << QPoint(-17, 17);
}

void TestPlotWidget::markers()
{
    QFETCH(int, shape);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    for (bool hi : {false, true}) {
        PlotItem p(0, 0, 0, 0, 0, 20);
        p.setShape(shape);
        p.setHilight(hi);
        p.setColor(Qt::green);
        QCOMPARE(p.getShape(), shape);
        QImage img(60, 60, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.translate(30, 30);
        p.paint(&painter);
        painter.end();
        const QColor in = img.pixelColor(QPoint(30, 30) + inside);
        QCOMPARE(img.pixelColor(QPoint(30, 30) + outside), QColor(Qt::white));
        if (hi)
            QCOMPARE(in, QColor(Qt::blue));
        else
            QVERIFY(in.green() > 0 && in.red() == 0 && in.blue() == 0);
    }
}

void TestPlotWidget::hilight()
{
    Analyst a(nullptr);
    table(a, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {0, 1, 1, 2});
    PlotWidget w;
    w.fill(&a, 0, 1, 10, 10, 3);
    w.getView()->rotate(0.3, 0, 0);
    w.slot_hilight(1);
    for (const PlotItem &p : w.getPoints()) {
        QCOMPARE(p.isHilighted(), p.getNumber() == 1);
        QCOMPARE(p.zValue(), p.getNumber() == 1 ? 10.0 : 0.0);
    }
    // Drawn last: on top.
    QCOMPARE(w.getView()->stackingOrder(), QVector<int>({0, 3, 1, 2}));
    // A number no point has clears every highlight.
    w.slot_hilight(99);
    for (const PlotItem &p : w.getPoints()) {
        QVERIFY(!p.isHilighted());
        QCOMPARE(p.zValue(), 0.0);
    }
    QCOMPARE(w.getView()->stackingOrder(), QVector<int>({0, 1, 2, 3}));
    // The next rotation stacks by depth again.
    w.getView()->rotate(0.3, 0, 0);
    QCOMPARE(w.getPoints().last().zValue(), w.getPoints().last().getCoordZ());
    QVERIFY(w.getPoints().last().zValue() > 0);
}

// A double click asks the point's table to load its graph; once the plot is
// emptied and filled by hand, without a table, it does nothing.
void TestPlotWidget::doubleClick()
{
    Analyst a(nullptr);
    table(a, {{1, 1}, {2, 2}}, {4, 6});
    QSignalSpy load(&a, &Analyst::signal_load_graph);
    PlotWidget w;
    w.resize(400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.fill(&a, 0, 1, 20, 20, 3);
    doubleClickOn(w.getView(), w.getPoints().at(1));
    QCOMPARE(load.size(), 1);
    QCOMPARE(load.first().first().toInt(), 6);
    w.clear();
    w.addItem(PlotItem(5, 5, 5, 5, 9, 3));
    doubleClickOn(w.getView(), w.getPoints().at(0));
    QCOMPARE(load.size(), 1);
}

void TestPlotWidget::nullAndClear()
{
    PlotWidget w;
    QVERIFY(w.getPoints().isEmpty());
    const QList<QGraphicsItem *> fixed = w.getView()->scene()->items();
    w.addItem(PlotItem(1, 1, 1, 1, 0, 3));
    QCOMPARE(w.getPoints().size(), 1);
    QCOMPARE(w.getView()->getPoints().size(), 1);
    w.clear();
    QVERIFY(w.getPoints().isEmpty());
    QCOMPARE(w.getView()->scene()->items(), fixed);
}

// Two invariants of a few hundred random graphs through the stack's own table;
// with QVN_PLOT_SHOT set the plot is saved there as PNG.
void TestPlotWidget::invariantsOverManyGraphs()
{
    const QStringList graphs = RandomGraphs::strings(300, 10, 29);
    AnalysisKit::Stack stack({"SIZE", "ENERGY"}, false);
    stack.add(graphs);
    Analyst *a = stack.table();
    QVERIFY(a->nbRows() > 200);
    PlotWidget w;
    w.fill(a, 0, 1, 10, 25, 6);
    QCOMPARE(w.getPoints().size(), a->nbRows());
    w.slot_hilight(a->graphNo(a->nbRows() / 2));
    w.resize(800, 620);
    PlotView *v = w.getView();
    QRectF shown(0, 0, 1, 1);
    for (const PlotItem &p : w.getPoints())
        shown |= p.sceneBoundingRect();
    v->setSceneRect(shown.adjusted(-40, -40, 40, 40));
    v->fitInView(v->sceneRect(), Qt::KeepAspectRatio);
    const QString target = qEnvironmentVariable("QVN_PLOT_SHOT");
    if (!target.isEmpty()) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        v->fitInView(v->sceneRect(), Qt::KeepAspectRatio);
        QVERIFY(w.grab().save(target, "PNG"));
    }
}

void TestPlotWidget::fillEndState_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<QLineF>("xAxis");
    QTest::addColumn<QLineF>("yAxis");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("single point") << Rows{{3, 4}} << 1.0 << 1.0 << QLineF(-100, 0, 106, 0) << QLineF(0, 100, 0, -108);
    QTest::newRow("equal values") << Rows{{5, 5}, {5, 5}, {5, 5}} << 1.0 << 1.0 << QLineF(-100, 0, 110, 0)
                                  << QLineF(0, 100, 0, -110);
    QTest::newRow("negative values") << Rows{{-30, -2}, {-1, -7}} << 1.0 << 1.0 << QLineF(-130, 0, 100, 0)
                                     << QLineF(0, 107, 0, -100);
    QTest::newRow("both signs, widest last") << Rows{{2, -1}, {-4, 3}, {-50, 60}} << 1.0 << 1.0
                                             << QLineF(-150, 0, 104, 0) << QLineF(0, 101, 0, -220);
    QTest::newRow("scaled") << Rows{{3, 4}, {-1, -2}} << 2.0 << 10.0 << QLineF(-102, 0, 112, 0)
                            << QLineF(0, 120, 0, -180);
    QTest::newRow("not a number") << Rows{{nan, 1}, {4, nan}} << 1.0 << 1.0 << QLineF(-100, 0, 108, 0)
                                  << QLineF(0, 100, 0, -102);
    QTest::newRow("undefined value") << Rows{{1e12, 1}} << 1.0 << 1.0 << QLineF(-100, 0, 2 * (1e12 + 50), 0)
                                     << QLineF(0, 100, 0, -102);
}

// A fill, and a refill after a wider plot and a turn, leave the axes and
// everything drawn as adding the points one by one and taking the extents
// over all of them after each did.
void TestPlotWidget::fillEndState()
{
    QFETCH(Rows, rows);
    QFETCH(double, sx);
    QFETCH(double, sy);
    QFETCH(QLineF, xAxis);
    QFETCH(QLineF, yAxis);
    Analyst a(nullptr);
    table(a, rows, QVector<int>(rows.size(), 0));
    PlotView reference;
    referencePlot(reference, rows, sx, sy, 5);
    QCOMPARE(reference.getXAxis()->line(), xAxis);
    QCOMPARE(reference.getYAxis()->line(), yAxis);

    Analyst wide(nullptr);
    table(wide, {{-500, 700}, {900, -300}}, {0, 0});
    PlotWidget w;
    for (bool refill : {false, true}) {
        if (refill) {
            w.fill(&wide, 0, 1, 1, 1, 5);
            w.getView()->rotate(0.3, 0.2, 0.1);
        }
        w.fill(&a, 0, 1, sx, sy, 5);
        const QString when = refill ? "refill" : "fill";
        QCOMPARE(w.getPoints().size(), rows.size());
        QCOMPARE(w.getView()->getXAxis()->line(), xAxis);
        QCOMPARE(w.getView()->getYAxis()->line(), yAxis);
        QCOMPARE(drawn(*w.getView()), drawn(reference));
        QVERIFY2(rendered(*w.getView()->scene()) == rendered(*reference.scene()), qPrintable(when));
        // Taking the extents again changes nothing.
        w.getView()->updateBounds();
        QCOMPARE(w.getView()->getXAxis()->line(), xAxis);
        QCOMPARE(w.getView()->getYAxis()->line(), yAxis);
    }
}

void TestPlotWidget::memoryCut_data()
{
    QTest::addColumn<int>("fit");
    QTest::addColumn<QString>("box");
    QTest::newRow("all fit") << 40 << QString();
    QTest::newRow("one more than fits")
        << 39 << "Not enough memory to plot all 40 rows: 1 points were left out. The plot shows 39 rows spread evenly "
                 "over the table.";
    QTest::newRow("a quarter fits")
        << 10 << "Not enough memory to plot all 40 rows: 30 points were left out. The plot shows 10 rows spread "
                 "evenly over the table.";
    QTest::newRow("none fits") << 0 << "Not enough memory to plot 40 rows: all 40 points were left out; the plot is empty.";
}

// A plot that would not fit in the memory available keeps as many rows as fit,
// spread evenly over the table, and a box says how many were left out; the
// points kept are those of the rows they stand for.
void TestPlotWidget::memoryCut()
{
    QFETCH(int, fit);
    QFETCH(QString, box);
    Rows rows;
    QVector<int> graphs;
    for (int i = 0; i < 40; ++i) {
        rows << QVector<double>{double(i), double(2 * i)};
        graphs << 100 + i;
    }
    Analyst a(nullptr);
    table(a, rows, graphs);
    PlotWidget w;
    const qint64 reserve = w.reserve();
    // The room that holds `fit` points and the reserve, and not one more.
    qint64 room = 0;
    while (PlotWidget::pointsThatFit(40, room, reserve) < fit)
        room += 1 << 20;
    while (PlotWidget::pointsThatFit(40, room, reserve) > fit)
        --room;
    QCOMPARE(PlotWidget::pointsThatFit(40, room, reserve), fit);
    QCOMPARE(PlotWidget::pointsThatFit(40, -1, reserve), 40);
    DialogRecorder rec;
    MemoryBudget::setCap(room);
    w.fill(&a, 0, 1, 1, 1, 3);
    MemoryBudget::setCap(-1);
    QCOMPARE(w.getPoints().size(), fit);
    QCOMPARE(rec.of(DialogSeam::Warning).size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty())
        QCOMPARE(rec.of(DialogSeam::Warning).first().text, box);
    // In table order, no gap wider than an even spread leaves, up to the last row.
    int last = -1;
    for (const PlotItem &p : w.getPoints()) {
        const int row = p.getNumber() - 100;
        QVERIFY(row > last);
        QVERIFY(row - last <= (40 + fit - 1) / fit);
        QCOMPARE(p.getCoordX(), double(row));
        QCOMPARE(p.getCoordY(), double(2 * row));
        last = row;
    }
    if (fit > 0)
        QCOMPARE(last, 39);
}

void TestPlotWidget::largeTableInLittleRoom_data()
{
    QTest::addColumn<int>("megabytes"); // available
    QTest::addColumn<QString>("kept"); // "all", "some", "none"
    QTest::newRow("41 MB") << 41 << "all";
    QTest::newRow("25 MB") << 25 << "some";
    QTest::newRow("the window's own room") << 16 << "none";
}

// 200,000 points take 14 MB: a plot in a window of 1000 x 600 holds them all
// with 41 MB available, and leaves the window its room.
void TestPlotWidget::largeTableInLittleRoom()
{
    QFETCH(int, megabytes);
    QFETCH(QString, kept);
    const int rows = 200000;
    Analyst a(nullptr);
    a.setHeader({"X", "Y"});
    for (int i = 0; i < rows; ++i)
        a.push_back({double(i % 97), double(i % 89)}, i, "A_");
    a.buildTable();
    PlotWidget w;
    w.resize(1000, 600);
    DialogRecorder rec;
    MemoryBudget::setCap(qint64(megabytes) << 20);
    w.fill(&a, 0, 1, 1, 1, 3);
    MemoryBudget::setCap(-1);
    const int plotted = w.getPoints().size();
    QCOMPARE(kept == "all" ? plotted == rows : kept == "none" ? plotted == 0 : plotted > 0 && plotted < rows, true);
    QCOMPARE(rec.of(DialogSeam::Warning).size(), kept == "all" ? 0 : 1);
}

// A failed allocation while filling leaves an empty plot and a box; the
// earlier points are gone and the next fill draws again.
void TestPlotWidget::outOfMemoryWhileFilling()
{
    Analyst a(nullptr);
    table(a, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {0, 1, 2, 3});
    PlotWidget w;
    w.fill(&a, 0, 1, 1, 1, 3);
    QCOMPARE(w.getPoints().size(), 4);
    DialogRecorder rec;
    MemoryBudget::failAt(3);
    w.fill(&a, 1, 0, 1, 1, 3);
    MemoryBudget::failAt(0);
    QVERIFY(w.getPoints().isEmpty());
    QCOMPARE(w.getView()->getTable(), nullptr);
    QCOMPARE(rec.of(DialogSeam::Warning).size(), 1);
    QCOMPARE(rec.of(DialogSeam::Warning).first().text,
             QStringLiteral("Out of memory while drawing the plot of 4 rows: the plot is left empty."));
    w.getView()->viewport()->grab();
    w.fill(&a, 1, 0, 1, 1, 3);
    QCOMPARE(w.getPoints().size(), 4);
    QCOMPARE(w.getPoints().at(3).pos(), QPointF(8, -7));
}

QTEST_MAIN(TestPlotWidget)
#include "tst_plotwidget.moc"
