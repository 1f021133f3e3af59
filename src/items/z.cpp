#include "items/z.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/link.h"
#include "items/zdisplay.h"

#include <QPainter>
#include <QRadialGradient>

Z::Z(bool withDisplay)
    : display(withDisplay),
      objective(QVN_MAX_NODES, QVector<double>(QVN_MAX_NODES, 0.0))
{
    type = QStringLiteral("Z");
    name = QStringLiteral("Z");
    onBoard = withDisplay;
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
        calculusDisplay = new ZDisplay(name, QStringLiteral("Objective function for the optimization"));
        calculusDisplay->setEnabled(true);
        calculusDisplay->setVisible(false);
        showNameInDisplay();
    }

    const int w = width / 2;
    const int h = height / 2;
    minOutline << QPoint(-w + 10, -h) << QPoint(-w + 10, 10) << QPoint(-w, 10) << QPoint(0, h)
               << QPoint(w, 10) << QPoint(w - 10, 10) << QPoint(w - 10, -h);
    maxOutline << QPoint(-w + 10, h) << QPoint(-w + 10, -10) << QPoint(-w, -10) << QPoint(0, -h)
               << QPoint(w, -10) << QPoint(w - 10, -10) << QPoint(w - 10, h);
    bothOutline << QPoint(-w + 10, 10) << QPoint(-w + 10, -10) << QPoint(-w, -10) << QPoint(0, -h)
                << QPoint(w, -10) << QPoint(w - 10, -10) << QPoint(w - 10, 10) << QPoint(w, 10)
                << QPoint(0, h) << QPoint(-w, 10);
}

Z::~Z() = default;

void Z::followSense()
{
    if (!objMax)
        optFactor = 1.0;
    if (!objMin)
        optFactor = -1.0;
}

void Z::takeSenseFromDialog()
{
    // The dialog's boxes are the master copy of a board item's sense; they
    // are read on the GUI thread only.
    if (calculusDisplay && qvn_on_gui_thread()) {
        objMin = calculusDisplay->getObjMin();
        objMax = calculusDisplay->getObjMax();
    }
    followSense();
}

bool Z::setLink1(Link *link)
{
    link1 = link;
    if (link)
        link->setArgNo(1);
    select(false);
    return true;
}

bool Z::setArg1(Calculus *arg)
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

QString Z::formula()
{
    return argument1 ? argument1->formula() : QStringLiteral("MISSING ARGUMENT");
}

void Z::setMin(bool on)
{
    onDisplay([on](CalculusDisplay *d) { d->setObjMin(on); });
    objMin = on;
    followSense();
}

void Z::setMax(bool on)
{
    onDisplay([on](CalculusDisplay *d) { d->setObjMax(on); });
    objMax = on;
    followSense();
}

int Z::getObj()
{
    takeSenseFromDialog();
    if (objMin && !objMax)
        return 1;
    if (objMin && objMax)
        return 0;
    return -1;
}

QString Z::specificInformationToSave()
{
    takeSenseFromDialog();
    if (!objMin)
        return QStringLiteral("\tmax");
    if (objMax)
        return QStringLiteral("\tmaxmin");
    return QStringLiteral("\tmin");
}

void Z::recompute()
{
    takeSenseFromDialog();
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
    saveTooltip(QStringLiteral("Objective value"));
    sCols = argument1->getSRows();
    sRows = argument1->getSCols();
    nbRows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
    if (argument1->getError() || nbRows == 0) {
        fail(QString());
        return;
    }
    nbCols = 1;
    for (int k = 0; k < nbRows; ++k) {
        value[k][0] = argument1->value[k][0];
        objective[k][0] = optFactor * argument1->value[k][0];
    }
}

void Z::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!calculusDisplay)
        return;
    // Painting only reads the sense; the factor follows it where the sense is set.
    const bool showMin = calculusDisplay->getObjMin();
    const bool showMax = calculusDisplay->getObjMax();

    QRadialGradient body(QPointF(-30, -30), 100);
    body.setCenter(3, 3);
    body.setFocalPoint(3, 3);
    setBodyColours(body, QColor(Qt::green).lighter(120), QColor(Qt::darkGreen).lighter(120));
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black, 1));
    if (!showMin)
        painter->drawConvexPolygon(maxOutline);
    else if (showMax)
        painter->drawConvexPolygon(bothOutline);
    else
        painter->drawConvexPolygon(minOutline);

    const bool single = calculusDisplay->getNbRows() == 1 && calculusDisplay->getNbCols() == 1;
    painter->drawText(QRectF(-10, -25, 100, 20), 0, name);
    painter->drawText(QRectF(-40, -10, 100, 20), 0, shownValueText(single));

    paintGivenName(painter, QColor(Qt::green).lighter(120), QColor(Qt::green));
    paintReportMark(painter);
}
