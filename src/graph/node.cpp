/*
 * Draws one graph vertex as a coloured disc with an optional label box, and keeps the edges
 * attached to it in place. A placement stores the coordinates, moves the scene item and then has
 * each incident edge adjust itself; a drag reaches the edges through itemChange. Setters that
 * alter the outline announce it to the scene first, because boundingRect is worked out from the
 * same fields that paint reads. One static pointer, shared by all vertices, marks the vertex under
 * the mouse: a press sets it, a release clears it, and paint gives that vertex a red outline.
 */
#include "node.h"

#include "edge.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

// Empty until initColors has run; colorOf runs it first, so indexing through colorOf needs no
// preparation.
QVector<QColor> Node::NodeColor;
int Node::NbNodeColors = 0;
Node *Node::node_under_mouse = nullptr;

Node::Node(double x, double y, QString nodeName, bool display)
    : name(nodeName), displayed(display)
{
    // Coordinates hold a value before the first placement, so layouts never
    // read garbage.
    coordX = x;
    coordY = y;
    if (displayed) {
        setFlag(ItemIsMovable);
        setFlag(ItemIsSelectable);
        // Without this flag Qt does not report position changes to itemChange, and edges would
        // stay behind during a drag.
        setFlag(ItemSendsGeometryChanges);
        setCacheMode(DeviceCoordinateCache);
        setZValue(1);
        setToolTip(name);
        setPos(x, y);
    }
}

Node::~Node()
{
    // The mark is shared by every board: never leave it on a deleted item.
    if (node_under_mouse == this)
        node_under_mouse = nullptr;
}

void Node::setNodeName(QString text)
{
    name = text;
    if (displayed)
        setToolTip(name);
}

void Node::adjustEdges()
{
    for (Edge *e : qAsConst(incidentEdges))
        e->adjust();
}

// The explicit adjustEdges also serves vertices built with display false, which lack the flag that
// makes itemChange report the move. The stacking value is left as it was.
void Node::setPosition(double x, double y)
{
    coordX = x;
    coordY = y;
    coordZ = 0.0;
    setPos(x, y);
    adjustEdges();
}

void Node::setPosition(double x, double y, double z)
{
    coordX = x;
    coordY = y;
    coordZ = z;
    setPos(x, y);
    // Depth doubles as stacking order: a vertex with a greater z is drawn over its neighbours.
    setZValue(z);
    adjustEdges();
}

// Shifts only the scene item: getCoordX and getCoordY still give the last values stored by
// setPosition.
void Node::move(QPointF d)
{
    setPos(pos() + d);
    adjustEdges();
}

void Node::setRadius(double r)
{
    if (r == radius)
        return;
    // Must come before the assignment: the scene still needs the old bounding rectangle to repaint
    // the area being left.
    prepareGeometryChange();
    radius = r;
    update();
}

void Node::updateVisible()
{
    setVisible(visible);
    update();
}

// Hides the vertex and its incident edges. Nothing is freed, and the edge list is kept.
void Node::delete_me()
{
    visible = false;
    exists = false;
    updateVisible();
    for (Edge *e : qAsConst(incidentEdges))
        e->resetVisible(false);
    updateVisible();
    exists = visible;
}

void Node::display() const
{
    std::fprintf(stderr, "Node: %s\n%d\n", qPrintable(name), int(incidentEdges.size()));
}

void Node::setLabel(const QString &text)
{
    if (text == label)
        return;
    prepareGeometryChange();
    label = text;
    update();
}

void Node::setSmallLabel(bool small)
{
    if (small == smallLabel)
        return;
    prepareGeometryChange();
    smallLabel = small;
    update();
}

QFont Node::labelFont(double radius, bool small)
{
    QFont font(QStringLiteral("Times"));
    font.setWeight(75);
    // A radius of 20 gives 10 points; the floor of 1 keeps tiny discs from asking for a size of 0,
    // which Qt refuses.
    font.setPointSize(small ? 8 : qMax(1, int(radius * 0.5)));
    return font;
}

// The box of 2r - 3 by r + 3 grows evenly on each side until the text fits
// with 5 units on its left and right and 2 above and below: a printer's
// 8 points on a 40 radius, or a long number on a small disc, stays inside.
QRectF Node::labelBox(const QString &text, double r, const QFontMetricsF &metrics)
{
    if (text.isEmpty())
        return QRectF();
    // For r = 20 the box starts at (-21, -11) and is 37 by 23. A text 40 wide needs 50, so 13 are
    // missing and each side moves out by 6.5. A negative shortage counts as 0, so the box never
    // shrinks.
    QRectF box(-1 - r, -0.5 * r - 1, 2 * r - 3, r + 3);
    const double wider = std::ceil(metrics.horizontalAdvance(text)) + 10 - box.width();
    const double taller = std::ceil(metrics.height()) + 4 - box.height();
    return box.adjusted(-qMax(0.0, wider) / 2, -qMax(0.0, taller) / 2, qMax(0.0, wider) / 2, qMax(0.0, taller) / 2);
}

QRectF Node::labelRect() const
{
    // Measuring text is costly and the scene asks for bounds often, so the box is measured again
    // only when one of its three inputs differs. The stored radius starts at -1, unlike a new
    // vertex's 20, which makes the first call measure.
    if (label != measuredLabel || radius != measuredRadius || smallLabel != measuredSmall) {
        measuredLabel = label;
        measuredRadius = radius;
        measuredSmall = smallLabel;
        measuredBox = labelBox(label, radius, QFontMetricsF(labelFont(radius, smallLabel)));
    }
    return measuredBox;
}

// The label's box is outlined with the vertex's pen, up to 4 wide.
QRectF Node::boundingRect() const
{
    // For a radius of 20 this spans -22 to 23: the widest pen, 4, reaches 2 beyond the disc.
    // Anything painted outside these bounds could leave traces on the scene.
    const QRectF disc(-radius - 2, -radius - 2, 2 * radius + 5, 2 * radius + 5);
    if (label.isEmpty())
        return disc;
    return disc.united(labelRect().adjusted(-3, -3, 3, 3));
}

// Only the disc takes clicks; the parts of a wide label box that stick out of it do not.
QPainterPath Node::shape() const
{
    QPainterPath path;
    path.addEllipse(QRectF(-radius, -radius, 2 * radius, 2 * radius));
    return path;
}

void Node::initColors()
{
    if (NbNodeColors > 0)
        return;
    NodeColor = {Qt::yellow, Qt::cyan, Qt::red, Qt::green, Qt::gray, Qt::magenta, Qt::white, Qt::lightGray,
                 Qt::blue, Qt::darkBlue, Qt::darkCyan, Qt::darkGray, Qt::darkGreen, Qt::darkMagenta,
                 Qt::darkRed, Qt::darkYellow};
    NbNodeColors = NodeColor.size();
}

QColor Node::colorOf(int index)
{
    initColors();
    // The remainder takes the sign of the index: with 16 colours, -1 stays -1 and becomes 15,
    // while 17 becomes 1.
    const int k = index % NbNodeColors;
    return NodeColor[k < 0 ? k + NbNodeColors : k];
}

void Node::setNodeUnderMouse(Node *v)
{
    if (v == node_under_mouse) {
        node_under_mouse = nullptr;
        if (v)
            v->update();
        return;
    }
    Node *previous = node_under_mouse;
    node_under_mouse = v;
    // Both the old and the new vertex need a repaint, since the item cache would otherwise keep
    // showing the former outline.
    if (previous)
        previous->update();
    if (v)
        v->update();
}

void Node::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!displayed)
        return;
    setToolTip(name);
    const double r = radius;
    QColor outline;
    if (hilighted) {
        QRadialGradient gradient(QPointF(3, 3), r, QPointF(2, 2));
        gradient.setColorAt(0, Qt::green);
        gradient.setColorAt(1, Qt::red);
        painter->setBrush(gradient);
        outline = Qt::yellow;
    } else {
        const QColor c = colorOf(colorIndex);
        QRadialGradient gradient(QPointF(0, 0), r, QPointF(-5, -5));
        gradient.setColorAt(0, c);
        gradient.setColorAt(1, c.darker(200));
        painter->setBrush(gradient);
        outline = Qt::black;
    }
    QPen pen(outline, 1);
    // The later test wins: a selected vertex under the mouse is outlined in red, not blue.
    if (selected)
        pen = QPen(Qt::blue, 4);
    if (node_under_mouse == this)
        pen = QPen(Qt::red, 4);
    painter->setPen(pen);
    const int side = int(2 * r);
    painter->drawEllipse(QRect(int(-r), int(-r), side, side));

    // The font is set even before the label test's box is measured, because the metrics below are
    // taken from the painter's font.
    painter->setFont(labelFont(r, smallLabel));
    if (!label.isEmpty()) {
        // Measured on the device drawn on: a printer's points are not the screen's.
        const QRectF box = labelBox(label, r, QFontMetricsF(painter->font(), painter->device()));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        painter->drawText(box.adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                          label);
    }
}

void Node::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    node_under_mouse = this;
    // Screen pixels, so that telling a click from a drag does not depend on the view's zoom.
    pressScreenPos = event->screenPos();
    toggleSelected();
    update();
    QGraphicsEllipseItem::mousePressEvent(event);
}

void Node::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    node_under_mouse = nullptr;
    const QPoint d = event->screenPos() - pressScreenPos;
    // A shift of exactly 5 pixels still counts as a click. Beyond that the disc's centre goes to
    // the cursor, and both depth and stacking value return to 0.
    if (qAbs(d.x()) > 5 || qAbs(d.y()) > 5) {
        setPosition(event->scenePos().x(), event->scenePos().y(), 0);
        update();
    }
    QGraphicsEllipseItem::mouseReleaseEvent(event);
}

QVariant Node::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        adjustEdges();
    return QGraphicsEllipseItem::itemChange(change, value);
}
