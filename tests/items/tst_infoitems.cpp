/*
 * Checks the two information items, which pass one argument through as their value: infoNODE
 * accepts a column vector or a number, infoEDGE a square matrix of the graph's order. A test links
 * an argument, runs argument and item through computeChain() in that order, then reads the value,
 * the error flag and the tool tip, which carries the reason for a refusal. The remaining tests
 * cover links that must be refused and the item as drawn on a board with its dialog.
 */
#include "chainkit.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "items/infoedge.h"
#include "items/infonode.h"
#include "items/invconstant.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

using ItemKit::Matrix;

namespace {
// Hands the item back through the base class, so one test body serves both kinds; the caller owns
// it.
std::unique_ptr<Calculus> makeInfo(bool edge, bool withDisplay)
{
    if (edge)
        return std::unique_ptr<Calculus>(new infoEDGE(QStringLiteral("E_Hilights"), withDisplay));
    return std::unique_ptr<Calculus>(new infoNODE(QStringLiteral("Colors"), withDisplay));
}
} // namespace

class TestInfoItems : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so random draws repeat from run to run
    // whichever tests are selected.
    void init() { qvn_srand(3); }
    void values_data();
    void values();
    void matrixOfAnotherOrder();
    void formulaAndRefusals();
    void boardItem_data();
    void boardItem();
};

void TestInfoItems::values_data()
{
    QTest::addColumn<bool>("edge");
    QTest::addColumn<int>("shape"); // -1: no argument
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<Matrix>("value");
    QTest::addColumn<bool>("error");
    // The adjacency matrix of the cycle 0-1-2-3-0: row 0 has its ones in columns 1 and 3.
    const Matrix c4{{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    // P5 is a path of five vertices, so its two ends have degree 1 and the three inner vertices
    // degree 2.
    QTest::newRow("node: degrees") << false << int(CountingItem::ColumnValue) << "P5" << "Colors"
                                   << ItemKit::column({1, 2, 2, 2, 1}) << false;
    QTest::newRow("node: number") << false << int(CountingItem::NumberValue) << "P5" << "Colors"
                                  << ItemKit::number(4) << false;
    // In the refused rows the tool tip gives the reason instead of the name, and the value is an
    // empty matrix.
    QTest::newRow("node: matrix") << false << int(CountingItem::MatrixValue) << "C4"
                                  << "Argument should be a vector" << Matrix() << true;
    QTest::newRow("node: row") << false << int(CountingItem::RowValue) << "C4" << "Argument should be a vector"
                               << Matrix() << true;
    QTest::newRow("node: none") << false << -1 << "C4" << "Missing argument" << Matrix() << true;
    QTest::newRow("edge: adjacency") << true << int(CountingItem::MatrixValue) << "C4" << "E_Hilights" << c4
                                     << false;
    QTest::newRow("edge: vector") << true << int(CountingItem::ColumnValue) << "C4"
                                  << "Argument should be a matrix n x n" << Matrix() << true;
    // A number is a 1 x 1 matrix, so on K1, where n = 1, it meets the n x n rule and is accepted.
    QTest::newRow("edge: number on one vertex") << true << int(CountingItem::NumberValue) << "K1" << "E_Hilights"
                                                << ItemKit::number(0) << false;
    QTest::newRow("edge: none") << true << -1 << "C4" << "Missing argument" << Matrix() << true;
}

void TestInfoItems::values()
{
    QFETCH(bool, edge);
    QFETCH(int, shape);
    QFETCH(QString, graph);
    QFETCH(QString, toolTip);
    QFETCH(Matrix, value);
    QFETCH(bool, error);
    auto g = ItemKit::makeGraph(graph);
    QVERIFY(g);
    std::unique_ptr<Calculus> info = makeInfo(edge, false);
    // Shape -1 is not a real shape, so it is raised to 0 to build the item; the argument is then
    // left unlinked, and its value must play no part.
    CountingItem arg(false, CountingItem::Shape(qMax(shape, 0)));
    if (shape >= 0)
        QVERIFY(info->setArg1(&arg));
    // The argument comes first because the information item reads a value that must already be
    // computed.
    computeChain(*g, {&arg, info.get()});
    QCOMPARE(info->getToolTipText(), toolTip);
    QCOMPARE(info->getError(), error);
    // The helper returns an empty string when the matrices agree.
    QCOMPARE(ItemKit::compare(info->getValueMatrix(), value), QString());
    // Information items never set size labels.
    QCOMPARE(info->getSRows(), QStringLiteral("NA"));
    QCOMPARE(info->getType(), QStringLiteral("INFO"));
}

void TestInfoItems::matrixOfAnotherOrder()
{
    // A 4 x 4 constant on a graph of 5 vertices is refused; the board then
    // hands the graph board an empty matrix with the flag false.
    auto g = ItemKit::makeGraph("P5");
    // The matrix is square, so this isolates the comparison with the order of the graph: 4 against
    // 5.
    invConstant four(false);
    four.loadData(4, 4, QVector<double>(16, 1.0));
    infoEDGE hilights(QStringLiteral("E_Hilights"), false);
    hilights.setArg1(&four);
    computeChain(*g, {&four, &hilights});
    QCOMPARE(ItemKit::checkErrorState(hilights, "Argument should be a matrix n x n"), QString());
}

void TestInfoItems::formulaAndRefusals()
{
    for (bool edge : {false, true}) {
        std::unique_ptr<Calculus> info = makeInfo(edge, false);
        QCOMPARE(info->formula(), info->getName());
        CountingItem arg;
        info->setArg1(&arg);
        // Unlinked, the formula is the bare name; once linked, the argument's formula follows
        // after " = ".
        QCOMPARE(info->formula(), info->getName() + " = " + arg.formula());
        QVERIFY(!info->setLinkTo(nullptr) && !info->setLink2(nullptr));
        QVERIFY(!info->setArg2(&arg) && !info->setArg4(&arg));
        // Never the argument of another item; never more than one argument.
        QCOMPARE(ItemKit::link(info.get(), &arg, 1), static_cast<Link *>(nullptr));
        CountingItem second;
        QCOMPARE(ItemKit::link(&second, info.get(), 2), static_cast<Link *>(nullptr));
        // The refused link must leave nothing behind in the second slot.
        QCOMPARE(info->getArg(2), static_cast<Calculus *>(nullptr));
    }
}

void TestInfoItems::boardItem_data()
{
    QTest::addColumn<bool>("edge");
    QTest::newRow("infoNODE") << false;
    QTest::newRow("infoEDGE") << true;
}

void TestInfoItems::boardItem()
{
    QFETCH(bool, edge);
    std::unique_ptr<Calculus> info = makeInfo(edge, true);
    CalculusDisplay *d = info->getCalculusDisplay();
    QVERIFY(d);
    // Both kinds share this text, though it speaks of edges.
    QCOMPARE(d->getDescription(), QStringLiteral("Some edge related information for graphical representation purpose."));
    QCOMPARE(d->nameLabelText(), info->getName());
    QVERIFY(!d->invertBox()->isEnabled());
    QCOMPARE(info->toolTip(), info->getName());
    QVERIFY(info->flags() & QGraphicsItem::ItemIsMovable);
    // The diamond: its centre is painted, the box's corners are not.
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        // Moves the item's origin to the middle of the image, so the offsets from 100 below are
        // the item's own coordinates.
        painter.translate(100, 100);
        info->paint(&painter, nullptr, nullptr);
    }
    QVERIFY(image.pixel(100 - 50, 100) != qRgb(255, 255, 255));
    QCOMPARE(image.pixel(100 - 55, 100 - 25), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(100 + 55, 100 + 25), qRgb(255, 255, 255));
}

QTEST_MAIN(TestInfoItems)
#include "tst_infoitems.moc"
