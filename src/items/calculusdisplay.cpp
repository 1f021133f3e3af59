/*
 * Builds the settings, results and description tabs of an item's dialog and carries data between
 * the item and the widgets. Names, options and the value matrix come in through setters; what the
 * user ticks or types stays in the widgets, and the getters read it back from there. A change of
 * the complement box reaches the graph through slot_apply(), while a Done button hides the dialog
 * and emits signal_refresh(). The bare constructor makes no widgets, so accessors test their
 * pointers before use. Setters that change widgets assert that they run on the GUI thread.
 */
#include "calculusdisplay.h"

#include "graph/graph.h"
#include "graph/utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <cmath>
#include <cstdio>

namespace {
// Full QVN_MAX_NODES square from the start, so setValues() can write any entry inside its clamped
// bounds without resizing M.
QVector<QVector<double> > zeroMatrix()
{
    return QVector<QVector<double> >(QVN_MAX_NODES, QVector<double>(QVN_MAX_NODES, 0.0));
}
} // namespace

// Leaves every widget pointer null; a subclass creates the pieces it wants with the page builders,
// and options without a box read as false.
CalculusDisplay::CalculusDisplay()
    : QDialog(nullptr), M(zeroMatrix())
{
    QVN_ASSERT_GUI_THREAD();
}

CalculusDisplay::CalculusDisplay(QString itemName, QString itemDescription, bool reportLayout)
    : QDialog(nullptr), name(itemName), description(itemDescription), M(zeroMatrix())
{
    QVN_ASSERT_GUI_THREAD();
    setModal(false);
    setWindowTitle(tr("Item information"));

    auto *mainGrid = new QGridLayout;
    auto *tabs = new QTabWidget;
    mainGrid->addWidget(tabs, 0, 0, 1, 1);

    // Must come before the settings page: it creates givenNameLabel, which the textChanged
    // connection below takes as its receiver.
    QWidget *results = buildResultsPage();

    auto *settings = new QWidget;
    settingsGrid = new QGridLayout(settings);
    cb_invert = new QCheckBox(QStringLiteral("Use the graph complement"), this);
    // stateChanged also fires when code changes the box, so setInvertGraph() reaches slot_apply()
    // just as a user's click does.
    connect(cb_invert, &QCheckBox::stateChanged, this, &CalculusDisplay::slot_apply);
    cb_invert->setEnabled(false);
    le_name = new QLineEdit(this);
    le_name->setEnabled(true);
    connect(le_name, &QLineEdit::textChanged, givenNameLabel, &QLabel::setText);
    auto *nameCaption = new QLabel(QStringLiteral("Name :"));
    // Needed in both layouts, since the option getters and setters work on these boxes even where
    // they are not placed.
    createReportBoxes();

    // The plain layout places only the complement box; the report layout places the three nature
    // boxes instead. cb_report is placed by neither, so it ends up hidden in both.
    if (!reportLayout) {
        settingsGrid->addWidget(cb_invert, 0, 0, 1, 2);
        settingsGrid->addWidget(nameCaption, 1, 0, 1, 1);
        settingsGrid->addWidget(le_name, 1, 1, 1, 1);
        auto *note = new QLabel(QStringLiteral("<font color='darkblue'>New from QVN version 3.1.2:</font><br>"
                                               "Use the REPORT item from the white board<br>"
                                               "to add information to the explorer."));
        note->setTextFormat(Qt::RichText);
        settingsGrid->addWidget(note, 2, 0, 1, 2);
        settingsGrid->addWidget(makeDoneButton(), 3, 0, 1, 2);
    } else {
        settingsGrid->addWidget(makeDoneButton(), 0, 1, 1, 1);
        settingsGrid->addWidget(nameCaption, 1, 0, 1, 1);
        settingsGrid->addWidget(le_name, 1, 1, 1, 1);
        settingsGrid->addWidget(cb_graph, 2, 1, 1, 1);
        settingsGrid->addWidget(cb_node, 3, 1, 1, 1);
        settingsGrid->addWidget(cb_vector, 4, 1, 1, 1);
    }
    // Boxes a layout does not place still hold options; they are never shown.
    for (QCheckBox *box : {cb_invert, cb_report, cb_graph, cb_node, cb_vector})
        if (settingsGrid->indexOf(box) < 0)
            box->hide();

    tabs->addTab(settings, QStringLiteral("Settings"));
    tabs->addTab(results, QStringLiteral("Results"));
    tabs->addTab(buildDescriptionPage(description), QStringLiteral("Description"));
    setLayout(mainGrid);
    hide();
}

// The widgets go with their Qt parents; the graph is only pointed to and is not deleted here.
CalculusDisplay::~CalculusDisplay() = default;

// The page has no parent yet: the caller must put it in a tab or layout, which then owns it and
// the widgets placed on it.
QWidget *CalculusDisplay::buildResultsPage()
{
    auto *page = new QWidget;
    resultsGrid = new QGridLayout(page);
    nameLabel = new QLabel(QStringLiteral("NA"));
    nameLabel->setTextFormat(Qt::PlainText);
    givenNameLabel = new QLabel(QString());
    givenNameLabel->setTextFormat(Qt::PlainText);
    table = new QTableWidget(0, 0);
    // It shows the item's value; a typed cell would show what no one computed.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultsGrid->addWidget(nameLabel, 0, 0, 1, 1);
    resultsGrid->addWidget(givenNameLabel, 0, 1, 1, 1);
    resultsGrid->addWidget(makeDoneButton(), 0, 2, 1, 2);
    resultsGrid->addWidget(table, 2, 0, 1, 4);
    return page;
}

void CalculusDisplay::createReportBoxes()
{
    cb_report = new QCheckBox(QStringLiteral("Insert in explorer"), this);
    cb_graph = new QCheckBox(QStringLiteral("Graph Value"), this);
    cb_graph->setEnabled(true);
    cb_graph->setChecked(true);
    cb_node = new QCheckBox(QStringLiteral("Node Value"), this);
    cb_node->setEnabled(true);
    cb_vector = new QCheckBox(QStringLiteral("Vector"), this);
    cb_vector->setEnabled(true);
    // clicked fires on user action only, so setInReport() leaves the nature boxes' enabled state
    // alone. The handles are kept for disconnectReport() to cut these links.
    reportConnections = {connect(cb_report, &QCheckBox::clicked, cb_graph, &QWidget::setEnabled),
                         connect(cb_report, &QCheckBox::clicked, cb_node, &QWidget::setEnabled),
                         connect(cb_report, &QCheckBox::clicked, cb_vector, &QWidget::setEnabled)};
    // Exclusive: ticking one nature box unticks the other two. Qt refuses to untick the group's
    // checked box, so setGraphInReport(false) on a ticked box has no effect; tick another nature
    // box to move the choice.
    natureGroup = new QButtonGroup(this);
    natureGroup->setExclusive(true);
    natureGroup->addButton(cb_graph);
    natureGroup->addButton(cb_node);
    natureGroup->addButton(cb_vector);
}

QPushButton *CalculusDisplay::makeDoneButton()
{
    auto *done = new QPushButton(QStringLiteral("Done"));
    // Connections run in the order made, so the dialog is already hidden when signal_refresh()
    // goes out.
    connect(done, &QPushButton::clicked, this, &QWidget::hide);
    connect(done, &QPushButton::clicked, this, &CalculusDisplay::slot_refresh);
    return done;
}

// The text is copied into the page here; a later setDescription() changes the stored string, not
// what this page shows.
QWidget *CalculusDisplay::buildDescriptionPage(const QString &text)
{
    auto *page = new QTextEdit;
    page->setReadOnly(true);
    page->setPlainText(text);
    return page;
}

void CalculusDisplay::showName()
{
    QVN_ASSERT_GUI_THREAD();
    if (nameLabel)
        nameLabel->setText(name);
}

QString CalculusDisplay::nameLabelText() const
{
    return nameLabel ? nameLabel->text() : QString();
}

void CalculusDisplay::enableInvertGraph(bool b)
{
    QVN_ASSERT_GUI_THREAD();
    if (cb_invert)
        cb_invert->setEnabled(b);
}

void CalculusDisplay::enableReport(bool b)
{
    QVN_ASSERT_GUI_THREAD();
    if (cb_report)
        cb_report->setEnabled(b);
}

void CalculusDisplay::enableNatureInReport(bool b)
{
    QVN_ASSERT_GUI_THREAD();
    for (QCheckBox *box : {cb_node, cb_vector, cb_graph})
        if (box)
            box->setEnabled(b);
}

// Afterwards a click on the report box no longer enables or disables the nature boxes, which keep
// their current state. Clearing the list makes a second call harmless.
void CalculusDisplay::disconnectReport()
{
    for (const QMetaObject::Connection &c : qAsConst(reportConnections))
        disconnect(c);
    reportConnections.clear();
}

namespace {
void tick(QCheckBox *box, bool b)
{
    QVN_ASSERT_GUI_THREAD();
    if (box)
        box->setChecked(b);
}
// A box that was never created counts as unticked.
bool ticked(const QCheckBox *box)
{
    return box && box->isChecked();
}
} // namespace

void CalculusDisplay::setInvertGraph(bool b) { tick(cb_invert, b); }
void CalculusDisplay::setInReport(bool b) { tick(cb_report, b); }
void CalculusDisplay::setGraphInReport(bool b) { tick(cb_graph, b); }
void CalculusDisplay::setNodInReport(bool b) { tick(cb_node, b); }
void CalculusDisplay::setVecInReport(bool b) { tick(cb_vector, b); }
bool CalculusDisplay::invertGraph() const { return ticked(cb_invert); }
bool CalculusDisplay::inReport() const { return ticked(cb_report); }
bool CalculusDisplay::graphInReport() const { return ticked(cb_graph); }
bool CalculusDisplay::nodInReport() const { return ticked(cb_node); }
bool CalculusDisplay::vecInReport() const { return ticked(cb_vector); }

void CalculusDisplay::setGivenName(const QString &text)
{
    QVN_ASSERT_GUI_THREAD();
    if (le_name)
        le_name->setText(text);
    // In the full dialog textChanged has already updated the label; this direct call serves
    // layouts that lack the field or that connection.
    if (givenNameLabel)
        givenNameLabel->setText(text);
}

// Without a name field the item's own name is returned, with a message on stderr.
QString CalculusDisplay::givenName() const
{
    if (!le_name) {
        std::fprintf(stderr, "%s CalculusDisplay::givenName() => le_name not allocated\n", qPrintable(name));
        return name;
    }
    return le_name->text();
}

QString CalculusDisplay::givenNameLabelText() const
{
    return givenNameLabel ? givenNameLabel->text() : QString();
}

bool CalculusDisplay::clone()
{
    return false;
}

// Only the table's row count is clamped; nbRows keeps n as given until the next setValues().
// Shrinking the table deletes the cells cut off.
void CalculusDisplay::setNbRows(int n)
{
    QVN_ASSERT_GUI_THREAD();
    nbRows = n;
    if (table)
        table->setRowCount(qBound(0, n, QVN_MAX_NODES));
}

void CalculusDisplay::setNbColumns(int n)
{
    QVN_ASSERT_GUI_THREAD();
    nbCols = n;
    if (table)
        table->setColumnCount(qBound(0, n, QVN_MAX_NODES));
}

// Copies the top-left rows x cols block into M and the table. A 40 x 3 request is cut to
// QVN_MAX_NODES rows, and a shorter source matrix ends the loops early. Entries of M outside the
// block keep their earlier contents, so read M together with nbRows and nbCols.
void CalculusDisplay::setValues(const QVector<QVector<double> > &values, int rows, int cols)
{
    QVN_ASSERT_GUI_THREAD();
    // Values are at most 32 x 32; anything else would run off the copy.
    rows = qBound(0, rows, QVN_MAX_NODES);
    cols = qBound(0, cols, QVN_MAX_NODES);
    nbRows = rows;
    nbCols = cols;
    if (table) {
        table->setRowCount(rows);
        table->setColumnCount(cols);
    }
    for (int i = 0; i < rows && i < values.size(); ++i)
        for (int j = 0; j < cols && j < values[i].size(); ++j) {
            // Rounding noise is flattened: -4e-7 is stored and shown as 0, while 2e-6 stays. A NaN
            // fails the comparison and passes through unchanged.
            const double v = std::fabs(values[i][j]) < 1e-6 ? 0.0 : values[i][j];
            M[i][j] = v;
            if (!table)
                continue;
            // Six significant digits for display only: 1234567 shows as 1.23457e+06, while M keeps
            // the full value.
            const QString text = QString::number(v, 'g', 6);
            // An existing cell is reused; a position never filled has none, and the table takes
            // ownership of the new one.
            if (QTableWidgetItem *cell = table->item(i, j))
                cell->setText(text);
            else
                table->setItem(i, j, new QTableWidgetItem(text));
        }
}

// Default objective hooks: the setters drop their argument and the getters answer true regardless,
// so a subclass that holds a choice must override both halves of a pair.
void CalculusDisplay::setObjMin(bool) {}
bool CalculusDisplay::getObjMin() { return true; }
void CalculusDisplay::setObjMax(bool) {}
bool CalculusDisplay::getObjMax() { return true; }

// Hands out the live matrix, not a copy. Callers may change entries but must keep its size,
// because setValues() indexes it without checking.
QVector<QVector<double> > &CalculusDisplay::getM()
{
    return M;
}

// Stores the pointer without notifying the graph; the graph must outlive its use here or be
// replaced by null.
void CalculusDisplay::setGraph(Graph *g)
{
    graph = g;
}

void CalculusDisplay::loadData(int, int, QVector<double>) {}

// The complement box can change before a graph is set, in which case nothing is notified.
void CalculusDisplay::slot_apply()
{
    if (graph)
        graph->changeBest();
}

void CalculusDisplay::slot_refresh()
{
    emit signal_refresh();
}
