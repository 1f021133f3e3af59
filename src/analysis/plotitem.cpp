/*
 * Holds one plot point's state and draws its marker about the painter's origin, so the caller must
 * first move the painter to the point's scene position. Moving a point and highlighting it both
 * decide how it stacks, and the later call wins.
 */
#include "analysis/plotitem.h"

#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

PlotItem::PlotItem(double x, double y, double valueX, double valueY, int number, double radius)
    : x(x), y(y), valueX(valueX), valueY(valueY), radius(radius), number(number)
{
}

QString PlotItem::toolTip() const
{
    return QStringLiteral("(") + QString::number(valueX, 'g', 6) + QStringLiteral(" , ")
           + QString::number(valueY, 'g', 6) + QStringLiteral(")");
}

QRectF PlotItem::boundingRect() const
{
    // Two units of margin on the left and top and three on the right and bottom leave room for the
    // outline: radius 10 spans -12 to 13.
    return QRectF(-radius - 2, -radius - 2, 2 * radius + 5, 2 * radius + 5);
}

void PlotItem::setPosition(double px, double py, double pz)
{
    x = px;
    y = py;
    z = pz;
    // The highlight itself stays, so a moved point is still blue but stacks by its new z.
    pinned = false;
}

void PlotItem::pinHilight(bool on)
{
    highlight = on;
    pinned = true;
}

void PlotItem::paint(QPainter *painter) const
{
    const double r = radius;
    const QColor c = getColor();
    QRadialGradient gradient(-10, -10, r, -10, -10);
    gradient.setColorAt(0, c);
    gradient.setColorAt(1, c.darker(200));
    painter->setBrush(highlight ? QBrush(Qt::blue) : QBrush(gradient));
    painter->setPen(QPen(Qt::black));

    // Truncation drops fractions: r = 2.5 gives corner -2 and side 5, so the square runs from -2
    // to 3.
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
