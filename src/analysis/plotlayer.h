#ifndef QVN_PLOTLAYER_H
#define QVN_PLOTLAYER_H

#include "analysis/plotitem.h"

#include <QGraphicsItem>
#include <QImage>
#include <QVector>

class PlotView;

// Draws the points of an X-Y plot that stack on one side of the axes: those
// with a stacking value below 0 under them, the others above, each side in
// stacking order. On a raster device each kind of marker is drawn once at the
// device's scale and then copied to every point, which is what makes hundreds
// of thousands of points paint in a fraction of a second; printers and very
// large markers get every marker drawn. GUI thread only.
class PlotLayer : public QGraphicsItem
{
public:
    enum { Type = UserType + 11 };

    PlotLayer(const PlotView *view, bool below);

    QRectF boundingRect() const override { return bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    // The rectangle the points' markers cover, in scene coordinates.
    void setBounds(const QRectF &r);

    // A marker copied to a device at most this many pixels wide or high.
    static constexpr int MAX_SPRITE = 512;

private:
    Q_DISABLE_COPY(PlotLayer)

    // One marker (that of the point it was drawn for) at one scale, and where
    // its image stands from the device pixel of the point.
    struct Sprite {
        PlotItem marker;
        bool smooth;
        double sx;
        double sy;
        QImage image;
        QPoint offset;
    };

    const Sprite *sprite(const PlotItem &p, double sx, double sy, bool smooth);
    int paintCopies(QPainter *painter, const QRectF &exposed, int from, int to);
    void paintEach(QPainter *painter, const QRectF &exposed, int from, int to) const;

    const PlotView *view;
    bool below;
    QRectF bounds;
    QVector<Sprite> sprites;
};

#endif
