/*
 * Gives items computed from the graph their default size, formula text and box drawing, and leaves
 * the value itself to derived classes.
 */
#include "invariant.h"

#include "calculusdisplay.h"
#include "link.h"

#include "graph/utils.h"

#include <QPainter>
#include <QRadialGradient>

Invariant::Invariant()
{
    type = QStringLiteral("Invariant");
    calcType = 0;
    width = 120;
    height = 60;
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
}

Invariant::~Invariant() = default;

QString Invariant::formula()
{
    // An item named "X" reads X(G), or X(GBAR) while invertGraphFlag is set.
    return name + (invertGraphFlag ? QStringLiteral("(GBAR)") : QStringLiteral("(G)"));
}

bool Invariant::setLinkTo(Link *l)
{
    return acceptLinkTo(l);
}

void Invariant::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QRadialGradient body(QPointF(30, 30), 60, QPointF(3, 30));
    setBodyColours(body, QColor(Qt::green), QColor(Qt::green).darker(120));
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black));
    // The box is centred on the item's origin: with the default size it runs from -60 to 60 across
    // and from -30 to 30 down.
    painter->drawRect(QRectF(-width / 2, -height / 2, width, height));
    painter->setFont(boardFont());
    painter->drawText(QRectF(-50, -15, 100, 20), 0, name);
    painter->drawText(QRectF(-50, 0, 100, 20), 0, shownValueText(nbRows == 1 && nbCols == 1));
    paintGivenName(painter, QColor(Qt::yellow), QColor(Qt::yellow).darker(120));
    paintReportMark(painter);
    paintComplementMark(painter, -70);
}
