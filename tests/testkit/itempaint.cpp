#include "itempaint.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace ItemPaint {

QImage alone(QGraphicsItem *item, int dpi, const QSize &size, const QPointF &origin, const QColor &background)
{
    QImage img(size, QImage::Format_ARGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(background);
    QPainter painter(&img);
    painter.translate(origin);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option, nullptr);
    painter.end();
    return img;
}

} // namespace ItemPaint
