#ifndef QVN_PLOTVIEW_H
#define QVN_PLOTVIEW_H

#include "analysis/plotitem.h"

#include <QGraphicsView>
#include <QVector>

class Analyst;
class PlotLayer;
class QGraphicsLineItem;
class QGraphicsScene;

// The X-Y plot's view: its own scene with two axis lines that always take in
// the origin, and the points, kept by value and drawn by two layers (those
// stacked below the axes and the others). "+" and "-" zoom within a scale of
// 0.07 to 100; the arrow keys turn the points in three dimensions (Alt turns
// Left and Right about the axis perpendicular to the screen). A point's tool
// tip gives its row's values; a double click on it asks the plot's table to
// load its graph. GUI thread only.
class PlotView : public QGraphicsView
{
public:
    // What a point holds in the view: itself and its place in the stacking
    // order, and half a place more while a turn sorts them.
    static constexpr qint64 BYTES_PER_POINT = qint64(sizeof(PlotItem) + sizeof(int) + sizeof(int) / 2);

    PlotView();
    ~PlotView() override;

    // Appends a point; the axes take it in. A point moved after it was added
    // counts from the next updateBounds.
    void addItem(const PlotItem &item);
    // Replaces every point by these, in this order, the axes over them. When
    // memory runs out (std::bad_alloc) the view is as it was.
    void setItems(QVector<PlotItem> items);
    // Removes every point and forgets the table; the axes keep their extent
    // until the next updateBounds.
    void clear();
    // The table whose graphs the points stand for; none: a double click loads nothing.
    void setTable(Analyst *table) { source = table; }
    Analyst *getTable() const { return source; }
    // Stores the coordinates of point i; its stacking value becomes z.
    void setPosition(int i, double x, double y, double z);
    // Highlights the points of graph n and stacks them at 10, the others at 0.
    void hilight(int n);

    void updateBounds();
    void scaleView(double factor);
    void rotate(double a, double b, double c);

    // The topmost point whose marker square holds the scene point; -1 when none.
    int pointAt(const QPointF &scenePos) const;

    const QVector<PlotItem> &getPoints() const { return points; }
    // Point indexes from the lowest stacked to the highest (ties in the order
    // the points were added), and where those stacked at 0 or above start.
    const QVector<int> &stackingOrder() const;
    int stackingSplit() const;

    // What the tests read.
    QGraphicsLineItem *getXAxis() const { return xAxis; }
    QGraphicsLineItem *getYAxis() const { return yAxis; }
    bool isAltMode() const { return altMode; }
    // The overall scale of the view's transformation.
    double currentScale() const;

    static constexpr double ROTATION_STEP = 3.14159265 / 64;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY(PlotView)

    void takeIn(double x, double y);
    void placeAxes();
    // After points moved or were added: the layers over the given marker
    // area, and a repaint. Whoever restacks points marks the order stale.
    void changed(const QRectF &markers);

    QGraphicsScene *plotScene;
    QVector<PlotItem> points;
    Analyst *source = nullptr;
    bool altMode = false;
    // The extents over the origin and the points taken in, before the margin.
    double lowX = 0.0;
    double highX = 0.0;
    double lowY = 0.0;
    double highY = 0.0;
    QGraphicsLineItem *xAxis;
    QGraphicsLineItem *yAxis;
    PlotLayer *under;
    PlotLayer *over;
    QRectF markerArea;
    mutable QVector<int> order;
    mutable int split = 0;
    mutable bool orderStale = false;
};

#endif
