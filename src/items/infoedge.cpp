#include "items/infoedge.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/infonode.h"
#include "items/link.h"

infoEDGE::infoEDGE(QString itemName, bool withDisplay)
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

infoEDGE::~infoEDGE() = default;

bool infoEDGE::setLink1(Link *link)
{
    link1 = link;
    if (link)
        link->setArgNo(1);
    select(false);
    return true;
}

bool infoEDGE::setArg1(Calculus *arg)
{
    argument1 = arg;
    InfoItem::afterArgument(*this, link1, arg, graph);
    return true;
}

QString infoEDGE::formula()
{
    return argument1 ? name + QStringLiteral(" = ") + argument1->formula() : name;
}

void infoEDGE::recompute()
{
    error = false;
    if (!argument1) {
        toolTipText = QStringLiteral("Missing argument");
        nbRows = nbCols = 0;
        error = true;
        return;
    }
    if (argument1->nbCols == graph->getNbNodes() && argument1->nbRows == graph->getNbNodes()) {
        toolTipText = name;
        nbRows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
        nbCols = qBound(0, argument1->nbCols, QVN_MAX_NODES);
        for (int i = 0; i < nbRows; ++i)
            for (int j = 0; j < nbCols; ++j)
                value[i][j] = argument1->value[i][j];
        return;
    }
    toolTipText = QStringLiteral("Argument should be a matrix n x n");
    nbRows = nbCols = 0;
    error = true;
}

void infoEDGE::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    InfoItem::paint(painter, *this);
}
