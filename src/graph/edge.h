#ifndef QVN_EDGE_H
#define QVN_EDGE_H

#include <QGraphicsLineItem>
#include <QString>

class Node;

// The drawn segment of one vertex pair of a graph board. It follows its two
// vertex items; the segment in item coordinates is the base item's line().
class Edge : public QGraphicsLineItem
{
public:
    enum { Type = UserType + 2 };
    int type() const override { return Type; }

    Edge(Node *from, Node *to);
    ~Edge() override;

    Node *from() const { return orig; }
    Node *to() const { return dest; }
    void setOrig(Node *n) { orig = n; }
    void setDest(Node *n) { dest = n; }
    static void setEdgeWidth(int w) { edgeWidth = w; }
    static int getEdgeWidth() { return edgeWidth; }
    bool getVisible() const { return visible; }
    void resetVisible(bool v);
    void adjust();
    double length() const { return line().length(); }
    void display() const;

    // The label's white box: 40 x 20 on the segment's middle, wider when the
    // text needs it; empty without a label.
    QRectF labelRect() const;
    // A new label may widen the box: the scene is told before it changes.
    void setLabel(const QString &text);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString label;
    bool hilighted = false;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    static int edgeWidth;

    Node *orig;
    Node *dest;
    bool visible = false;
    // The width of the text last measured, for the label it was measured for.
    mutable QString measuredLabel;
    mutable qreal measuredWidth = 0;
};

#endif
