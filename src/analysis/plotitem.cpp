#include "analysis/plotitem.h"

#include "analysis/analyst.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

PlotItem::PlotItem(double x, double y, Analyst *analyst, Graph *graph, int number, QString tooltip, double radius)
    : x(x), y(y), analyst(analyst), graph(graph), number(number), radius(radius)
{
    setFlags(ItemIsSelectable | ItemSendsGeometryChanges);
    setCacheMode(DeviceCoordinateCache);
    setZValue(1);
    setToolTip(tooltip);
    setPos(x, -y);
}

PlotItem::~PlotItem() = default;

void PlotItem::setPosition(double px, double py, double pz)
{
    x = px;
    y = py;
    z = pz;
    setPos(x, -y);
    setZValue(z);
    update();
}

// The scene indexes items by their bounding rectangles, so it must hear of a new size.
void PlotItem::setRadius(double r)
{
    prepareGeometryChange();
    radius = r;
}

QRectF PlotItem::boundingRect() const
{
    return QRectF(-radius - 2, -radius - 2, 2 * radius + 5, 2 * radius + 5);
}

void PlotItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double r = radius;
    QRadialGradient gradient(-10, -10, r, -10, -10);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, colour.darker(200));
    painter->setBrush(highlight ? QBrush(Qt::blue) : QBrush(gradient));
    painter->setPen(QPen(Qt::black));

    const int corner = int(-r);
    const int side = int(2 * r);
    switch (shape) {
    case 1:
        painter->drawRect(corner, corner, side, side);
        break;
    case 2:
        painter->drawConvexPolygon(QPolygonF({{-r, r}, {r, r}, {0, -r}}));
        break;
    case 3:
        painter->drawConvexPolygon(QPolygonF({{-r, -r}, {r, -r}, {0, r}}));
        break;
    case 4:
        painter->drawConvexPolygon(QPolygonF({{-r, 0}, {0, r}, {r, 0}, {0, -r}}));
        break;
    case 5:
        painter->drawConvexPolygon(QPolygonF({{-r, 0}, {-r / 2, r}, {r / 2, r}, {r, 0}, {r / 2, -r}, {-r / 2, -r}}));
        break;
    default:
        painter->drawEllipse(corner, corner, side, side);
        break;
    }
}

void PlotItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (analyst)
        analyst->load(number);
    event->accept();
}
