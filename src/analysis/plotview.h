#ifndef QVN_PLOTVIEW_H
#define QVN_PLOTVIEW_H

#include <QGraphicsView>
#include <QList>

class PlotItem;
class QGraphicsLineItem;
class QGraphicsScene;
class QPagedPaintDevice;

// The X-Y plot's view: its own scene with the points and two axis lines that
// always take in the origin. "+" and "-" zoom within a scale of 0.07 to 100;
// the arrow keys turn the points in three dimensions (Alt turns Left and
// Right about the axis perpendicular to the screen). GUI thread only.
class PlotView : public QGraphicsView
{
public:
    PlotView();
    ~PlotView() override;

    // The view takes ownership of the point; a null pointer is ignored. The
    // axes take the point in; a point moved after it was added counts from
    // the next updateBounds.
    void addItem(PlotItem *item);
    // Deletes every point; the axes keep their extent until the next updateBounds.
    void clear();
    void updateBounds();
    void scaleView(double factor);
    void rotate(double a, double b, double c);
    void print();
    // Renders the whole view on the page; false when it cannot be painted on
    // or its painter fails to end.
    bool printTo(QPagedPaintDevice *device);

    // What the tests read.
    const QList<PlotItem *> &getPoints() const { return points; }
    QGraphicsLineItem *getXAxis() const { return xAxis; }
    QGraphicsLineItem *getYAxis() const { return yAxis; }
    bool isAltMode() const { return altMode; }
    // The overall scale of the view's transformation.
    double currentScale() const;

    static constexpr double ROTATION_STEP = 3.14159265 / 64;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    Q_DISABLE_COPY(PlotView)

    void takeIn(double x, double y);
    void placeAxes();

    QGraphicsScene *plotScene;
    QList<PlotItem *> points;
    bool altMode = false;
    // The extents over the origin and the points taken in, before the margin.
    double lowX = 0.0;
    double highX = 0.0;
    double lowY = 0.0;
    double highY = 0.0;
    QGraphicsLineItem *xAxis;
    QGraphicsLineItem *yAxis;
};

#endif
