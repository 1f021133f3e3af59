#include "analysis/analyst.h"
#include "analysis/plotitem.h"
#include "analysis/plotview.h"
#include "analysis/plotwidget.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "randomgraphs.h"

#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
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
    void print();
    void invariantsOverManyGraphs();
    void fillEndState_data();
    void fillEndState();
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

bool doubleClickAccepted(PlotItem *p)
{
    QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMouseDoubleClick);
    e.setButton(Qt::LeftButton);
    e.setAccepted(false);
    p->scene()->sendEvent(p, &e);
    return e.isAccepted();
}

using Rows = QVector<QVector<double> >;

// What the scene draws, in stacking order: kind, position, depth, extent and,
// for the axes, their lines.
QStringList drawn(const QGraphicsScene &scene)
{
    QStringList out;
    for (const QGraphicsItem *i : scene.items(Qt::AscendingOrder)) {
        QString line;
        if (const auto *l = qgraphicsitem_cast<const QGraphicsLineItem *>(i))
            line = QString(" line %1 %2 %3 %4").arg(l->line().x1()).arg(l->line().y1()).arg(l->line().x2()).arg(l->line().y2());
        const QRectF r = i->boundingRect();
        out << QString("%1 at %2 %3 z %4 box %5 %6 %7 %8%9")
                   .arg(i->type())
                   .arg(i->pos().x())
                   .arg(i->pos().y())
                   .arg(i->zValue())
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(line);
    }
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
        auto *p = new PlotItem(r.at(0) * sx, -r.at(1) * sy, nullptr, nullptr, 0, QString(), radius);
        p->setPosition(r.at(0) * sx, r.at(1) * sy, 0);
        v.addItem(p);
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
    PlotItem *p = w.getPoints().first();
    QCOMPARE(p->getCoordX(), vx * sx);
    QCOMPARE(p->getCoordY(), vy * sy);
    QCOMPARE(p->getCoordZ(), 0.0);
    QCOMPARE(p->pos(), QPointF(vx * sx, -vy * sy));
    QCOMPARE(p->zValue(), 0.0);
    QCOMPARE(p->toolTip(), tip);
    QCOMPARE(p->getNumber(), 7);
    QCOMPARE(p->getRadius(), 4.0);
    QCOMPARE(p->getGraph(), nullptr);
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
    PlotItem p(3, 4, nullptr, nullptr, 2, "tip", 5);
    QCOMPARE(p.pos(), QPointF(3, -4));
    QCOMPARE(p.getCoordZ(), 0.0);
    QCOMPARE(p.zValue(), 1.0);
    QCOMPARE(p.toolTip(), QStringLiteral("tip"));
    QVERIFY(p.flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(p.flags() & QGraphicsItem::ItemSendsGeometryChanges);
    QCOMPARE(p.cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QVERIFY(!p.isHilighted());
    QCOMPARE(p.getShape(), 0);
    QCOMPARE(p.getColor(), QColor(Qt::red));
    QCOMPARE(p.boundingRect(), QRectF(-7, -7, 15, 15));
    p.setRadius(2.5);
    QCOMPARE(p.boundingRect(), QRectF(-4.5, -4.5, 10, 10));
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
        PlotItem p(0, 0, nullptr, nullptr, 0, QString(), 20);
        p.setShape(shape);
        p.setHilight(hi);
        p.setColor(Qt::green);
        QImage img(60, 60, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.translate(30, 30);
        QStyleOptionGraphicsItem option;
        p.paint(&painter, &option, nullptr);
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
    for (PlotItem *p : w.getPoints()) {
        QCOMPARE(p->isHilighted(), p->getNumber() == 1);
        QCOMPARE(p->zValue(), p->getNumber() == 1 ? 10.0 : 0.0);
    }
    // A number no point has clears every highlight.
    w.slot_hilight(99);
    for (PlotItem *p : w.getPoints()) {
        QVERIFY(!p->isHilighted());
        QCOMPARE(p->zValue(), 0.0);
    }
    // The next rotation stacks by depth again.
    w.getView()->rotate(0.3, 0, 0);
    QCOMPARE(w.getPoints().last()->zValue(), w.getPoints().last()->getCoordZ());
    QVERIFY(w.getPoints().last()->zValue() > 0);
}

// A double click asks the point's table to load its graph; without a table it does nothing.
void TestPlotWidget::doubleClick()
{
    Analyst a(nullptr);
    table(a, {{1, 1}, {2, 2}}, {4, 6});
    QSignalSpy load(&a, &Analyst::signal_load_graph);
    PlotWidget w;
    w.fill(&a, 0, 1, 1, 1, 3);
    auto *orphan = new PlotItem(5, 5, nullptr, nullptr, 9, QString(), 3);
    w.addItem(orphan);
    QVERIFY(doubleClickAccepted(w.getPoints().at(1)));
    QCOMPARE(load.size(), 1);
    QCOMPARE(load.first().first().toInt(), 6);
    QVERIFY(doubleClickAccepted(orphan));
    QCOMPARE(load.size(), 1);
}

void TestPlotWidget::nullAndClear()
{
    PlotWidget w;
    w.addItem(nullptr);
    QVERIFY(w.getPoints().isEmpty());
    QVERIFY(w.getView()->getPoints().isEmpty());
    w.addItem(new PlotItem(1, 1, nullptr, nullptr, 0, QString(), 3));
    QCOMPARE(w.getPoints().size(), 1);
    QCOMPARE(w.getView()->getPoints().size(), 1);
    w.clear();
    QVERIFY(w.getPoints().isEmpty());
    QCOMPARE(w.getView()->scene()->items().size(), 2);
}

void TestPlotWidget::print()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.pdf");
    PlotWidget w;
    w.addItem(new PlotItem(1, 1, nullptr, nullptr, 0, QString(), 3));
    DialogRecorder rec;
    rec.queueFileName(path);
    w.slot_print();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));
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
    for (PlotItem *p : w.getPoints())
        shown |= p->sceneBoundingRect();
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
        QCOMPARE(drawn(*w.getView()->scene()), drawn(*reference.scene()));
        QVERIFY2(rendered(*w.getView()->scene()) == rendered(*reference.scene()), qPrintable(when));
        // Taking the extents again changes nothing.
        w.getView()->updateBounds();
        QCOMPARE(w.getView()->getXAxis()->line(), xAxis);
        QCOMPARE(w.getView()->getYAxis()->line(), yAxis);
    }
}

QTEST_MAIN(TestPlotWidget)
#include "tst_plotwidget.moc"
