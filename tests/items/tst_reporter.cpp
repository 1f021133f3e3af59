/*
 * Tests the Reporter item, which passes on the result, formula and name of its single argument. A
 * CountingItem serves as that argument; values and boardColours compute the pair on a small graph,
 * while names and formulaRecordAndRefusals need no graph at all. The data tables pair each input
 * with the expected tooltip, size labels, name or colour, and Qt Test runs the function of the
 * same name once per row.
 */
#include "chainkit.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculusdisplay.h"
#include "items/reporter.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

using ItemKit::Matrix;

class TestReporter : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(9); }
    void values_data();
    void values();
    void names_data();
    void names();
    void formulaRecordAndRefusals();
    void boardColours_data();
    void boardColours();
};

void TestReporter::values_data()
{
    QTest::addColumn<int>("shape"); // -1: no argument
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<Matrix>("value"); // empty: error expected
    QTest::addColumn<QString>("sRows");
    QTest::addColumn<QString>("sCols");
    // The expected values follow from the graph: the path P4 has 3 edges, and in P7 the two end
    // vertices have degree 1 and the five inner ones degree 2.
    QTest::newRow("number") << int(CountingItem::NumberValue) << "P4" << "Report" << ItemKit::number(3) << "1" << "1";
    QTest::newRow("vertex vector of P7") << int(CountingItem::ColumnValue) << "P7" << "Report"
                                        << ItemKit::column({1, 2, 2, 2, 2, 2, 1}) << "1" << "n";
    QTest::newRow("row refused") << int(CountingItem::RowValue) << "P4" << "Argument should be a column vector"
                                 << Matrix() << "NA" << "NA";
    QTest::newRow("matrix refused") << int(CountingItem::MatrixValue) << "K3" << "Argument should be a column vector"
                                    << Matrix() << "NA" << "NA";
    // A graph without vertices gives a column of no rows. The shape is right, so the tooltip stays
    // Report, yet there is no value, so the error flag is expected all the same; tooltip and error
    // are checked separately.
    QTest::newRow("column of no rows") << int(CountingItem::ColumnValue) << "empty0" << "Report" << Matrix()
                                       << "NA" << "NA";
    QTest::newRow("no argument") << -1 << "P4" << "Missing argument" << Matrix() << "NA" << "NA";
}

void TestReporter::values()
{
    QFETCH(int, shape);
    QFETCH(QString, graph);
    QFETCH(QString, toolTip);
    QFETCH(Matrix, value);
    QFETCH(QString, sRows);
    QFETCH(QString, sCols);
    auto g = ItemKit::makeGraph(graph);
    QVERIFY(g);
    Reporter report(false);
    // The argument object exists even in the row with shape -1, where it is not connected; qMax
    // keeps the cast on a valid shape.
    CountingItem arg(false, CountingItem::Shape(qMax(shape, 0)));
    if (shape >= 0)
        QVERIFY(report.setArg1(&arg));
    // The argument comes first in the chain because report reads its result.
    computeChain(*g, {&arg, &report});
    QCOMPARE(report.getToolTipText(), toolTip);
    QCOMPARE(report.getError(), value.isEmpty());
    QCOMPARE(ItemKit::compare(report.getValueMatrix(), value), QString());
    QCOMPARE(report.getSRows(), sRows);
    QCOMPARE(report.getSCols(), sCols);
}

void TestReporter::names_data()
{
    QTest::addColumn<bool>("withArgument");
    QTest::addColumn<QString>("argumentGivenName");
    QTest::addColumn<QString>("ownGivenName");
    QTest::addColumn<QString>("name");
    // Names are tried in this order: own given name, argument's given name, argument's name,
    // REPORT. With "n" on the argument and "order of G" on the report, the latter wins.
    QTest::newRow("no argument") << false << "" << "" << "REPORT";
    QTest::newRow("argument's name") << true << "" << "" << "COUNT";
    QTest::newRow("argument's given name") << true << "n" << "" << "n";
    QTest::newRow("own given name wins") << true << "n" << "order of G" << "order of G";
    QTest::newRow("own given name, no argument") << false << "" << "mine" << "mine";
}

void TestReporter::names()
{
    QFETCH(bool, withArgument);
    QFETCH(QString, argumentGivenName);
    QFETCH(QString, ownGivenName);
    QFETCH(QString, name);
    for (bool display : {false, true}) {
        std::unique_ptr<Calculus> report(BuildCalculus::makeCalculus("REPORT", display));
        QVERIFY(dynamic_cast<Reporter *>(report.get()));
        CountingItem arg;
        arg.setGivenName(argumentGivenName);
        if (withArgument)
            report->setArg1(&arg);
        report->setGivenName(ownGivenName);
        QCOMPARE(report->getName(), name);
    }
}

void TestReporter::formulaRecordAndRefusals()
{
    Reporter report(false);
    QCOMPARE(report.formula(), QStringLiteral("MISSING ARGUMENT"));
    CountingItem arg;
    report.setArg1(&arg);
    QCOMPARE(report.formula(), arg.formula());
    QCOMPARE(report.getType(), QStringLiteral("REPORT"));
    QCOMPARE(report.specificInformationToSave(), QString());
    QVERIFY(report.getCaractToSave().endsWith(QStringLiteral("\tNULL\n")));
    QVERIFY(!report.setLink2(nullptr) && !report.setLinkTo(nullptr));
    QVERIFY(!report.setArg2(&arg) && !report.setArg3(&arg) && !report.setArg4(&arg));
    // Refused from both ends: the report does not act as a producer, and a CountingItem takes no
    // arrow in any slot.
    QCOMPARE(ItemKit::link(&report, &arg, 1), static_cast<Link *>(nullptr));
}

void TestReporter::boardColours_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("nodeValue");
    QTest::addColumn<QString>("colour");
    QTest::newRow("number as graph value") << int(CountingItem::NumberValue) << false << "green";
    // A vector holds one value per vertex, so it does not fit as a value of the whole graph. The
    // same argument turns from gray to green when only the node switch changes.
    QTest::newRow("vector as graph value") << int(CountingItem::ColumnValue) << false << "gray";
    QTest::newRow("vector as node value") << int(CountingItem::ColumnValue) << true << "green";
    QTest::newRow("matrix: error") << int(CountingItem::MatrixValue) << false << "red";
}

void TestReporter::boardColours()
{
    QFETCH(int, shape);
    QFETCH(bool, nodeValue);
    QFETCH(QString, colour);
    auto g = ItemKit::makeGraph("P5");
    Reporter report(true);
    CountingItem arg(false, CountingItem::Shape(shape));
    report.setArg1(&arg);
    computeChain(*g, {&arg, &report});
    report.bestBackup();
    if (nodeValue)
        report.getCalculusDisplay()->setNodInReport(true);
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(100, 100);
        report.paint(&painter, nullptr, nullptr);
    }
    // A point inside the triangle and clear of the texts.
    const QColor c = image.pixelColor(100 - 40, 100 + 25);
    // Gray is tested first because nearly equal channels such as (128, 130, 128) would otherwise
    // count as green. White counts as gray too, so the sampled pixel, item point (-40, 25), must
    // stay on the painted triangle.
    const QString seen = qAbs(c.red() - c.green()) < 10 && qAbs(c.green() - c.blue()) < 10 ? "gray"
                         : c.green() > c.red()                         ? "green"
                         : c.red() > c.green()                         ? "red"
                                                                       : "other";
    QCOMPARE(seen, colour);
}

QTEST_MAIN(TestReporter)
#include "tst_reporter.moc"
