/*
 * Draws one numbered arrow and keeps it registered with the items at its two ends. A board action
 * enters through join, which creates, re-points or deletes the arrow and then hands the consumer
 * its argument; for an Operator consumer that call comes back as setArg, which refreshes the
 * arrow. The end points computed by adjust are shared state: boundingRect, paint and length all
 * read them.
 */
#include "link.h"

#include "calculus.h"

#include <QLineF>
#include <QPainter>
#include <QTextOption>

#include <cstdio>

Link::Link(Calculus *from, Calculus *to, bool isGraphical)
    : fromItem(from), toItem(to), graphical(isGraphical)
{
    if (from && to && from != to && graphical) {
        setZValue(-1);
        adjust();
        setLine(QLineF(fromPoint, toPoint));
        setVisible(true);
    }
    argNo = -1;
}

Link::~Link()
{
    if (fromItem)
        fromItem->removeLink(this);
    if (toItem)
        toItem->removeLink(this);
}

bool Link::changeOrig(Calculus *c)
{
    if (!c)
        return false;
    if (c == fromItem)
        return true;
    // The new producer must accept the arrow before the old one lets it go,
    // or the consumer would keep an argument that no arrow accounts for.
    if (!c->setLinkTo(this))
        return false;
    const bool result = fromItem ? fromItem->removeLink(this) : false;
    fromItem = c;
    return result;
}

void Link::setArg(Calculus *c)
{
    // join re-points through changeOrig first, so when its later argument call arrives here c
    // already equals fromItem and the lists are left alone.
    if (c != fromItem && c) {
        // Keep the producers' outgoing lists in step with fromItem, so the
        // arrow dies with whichever item it really comes from.
        if (fromItem)
            fromItem->removeLink(this);
        if (!c->linksTo.contains(this)) {
            c->linksTo.append(this);
            c->readersChanged();
        }
    }
    fromItem = c;
    if (graphical) {
        setVisible(true);
        adjust();
    }
}

void Link::adjust()
{
    if (!fromItem || !toItem || !fromItem->isVisible() || !toItem->isVisible() || fromItem == toItem) {
        setVisible(false);
        return;
    }
    setVisible(true);
    // The arrow runs from 30 units below the producer's origin to 30 above the consumer's; for an
    // Operator of height 60 these are the bottom and top of the ellipse.
    const QPointF pTo = mapFromItem(toItem, QPointF(0, -30));
    const QPointF pFrom = mapFromItem(fromItem, QPointF(0, 30));
    // The scene must be told before the end points move, because boundingRect is derived from
    // them.
    prepareGeometryChange();
    // Ends 5 units apart or less collapse into one point, and length then returns 0.
    if (QLineF(pFrom, pTo).length() > 5.0) {
        fromPoint = pFrom;
        toPoint = pTo;
    } else {
        fromPoint = pFrom;
        toPoint = pFrom;
    }
    update();
}

QRectF Link::boundingRect() const
{
    if (!fromItem || !toItem || fromItem == toItem)
        return QRectF(0, 0, 0, 0);
    // A consumer above or to the left of its producer gives a negative height or width, so the
    // rectangle is normalized before the margin is added.
    QRectF r = QRectF(fromPoint, QSizeF(toPoint.x() - fromPoint.x(), toPoint.y() - fromPoint.y()))
                   .normalized()
                   .adjusted(-1.5, -1.5, 1.5, 1.5);
    // The numbered disc at the middle reaches 8 units around it.
    if (argNo != 0) {
        // With ends (0,0) and (100,40) the centre is (50,20) and the added square runs from
        // (41,11) to (59,29).
        const QPointF m = (fromPoint + toPoint) / 2.0;
        r = r.united(QRectF(m.x() - 9, m.y() - 9, 18, 18));
    }
    return r;
}

double Link::length() const
{
    return QLineF(fromPoint, toPoint).length();
}

void Link::display() const
{
    const QString text = QStringLiteral("Link From ") + (fromItem ? fromItem->getName() : QString()) +
                         QStringLiteral(" To ") + (toItem ? toItem->getName() : QString());
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

void Link::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPen pen;
    switch (argNo) {
    case 0:
    case 1:
        pen = QPen(Qt::red, 4);
        break;
    case 2:
        pen = QPen(Qt::green, 3);
        break;
    case 3:
        pen = QPen(Qt::blue, 2);
        break;
    case 4:
        pen = QPen(Qt::cyan, 1);
        break;
    default:
        break;
    }
    pen.setJoinStyle(Qt::MiterJoin);
    const QColor colour = pen.color();
    painter->setPen(pen);
    painter->setBrush(QBrush(colour, Qt::SolidPattern));
    painter->drawLine(fromPoint, toPoint);
    const QPointF m((fromPoint.x() + toPoint.x()) / 2.0, (fromPoint.y() + toPoint.y()) / 2.0);
    // The brush keeps the slot's colour while the pen turns white, which gives a coloured disc
    // with a white rim and number.
    pen.setWidth(1);
    pen.setColor(Qt::white);
    painter->setPen(pen);
    if (argNo != 0) {
        painter->drawEllipse(QRectF(m.x() - 8, m.y() - 8, 16, 16));
        painter->setFont(Calculus::boardFont());
        painter->drawText(QRectF(m.x() - 6, m.y() - 8, 12, 14), QString::number(argNo), QTextOption());
    }
}

Link *Link::join(Calculus *producer, Calculus *consumer, int k, bool graphical)
{
    if (!producer || !consumer || k < 1 || k > 4)
        return nullptr;
    Link *l = consumer->getLink(k);
    if (l) {
        if (l->from() == producer) {
            delete l;
            return nullptr;
        }
        if (!l->changeOrig(producer))
            return nullptr;
    } else {
        l = new Link(producer, consumer, graphical);
        // The consumer is asked first, and a refusal there means the producer is never asked.
        // Deleting the arrow lets its destructor undo whichever registration had already
        // succeeded.
        if (!consumer->setLinkSlot(k, l) || !producer->setLinkTo(l)) {
            delete l;
            return nullptr;
        }
    }
    // The argument comes last because Operator::takeArg looks up the slot's arrow, which must be
    // in place by then.
    consumer->setArgSlot(k, producer);
    return l;
}
