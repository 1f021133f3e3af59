/*
 * Turns a column argument into the objective vector by multiplying it with a factor that follows
 * the chosen sense. Sense changes go to the dialog as well as to the members, and the readers pull
 * the dialog's state back before using it. recompute therefore settles the sense first, then the
 * column, then the products.
 */
#include "items/z.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/zdisplay.h"

#include <QPainter>

Z::Z(bool withDisplay)
    : ColumnItem(QStringLiteral("Z"), withDisplay),
      objective(QVN_MAX_NODES, QVector<double>(QVN_MAX_NODES, 0.0))
{
    if (withDisplay)
        placeOnBoard(new ZDisplay(name, QStringLiteral("Objective function for the optimization")));

    const int w = width / 2;
    const int h = height / 2;
    // The minimize shape is an arrow pointing down, the maximize shape one pointing up, and the
    // third has a head at both ends.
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
    // With both senses on neither test fires and the factor stays. Setting maximize on a new item
    // and then clearing minimize gives 1, 1, -1. With both off the second test wins and leaves -1.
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

void Z::setMin(bool on)
{
    // The boxes must change too, or the next takeSenseFromDialog would bring the old sense back.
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
    // When the column cannot be taken, the objective keeps its earlier entries.
    if (!takeColumn(QStringLiteral("Objective value")))
        return;
    // Only column 0 is written: entries 3 and 5 become -3 and -5 when maximizing alone.
    for (int k = 0; k < nbRows; ++k)
        objective[k][0] = optFactor * value[k][0];
}

void Z::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!calculusDisplay)
        return;
    // Painting only reads the sense; the factor follows it where the sense is set.
    const bool showMin = calculusDisplay->getObjMin();
    const bool showMax = calculusDisplay->getObjMax();
    // Minimize is tested first, so the upward arrow appears whenever its box is unticked, whatever
    // the other box says.
    const QPolygon &outline = !showMin ? maxOutline : showMax ? bothOutline : minOutline;
    Qt::GlobalColor outer = selected ? Qt::blue : shownError ? Qt::red : Qt::green;
    Qt::GlobalColor inner = selected ? Qt::darkBlue : shownError ? Qt::darkRed : Qt::darkGreen;
    paintBody(painter, outline, QColor(outer).lighter(120), QColor(inner).lighter(120));

    const bool single = calculusDisplay->getNbRows() == 1 && calculusDisplay->getNbCols() == 1;
    painter->setFont(boardFont());
    painter->drawText(QRectF(-10, -25, 100, 20), 0, name);
    painter->drawText(QRectF(-40, -10, 100, 20), 0, shownValueText(single));
    paintGivenName(painter, QColor(Qt::green).lighter(120), QColor(Qt::green));
    paintReportMark(painter);
}
