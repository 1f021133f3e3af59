#include "items/reporter.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "items/link.h"

#include <QPainter>
#include <QRadialGradient>

Reporter::Reporter(bool withDisplay)
    : display(withDisplay)
{
    onBoard = withDisplay;
    type = QStringLiteral("REPORT");
    name = QStringLiteral("REPORT");
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
    width = 120;
    height = 60;
    if (withDisplay) {
        QVN_ASSERT_GUI_THREAD();
        setFlag(ItemIsMovable, true);
        setFlag(ItemIsSelectable, true);
        setFlag(ItemSendsGeometryChanges, true);
        setCacheMode(DeviceCoordinateCache);
        setZValue(1.0);
        setToolTip(name);
        setPos(posX, posY);
        setVisible(true);
        calculusDisplay = new CalculusDisplay(name, QStringLiteral("Reporter"), true);
        calculusDisplay->setEnabled(true);
        calculusDisplay->setVisible(false);
        showNameInDisplay();
    }
    const int w = width / 2;
    const int h = height / 2;
    outline << QPoint(-w, h) << QPoint(0, -h) << QPoint(w, h);
}

Reporter::~Reporter() = default;

bool Reporter::setLink1(Link *link)
{
    link1 = link;
    if (link)
        link->setArgNo(1);
    select(false);
    return true;
}

bool Reporter::setArg1(Calculus *arg)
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

QString Reporter::getName() const
{
    if (!givenName.isEmpty())
        return givenName;
    if (!argument1)
        return name;
    const QString argName = argument1->getGivenName();
    return argName.isEmpty() ? argument1->getName() : argName;
}

QString Reporter::formula()
{
    return argument1 ? argument1->formula() : QStringLiteral("MISSING ARGUMENT");
}

void Reporter::recompute()
{
    const auto fail = [this](const QString &message) {
        if (!message.isEmpty())
            saveTooltip(message);
        nbRows = 0;
        nbCols = 0;
        error = true;
        sRows = QStringLiteral("NA");
        sCols = QStringLiteral("NA");
    };
    if (!argument1) {
        fail(QStringLiteral("Missing argument"));
        return;
    }
    if (argument1->nbCols != 1) {
        fail(QStringLiteral("Argument should be a column vector"));
        return;
    }
    saveTooltip(QStringLiteral("Report"));
    sCols = argument1->getSRows();
    sRows = argument1->getSCols();
    nbRows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
    if (argument1->getError() || nbRows == 0) {
        fail(QString());
        return;
    }
    nbCols = 1;
    for (int k = 0; k < nbRows; ++k)
        value[k][0] = argument1->value[k][0];
}

void Reporter::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!calculusDisplay)
        return;
    const bool single = calculusDisplay->getNbRows() == 1 && calculusDisplay->getNbCols() == 1;
    QRadialGradient body(QPointF(-30, -30), 100);
    body.setCenter(3, 3);
    body.setFocalPoint(3, 3);
    Qt::GlobalColor outer = Qt::green;
    Qt::GlobalColor inner = Qt::darkGreen;
    if (selected) {
        outer = Qt::blue;
        inner = Qt::darkBlue;
    } else if (error) {
        outer = Qt::red;
        inner = Qt::darkRed;
    } else if (calculusDisplay->graphInReport() && !single) {
        // A vector reported as one graph value cannot fill a column: grey.
        outer = Qt::gray;
        inner = Qt::darkGray;
    }
    body.setColorAt(1, QColor(outer).lighter(120));
    body.setColorAt(0, QColor(inner).lighter(120));
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black));
    painter->drawConvexPolygon(outline);
    painter->drawText(QRectF(-30, 10, 100, 20), 0, shownValueText(single));
    if (!givenName.isEmpty())
        paintGivenName(painter, QColor(Qt::green).lighter(120), QColor(Qt::green));
    else
        painter->drawText(QRectF(-25, -5, 100, 20), 0, name);
}
