/*
 * Paints one graphics item without a scene or view by calling its paint method directly, into an
 * image or a one-page PDF in memory.
 */
#include "itempaint.h"

#include <QBuffer>
#include <QGraphicsItem>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStyleOptionGraphicsItem>

namespace ItemPaint {

QImage alone(QGraphicsItem *item, int dpi, const QSize &size, const QPointF &origin, const QColor &background)
{
    QImage img(size, QImage::Format_ARGB32);
    // Qt wants dots per metre, and an inch is 0.0254 m: 96 dpi becomes 3780. Set before the
    // painter opens, so text in point sizes scales accordingly.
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

QByteArray pdf(QGraphicsItem *item, int dpi, double side, const QPointF &origin)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The scope destroys the painter, then the writer, which completes the PDF before the
        // buffer is read.
        QPdfWriter writer(&out);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QSizeF(side, side), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.translate(origin);
        QStyleOptionGraphicsItem option;
        item->paint(&painter, &option, nullptr);
    }
    return out.data();
}

} // namespace ItemPaint
