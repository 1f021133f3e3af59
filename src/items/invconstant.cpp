/*
 * Keeps a number, vector or matrix defined by the user and offers it as the item's value. The
 * source is the plain copy in constRows, constCols and constValues, which setConstant fills from
 * the dialog or a loaded record and recompute fills from a clone. recompute then copies it into
 * value, the array that formula and paint read. constValues must hold at least constRows *
 * constCols numbers, because recompute reads that many without a check.
 */
#include "items/invconstant.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/constantdisplay.h"

#include <QLocale>
#include <QPainter>
#include <QRadialGradient>

invConstant::invConstant(bool withDisplay)
{
    name = QStringLiteral("CONSTANT");
    latexDoc = QStringLiteral("Constant value, vector or matrix defined by the user.");
    textDoc = QStringLiteral(
        "Constant value, vector or matrix defined by the user. The numerical definition is achieved "
        "through the \"Results\" tab.\n"
        "If an argument is provided, clicking the \"Clone\" button will make a copy of the argument.\n"
        "Otherwise, the definition may be achieved by hand, by writing the value in the table.\n"
        "IMPORTANT: In any case, the \"Apply\" button must be pressed to make the changes effective.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    // An item without a dialog gets no Apply or Clone; it keeps the starting 1 x 1 zero until
    // loadData is called.
    if (!withDisplay)
        return;
    QVN_ASSERT_GUI_THREAD();
    auto *dialog = new ConstantDisplay(name, textDoc);
    calculusDisplay = dialog;
    dialog->setEnabled(true);
    dialog->setVisible(false);
    // "Apply" is the only way table edits reach the item.
    QObject::connect(dialog, &ConstantDisplay::signal_apply_values, dialog,
                     [this](int rows, int cols, QVector<double> values) { setConstant(rows, cols, values); });
    setFlag(ItemIsMovable, true);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemSendsGeometryChanges, true);
    setCacheMode(DeviceCoordinateCache);
    setZValue(1.0);
    setPos(posX, posY);
    setVisible(true);
    setToolTip(name);
    showNameInDisplay();
}

invConstant::~invConstant() = default;

// Does not check the size itself: loadData has tested its record before the call, and the dialog
// sends exactly rows * cols numbers. The lock covers all three fields, so another holder of it
// never sees a new size with old numbers.
void invConstant::setConstant(int rows, int cols, const QVector<double> &values)
{
    QMutexLocker valueLock(&valueMutex);
    constRows = rows;
    constCols = cols;
    // Cuts off surplus values, so that the saved text has as many numbers as its size says: a 2 x
    // 3 record with 8 values keeps the first 6.
    constValues = values.mid(0, rows * cols);
}

void invConstant::loadData(int rows, int cols, QVector<double> values)
{
    if (!ConstantDisplay::acceptsRecord(rows, cols, values.size()))
        return;
    setConstant(rows, cols, values);
    // The lambda owns copies of the size and values, so it does not depend on this call's
    // variables. Loading the dialog does not emit its apply signal, so nothing comes back to
    // setConstant.
    onDisplay([rows, cols, values](CalculusDisplay *d) { d->loadData(rows, cols, values); });
}

// Reads the computed value, not the plain copy, so newly applied numbers show up here only after a
// recompute.
QString invConstant::formula()
{
    if (nbRows == 1 && nbCols == 1)
        return QString::number(value[0][0], 'g', 6);
    return name;
}

// Each field starts with a tab, so the text can follow other fields directly. A 1 x 2 constant
// holding 3 and 0.5 gives the fields 1, 2, 3 and 0.5.
QString invConstant::specificInformationToSave()
{
    QMutexLocker valueLock(&valueMutex);
    const QChar tab = QLatin1Char('\t');
    QString tail = tab + QString::number(constRows) + tab + QString::number(constCols);
    // The shortest text that reads back to the same double: the board and
    // the search threads' copies compute with the same numbers.
    for (double v : qAsConst(constValues))
        tail += tab + QString::number(v, 'g', QLocale::FloatingPointShortest);
    return tail;
}

// Asking the dialog for a clone request also clears it, and this happens before the argument is
// tested. A click on "Clone" without an argument is therefore used up and has no effect when an
// argument is added later.
void invConstant::recompute()
{
    // A "Clone" request takes the argument's value at full precision.
    if (calculusDisplay && calculusDisplay->clone() && argument1) {
        const int rows = qBound(0, argument1->nbRows, QVN_MAX_NODES);
        const int cols = qBound(0, argument1->nbCols, QVN_MAX_NODES);
        // Returns before the plain copy is touched, so the constant defined earlier is kept for
        // the next recompute.
        if (rows == 0 || cols == 0) {
            saveTooltip(QStringLiteral("Argument error"));
            nbRows = nbCols = 0;
            error = true;
            return;
        }
        QVector<double> values;
        values.reserve(rows * cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                values << argument1->value[i][j];
        constRows = rows;
        constCols = cols;
        constValues = values;
        onDisplay([rows, cols, values](CalculusDisplay *d) { d->loadData(rows, cols, values); });
    }
    sRows = QString::number(constRows);
    sCols = QString::number(constCols);
    // A record with 0 rows or columns is accepted on loading; it ends here as an error with an
    // empty value.
    if (constRows == 0 || constCols == 0) {
        nbRows = nbCols = 0;
        error = true;
        return;
    }
    nbRows = constRows;
    nbCols = constCols;
    // Follows the row by row order in which the values were stored: in a 2 x 3 constant, k = 3 is
    // row 1, column 0.
    int k = 0;
    for (int i = 0; i < nbRows; ++i)
        for (int j = 0; j < nbCols; ++j)
            value[i][j] = constValues[k++];
}

void invConstant::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QRadialGradient body(QPointF(-30, -30), 60);
    body.setCenter(30, 30);
    body.setFocalPoint(3, 30);
    // Red stands for an item with an empty value and yellow for one that has a value; selection
    // overrides both with blue.
    Qt::GlobalColor outer = Qt::red;
    Qt::GlobalColor inner = Qt::darkRed;
    if (selected) {
        outer = Qt::blue;
        inner = Qt::darkBlue;
    } else if (nbRows != 0 && nbCols != 0) {
        outer = Qt::yellow;
        inner = Qt::darkYellow;
    }
    body.setColorAt(1, QColor(outer).lighter(120));
    body.setColorAt(0, QColor(inner).lighter(120));
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawEllipse(QRectF(-width / 2, -height / 2, width, height));
    painter->setFont(boardFont());
    painter->drawText(QRectF(-50, -20, 100, 20), 0, name);
    // A single number is shown with six digits, so 1/3 appears as 0.333333; a larger value shows
    // only its size, such as "2 x 3".
    const QString shown = nbRows == 1 && nbCols == 1
                              ? QString::number(value[0][0], 'g', 6)
                              : QString::number(nbRows) + QStringLiteral(" x ") + QString::number(nbCols);
    painter->drawText(QRectF(-50, 0, 100, 20), 0, shown);
}
