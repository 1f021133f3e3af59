/*
 * Stores the arrows and arguments of a computed item's four slots and draws the item as an
 * ellipse. An arrow is stored by takeLink before takeArg delivers the argument, since takeArg
 * looks the arrow up again to point it at the new producer.
 */
#include "operator.h"

#include "calculusdisplay.h"
#include "link.h"

#include "graph/graph.h"
#include "graph/utils.h"

#include <QPainter>
#include <QRadialGradient>

Operator::Operator()
{
    type = QStringLiteral("Operator");
    calcType = 1;
    width = 120;
    height = 60;
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
}

Operator::~Operator() = default;

bool Operator::setLinkTo(Link *l)
{
    return acceptLinkTo(l);
}

bool Operator::takeLink(int k, Link *l)
{
    // Any k other than 1, 2 or 3 selects slot 4, so callers must pass 1 to 4.
    Link **slot = k == 1 ? &link1 : k == 2 ? &link2 : k == 3 ? &link3 : &link4;
    // A slot holds one arrow; a second one would outlive its bookkeeping.
    if (!l || (*slot && *slot != l))
        return false;
    *slot = l;
    // Offering the arrow that already sits in the slot is accepted and merely numbers it again.
    l->setArgNo(k);
    return true;
}

bool Operator::takeArg(int k, Calculus *c)
{
    Calculus **slot = k == 1 ? &argument1 : k == 2 ? &argument2 : k == 3 ? &argument3 : &argument4;
    *slot = c;
    // The slot is written first, so the recomputation started here already sees the new argument.
    takeNewArgument();
    if (Link *l = getLink(k))
        l->setArg(c);
    return true;
}

void Operator::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QRadialGradient body(QPointF(3, 3), 100, QPointF(3, 3));
    setBodyColours(body, QColor(Qt::magenta), QColor(Qt::magenta).lighter(150));
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black));
    painter->drawEllipse(QRectF(-width / 2, -height / 2, width, height));
    painter->setFont(boardFont());
    painter->drawText(QRectF(-50, -15, 100, 20), 0, name);
    const bool single = calculusDisplay ? calculusDisplay->getNbRows() == 1 && calculusDisplay->getNbCols() == 1
                                        : nbRows == 1 && nbCols == 1;
    painter->drawText(QRectF(-40, 0, 100, 20), 0, shownValueText(single));
    paintGivenName(painter, QColor(Qt::green).lighter(120), QColor(Qt::green));
    paintReportMark(painter);
}
