#include "analysis/plotlayer.h"

#include "analysis/plotitem.h"
#include "analysis/plotview.h"

#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>
#include <new>

namespace {
// Kinds of marker kept at once; a plot has one or two (highlighted or not).
constexpr int SPRITES_KEPT = 8;
} // namespace

PlotLayer::PlotLayer(const PlotView *view, bool below) : view(view), below(below)
{
    setFlag(ItemUsesExtendedStyleOption);
    setZValue(below ? -1 : 0);
}

void PlotLayer::setBounds(const QRectF &r)
{
    if (r == bounds)
        return;
    prepareGeometryChange();
    bounds = r;
}

void PlotLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QVector<int> &order = view->stackingOrder();
    const int split = view->stackingSplit();
    const int from = below ? 0 : split;
    const int to = below ? split : order.size();
    if (from >= to)
        return;
    const QRectF exposed = option->exposedRect.isEmpty() ? bounds : option->exposedRect;
    paintEach(painter, exposed, paintCopies(painter, exposed, from, to), to);
}

// Copies each point's marker from an image drawn once per kind, up to the
// first point whose marker cannot be copied (from, when the device or the
// transformation allows none); returns where it stopped.
int PlotLayer::paintCopies(QPainter *painter, const QRectF &exposed, int from, int to)
{
    const QTransform t = painter->deviceTransform();
    if (!painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster
        || t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return from;
    const QVector<PlotItem> &points = view->getPoints();
    const QVector<int> &order = view->stackingOrder();
    const double sx = t.m11();
    const double sy = t.m22();
    const bool smooth = painter->testRenderHint(QPainter::Antialiasing);
    const QRectF area = t.mapRect(exposed);
    const QTransform world = painter->worldTransform();
    painter->setWorldTransform(t.inverted() * world);
    const Sprite *s = nullptr;
    const PlotItem *shown = nullptr;
    QRectF reach;
    int k = from;
    for (; k < to; ++k) {
        const PlotItem &p = points.at(order.at(k));
        if (!shown || !p.sameMarker(*shown)) {
            s = sprite(p, sx, sy, smooth);
            if (!s)
                break;
            shown = &p;
            reach = area.adjusted(-s->offset.x() - s->image.width(), -s->offset.y() - s->image.height(),
                                  -s->offset.x(), -s->offset.y());
        }
        const double dx = sx * p.getCoordX() + t.dx();
        const double dy = -sy * p.getCoordY() + t.dy();
        // Also false for a coordinate that is not a number.
        if (!(dx >= reach.left() && dx <= reach.right() && dy >= reach.top() && dy <= reach.bottom()))
            continue;
        painter->drawImage(QPoint(int(std::lround(dx)) + s->offset.x(), int(std::lround(dy)) + s->offset.y()),
                           s->image);
    }
    painter->setWorldTransform(world);
    return k;
}

void PlotLayer::paintEach(QPainter *painter, const QRectF &exposed, int from, int to) const
{
    const QVector<PlotItem> &points = view->getPoints();
    const QVector<int> &order = view->stackingOrder();
    const QTransform world = painter->worldTransform();
    for (int k = from; k < to; ++k) {
        const PlotItem &p = points.at(order.at(k));
        if (!exposed.intersects(p.sceneBoundingRect()))
            continue;
        painter->setWorldTransform(QTransform::fromTranslate(p.pos().x(), p.pos().y()) * world);
        p.paint(painter);
    }
    painter->setWorldTransform(world);
}

// The point's marker drawn at scale (sx, sy) on a transparent image; null when
// it would be too large or its image cannot be had.
const PlotLayer::Sprite *PlotLayer::sprite(const PlotItem &p, double sx, double sy, bool smooth)
{
    for (const Sprite &s : qAsConst(sprites))
        if (s.marker.sameMarker(p) && s.smooth == smooth && s.sx == sx && s.sy == sy)
            return &s;
    const QRectF box = QTransform::fromScale(sx, sy).mapRect(p.boundingRect());
    if (!(box.width() <= MAX_SPRITE && box.height() <= MAX_SPRITE))
        return nullptr;
    const QRect whole = box.toAlignedRect().adjusted(-1, -1, 1, 1);
    // Painting goes on without copies rather than fail when memory is short.
    try {
        QImage image(whole.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return nullptr;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        painter.translate(-whole.left(), -whole.top());
        painter.scale(sx, sy);
        p.paint(&painter);
        painter.end();
        if (sprites.size() >= SPRITES_KEPT)
            sprites.clear();
        sprites.append({p, smooth, sx, sy, image, whole.topLeft()});
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return &sprites.last();
}
