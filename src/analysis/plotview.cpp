#include "analysis/plotview.h"

#include "analysis/plotitem.h"
#include "common/dialogseam.h"
#include "common/printjob.h"
#include "graph/utils.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>

#include <cmath>

PlotView::PlotView()
    : plotScene(new QGraphicsScene(this)), xAxis(new QGraphicsLineItem), yAxis(new QGraphicsLineItem)
{
    QVN_ASSERT_GUI_THREAD();
    setScene(plotScene);
    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QBrush(Qt::white));
    plotScene->addItem(xAxis);
    plotScene->addItem(yAxis);
}

PlotView::~PlotView() = default;

void PlotView::addItem(PlotItem *item)
{
    QVN_ASSERT_GUI_THREAD();
    if (!item)
        return;
    points.append(item);
    plotScene->addItem(item);
    // A new point can only widen the extents, so taking it in alone ends where
    // a scan over every point would, and a fill stays linear in its points.
    takeIn(item->getCoordX(), item->getCoordY());
    placeAxes();
}

void PlotView::clear()
{
    QVN_ASSERT_GUI_THREAD();
    // Taking the points out one by one searches the scene's index for each;
    // the scene's own clear drops the index first. The axes stay.
    plotScene->removeItem(xAxis);
    plotScene->removeItem(yAxis);
    plotScene->clear();
    plotScene->addItem(xAxis);
    plotScene->addItem(yAxis);
    plotScene->update();
    points.clear();
    // The next point is taken in from the origin, as a scan would; the axes
    // keep their extent until then.
    lowX = highX = lowY = highY = 0.0;
}

// The extents take in the origin and every point, then leave a margin.
void PlotView::updateBounds()
{
    lowX = highX = lowY = highY = 0.0;
    for (const PlotItem *p : qAsConst(points))
        takeIn(p->getCoordX(), p->getCoordY());
    placeAxes();
}

void PlotView::takeIn(double x, double y)
{
    if (!std::isnan(x)) {
        lowX = qMin(lowX, x);
        highX = qMax(highX, x);
    }
    if (!std::isnan(y)) {
        lowY = qMin(lowY, y);
        highY = qMax(highY, y);
    }
}

void PlotView::placeAxes()
{
    const double xmin = lowX - 100;
    const double xmax = 2 * (highX + 50);
    const double ymin = lowY - 100;
    const double ymax = 2 * (highY + 50);
    xAxis->setLine(xmin, 0, xmax, 0);
    yAxis->setLine(0, -ymin, 0, -ymax);
}

double PlotView::currentScale() const
{
    return transform().mapRect(QRectF(0, 0, 1, 1)).width();
}

void PlotView::scaleView(double factor)
{
    const double s = transform().scale(factor, factor).mapRect(QRectF(0, 0, 1, 1)).width();
    if (s < 0.07 || s > 100)
        return;
    scale(factor, factor);
}

// Turns every point about the x axis by a, the y axis by b, then the z axis by c.
void PlotView::rotate(double a, double b, double c)
{
    const QvnTurn t = qvn_turn_of(a, b, c);
    // Moving every point through the scene's index searches it for each; without
    // an index the points just move, and the index is built once, when next drawn.
    plotScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    for (PlotItem *p : qAsConst(points)) {
        double x = p->getCoordX();
        double y = p->getCoordY();
        double z = p->getCoordZ();
        qvn_turn(t, x, y, z);
        p->setPosition(x, y, z);
    }
    plotScene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    updateBounds();
}

bool PlotView::printTo(QPagedPaintDevice *device)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    render(&painter);
    return painter.end();
}

void PlotView::print()
{
    QVN_ASSERT_GUI_THREAD();
    QPrinter printer(QPrinter::HighResolution);
    if (DialogSeam::print(nullptr, &printer))
        PrintJob::run(this, &printer, [this](QPagedPaintDevice *device) { return printTo(device); });
}

void PlotView::keyPressEvent(QKeyEvent *event)
{
    const double d = ROTATION_STEP;
    switch (event->key()) {
    case Qt::Key_Minus:
        scaleView(1 / 1.1);
        break;
    case Qt::Key_Plus:
        scaleView(1.1);
        break;
    case Qt::Key_Alt:
        altMode = true;
        break;
    case Qt::Key_Up:
        rotate(d, 0, 0);
        break;
    case Qt::Key_Down:
        rotate(-d, 0, 0);
        break;
    case Qt::Key_Right:
        if (altMode)
            rotate(0, 0, d);
        else
            rotate(0, d, 0);
        break;
    case Qt::Key_Left:
        if (altMode)
            rotate(0, 0, -d);
        else
            rotate(0, -d, 0);
        break;
    default:
        break;
    }
    updateBounds();
    event->accept();
}

void PlotView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt)
        altMode = false;
    event->accept();
}
