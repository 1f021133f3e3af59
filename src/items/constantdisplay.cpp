/*
 * Runs the dialog in which a table of numbers is edited and handed over. The table widget holds
 * the cells being edited, M holds the numbers last read or loaded, and nbRows and nbCols follow
 * the table's size. Apply checks the cells, reads them into M through getM and emits them; Clone
 * only raises a flag, which is collected later through clone. loadData works the other way and
 * fills both M and the table from a record.
 */
#include "items/constantdisplay.h"

#include "common/dialogseam.h"
#include "common/numbertext.h"
#include "graph/graph.h"
#include "graph/utils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>

ConstantDisplay::ConstantDisplay(QString itemName, QString itemDescription)
    : constantDescription(itemDescription)
{
    name = itemName;
    nbRows = 1;
    nbCols = 1;
    setModal(false);
    setWindowTitle(tr("Constant definition"));

    auto *mainGrid = new QGridLayout;
    auto *tabs = new QTabWidget;
    mainGrid->addWidget(tabs, 0, 0, 1, 1);

    auto *results = new QWidget;
    resultsGrid = new QGridLayout(results);
    nameLabel = new QLabel(QStringLiteral("NA"));
    nameLabel->setTextFormat(Qt::PlainText);
    givenNameLabel = new QLabel(QString());
    givenNameLabel->setTextFormat(Qt::PlainText);
    resultsGrid->addWidget(nameLabel, 0, 0, 1, 1);
    resultsGrid->addWidget(givenNameLabel, 0, 1, 1, 1);
    auto *done = new QPushButton(QStringLiteral("Done"));
    connect(done, &QPushButton::clicked, this, &QWidget::hide);
    resultsGrid->addWidget(done, 0, 2, 1, 2);
    table = new QTableWidget(1, 1);
    table->setItem(0, 0, newCell(0.0));
    // Each edit is judged at once, so the mark follows the text. The number read into v is dropped
    // here; M changes only in getM and loadData.
    connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *cell) {
        double v;
        markCell(cell, !cellValue(cell->row(), cell->column(), &v));
    });
    resultsGrid->addWidget(table, 1, 0, 2, 4);
    // Each entry gives a button's label, its slot and its grid place. A button spans two grid
    // columns, so columns 0 and 2 put two of them side by side.
    const struct {
        const char *text;
        void (ConstantDisplay::*slot)();
        int row, col;
    } buttons[] = {
        {"add row", &ConstantDisplay::slot_add_row, 3, 0}, {"del row", &ConstantDisplay::slot_del_row, 3, 2},
        {"add col", &ConstantDisplay::slot_add_col, 4, 0}, {"del col", &ConstantDisplay::slot_del_col, 4, 2},
        {"Clone", &ConstantDisplay::slot_clone, 5, 0},     {"Apply", &ConstantDisplay::slot_apply, 5, 2},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text));
        connect(button, &QPushButton::clicked, this, b.slot);
        resultsGrid->addWidget(button, b.row, b.col, 1, 2);
    }

    // Options of the item dialog that the base reads; none is shown.
    cb_invert = new QCheckBox(QStringLiteral("Invert"), this);
    le_name = new QLineEdit(this);
    // The edit field itself is hidden, but text set in it still reaches the user through this
    // label.
    connect(le_name, &QLineEdit::textChanged, givenNameLabel, &QLabel::setText);
    cb_report = new QCheckBox(QStringLiteral("Insert in explorer"), this);
    cb_graph = new QCheckBox(QStringLiteral("Graph Value"), this);
    cb_graph->setEnabled(false);
    cb_graph->setChecked(true);
    cb_node = new QCheckBox(QStringLiteral("Node value"), this);
    cb_vector = new QCheckBox(QStringLiteral("Vector"), this);
    for (QCheckBox *box : {cb_graph, cb_node, cb_vector})
        reportConnections << connect(cb_report, &QCheckBox::clicked, box, &QWidget::setEnabled);
    for (QWidget *w : {static_cast<QWidget *>(cb_invert), static_cast<QWidget *>(le_name),
                       static_cast<QWidget *>(cb_report), static_cast<QWidget *>(cb_graph),
                       static_cast<QWidget *>(cb_node), static_cast<QWidget *>(cb_vector)})
        w->hide();

    tabs->addTab(results, QStringLiteral("Results"));
    tabs->addTab(buildDescriptionPage(constantDescription), QStringLiteral("Description"));
    setLayout(mainGrid);
    hide();
}

QTableWidgetItem *ConstantDisplay::newCell(double v) const
{
    auto *cell = new QTableWidgetItem(QString::number(v, 'g', 6));
    cell->setData(Qt::TextAlignmentRole, int(Qt::AlignRight));
    // The exact number behind the 6-digit text, so an untouched cell keeps it.
    cell->setData(Qt::UserRole, v);
    return cell;
}

// The stored number counts only while the text is still the one newCell would write for it. A cell
// made from 1/3 shows 0.333333 and reads back as the full 1/3; once the user changes the text to
// 0.33, the two no longer agree and the text is parsed instead. The precision here must therefore
// stay equal to the one in newCell.
bool ConstantDisplay::cellValue(int i, int j, double *v) const
{
    const QTableWidgetItem *cell = table->item(i, j);
    *v = 0.0;
    if (!cell)
        return true;
    const QVariant exact = cell->data(Qt::UserRole);
    if (exact.isValid() && cell->text() == QString::number(exact.toDouble(), 'g', 6)) {
        *v = exact.toDouble();
        return true;
    }
    return NumberText::read(cell->text(), v);
}

// The mark is the tool tip, which says why, and a red ground, set or cleared
// only when it changes: each change of the cell comes back here.
void ConstantDisplay::markCell(QTableWidgetItem *cell, bool bad)
{
    QString tip;
    if (bad) {
        tip = NumberText::ambiguity(cell->text());
        // An empty tip stands for a good cell, so a bad one must get some text, or the comparison
        // below could take it for unmarked and return.
        if (tip.isEmpty())
            tip = tr("Not a number");
    }
    if (tip == cell->toolTip())
        return;
    cell->setToolTip(tip);
    cell->setBackground(bad ? QBrush(QColor(255, 190, 190)) : QBrush());
}

bool ConstantDisplay::clone()
{
    // The flag is read and cleared in one atomic step, so a request is answered once even if two
    // threads ask together. Several clicks before the next call count as one request.
    return cloneRequest.exchange(false);
}

void ConstantDisplay::setValues(const QVector<QVector<double> > &, int, int) {}

// Refreshes only the entries inside nbRows x nbCols and returns M itself, not a copy, so a caller
// that keeps the reference sees later reads and loads.
QVector<QVector<double> > &ConstantDisplay::getM()
{
    QVN_ASSERT_GUI_THREAD();
    for (int i = 0; i < nbRows; ++i)
        for (int j = 0; j < nbCols; ++j) {
            double v;
            if (cellValue(i, j, &v))
                M[i][j] = v;
        }
    return M;
}

bool ConstantDisplay::acceptsRecord(int rows, int cols, int nbValues)
{
    // The bounds are tested before the product, which keeps rows * cols small. Surplus values are
    // accepted: a 2 x 3 record passes with 8 values and is refused with 5.
    if (rows >= 0 && cols >= 0 && rows <= QVN_MAX_NODES && cols <= QVN_MAX_NODES && rows * cols <= nbValues)
        return true;
    std::fprintf(stderr, "ERR r=%d c=%d v.size()%d\n", rows, cols, nbValues);
    std::fflush(stderr);
    return false;
}

void ConstantDisplay::loadData(int rows, int cols, QVector<double> values)
{
    QVN_ASSERT_GUI_THREAD();
    if (!acceptsRecord(rows, cols, values.size()))
        return;
    table->clearContents();
    nbRows = rows;
    nbCols = cols;
    table->setRowCount(rows);
    table->setColumnCount(cols);
    int k = 0;
    // Values are taken row by row: in a 2 x 3 record, the value at index 4 goes to row 1, column
    // 1. Those beyond rows * cols are ignored.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            M[i][j] = values[k++];
            table->setItem(i, j, newCell(M[i][j]));
        }
}

void ConstantDisplay::slot_add_row()
{
    // With a limit of 32, a table of 31 rows can still grow to 32, and one of 32 stays as it is.
    if (nbRows > QVN_MAX_NODES - 1)
        return;
    ++nbRows;
    table->setRowCount(nbRows);
    // The new cells get real zero entries in the table only; M does not change before the table is
    // read again.
    for (int j = 0; j < nbCols; ++j)
        table->setItem(nbRows - 1, j, newCell(0.0));
}

void ConstantDisplay::slot_add_col()
{
    if (nbCols > QVN_MAX_NODES - 1)
        return;
    ++nbCols;
    table->setColumnCount(nbCols);
    for (int i = 0; i < nbRows; ++i)
        table->setItem(i, nbCols - 1, newCell(0.0));
}

// Removes the last row, whichever cell is selected, and keeps at least one. The numbers in it are
// lost: adding a row again gives zeros.
void ConstantDisplay::slot_del_row()
{
    if (nbRows < 2)
        return;
    --nbRows;
    table->setRowCount(nbRows);
}

void ConstantDisplay::slot_del_col()
{
    if (nbCols < 2)
        return;
    --nbCols;
    table->setColumnCount(nbCols);
}

void ConstantDisplay::slot_clone()
{
    // Raised before changeBest is called, so that a computation following that call finds the
    // request.
    cloneRequest = true;
    if (graph)
        graph->changeBest();
}

// Text that is not a number is never taken as some number: the table is
// applied whole or not at all, and the box says which cells hold such text.
void ConstantDisplay::slot_apply()
{
    QStringList bad;
    for (int i = 0; i < nbRows; ++i)
        for (int j = 0; j < nbCols; ++j) {
            double v;
            // An absent cell reads as 0 and is not bad; testing for it first also protects
            // markCell and text(), which need a real cell.
            if (QTableWidgetItem *cell = table->item(i, j); cell && !cellValue(i, j, &v)) {
                markCell(cell, true);
                bad << tr("row %1, column %2: \"%3\"").arg(i + 1).arg(j + 1).arg(cell->text());
            }
        }
    if (!bad.isEmpty()) {
        // Keeps the message short: with 7 bad cells, five are listed, followed by "and 2 more".
        const int shown = 5;
        QString cells = QStringList(bad.mid(0, shown)).join(QStringLiteral("; "));
        if (bad.size() > shown)
            cells += tr("; and %1 more").arg(bad.size() - shown);
        DialogSeam::warning(this, windowTitle(),
                            tr("The table was not applied: the marked cells hold no number (%1).").arg(cells));
        return;
    }
    // Every cell has passed the check by now, so getM replaces each entry in the table's range and
    // no old number is left among the values sent.
    const QVector<QVector<double> > &m = getM();
    QVector<double> values;
    values.reserve(nbRows * nbCols);
    for (int i = 0; i < nbRows; ++i)
        for (int j = 0; j < nbCols; ++j)
            values << m[i][j];
    // Sent before changeBest, so that a directly connected receiver already has the new numbers
    // when the graph is told of the change.
    emit signal_apply_values(nbRows, nbCols, values);
    if (graph)
        graph->changeBest();
}
