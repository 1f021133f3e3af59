#include "items/infonode.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "items/link.h"

#include <QPainter>
#include <QPolygon>
#include <QRadialGradient>

void InfoItem::setupBoard(Calculus &item, CalculusDisplay *&dialog, const QString &name)
{
    QVN_ASSERT_GUI_THREAD();
    item.setFlag(QGraphicsItem::ItemIsMovable, true);
    item.setFlag(QGraphicsItem::ItemIsSelectable, true);
    item.setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    item.setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    item.setZValue(1);
    item.setToolTip(name);
    item.setPos(item.getPosX(), item.getPosY());
    item.setVisible(true);
    dialog = new CalculusDisplay(name, QString::fromLatin1(description), false);
    dialog->setEnabled(true);
    dialog->setVisible(false);
    dialog->setName(name);
    dialog->showName();
}

void InfoItem::afterArgument(Calculus &item, Link *link, Calculus *arg, Graph *graph)
{
    item.compute(true);
    item.update();
    item.bestBackup();
    if (link)
        link->setArg(arg);
    if (graph)
        graph->changeBest();
}

void InfoItem::paint(QPainter *painter, const Calculus &item)
{
    QRadialGradient body(QPointF(3, 3), 100, QPointF(3, 3));
    if (item.getSelected()) {
        body.setColorAt(1, QColor(Qt::blue).lighter(120));
        body.setColorAt(0, QColor(Qt::darkBlue).lighter(120));
    } else {
        body.setColorAt(1, QColor(Qt::blue));
        body.setColorAt(0, QColor(Qt::cyan));
    }
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black));
    const int w = item.getWidth() / 2;
    const int h = item.getHeight() / 2;
    QPolygon diamond;
    diamond << QPoint(-w, 0) << QPoint(0, h) << QPoint(w, 0) << QPoint(0, -h);
    painter->drawConvexPolygon(diamond);
    painter->drawText(QRectF(-40, -10, 100, 20), 0, item.getName());
}

infoNODE::infoNODE(QString itemName, bool withDisplay)
    : display(withDisplay)
{
    type = QStringLiteral("INFO");
    name = itemName;
    onBoard = withDisplay;
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
    width = 120;
    height = 60;
    if (withDisplay)
        InfoItem::setupBoard(*this, calculusDisplay, name);
}

infoNODE::~infoNODE() = default;

bool infoNODE::setLink1(Link *link)
{
    link1 = link;
    if (link)
        link->setArgNo(1);
    select(false);
    return true;
}

bool infoNODE::setArg1(Calculus *arg)
{
    argument1 = arg;
    InfoItem::afterArgument(*this, link1, arg, graph);
    return true;
}

QString infoNODE::formula()
{
    return argument1 ? name + QStringLiteral(" = ") + argument1->formula() : name;
}

void infoNODE::recompute()
{
    error = false;
    if (!argument1) {
        toolTipText = QStringLiteral("Missing argument");
        nbRows = nbCols = 0;
        error = true;
        return;
    }
    if (argument1->nbCols == 1) {
        toolTipText = name;
        nbCols = 1;
        nbRows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
        for (int i = 0; i < nbRows; ++i)
            value[i][0] = argument1->value[i][0];
        return;
    }
    toolTipText = QStringLiteral("Argument should be a vector");
    nbRows = nbCols = 0;
    error = true;
}

void infoNODE::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    InfoItem::paint(painter, *this);
}
