#ifndef QVN_PLOTITEM_H
#define QVN_PLOTITEM_H

#include <QColor>
#include <QGraphicsItem>
#include <QString>

class Analyst;
class Graph;

// One point of the X-Y plot: a marker at model coordinates (x, y, z), drawn at
// scene position (x, -y) so that y grows upwards, with z as its stacking value.
// It knows the table its row belongs to and the number of that row's graph; a
// double click asks the table to load the graph. GUI thread only.
class PlotItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 10 };

    PlotItem(double x, double y, Analyst *analyst, Graph *graph, int number, QString tooltip, double radius);
    ~PlotItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    void setPosition(double x, double y, double z);
    double getCoordX() const { return x; }
    double getCoordY() const { return y; }
    double getCoordZ() const { return z; }
    int getNumber() const { return number; }

    void setHilight(bool on) { highlight = on; }
    void setShape(int kind) { shape = kind; }
    void setRadius(double r);
    void setColor(QColor c) { colour = c; }
    void setGraph(Graph *g) { graph = g; }

    bool isHilighted() const { return highlight; }
    int getShape() const { return shape; }
    double getRadius() const { return radius; }
    QColor getColor() const { return colour; }
    Graph *getGraph() const { return graph; }

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    Q_DISABLE_COPY(PlotItem)

    double x;
    double y;
    double z = 0.0;
    Analyst *analyst;
    Graph *graph;
    int number;
    double radius;
    bool highlight = false;
    int shape = 0;
    QColor colour = Qt::red;
};

#endif
