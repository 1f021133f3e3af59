/*
 * Draws the line between two nodes of a graph board, with a boxed label on its middle. adjust()
 * maps the nodes' origins into the base item's line, and labelRect(), boundingRect() and paint()
 * work from that line. The visible flag is raised only by resetVisible(); adjust() and paint()
 * clear it when an end is hidden, so an edge whose node shows again needs resetVisible(true) to
 * return.
 */
#include "edge.h"

#include "node.h"

#include "common/boardfont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>
#include <cstdio>

int Edge::edgeWidth = 2;

Edge::Edge(Node *from, Node *to)
    : orig(from), dest(to)
{
    if (orig && dest && orig != dest) {
        hilighted = false;
        setZValue(-10000);
        // As visible is still false, this call hides the item and sets no line; the first
        // resetVisible(true) with both ends shown places it.
        adjust();
    }
}

Edge::~Edge() = default;

void Edge::resetVisible(bool v)
{
    visible = v && orig && dest && orig->getVisible() && dest->getVisible();
    if (isVisible() != visible)
        setVisible(visible);
    adjust();
}

void Edge::adjust()
{
    if (!orig || !dest)
        return;
    if (!orig->getVisible() || !dest->getVisible()) {
        visible = false;
        if (isVisible())
            hide();
        return;
    }
    if (isVisible() != visible)
        setVisible(visible);
    if (!visible) {
        update();
        return;
    }
    // Ends at 3 and 5 put the edge at 2.9, below both nodes.
    setZValue(qMin(orig->zValue(), dest->zValue()) - 0.1);
    const QPointF p1 = mapFromItem(orig, 0, 0);
    const QPointF p2 = mapFromItem(dest, 0, 0);
    const QLineF current = line();
    // Ends that moved by 1e-12 or less count as unmoved, which spares the scene a geometry change.
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-12; };
    if (QLineF(p1, p2).length() > 5) {
        if (!(same(current.x1(), p1.x()) && same(current.y1(), p1.y()) && same(current.x2(), p2.x())
              && same(current.y2(), p2.y())))
            setLine(QLineF(p1, p2));
    } else {
        // Ends on top of each other: a point at the first end.
        if (!(same(current.x1(), current.x2()) && same(current.y1(), current.y2()) && same(current.x1(), p1.x())
              && same(current.y1(), p1.y())))
            setLine(QLineF(p1, p1));
    }
    update();
}

void Edge::display() const
{
    std::fprintf(stderr, "Edge(%s ; %s)\n", orig ? qPrintable(orig->nodeName()) : "", dest ? qPrintable(dest->nodeName()) : "");
}

// A printer lays the text out a little wider or narrower than the screen's
// metrics say: the margin keeps it inside the box on both.
QRectF Edge::labelRect() const
{
    if (label.isEmpty())
        return QRectF();
    // Comparing the texts here also catches a label assigned directly to the public field.
    if (label != measuredLabel) {
        measuredLabel = label;
        measuredWidth = QFontMetricsF(qvn_board_font()).horizontalAdvance(label);
    }
    // A text 50.3 wide gets a box of 51 + 8 = 59; one 20 wide gets the minimum of 40.
    const qreal width = qMax<qreal>(40, std::ceil(measuredWidth) + 8);
    return QRectF(line().center() - QPointF(width / 2, 10), QSizeF(width, 20));
}

void Edge::setLabel(const QString &text)
{
    if (text == label)
        return;
    prepareGeometryChange();
    label = text;
}

QRectF Edge::boundingRect() const
{
    if (!orig || !dest)
        return QRectF();
    const QLineF l = line();
    const QPointF topLeft(qMin(l.x1(), l.x2()) - 20, qMin(l.y1(), l.y2()) - 10);
    const QPointF bottomRight(qMax(l.x1(), l.x2()) + 20, qMax(l.y1(), l.y2()) + 10);
    // The margins of 20 and 10 hold the smallest label box; a wider one, say 60 on a vertical
    // line, reaches 30 to each side and needs the union.
    return QRectF(topLeft, bottomRight).normalized().united(labelRect()).adjusted(-1.5, -1.5, 1.5, 1.5);
}

void Edge::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!orig || !dest || !orig->getVisible() || !dest->getVisible()) {
        visible = false;
        return;
    }
    const QPen pen(hilighted ? Qt::red : Qt::black, hilighted ? edgeWidth + 2 : edgeWidth, Qt::SolidLine,
                   Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::white);
    painter->drawLine(line());
    if (!label.isEmpty()) {
        // Drawn after the line, the white box covers the segment behind the text.
        const QRectF box = labelRect();
        painter->drawRect(box);
        painter->setFont(qvn_board_font());
        // One line, whole: a wrapped number showed only its first digits.
        QTextOption one(Qt::AlignCenter);
        one.setWrapMode(QTextOption::NoWrap);
        painter->drawText(box, label, one);
    }
}

void Edge::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsLineItem::mousePressEvent(event);
}

void Edge::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsLineItem::mouseReleaseEvent(event);
}
