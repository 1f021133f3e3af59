/*
 * Holds the shared behaviour of items whose value is a copy of one column vector. A new argument
 * comes in through setArg1, which stores it and runs the computation; takeColumn is there for that
 * computation to check the argument and copy it, and paintBody for the drawing. The constructor
 * only sets plain fields, so placeOnBoard has to be called separately for an item that is shown.
 */
#include "items/columnitem.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "items/link.h"

#include <QPainter>
#include <QPolygon>
#include <QRadialGradient>

ColumnItem::ColumnItem(const QString &kind, bool withDisplay)
    : display(withDisplay)
{
    type = kind;
    name = kind;
    onBoard = withDisplay;
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
    width = 120;
    height = 60;
}

ColumnItem::~ColumnItem() = default;

// The dialog must not be null: it is used at once, and it is stored before showNameInDisplay is
// called.
void ColumnItem::placeOnBoard(CalculusDisplay *dialog)
{
    QVN_ASSERT_GUI_THREAD();
    setFlag(ItemIsMovable, true);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemSendsGeometryChanges, true);
    setCacheMode(DeviceCoordinateCache);
    setZValue(1.0);
    setToolTip(name);
    setPos(posX, posY);
    setVisible(true);
    calculusDisplay = dialog;
    calculusDisplay->setEnabled(true);
    calculusDisplay->setVisible(false);
    showNameInDisplay();
}

bool ColumnItem::setLink1(Link *link)
{
    link1 = link;
    // A null link detaches the arrow, so only a real one gets its argument number.
    if (link)
        link->setArgNo(1);
    select(false);
    return true;
}

bool ColumnItem::setArg1(Calculus *arg)
{
    argument1 = arg;
    if (graph)
        graph->changeBest();
    compute(true);
    update();
    bestBackup();
    if (link1)
        link1->setArg(arg);
    return true;
}

QString ColumnItem::formula()
{
    return argument1 ? argument1->formula() : QStringLiteral("MISSING ARGUMENT");
}

bool ColumnItem::takeColumn(const QString &successTip)
{
    const auto fail = [this](const QString &message) {
        failWith(message);
        return false;
    };
    if (!argument1)
        return fail(QStringLiteral("Missing argument"));
    if (argument1->nbCols != 1)
        return fail(QStringLiteral("Argument should be a column vector"));
    saveTooltip(successTip);
    // Only the labels are exchanged, not the numeric sizes: labels "n" and "1" for rows and
    // columns become "1" and "n", while a 5 x 1 argument still gives nbRows 5 and nbCols 1.
    sCols = argument1->getSRows();
    sRows = argument1->getSCols();
    nbRows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
    if (argument1->getError() || nbRows == 0)
        return fail(QString());
    nbCols = 1;
    for (int k = 0; k < nbRows; ++k)
        value[k][0] = argument1->value[k][0];
    return true;
}

void ColumnItem::paintBody(QPainter *painter, const QPolygon &outline, const QColor &outer, const QColor &inner) const
{
    QRadialGradient body(QPointF(-30, -30), 100);
    body.setCenter(3, 3);
    body.setFocalPoint(3, 3);
    body.setColorAt(1, outer);
    body.setColorAt(0, inner);
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawConvexPolygon(outline);
}
