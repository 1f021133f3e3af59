#ifndef QVN_TEST_ITEMPAINT_H
#define QVN_TEST_ITEMPAINT_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

class QGraphicsItem;

namespace ItemPaint {

// The item painted alone (no scene, a default style option) on an image of
// the given size filled with `background`, its origin at `origin`, on a
// device of `dpi` dots per inch.
QImage alone(QGraphicsItem *item, int dpi, const QSize &size, const QPointF &origin, const QColor &background);

// The same on a one-page PDF of `side` millimetres square without margins.
QByteArray pdf(QGraphicsItem *item, int dpi, double side, const QPointF &origin);

} // namespace ItemPaint

#endif
