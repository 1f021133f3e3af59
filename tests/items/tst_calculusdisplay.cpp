/*
 * Exercises a calculus dialog by itself, without a board: the page layouts, the value table beside
 * the matrix the dialog stores, and the reactions of its check boxes, name field and buttons. Each
 * test builds its own dialog, so no state passes from one test to the next, and the constructor's
 * last argument selects the general or the report layout. Values go in through setValues() and are
 * then read back twice, from the table as text and from getM() as numbers. Local helpers find the
 * "Done" buttons and read grid positions, so the layout tests do not depend on object names.
 */
#include "graph/graph.h"
#include "items/calculusdisplay.h"
#include "stderrcapture.h"
#include "tablegesture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

namespace {
using Matrix = QVector<QVector<double> >;

// The size equals that of the matrix returned by getM(), so a result can be compared as a whole;
// filled(0.0) is what a new dialog holds.
Matrix filled(double x)
{
    return Matrix(32, QVector<double>(32, x));
}

// A dialog built with the bare base and no name field.
class BareDisplay : public CalculusDisplay
{
public:
    // This name is what givenName() falls back to, and it also opens the diagnostic checked in
    // givenNameWithoutField().
    BareDisplay() { setName("BARE"); }
};

QList<QPushButton *> doneButtons(CalculusDisplay &d)
{
    // findChildren() descends through the tab pages, so buttons on hidden pages are found too. The
    // list keeps Qt's child order, on which doneHidesAndRefreshes() relies when it picks a button
    // by index.
    QList<QPushButton *> out;
    for (QPushButton *b : d.findChildren<QPushButton *>())
        if (b->text() == "Done")
            out << b;
    return out;
}

// Where a widget sits in the grid of its page, as (row, column, row span, column span).
QVector<int> cell(QWidget *w)
{
    // The widget must have a parent. A parent whose layout is absent or not a grid gives a null
    // grid here, which becomes index -1 on the next line.
    auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
    const int i = grid ? grid->indexOf(w) : -1;
    // An empty result means that the widget lies in no grid of its parent. The layout tests use it
    // to show that a box was left out.
    if (i < 0)
        return {};
    int r, c, rs, cs;
    grid->getItemPosition(i, &r, &c, &rs, &cs);
    return {r, c, rs, cs};
}
} // namespace

// Qt Test runs the private slots in the order of declaration; a slot ending in _data supplies the
// rows for the slot of the same name without that ending.
class TestCalculusDisplay : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void generalLayout();
    void reportLayout();
    void setValuesFillsTableAndCopy_data();
    void setValuesFillsTableAndCopy();
    void setValuesRewritesCellsInPlace();
    void emptyValueKeepsTheCopy();
    void valuesCannotBeTypedOver_data();
    void valuesCannotBeTypedOver();
    void natureBoxesAreExclusive();
    void reportBoxTiesNatureBoxesUntilDisconnected();
    void complementChangeMovesTheCounter();
    void typingTheNameUpdatesTheLabel();
    void doneHidesAndRefreshes_data();
    void doneHidesAndRefreshes();
    void enablingOperations();
    void baseVirtuals();
    void givenNameWithoutField();
};

// Pins the state of a dialog before any graph, value or name has reached it, since the other tests
// start from these defaults.
void TestCalculusDisplay::construction()
{
    CalculusDisplay d("DEGMAX", "Maximum degree among vertices of the graph.", false);
    QCOMPARE(d.windowTitle(), QString("Item information"));
    QVERIFY(!d.isModal());
    QVERIFY(!d.isVisible());
    auto *tabs = d.findChild<QTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QString("Settings"));
    QCOMPARE(tabs->tabText(1), QString("Results"));
    QCOMPARE(tabs->tabText(2), QString("Description"));
    auto *text = qobject_cast<QTextEdit *>(tabs->widget(2));
    QVERIFY(text && text->isReadOnly());
    QCOMPARE(text->toPlainText(), QString("Maximum degree among vertices of the graph."));
    QCOMPARE(d.getDescription(), QString("Maximum degree among vertices of the graph."));

    // getName() already knows the name, but the label keeps "NA" until showName() is called at the
    // end of this test.
    QCOMPARE(d.nameLabelText(), QString("NA"));
    QCOMPARE(d.givenNameLabelText(), QString());
    QCOMPARE(d.getName(), QString("DEGMAX"));
    QCOMPARE(d.getNbRows(), 0);
    QCOMPARE(d.getNbCols(), 0);
    QCOMPARE(d.valueTable()->rowCount(), 0);
    QCOMPARE(d.valueTable()->columnCount(), 0);
    QCOMPARE(d.getM(), filled(0.0));
    QCOMPARE(d.getGraph(), static_cast<Graph *>(nullptr));

    QCOMPARE(d.reportBox()->text(), QString("Insert in explorer"));
    QCOMPARE(d.invertBox()->text(), QString("Use the graph complement"));
    QCOMPARE(d.nodeBox()->text(), QString("Node Value"));
    QCOMPARE(d.vectorBox()->text(), QString("Vector"));
    QCOMPARE(d.graphBox()->text(), QString("Graph Value"));
    // Of the three natures only the graph value starts ticked, and the complement box is the one
    // box that starts disabled. Later tests must enable that box before clicking it.
    QVERIFY(!d.inReport() && d.reportBox()->isEnabled());
    QVERIFY(!d.invertGraph() && !d.invertBox()->isEnabled());
    QVERIFY(!d.nodInReport() && d.nodeBox()->isEnabled());
    QVERIFY(!d.vecInReport() && d.vectorBox()->isEnabled());
    QVERIFY(d.graphInReport() && d.graphBox()->isEnabled());
    QVERIFY(d.nameField()->text().isEmpty() && d.nameField()->isEnabled());
    d.showName();
    QCOMPARE(d.nameLabelText(), QString("DEGMAX"));
}

void TestCalculusDisplay::generalLayout()
{
    CalculusDisplay d("X", "doc", false);
    d.show();
    // Positions are relative to the grid of the widget's own parent, which is why the note and the
    // value table can both report row 2, column 0.
    QCOMPARE(cell(d.invertBox()), (QVector<int>{0, 0, 1, 2}));
    QCOMPARE(cell(d.nameField()), (QVector<int>{1, 1, 1, 1}));
    QLabel *note = nullptr;
    // The note is recognised by its leading markup; if several labels began this way, the last one
    // found would be kept.
    for (QLabel *l : d.findChildren<QLabel *>())
        if (l->text().startsWith("<font"))
            note = l;
    QVERIFY(note);
    QCOMPARE(note->text(), QString("<font color='darkblue'>New from QVN version 3.1.2:</font><br>"
                                   "Use the REPORT item from the white board<br>to add information to the explorer."));
    QCOMPARE(cell(note), (QVector<int>{2, 0, 1, 2}));
    QCOMPARE(cell(d.valueTable()), (QVector<int>{2, 0, 1, 4}));
    QCOMPARE(doneButtons(d).size(), 2);
    // The report options are held but never shown.
    for (QCheckBox *box : {d.reportBox(), d.nodeBox(), d.vectorBox(), d.graphBox()}) {
        QVERIFY(cell(box).isEmpty());
        // isVisibleTo() tells whether the widget would show if the dialog did, so the answer does
        // not depend on which tab is current.
        QVERIFY(!box->isVisibleTo(&d));
    }
    QVERIFY(d.invertBox()->isVisibleTo(&d));
}

void TestCalculusDisplay::reportLayout()
{
    // The dialog is not shown in this test; isVisibleTo() can still tell the boxes that belong to
    // the layout from those held back.
    CalculusDisplay d("REPORT", "doc", true);
    QCOMPARE(cell(d.nameField()), (QVector<int>{1, 1, 1, 1}));
    QCOMPARE(cell(d.graphBox()), (QVector<int>{2, 1, 1, 1}));
    QCOMPARE(cell(d.nodeBox()), (QVector<int>{3, 1, 1, 1}));
    QCOMPARE(cell(d.vectorBox()), (QVector<int>{4, 1, 1, 1}));
    QCOMPARE(doneButtons(d).size(), 2);
    for (QCheckBox *box : {d.reportBox(), d.invertBox()}) {
        QVERIFY(cell(box).isEmpty());
        QVERIFY(!box->isVisibleTo(&d));
    }
    QVERIFY(d.graphBox()->isVisibleTo(&d));
}

void TestCalculusDisplay::setValuesFillsTableAndCopy_data()
{
    // The entry goes into setValues(), "stored" is expected in getM() and "shown" in the table
    // cell.
    QTest::addColumn<double>("entry");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << 2.5 << 2.5 << "2.5";
    // Magnitudes under 1e-6 are stored as 0, whatever their sign: 5e-7 and -9e-7 vanish, while
    // 1e-6 itself survives, so the bound is exclusive.
    QTest::newRow("below 1e-6") << 5e-7 << 0.0 << "0";
    QTest::newRow("negative below 1e-6") << -9e-7 << 0.0 << "0";
    QTest::newRow("at 1e-6") << 1e-6 << 1e-6 << "1e-06";
    QTest::newRow("infinite value") << 1e12 << 1e12 << "1e+12";
    // The cell shows six significant digits, 3.14159, while the stored copy keeps the full number.
    // The two must therefore be checked separately.
    QTest::newRow("seven digits") << 3.14159265 << 3.14159265 << "3.14159";
}

void TestCalculusDisplay::setValuesFillsTableAndCopy()
{
    QFETCH(double, entry);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    CalculusDisplay d("X", "doc", false);
    // Every input entry is non-zero, so a 0 found later outside the 2 x 3 part shows that the
    // entry was not copied.
    Matrix m = filled(1.0);
    m[1][2] = entry;
    d.setValues(m, 2, 3);
    QCOMPARE(d.getNbRows(), 2);
    QCOMPARE(d.getNbCols(), 3);
    QCOMPARE(d.valueTable()->rowCount(), 2);
    QCOMPARE(d.valueTable()->columnCount(), 3);
    // QCOMPARE allows doubles a small relative difference, but an expected 0 is matched by nothing
    // except 0, so the rows below 1e-6 are tested strictly.
    QCOMPARE(d.getM()[1][2], stored);
    QCOMPARE(d.valueTable()->item(1, 2)->text(), shown);
    QCOMPARE(d.valueTable()->item(0, 0)->text(), QString("1"));
    // Outside the logical value the copy is untouched.
    QCOMPARE(d.getM()[2][0], 0.0);
    QCOMPARE(d.getM()[0][3], 0.0);
}

void TestCalculusDisplay::setValuesRewritesCellsInPlace()
{
    CalculusDisplay d("X", "doc", false);
    d.setValues(filled(1.0), 2, 2);
    // The pointer is kept across the next setValues() to show that growing from 2 x 2 to 3 x 3
    // changes the text of an existing item and does not replace the item.
    QTableWidgetItem *cell = d.valueTable()->item(1, 1);
    d.setValues(filled(7.0), 3, 3);
    QCOMPARE(d.valueTable()->item(1, 1), cell);
    QCOMPARE(cell->text(), QString("7"));
    QCOMPARE(d.valueTable()->item(2, 2)->text(), QString("7"));
    // Shrinking a QTableWidget deletes the items of the dropped cells, so the pointer kept above
    // must not be used from here on.
    d.setValues(filled(8.0), 1, 1);
    QCOMPARE(d.valueTable()->rowCount() * d.valueTable()->columnCount(), 1);
    // Sizes beyond the 32 x 32 value are clamped, never read past it.
    d.setValues(filled(9.0), 40, 40);
    QCOMPARE(d.getNbRows(), 32);
}

void TestCalculusDisplay::emptyValueKeepsTheCopy()
{
    CalculusDisplay d("X", "doc", false);
    d.setValues(filled(4.0), 2, 2);
    // A 0 x 0 value empties the table and sets both sizes to 0 but copies no entry, so getM()
    // still holds 4 from the call before, not 5.
    d.setValues(filled(5.0), 0, 0);
    QCOMPARE(d.getNbRows(), 0);
    QCOMPARE(d.getNbCols(), 0);
    QCOMPARE(d.valueTable()->rowCount(), 0);
    QCOMPARE(d.valueTable()->columnCount(), 0);
    QCOMPARE(d.getM()[0][0], 4.0);
}

void TestCalculusDisplay::valuesCannotBeTypedOver_data()
{
    // Both columns are passed on to the typing helper; the rows differ in the gesture that might
    // open a cell editor before the digits arrive.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("key");
    QTest::newRow("click, then digits") << 1 << 0;
    QTest::newRow("double click, then digits") << 2 << 0;
    QTest::newRow("F2, then digits") << 1 << int(Qt::Key_F2);
}

// The Results table shows the item's value: nothing typed replaces it.
void TestCalculusDisplay::valuesCannotBeTypedOver()
{
    QFETCH(int, clicks);
    QFETCH(int, key);
    CalculusDisplay d("X", "doc", false);
    d.setValues(filled(4.5), 2, 2);
    // Key events need an active window, and the table must be on the current page, index 1, before
    // anything can be typed at it.
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.findChild<QTabWidget *>()->setCurrentIndex(1);
    TableGesture::typeOver(d.valueTable(), 1, 1, clicks, key, QStringLiteral("999"));
    QCOMPARE(d.valueTable()->item(1, 1)->text(), QString("4.5"));
}

void TestCalculusDisplay::natureBoxesAreExclusive()
{
    CalculusDisplay d("REPORT", "doc", true);
    d.show();
    // The graph box starts ticked, so this click must also untick it. The setter further down must
    // obey the same exclusion as a click by the user.
    d.nodeBox()->click();
    QVERIFY(d.nodInReport());
    QVERIFY(!d.graphInReport());
    QVERIFY(!d.vecInReport());
    d.setVecInReport(true);
    QVERIFY(d.vecInReport());
    QVERIFY(!d.nodInReport());
}

void TestCalculusDisplay::reportBoxTiesNatureBoxesUntilDisconnected()
{
    CalculusDisplay d("X", "doc", false);
    // The box starts unticked, so the clicks go ticked, unticked and, after disconnectReport(),
    // ticked again.
    d.reportBox()->click(); // ticked
    for (QCheckBox *box : {d.nodeBox(), d.vectorBox(), d.graphBox()})
        QVERIFY(box->isEnabled());
    d.reportBox()->click(); // unticked
    for (QCheckBox *box : {d.nodeBox(), d.vectorBox(), d.graphBox()})
        QVERIFY(!box->isEnabled());
    d.disconnectReport();
    // The box itself still toggles, but the natures stay disabled from the untick before, because
    // nothing passes the change on to them any more.
    d.reportBox()->click();
    QVERIFY(d.inReport());
    for (QCheckBox *box : {d.nodeBox(), d.vectorBox(), d.graphBox()})
        QVERIFY(!box->isEnabled());
    // The programmatic setter never changes the enabled states.
    CalculusDisplay e("Y", "doc", false);
    e.setInReport(false);
    QVERIFY(e.nodeBox()->isEnabled());
}

void TestCalculusDisplay::complementChangeMovesTheCounter()
{
    Graph g("g", false);
    CalculusDisplay d("X", "doc", false);
    // The call does nothing to a graph, yet it leaves the box ticked. That is why
    // setInvertGraph(false) below counts as a change and gives the first signal.
    d.setInvertGraph(true); // no graph: nothing happens
    d.setGraph(&g);
    QSignalSpy best(&g, &Graph::signal_best_graph_changed);
    // Read before the change, because the graph must carry another ID once the complement state
    // has been applied.
    const int id = g.getID();
    d.setInvertGraph(false);
    QCOMPARE(best.count(), 1);
    QVERIFY(g.getID() != id);
    // click() has no effect on a disabled box, and this one starts disabled.
    d.enableInvertGraph(true);
    d.invertBox()->click();
    QVERIFY(d.invertGraph());
    QCOMPARE(best.count(), 2);
    d.setInvertGraph(true); // no change of state, no apply
    QCOMPARE(best.count(), 2);
}

void TestCalculusDisplay::typingTheNameUpdatesTheLabel()
{
    CalculusDisplay d("X", "doc", false);
    QTest::keyClicks(d.nameField(), "bound");
    QCOMPARE(d.givenNameLabelText(), QString("bound"));
    QCOMPARE(d.givenName(), QString("bound"));
    // Markup must come back unchanged from both the label and the field, as it is part of the
    // name.
    d.setGivenName("<b>total</b>");
    QCOMPARE(d.givenNameLabelText(), QString("<b>total</b>"));
    QCOMPARE(d.givenName(), QString("<b>total</b>"));
}

void TestCalculusDisplay::doneHidesAndRefreshes_data()
{
    QTest::addColumn<bool>("reportLayout");
    // An index into doneButtons(); each layout has two such buttons, and both must act alike.
    QTest::addColumn<int>("button");
    QTest::newRow("general, settings") << false << 0;
    QTest::newRow("general, results") << false << 1;
    QTest::newRow("report, first") << true << 0;
    QTest::newRow("report, second") << true << 1;
}

void TestCalculusDisplay::doneHidesAndRefreshes()
{
    QFETCH(bool, reportLayout);
    QFETCH(int, button);
    CalculusDisplay d("X", "doc", reportLayout);
    // The spy must be connected before the click, or the single emission would be missed.
    QSignalSpy refresh(&d, &CalculusDisplay::signal_refresh);
    d.show();
    doneButtons(d).at(button)->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(refresh.count(), 1);
}

void TestCalculusDisplay::enablingOperations()
{
    CalculusDisplay d("X", "doc", false);
    d.enableInvertGraph(true);
    QVERIFY(d.invertBox()->isEnabled());
    d.enableReport(false);
    QVERIFY(!d.reportBox()->isEnabled());
    d.enableNatureInReport(false);
    for (QCheckBox *box : {d.nodeBox(), d.vectorBox(), d.graphBox()})
        QVERIFY(!box->isEnabled());
    // The size setters change the table along with the stored counts, without any value being
    // given.
    d.setNbRows(3);
    d.setNbColumns(2);
    QCOMPARE(d.getNbRows(), 3);
    QCOMPARE(d.valueTable()->rowCount(), 3);
    QCOMPARE(d.valueTable()->columnCount(), 2);
    d.setDescription("other");
    QCOMPARE(d.getDescription(), QString("other"));
}

void TestCalculusDisplay::baseVirtuals()
{
    // The base class answers with fixed defaults: no clone request, both objectives allowed
    // whatever the setters are told, and loadData() leaving the matrix at 0. ConstantDisplay
    // behaves otherwise for clone() and loadData().
    CalculusDisplay d("X", "doc", false);
    QVERIFY(!d.clone());
    d.setObjMin(false);
    d.setObjMax(false);
    QVERIFY(d.getObjMin());
    QVERIFY(d.getObjMax());
    d.loadData(1, 1, {3.0});
    QCOMPARE(d.getM()[0][0], 0.0);
}

void TestCalculusDisplay::givenNameWithoutField()
{
    BareDisplay d;
    QString result;
    // Without a name field the call returns the item's name and writes one line to stderr, so the
    // call runs inside the capture and hands its result out by reference.
    const QByteArray err = captureStderr([&] { result = d.givenName(); });
    QCOMPARE(result, QString("BARE"));
    QCOMPARE(err, QByteArray("BARE CalculusDisplay::givenName() => le_name not allocated\n"));
    QCOMPARE(d.getM(), filled(0.0));
}

QTEST_MAIN(TestCalculusDisplay)
#include "tst_calculusdisplay.moc"
