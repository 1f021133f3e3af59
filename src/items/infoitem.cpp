/*
 * Holds what the items that decorate the graph have in common: their set-up, their single
 * argument, the failed state and the drawing. setArg1 stores an argument and starts the
 * computation, in which a derived class either fills the value or calls fail.
 */
#include "items/infoitem.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "items/link.h"

#include <QPainter>
#include <QPolygon>
#include <QRadialGradient>

InfoItem::InfoItem(QString itemName, bool withDisplay)
    : display(withDisplay)
{
    type = QStringLiteral("INFO");
    name = itemName;
    onBoard = withDisplay;
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
    width = 120;
    height = 60;
    // Without a display the constructor ends here, before the check for the GUI thread, and
    // creates no dialog.
    if (!withDisplay)
        return;
    QVN_ASSERT_GUI_THREAD();
    setFlag(ItemIsMovable, true);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemSendsGeometryChanges, true);
    setCacheMode(DeviceCoordinateCache);
    setZValue(1);
    setToolTip(name);
    setPos(posX, posY);
    setVisible(true);
    calculusDisplay = new CalculusDisplay(
        name, QStringLiteral("Some edge related information for graphical representation purpose."), false);
    calculusDisplay->setEnabled(true);
    calculusDisplay->setVisible(false);
    showNameInDisplay();
}

InfoItem::~InfoItem() = default;

bool InfoItem::setLink1(Link *link)
{
    link1 = link;
    if (link)
        link->setArgNo(1);
    select(false);
    return true;
}

bool InfoItem::setArg1(Calculus *arg)
{
    argument1 = arg;
    compute(true);
    update();
    bestBackup();
    if (link1)
        link1->setArg(arg);
    // Comes last, so the value is already computed and the arrow already points to the new
    // argument when the graph is told.
    if (graph)
        graph->changeBest();
    return true;
}

QString InfoItem::formula()
{
    // An item named "Colors" whose argument has the formula "f" gives "Colors = f"; without an
    // argument only the name is left.
    return argument1 ? name + QStringLiteral(" = ") + argument1->formula() : name;
}

void InfoItem::fail(const QString &message)
{
    toolTipText = message;
    // The old entries stay in value, so readers must go by the size, which now covers none of
    // them.
    nbRows = nbCols = 0;
    error = true;
}

void InfoItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QRadialGradient body(QPointF(3, 3), 100, QPointF(3, 3));
    if (selected) {
        body.setColorAt(1, QColor(Qt::blue).lighter(120));
        body.setColorAt(0, QColor(Qt::darkBlue).lighter(120));
    } else {
        body.setColorAt(1, QColor(Qt::blue));
        body.setColorAt(0, QColor(Qt::cyan));
    }
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black));
    const int w = width / 2;
    const int h = height / 2;
    QPolygon diamond;
    // Corners lie on the axes around the item's origin: the size of 120 x 60 gives (-60, 0), (0,
    // 30), (60, 0) and (0, -30).
    diamond << QPoint(-w, 0) << QPoint(0, h) << QPoint(w, 0) << QPoint(0, -h);
    painter->drawConvexPolygon(diamond);
    painter->setFont(boardFont());
    painter->drawText(QRectF(-40, -10, 100, 20), 0, name);
}
