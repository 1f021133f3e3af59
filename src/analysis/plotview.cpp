#include "analysis/plotview.h"

#include "analysis/analyst.h"
#include "analysis/plotlayer.h"
#include "graph/utils.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// A stacking value that is not a number stacks as 0, so the order stays a strict one.
double stackKey(const PlotItem &p)
{
    const double z = p.zValue();
    return std::isnan(z) ? 0.0 : z;
}

// The square a point's marker covers in the scene; empty for a point that
// cannot be drawn.
QRectF markerOf(const PlotItem &p)
{
    if (!std::isfinite(p.getCoordX()) || !std::isfinite(p.getCoordY()))
        return QRectF();
    return p.sceneBoundingRect();
}
} // namespace

PlotView::PlotView()
    : plotScene(new QGraphicsScene(this)), xAxis(new QGraphicsLineItem), yAxis(new QGraphicsLineItem),
      under(new PlotLayer(this, true)), over(new PlotLayer(this, false))
{
    QVN_ASSERT_GUI_THREAD();
    // Four items: an index would only cost.
    plotScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(plotScene);
    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QBrush(Qt::white));
    // Equal stacking values draw in the order added: the points at 0 above the axes.
    plotScene->addItem(under);
    plotScene->addItem(xAxis);
    plotScene->addItem(yAxis);
    plotScene->addItem(over);
}

// The layers read the points, so they go before them.
PlotView::~PlotView()
{
    delete plotScene;
}

void PlotView::addItem(const PlotItem &item)
{
    QVN_ASSERT_GUI_THREAD();
    points.append(item);
    order.append(points.size() - 1);
    // A new point can only widen the extents, so taking it in alone ends where
    // a scan over every point would, and a fill stays linear in its points.
    takeIn(item.getCoordX(), item.getCoordY());
    placeAxes();
    orderStale = true;
    changed(markerArea | markerOf(item));
}

void PlotView::setItems(QVector<PlotItem> items)
{
    QVN_ASSERT_GUI_THREAD();
    // The one allocation that can fail comes before any change.
    QVector<int> places(items.size());
    points.swap(items);
    order.swap(places);
    orderStale = true;
    updateBounds();
}

void PlotView::clear()
{
    QVN_ASSERT_GUI_THREAD();
    points = QVector<PlotItem>();
    order = QVector<int>();
    source = nullptr;
    orderStale = true;
    changed(QRectF());
    plotScene->update();
    // The next point is taken in from the origin, as a scan would; the axes
    // keep their extent until then.
    lowX = highX = lowY = highY = 0.0;
}

void PlotView::setPosition(int i, double x, double y, double z)
{
    if (i < 0 || i >= points.size())
        return;
    points[i].setPosition(x, y, z);
    orderStale = true;
    changed(markerArea | markerOf(points.at(i)));
}

void PlotView::hilight(int n)
{
    QVN_ASSERT_GUI_THREAD();
    for (PlotItem &p : points)
        p.pinHilight(p.getNumber() == n);
    orderStale = true;
    changed(markerArea);
}

void PlotView::changed(const QRectF &markers)
{
    markerArea = markers;
    under->setBounds(markers);
    over->setBounds(markers);
    under->update();
    over->update();
}

const QVector<int> &PlotView::stackingOrder() const
{
    if (!orderStale)
        return order;
    // The order holds a slot per point already, so this allocates nothing.
    order.resize(points.size());
    std::iota(order.begin(), order.end(), 0);
    const bool flat = std::all_of(points.cbegin(), points.cend(),
                                  [this](const PlotItem &p) { return stackKey(p) == stackKey(points.first()); });
    if (!flat)
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return stackKey(points.at(a)) < stackKey(points.at(b)); });
    split = int(std::partition_point(order.cbegin(), order.cend(),
                                     [this](int i) { return stackKey(points.at(i)) < 0; })
                - order.cbegin());
    orderStale = false;
    return order;
}

int PlotView::stackingSplit() const
{
    stackingOrder();
    return split;
}

int PlotView::pointAt(const QPointF &scenePos) const
{
    const QVector<int> &o = stackingOrder();
    for (int k = o.size() - 1; k >= 0; --k)
        if (points.at(o.at(k)).sceneBoundingRect().contains(scenePos))
            return o.at(k);
    return -1;
}

// The extents take in the origin and every point, then leave a margin.
void PlotView::updateBounds()
{
    lowX = highX = lowY = highY = 0.0;
    QRectF markers;
    for (const PlotItem &p : qAsConst(points)) {
        takeIn(p.getCoordX(), p.getCoordY());
        markers |= markerOf(p);
    }
    placeAxes();
    changed(markers);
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
    for (PlotItem &p : points) {
        double x = p.getCoordX();
        double y = p.getCoordY();
        double z = p.getCoordZ();
        qvn_turn(t, x, y, z);
        p.setPosition(x, y, z);
    }
    orderStale = true;
    updateBounds();
}

void PlotView::keyPressEvent(QKeyEvent *event)
{
    const double d = ROTATION_STEP;
    bool turned = true;
    switch (event->key()) {
    case Qt::Key_Minus:
        scaleView(1 / 1.1);
        turned = false;
        break;
    case Qt::Key_Plus:
        scaleView(1.1);
        turned = false;
        break;
    case Qt::Key_Alt:
        altMode = true;
        turned = false;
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
        turned = false;
        break;
    }
    // A turn has taken in the points it moved already.
    if (!turned)
        updateBounds();
    event->accept();
}

void PlotView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt)
        altMode = false;
    event->accept();
}

// A double click on a point asks its table to load its graph and goes no
// further; elsewhere the view handles it as usual.
void PlotView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int i = pointAt(mapToScene(event->pos()));
    if (i < 0) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    if (source)
        source->load(points.at(i).getNumber());
    event->accept();
}

// The tool tip of the topmost point under the mouse, made when asked for.
bool PlotView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QGraphicsView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int i = pointAt(mapToScene(help->pos()));
    if (i < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), points.at(i).toolTip(), viewport());
    event->accept();
    return true;
}
