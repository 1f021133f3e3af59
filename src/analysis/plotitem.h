#ifndef QVN_PLOTITEM_H
#define QVN_PLOTITEM_H

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// One point of the X-Y plot, kept by value in its view: a marker at model
// coordinates (x, y, z), drawn at scene position (x, -y) so that y grows
// upwards, stacked by z; the number of the graph its row belongs to; and the
// row's two values before scaling, which its tool tip gives. A plot holds
// hundreds of thousands of them, so a point is a few plain fields and the
// view's layers draw them; it is not a graphics item of its own.
class PlotItem
{
public:
    PlotItem(double x, double y, double valueX, double valueY, int number, double radius);

    double getCoordX() const { return x; }
    double getCoordY() const { return y; }
    double getCoordZ() const { return z; }
    int getNumber() const { return number; }
    // Where the point stands in the scene, and its stacking value: z, or
    // after a highlight 10 for a highlighted point and 0 for the others,
    // until the next move.
    QPointF pos() const { return QPointF(x, -y); }
    double zValue() const { return pinned ? (highlight ? 10.0 : 0.0) : z; }
    // "(" vx " , " vy ")", both values unscaled, with 6 significant digits.
    QString toolTip() const;
    // The marker's square about its own centre, and about its scene position.
    QRectF boundingRect() const;
    QRectF sceneBoundingRect() const { return boundingRect().translated(pos()); }

    // Stores the coordinates; the stacking value becomes z.
    void setPosition(double px, double py, double pz);
    // Highlight and the stacking value that goes with it.
    void pinHilight(bool on);

    void setHilight(bool on) { highlight = on; }
    void setShape(int kind) { shape = kind; }
    void setRadius(double r) { radius = r; }
    void setColor(QColor c) { colour = c.rgba(); }

    bool isHilighted() const { return highlight; }
    int getShape() const { return shape; }
    double getRadius() const { return radius; }
    QColor getColor() const { return QColor::fromRgba(colour); }

    // The marker about the painter's origin, y downwards: solid blue when
    // highlighted, else a radial gradient from the colour to a darker one.
    void paint(QPainter *painter) const;
    // Whether two points draw the same marker.
    bool sameMarker(const PlotItem &o) const
    {
        return radius == o.radius && colour == o.colour && shape == o.shape && highlight == o.highlight;
    }

private:
    double x;
    double y;
    double z = 0.0;
    double valueX;
    double valueY;
    double radius;
    int number;
    QRgb colour = 0xffff0000;
    int shape = 0;
    bool highlight = false;
    bool pinned = false;
};

#endif
