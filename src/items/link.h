#ifndef QVN_LINK_H
#define QVN_LINK_H

#include <QGraphicsLineItem>
#include <QPointF>

class Calculus;

// The arrow from an argument item (producer) to the item that uses it
// (consumer), numbered by the slot it feeds (1 to 4; 0 for an OR-group member).
// Both items hold it; whichever is destroyed first deletes it, and the arrow
// then takes itself out of both, clearing the consumer's slot.
class Link : public QGraphicsLineItem
{
public:
    enum { Type = UserType + 2 };

    Link(Calculus *from, Calculus *to, bool graphical);
    ~Link() override;

    int type() const override { return Type; }

    Calculus *from() const { return fromItem; }
    Calculus *to() const { return toItem; }
    void setArgNo(int n) { argNo = n; }
    int getArgNo() const { return argNo; }
    bool isGraphical() const { return graphical; }
    bool changeOrig(Calculus *c);
    void setArg(Calculus *c);
    void adjust();
    QRectF boundingRect() const override;
    double length() const;
    void display() const;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QPointF getFromPoint() const { return fromPoint; }
    QPointF getToPoint() const { return toPoint; }

    // Joins producer into slot k of consumer as the white board does: a slot
    // fed by the same producer is unlinked, one fed by another producer is
    // re-pointed, an empty one gets a new arrow if both items accept it; then
    // the consumer takes the producer as argument k. Returns the arrow that
    // now feeds the slot, or null (refused or unlinked).
    static Link *join(Calculus *producer, Calculus *consumer, int k, bool graphical);

private:
    Q_DISABLE_COPY(Link)

    Calculus *fromItem;
    Calculus *toItem;
    QPointF fromPoint;
    QPointF toPoint;
    int argNo = -1;
    bool graphical;
};

#endif
