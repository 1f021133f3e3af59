/*
 * Drives the list of conjectures as a user and a search would, and checks its text, layout, clicks
 * and signals. Rows arrive in two ways: added one by one and shown by rebuild, or staged, then
 * shown by showStaged in a given order, with signal_listed telling when the list is in place. The
 * tests read cells through the model and send mouse and key events to the view, so positions count
 * only once the window is shown. Graph numbers are zero-based in the data and in
 * signal_load_graph, but one higher in the text shown.
 */
#include "analysis/conjecturelistmodel.h"
#include "analysis/conjecturesdisplay.h"
#include "hanglimit.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <random>

class TestConjecturesDisplay : public QObject
{
    Q_OBJECT
private slots:
    void emptyCollection();
    void rowsAndText();
    void figures_data();
    void figures();
    void countsLineUp();
    void opensWideEnoughForItsCounts_data();
    void opensWideEnoughForItsCounts();
    void steppingThroughGraphs();
    void spaceStepsTheCurrentRow();
    void clickOnlyOnTheFormula_data();
    void clickOnlyOnTheFormula();
    void rowWithoutGraphs();
    void clearLeavesRelationsOnly();
    void stagedListEndsAsAddedListLaysItOut_data();
    void stagedListEndsAsAddedListLaysItOut();
    void clearDropsAListBeingPlaced();
    void clearWhileStagingKeepsTheStaged();
    void noWidgetPerRow_data();
    void noWidgetPerRow();
};

namespace {
// The count of touching graphs is taken from the support, so the two agree; an empty support gives
// a count of 0.
Conjecture make(QString formula, QVector<int> support, double err = 0.5)
{
    return Conjecture(formula, {1.0, -1.0}, 0.0, support.size(), err, support);
}

// Reads from the model and not from the screen, so it also works for a list that has not been
// shown.
QString cell(const ConjecturesDisplay &list, int row, int role = Qt::DisplayRole)
{
    const ConjectureListModel *model = list.getModel();
    return model->data(model->index(row), role).toString();
}

QString number(const ConjecturesDisplay &list, int row)
{
    return cell(list, row, ConjectureListModel::NumberRole);
}

// The rectangle is used in the viewport's coordinates, so the event goes to the viewport and not
// to the view around it.
void clickFormula(ConjecturesDisplay &list, int row)
{
    QTest::mouseClick(list.getView()->viewport(), Qt::LeftButton, Qt::NoModifier, list.formulaRect(row).center());
}

// The fixed size lets the rectangles of two lists be compared with each other.
void showSized(ConjecturesDisplay &list)
{
    list.resize(600, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
}

// Row i gets (i * 7) % 11 extra terms, from 0 to 10, so widths jump about along the list. Row 2
// reads "2 p + 62 [q*r] + 63 [q*r] + 64 [q*r] <= 1", with error 0.5 and graphs 2 and 5. The
// leading i makes each formula distinct, and the two graphs of a row differ, so a step from one to
// the other can be seen.
QVector<Conjecture> variedList(int count)
{
    QVector<Conjecture> list;
    for (int i = 0; i < count; ++i) {
        QString formula = QString::number(i) + " p";
        for (int k = 0; k < (i * 7) % 11; ++k)
            formula += " + " + QString::number((i * 31 + k) % 1000) + " [q*r]";
        list.append(Conjecture(formula + " <= 1", {1.0, -1.0}, 0.0, 2, 0.25 * (i % 40), {i % 9, 3 + i}));
    }
    return list;
}

// A permutation of 0 to count - 1, so each staged row is listed exactly once; the seed makes it
// repeatable.
QVector<int> shuffled(int count, unsigned seed)
{
    QVector<int> order;
    for (int i = 0; i < count; ++i)
        order.append(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}
} // namespace

void TestConjecturesDisplay::emptyCollection()
{
    ConjecturesDisplay list;
    // The view starts hidden and appears at a rebuild even when there is nothing to list, so
    // visibility tells that a list was made, not that it has rows.
    QVERIFY(list.getView()->isHidden());
    list.clear();
    list.rebuild();
    QVERIFY(!list.getView()->isHidden());
    QCOMPARE(list.getModel()->rowCount(), 0);
    QCOMPARE(list.getConjectures(), QString());
}

void TestConjecturesDisplay::rowsAndText()
{
    ConjecturesDisplay list;
    list.addConjecture(make("A", {1}));
    list.addConjecture(make("B", {2}));
    list.rebuild();
    list.rebuild(); // a second rebuild keeps the rows
    QCOMPARE(list.getModel()->rowCount(), 2);
    QCOMPARE(cell(list, 0), QString("A"));
    QCOMPARE(cell(list, 1), QString("B"));
    QCOMPARE(list.getConjectures(), QString("A\nB\n"));
}

void TestConjecturesDisplay::figures_data()
{
    // The figures are one text, error and count with a tab between. The error is cut to six
    // significant digits: 0.000123456789 becomes 0.000123457, and 1234567 becomes 1.23457e+06.
    QTest::addColumn<double>("err");
    QTest::addColumn<int>("touching");
    QTest::addColumn<QString>("text");
    QTest::newRow("small error") << 0.000123456789 << 7 << "0.000123457\t7";
    QTest::newRow("zero") << 0.0 << 2 << "0\t2";
    QTest::newRow("large") << 1234567.0 << 12 << "1.23457e+06\t12";
}

void TestConjecturesDisplay::figures()
{
    QFETCH(double, err);
    QFETCH(int, touching);
    QFETCH(QString, text);
    ConjecturesDisplay list;
    // The support repeats graph 4 touching times, which is why the number expected below is 5 in
    // each case.
    list.addConjecture(Conjecture("f", {1.0}, 0.0, touching, err, QVector<int>(touching, 4)));
    list.rebuild();
    QCOMPARE(cell(list, 0, ConjectureListModel::FiguresRole), text);
    QCOMPARE(number(list, 0), QString("5"));
}

namespace {
// The rightmost column of an image holding ink: a pixel nearer the text's
// colour than the ground's (the faintest edge of a glyph, which a ground
// and a way of drawing may round either way, is not counted).
int inkEnd(const QImage &image, const QColor &ground, const QColor &ink)
{
    // The halfway grey splits ink from ground: for black on white it is 127, and pixels under it
    // count. The darker flag turns the test round for light text on a dark ground.
    const int middle = (qGray(ground.rgb()) + qGray(ink.rgb())) / 2;
    const bool darker = qGray(ink.rgb()) < qGray(ground.rgb());
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (darker ? qGray(image.pixel(x, y)) < middle : qGray(image.pixel(x, y)) > middle)
                return x;
    // No column holds ink; callers must take -1 as a failed measurement and not as a position.
    return -1;
}

QColor textColour(ConjecturesDisplay &list)
{
    return list.getView()->palette().color(QPalette::WindowText);
}

// The end of a row's count, as the view draws it.
int inkEnd(ConjecturesDisplay &list, int row)
{
    QListView *view = list.getView();
    const QRect r = view->visualRect(list.getModel()->index(row));
    const QImage image = view->viewport()->grab(r).toImage();
    // The bottom right pixel of the row serves as the ground colour, which relies on no text
    // reaching that corner. Taking it from the image keeps the measurement right whatever
    // background the row is drawn with.
    return inkEnd(image, QColor(image.pixel(image.width() - 1, image.height() - 1)), textColour(list));
}

// How far short of the right side of its box the ink of a text set flush
// right there ends, in the view's font: its last glyph's own margin, which
// differs from digit to digit and from font to font.
int inkShortOfRight(ConjecturesDisplay &list, const QString &text)
{
    QListView *view = list.getView();
    QImage image(400, 80, QImage::Format_RGB32);
    const QColor ground = view->viewport()->palette().color(view->viewport()->backgroundRole());
    image.fill(ground);
    // The box is narrower than the image, and its right() is 299, the last column inside it. Ink
    // ending at column 297 therefore gives a margin of 2.
    const QRect box(0, 0, 300, 80);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        painter.setFont(view->font());
        painter.setPen(textColour(list));
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    const int end = inkEnd(image, ground, textColour(list));
    return end < 0 ? -1 : box.right() - end;
}
} // namespace

void TestConjecturesDisplay::countsLineUp()
{
    // Errors and counts of every width: each count's box ends where the
    // others do. Its ink ends short of that by its last digit's own margin,
    // measured on the same text drawn alone; the two drawings may round a
    // glyph's edge a pixel apart.
    ConjecturesDisplay list;
    // Short and long errors are paired with short and long counts, so a count placed straight
    // after its error would end at a different column in each row.
    list.addConjecture(Conjecture("1 p <= 2", {1.0}, 0.0, 7, 0.0, QVector<int>(7, 1)));
    list.addConjecture(Conjecture("1 q <= 2", {1.0}, 0.0, 12, 1234567.0, QVector<int>(12, 1)));
    list.addConjecture(Conjecture("1 r <= 2", {1.0}, 0.0, 12345, 0.000123456789, QVector<int>(12345, 1)));
    list.addConjecture(Conjecture("1 s <= 2", {1.0}, 0.0, 11, 27515.3, QVector<int>(11, 1)));
    list.rebuild();
    showSized(list);
    // With nothing to scroll sideways, the whole row lies in the viewport and the grabbed picture
    // includes its right end.
    QCOMPARE(list.getView()->horizontalScrollBar()->maximum(), 0);
    const auto boxEnd = [&list](int row) {
        // The part after the tab is the count, without the error before it.
        const QString count = cell(list, row, ConjectureListModel::FiguresRole).section(QLatin1Char('\t'), 1);
        const int margin = inkShortOfRight(list, count);
        const int ink = inkEnd(list, row);
        // Ink ending at 570 with a margin of 2 puts the box's end at 572. A failure of either
        // measurement becomes -1.
        return margin < 0 || ink < 0 ? -1 : ink + margin;
    };
    const int end = boxEnd(0);
    // Also keeps a failed later row from passing: with end at least 1, a -1 is two or more away,
    // outside the one pixel allowed.
    QVERIFY(end > 0);
    for (int row = 1; row < 4; ++row)
        QVERIFY2(qAbs(boxEnd(row) - end) <= 1,
                 qPrintable(QStringLiteral("row %1 ends at %2, row 0 at %3").arg(row).arg(boxEnd(row)).arg(end)));
}

void TestConjecturesDisplay::opensWideEnoughForItsCounts_data()
{
    QTest::addColumn<int>("terms"); // of the longest formula
    QTest::newRow("short formulas") << 1;
    QTest::newRow("a formula about as wide as the window") << 3;
}

void TestConjecturesDisplay::opensWideEnoughForItsCounts()
{
    // As a search lists its relations, then Results shows the window: every
    // column is in view, counts included, when the screen has the room.
    QFETCH(int, terms);
    ConjecturesDisplay list;
    QString formula = "1 ORDER";
    // With terms at 1 the loop adds nothing; with 3 it adds "+1.12345 [SIZE*WIENER]" and "+2.12345
    // [SIZE*WIENER]".
    for (int k = 1; k < terms; ++k)
        formula += QString("+%1.12345 [SIZE*WIENER]").arg(k);
    // A six-digit count on the row with the longest formula makes that row need the most room.
    list.stage(Conjecture(formula + " <= 3", {1.0}, 0.0, 123456, 27515.3, QVector<int>(123456, 9)));
    list.stage(Conjecture("1 SIZE <= 21", {1.0}, 0.0, 2, 0.5, {1, 2}));
    QSignalSpy listed(&list, &ConjecturesDisplay::signal_listed);
    list.showStaged({0, 1});
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, HangLimit::ms);
    // Shown without a resize, since the width the window picks for itself is what is being tested.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QListView *view = list.getView();
    const int rowWidth = view->visualRect(list.getModel()->index(0)).width();
    const QRect screen = list.screen()->availableGeometry();
    // Frame minus viewport is the room taken around the rows. With a frame of 640, a viewport of
    // 610 and rows of 700, the window would need 730 pixels; on a smaller screen the demand below
    // cannot be met.
    if (list.frameGeometry().width() - view->viewport()->width() + rowWidth > screen.width())
        QSKIP("The screen is too narrow for this list.");
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    QVERIFY(view->viewport()->width() >= rowWidth);
    QVERIFY(list.frameGeometry().width() <= screen.width());
}

void TestConjecturesDisplay::steppingThroughGraphs()
{
    ConjecturesDisplay list;
    list.addConjecture(make("f", {12, 3, 40}));
    list.addConjecture(make("g", {5}));
    list.rebuild();
    showSized(list);
    QSignalSpy requests(&list, &ConjecturesDisplay::signal_load_graph);
    // The first graph of the support, 12, is on show before any click, so the first click moves on
    // to the second.
    QCOMPARE(number(list, 0), QString("13"));
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        clickFormula(list, 0);
        shown << number(list, 0);
    }
    // The place wraps round: 3, 40, 12, then 3 again, shown one higher. The requests below carry
    // the numbers without the added one.
    QCOMPARE(shown, (QStringList {"4", "41", "13", "4"}));
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests.at(0).at(0).toInt(), 3);
    QCOMPARE(requests.at(1).at(0).toInt(), 40);
    QCOMPARE(requests.at(2).at(0).toInt(), 12);
    QCOMPARE(requests.at(3).at(0).toInt(), 3);

    // A single graph is requested again at every press.
    clickFormula(list, 1);
    clickFormula(list, 1);
    QCOMPARE(requests.size(), 6);
    QCOMPARE(requests.at(5).at(0).toInt(), 5);
    QCOMPARE(number(list, 1), QString("6"));
    QCOMPARE(number(list, 0), QString("4")); // each row keeps its own place
}

void TestConjecturesDisplay::spaceStepsTheCurrentRow()
{
    ConjecturesDisplay list;
    list.addConjecture(make("f", {12, 3}));
    list.addConjecture(make("g", {7, 8}));
    list.rebuild();
    showSized(list);
    QSignalSpy requests(&list, &ConjecturesDisplay::signal_load_graph);
    list.getView()->setFocus();
    // The second row is made current so that a key acting on the first row regardless would be
    // noticed.
    list.getView()->setCurrentIndex(list.getModel()->index(1));
    QTest::keyClick(list.getView(), Qt::Key_Space);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).toInt(), 8);
    QCOMPARE(number(list, 1), QString("9"));
    QCOMPARE(number(list, 0), QString("13"));
}

// The names in press and release are looked up as points in the test. The button travels as an int
// and is cast back there.
void TestConjecturesDisplay::clickOnlyOnTheFormula_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("release");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("requests");
    QTest::newRow("on the formula") << "formula" << "formula" << int(Qt::LeftButton) << 1;
    QTest::newRow("left of it, on the number") << "left" << "left" << int(Qt::LeftButton) << 0;
    QTest::newRow("right of it, on the figures") << "right" << "right" << int(Qt::LeftButton) << 0;
    QTest::newRow("below the last row") << "below" << "below" << int(Qt::LeftButton) << 0;
    QTest::newRow("pressed on it, released off it") << "formula" << "right" << int(Qt::LeftButton) << 0;
    QTest::newRow("pressed off it, released on it") << "left" << "formula" << int(Qt::LeftButton) << 0;
    QTest::newRow("right button") << "formula" << "formula" << int(Qt::RightButton) << 0;
}

void TestConjecturesDisplay::clickOnlyOnTheFormula()
{
    QFETCH(QString, press);
    QFETCH(QString, release);
    QFETCH(int, button);
    QFETCH(int, requests);
    ConjecturesDisplay list;
    list.addConjecture(make("1 ORDER <= 1 SIZE+1", {12, 3}));
    list.rebuild();
    showSized(list);
    const QRect formula = list.formulaRect(0);
    const QRect row = list.getView()->visualRect(list.getModel()->index(0));
    // The side points lie 3 pixels outside the formula's rectangle, at its own height, so a click
    // area even slightly too wide shows up.
    const QMap<QString, QPoint> at {{"formula", formula.center()},
                                    {"left", QPoint(formula.left() - 3, formula.center().y())},
                                    {"right", QPoint(formula.right() + 3, formula.center().y())},
                                    {"below", QPoint(formula.center().x(), row.bottom() + 10)}};
    QSignalSpy spy(&list, &ConjecturesDisplay::signal_load_graph);
    QWidget *viewport = list.getView()->viewport();
    // Press and release are sent separately because mouseClick puts both at one point, and here
    // they may differ.
    QTest::mousePress(viewport, Qt::MouseButton(button), Qt::NoModifier, at.value(press));
    QTest::mouseRelease(viewport, Qt::MouseButton(button), Qt::NoModifier, at.value(release));
    QCOMPARE(spy.size(), requests);
    // The row must agree with the signal: a request moves it from graph 12 to graph 3, shown as 4,
    // and without one it still shows 13.
    QCOMPARE(number(list, 0), QString(requests ? "4" : "13"));
}

void TestConjecturesDisplay::rowWithoutGraphs()
{
    ConjecturesDisplay list;
    list.addConjecture(make("1 p <= 0", {}));
    list.rebuild();
    showSized(list);
    QSignalSpy requests(&list, &ConjecturesDisplay::signal_load_graph);
    // With no graph to number, the row shows a dash, and a click must neither ask for a graph nor
    // change it.
    QCOMPARE(number(list, 0), QString("-"));
    QCOMPARE(cell(list, 0, ConjectureListModel::FiguresRole), QString("0.5\t0"));
    clickFormula(list, 0);
    QCOMPARE(requests.size(), 0);
    QCOMPARE(number(list, 0), QString("-"));
}

void TestConjecturesDisplay::clearLeavesRelationsOnly()
{
    ConjecturesDisplay list;
    list.addConjecture(make("A", {1}));
    list.rebuild();
    showSized(list);
    list.clear();
    QCOMPARE(list.getModel()->rowCount(), 0);
    QCOMPARE(list.getConjectures(), QString());
    QStringList shown;
    // Looks at the direct children only. A visible child that is not a label is listed by its
    // class name, so a failure tells which widget was left showing.
    for (QWidget *child : list.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown << (qobject_cast<QLabel *>(child) ? qobject_cast<QLabel *>(child)->text() : child->metaObject()->className());
    QCOMPARE(shown, QStringList {"Relations"});
}

void TestConjecturesDisplay::stagedListEndsAsAddedListLaysItOut_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one") << 1;
    QTest::newRow("589, widths varying along the list") << 589;
}

void TestConjecturesDisplay::stagedListEndsAsAddedListLaysItOut()
{
    QFETCH(int, rows);
    const QVector<Conjecture> staged = variedList(rows);
    // Entry i is the index of the staged row to be shown at place i, so the row to expect there is
    // staged.at(order.at(i)).
    const QVector<int> order = shuffled(rows, 9);
    ConjecturesDisplay list;
    list.addConjecture(make("previous", {1}));
    list.rebuild();
    showSized(list);
    for (const Conjecture &c : staged)
        list.stage(c);
    // Staging must leave the list on show as it is until showStaged is called.
    QCOMPARE(list.getConjectures(), QString("previous\n"));
    QSignalSpy listed(&list, &ConjecturesDisplay::signal_listed);
    list.showStaged(order);
    QVERIFY(list.isListing());
    QCOMPARE(listed.size(), 0); // not from inside the caller, which may hold a lock
    // The wait runs the event loop, which lets the listing go on, and ends as soon as the signal
    // has come; the limit matters only if it does not.
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, HangLimit::ms);
    QVERIFY(!list.isListing());
    // Gives a second signal still in the queue the chance to arrive, so that the count below
    // proves there was one only.
    QCoreApplication::processEvents();
    QCOMPARE(listed.size(), 1);

    // The same rows added directly in the final order, at the same window size, give the layout
    // the staged list has to match.
    ConjecturesDisplay reference;
    for (int i : order)
        reference.addConjecture(staged.at(i));
    reference.rebuild();
    showSized(reference);
    QCOMPARE(list.getConjectures(), reference.getConjectures());
    QCOMPARE(list.getModel()->rowCount(), rows);
    const QFontMetrics metrics(list.getView()->font());
    QListView *view = list.getView();
    for (int i = 0; i < rows; ++i) {
        const Conjecture &c = staged.at(order.at(i));
        QCOMPARE(cell(list, i), c.getFormula());
        QCOMPARE(number(list, i), QString::number(c.getSupport().at(0) + 1));
        QCOMPARE(cell(list, i, ConjectureListModel::FiguresRole), cell(reference, i, ConjectureListModel::FiguresRole));
        const QRect formula = list.formulaRect(i);
        QCOMPARE(formula, reference.formulaRect(i));
        // The whole formula fits its button, and the view scrolls far enough to show it.
        QVERIFY(metrics.horizontalAdvance(c.getFormula()) <= formula.width());
        // Compares in the coordinates of the scrolled contents: with the bar at 0, a maximum of
        // 120 and a viewport of 580, the formula must end before 700.
        QVERIFY(formula.right() + view->horizontalScrollBar()->value()
                < view->horizontalScrollBar()->maximum() + view->viewport()->width());
    }
    // A staged row answers like any other.
    QSignalSpy requests(&list, &ConjecturesDisplay::signal_load_graph);
    clickFormula(list, rows - 1);
    QCOMPARE(requests.size(), 1);
    // One click takes the row from its first graph to its second, hence at(1).
    QCOMPARE(requests.at(0).at(0).toInt(), staged.at(order.at(rows - 1)).getSupport().at(1));
}

void TestConjecturesDisplay::clearDropsAListBeingPlaced()
{
    ConjecturesDisplay list;
    const QVector<Conjecture> staged = variedList(3000);
    for (const Conjecture &c : staged)
        list.stage(c);
    QSignalSpy listed(&list, &ConjecturesDisplay::signal_listed);
    list.showStaged(shuffled(staged.size(), 4));
    QVERIFY(list.isListing());
    // The text covers the new list as soon as showStaged returns, although the listing is still
    // going on.
    QCOMPARE(list.getConjectures().count('\n'), 3000);
    list.clear();
    // Clearing ends the listing and sends the signal before it returns, so whoever waits for the
    // listing is not left waiting.
    QCOMPARE(listed.size(), 1);
    QVERIFY(!list.isListing());
    QCOMPARE(list.getModel()->rowCount(), 0);
    QVERIFY(list.getView()->isHidden());
    QCOMPARE(list.getConjectures(), QString());
    QCoreApplication::processEvents();
    QCOMPARE(listed.size(), 1); // once only
}

void TestConjecturesDisplay::clearWhileStagingKeepsTheStaged()
{
    // "Clear database" while the engines run empties the list shown; the
    // search then lists what it found.
    ConjecturesDisplay list;
    list.addConjecture(make("previous", {1}));
    list.rebuild();
    list.stage(make("A", {2}));
    list.stage(make("B", {3}));
    list.clear();
    QVERIFY(list.getView()->isHidden());
    QSignalSpy listed(&list, &ConjecturesDisplay::signal_listed);
    // The indices still refer to the rows in the order they were staged, A as 0 and B as 1, so
    // this lists B first.
    list.showStaged({1, 0});
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, HangLimit::ms);
    QCOMPARE(list.getConjectures(), QString("B\nA\n"));
    QVERIFY(!list.getView()->isHidden());
}

void TestConjecturesDisplay::noWidgetPerRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one") << 1;
    QTest::newRow("3000") << 3000;
}

void TestConjecturesDisplay::noWidgetPerRow()
{
    // Widgets per relation made a long list take seconds to show and minutes
    // to clear or destroy, Qt walking every row's widgets each time.
    QFETCH(int, rows);
    ConjecturesDisplay list;
    showSized(list);
    QSignalSpy listed(&list, &ConjecturesDisplay::signal_listed);
    // An empty listing comes first, so that widgets made by showing a list at all are part of the
    // count taken next and not blamed on the rows.
    list.showStaged({});
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, HangLimit::ms);
    const int emptyList = QApplication::allWidgets().size();
    for (const Conjecture &c : variedList(rows))
        list.stage(c);
    list.showStaged(shuffled(rows, 5));
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 2, HangLimit::ms);
    QCOMPARE(list.getConjectures().count('\n'), rows);
    // The count covers the widgets of the whole application and must be the same for 1 row as for
    // 3000, so even one extra widget fails.
    QCOMPARE(QApplication::allWidgets().size(), emptyList);
}

// Creates a QApplication, which widgets need; the moc file included after it is required because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestConjecturesDisplay)
#include "tst_conjecturesdisplay.moc"
