/*
 * Passes its argument's column on as a report and draws the item as a triangle whose colour tells
 * its state. The column work is left to takeColumn, while the dialog supplies the shape and the
 * graph option that paint uses.
 */
#include "items/reporter.h"

#include "items/calculusdisplay.h"

#include <QPainter>

Reporter::Reporter(bool withDisplay)
    : ColumnItem(QStringLiteral("REPORT"), withDisplay)
{
    // The report layout shows the value-nature boxes; no report profile follows.
    if (withDisplay)
        placeOnBoard(new CalculusDisplay(name, QStringLiteral("Reporter"), true));
    const int w = width / 2;
    const int h = height / 2;
    // Scene y grows downward, so the base lies at the bottom and the apex points up.
    outline << QPoint(-w, h) << QPoint(0, -h) << QPoint(w, h);
}

Reporter::~Reporter() = default;

QString Reporter::getName() const
{
    if (!givenName.isEmpty())
        return givenName;
    if (!argument1)
        return name;
    // The argument's own getName is virtual, so a report item that reads another unnamed report
    // item follows the chain to the first name found.
    const QString argName = argument1->getGivenName();
    return argName.isEmpty() ? argument1->getName() : argName;
}

void Reporter::recompute()
{
    takeColumn(QStringLiteral("Report"));
}

void Reporter::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!calculusDisplay)
        return;
    // Selection outranks an error, and an error outranks the grey state, so a selected item in
    // error shows blue.
    const bool single = calculusDisplay->getNbRows() == 1 && calculusDisplay->getNbCols() == 1;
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
    paintBody(painter, outline, QColor(outer).lighter(120), QColor(inner).lighter(120));
    painter->setFont(boardFont());
    painter->drawText(QRectF(-30, 10, 100, 20), 0, shownValueText(single));
    if (!givenName.isEmpty())
        paintGivenName(painter, QColor(Qt::green).lighter(120), QColor(Qt::green));
    else
        painter->drawText(QRectF(-25, -5, 100, 20), 0, name);
}
