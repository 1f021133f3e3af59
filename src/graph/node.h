#ifndef QVN_NODE_H
#define QVN_NODE_H

#include <QColor>
#include <QFont>
#include <QGraphicsEllipseItem>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>

class Edge;
class QFontMetricsF;

// The drawn disc of one vertex of a graph board. The board copies the vertex's
// data from the model into these fields when it refreshes; the item only draws.
class Node : public QGraphicsEllipseItem
{
public:
    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    Node(double x, double y, QString name, bool display);
    ~Node() override;

    QString nodeName() const { return name; }
    void setNodeName(QString text);
    double getCoordX() const { return coordX; }
    double getCoordY() const { return coordY; }
    double getCoordZ() const { return coordZ; }
    void setPosition(double x, double y);
    void setPosition(QPointF p) { setPosition(p.x(), p.y()); }
    void setPosition(double x, double y, double z);
    void move(QPointF d);
    void move(double dx, double dy) { move(QPointF(dx, dy)); }
    double getRadius() const { return radius; }
    void setRadius(double r);
    bool getVisible() const { return visible; }
    void setExists(bool e) { exists = e; }
    bool getExists() const { return exists; }
    void updateVisible();
    void setSelected(bool s) { selected = s; }
    void toggleSelected() { selected = !selected; }
    void hilight() { hilighted = true; }
    void unhilight() { hilighted = false; }
    QPointF getMousePressPos() const { return mousePressPos; }
    void setMousePressPos(QPointF p) { mousePressPos = p; }
    void addENeighbor(Edge *e) { incidentEdges.append(e); }
    const QList<Edge *> &edges() const { return incidentEdges; }
    void delete_me();
    void display() const;

    // A new label or print size may widen the label's box: the scene is told
    // before it changes.
    void setLabel(const QString &text);
    void setSmallLabel(bool small);
    // The label's font: bold "Times" of half the radius in points, 8 points
    // while printing (`small`).
    static QFont labelFont(double radius, bool small);
    // The white box of a label whose text `metrics` measures: 2r - 3 by r + 3
    // around the disc's middle, wider and taller when the text needs it;
    // empty without a label.
    static QRectF labelBox(const QString &text, double radius, const QFontMetricsF &metrics);
    // This vertex's label box on the screen.
    QRectF labelRect() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The 16 shared vertex colours; filled once, on first need.
    static void initColors();
    // Colour of an index: taken modulo the table size, negative indexes included.
    static QColor colorOf(int index);
    static Node *nodeUnderMouse() { return node_under_mouse; }
    // Setting the vertex already under the mouse clears the mark.
    static void setNodeUnderMouse(Node *v);

    static QVector<QColor> NodeColor;
    static int NbNodeColors;

    bool visible = true;
    QString label;
    int colorIndex = 0;
    bool exists = true;
    bool selected = false;
    bool hilighted = false;
    bool smallLabel = false;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *) override {}
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void adjustEdges();

    static Node *node_under_mouse;

    QList<Edge *> incidentEdges;
    QString name;
    double coordX = 0.0;
    double coordY = 0.0;
    double coordZ = 0.0;
    bool displayed;
    double radius = 20.0;
    QPoint pressScreenPos;
    QPointF mousePressPos;
    // The screen box last measured, for the label, radius and size it was measured for.
    mutable QString measuredLabel;
    mutable double measuredRadius = -1;
    mutable bool measuredSmall = false;
    mutable QRectF measuredBox;
};

#endif
