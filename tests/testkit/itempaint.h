#ifndef QVN_TEST_ITEMPAINT_H
#define QVN_TEST_ITEMPAINT_H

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

} // namespace ItemPaint

#endif
