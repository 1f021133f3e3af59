#include "analysis/analyst.h"
#include "analysis/conjectureexact.h"
#include "analysis/conjectureindex.h"
#include "analysis/conjecturelistmodel.h"
#include "analysis/conjecturepoints.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "conjecturereading.h"
#include "connectedgraphs7.h"
#include "graph/graph.h"
#include "itemkit.h"
#include "items/buildcalculus.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <memory>

// What the search lists is true as written, on every row, and counts the
// graphs at equality of the relation as written.
class TestConjectureExact : public QObject
{
    Q_OBJECT
private slots:
    void written_data();
    void written();
    void tiltsPrintAlike_data();
    void tiltsPrintAlike();
    void falseTextNeverMeasured();
    void searchOnConnectedGraphs7_data();
    void searchOnConnectedGraphs7();
    void oddNamesReadAsOne();
    void toolTipSaysWhatIsCounted();
};

namespace {
using Rows = QVector<QVector<double> >;

struct Table {
    QStringList names;
    Rows rows;
    QVector<int> graphs;
};

std::shared_ptr<ConjecturePoints> pointsOf(const Table &t)
{
    auto points = std::make_shared<ConjecturePoints>(t.names.size());
    for (int r = 0; r < t.rows.size(); ++r)
        points->add(t.rows.at(r), t.graphs.at(r));
    points->complete([] { return false; });
    return points;
}

QVector<double> unit(QVector<double> c, double &b)
{
    double n = 0;
    for (double x : c)
        n += x * x;
    n = std::sqrt(n);
    for (double &x : c)
        x /= n;
    b /= n;
    return c;
}

// SIZE, DIAMETER, ENERGY, WIENER on which DIAMETER + 40 <= SIZE + WIENER,
// with equality on the even rows; ENERGY has no simple value.
Table fortyTable()
{
    Table t;
    t.names = QStringList {"SIZE", "DIAMETER", "ENERGY", "WIENER"};
    for (int r = 0; r < 12; ++r) {
        const double size = 6 + r;
        const double diameter = 2 + r % 3;
        t.rows.append({size, diameter, 7.5 + std::sqrt(2.0 + r), diameter + 40 - size + (r % 2 ? r : 0)});
        t.graphs.append(r);
    }
    return t;
}

Table twoColumns(const QStringList &names, const Rows &rows)
{
    Table t;
    t.names = names;
    t.rows = rows;
    for (int r = 0; r < rows.size(); ++r)
        t.graphs.append(10 + r);
    return t;
}
} // namespace

Q_DECLARE_METATYPE(Table)

void TestConjectureExact::written_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<QVector<double> >("coefs");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QVector<int> >("support");

    const Table forty = fortyTable();
    const QVector<int> even {0, 2, 4, 6, 8, 10};
    double b = -40;
    const QVector<double> straight = unit({-1, 1, 0, -1}, b);
    QTest::newRow("whole numbers") << forty << straight << b << "1 DIAMETER+40 <= 1 SIZE+1 WIENER" << even;
    b = -40.0001;
    const QVector<double> off = unit({-1, 1, 0, -1}, b);
    QTest::newRow("constant off by 1e-4") << forty << off << b << "1 DIAMETER+40 <= 1 SIZE+1 WIENER" << even;
    b = -40;
    const QVector<double> leaning = unit({-1, 1, 2.3369e-06, -1}, b);
    QTest::newRow("tilted into ENERGY") << forty << leaning << b << "1 DIAMETER+40 <= 1 SIZE+1 WIENER" << even;

    // 0.4 p + 0.7 q <= 3, that is 4 p + 7 q <= 30.
    const Table sevenths = twoColumns({"p", "q"}, {{0, 0}, {1, 2}, {4, 2}, {0.5, 3}, {7.5, 0}, {1, 1}, {2.25, 3}});
    b = 3;
    QTest::newRow("fractions") << sevenths << unit({0.4, 0.7 + 1e-7}, b) << b << "4 p+7 q <= 30"
                               << QVector<int> {12, 14, 16};
    // 3 p + 4 q <= 12, written to the smaller coefficient as p + 4/3 q <= 4.
    const Table thirds = twoColumns({"p", "q"}, {{4, 0}, {0, 3}, {2, 1}, {1, 1}});
    b = 12;
    QTest::newRow("thirds") << thirds << unit({3, 4}, b) << b << "3 p+4 q <= 12" << QVector<int> {10, 11};
    // A bound below: 2 p + q >= 1.5, with no positive coefficient.
    const Table below = twoColumns({"p", "q"}, {{0.75, 0}, {0, 1.5}, {1, 1}, {0.5, 0.5}});
    b = -1.5;
    QTest::newRow("bound below") << below << unit({-2, -1}, b) << b << "2 p+1 q >= 1.5" << QVector<int> {10, 11, 13};
    // y <= sqrt(2) x + 1: the 6-digit slope leaves one row on the bound, whose
    // constant needs 10 digits to stay on it.
    const Table root = twoColumns({"x", "y"}, {{0, 1}, {1, 1 + std::sqrt(2.0)}, {2, 2}, {3, 1}, {0.5, 1.2}});
    b = 1;
    QTest::newRow("irrational slope") << root << unit({-std::sqrt(2.0), 1}, b) << b << "1 y <= 1.41421 x+1.000003563"
                                      << QVector<int> {11};
    // 1.50004 lies near 3/2 by chance: the snapped relation touches no more
    // rows and lies farther from the plane found, so the 6-digit one stays.
    const Table chance = twoColumns({"x", "y"}, {{2, 4.00008}, {0, 0.5}, {1, 2}, {3, 4}});
    b = 1;
    QTest::newRow("near a fraction by chance") << chance << unit({-1.50004, 1}, b) << b << "1 y <= 1.50004 x+1"
                                               << QVector<int> {10};
}

void TestConjectureExact::written()
{
    QFETCH(Table, table);
    QFETCH(QVector<double>, coefs);
    QFETCH(double, offset);
    QFETCH(QString, formula);
    QFETCH(QVector<int>, support);
    const std::shared_ptr<ConjecturePoints> points = pointsOf(table);
    ConjectureExact exact(*points, table.names);
    const Conjecture c = exact.written(coefs, offset);
    QCOMPARE(c.getFormula(), formula);
    QCOMPARE(c.getSupport(), support);
    QCOMPARE(c.getTouching(), support.size());
    const ConjectureReading reading = ConjectureReading::read(c.getFormula(), table.names, table.rows, table.graphs);
    QVERIFY2(reading.parsed && reading.falseRows == 0, qPrintable(reading.failure));
    QCOMPARE(reading.support, support);
    // The record is that of the text: its coefficients a unit normal.
    double norm = 0;
    for (double x : c.getCoefs())
        norm += x * x;
    QVERIFY(std::fabs(norm - 1) < 1e-12);
}

void TestConjectureExact::tiltsPrintAlike_data()
{
    QTest::addColumn<int>("coefficient");
    for (int k = 0; k < 4; ++k)
        QTest::newRow(qPrintable(QStringLiteral("tilt on column %1").arg(k))) << k;
}

void TestConjectureExact::tiltsPrintAlike()
{
    // Planes a search meets around DIAMETER + 40 = SIZE + WIENER, each tilted
    // by about 1e-6 and each with its own count within 1e-6: as written they
    // are one relation, listed once with its own count.
    QFETCH(int, coefficient);
    const Table forty = fortyTable();
    const std::shared_ptr<ConjecturePoints> points = pointsOf(forty);
    ConjectureExact exact(*points, forty.names);
    ConjectureIndex index;
    QSet<QString> texts;
    for (double tilt : {-2e-6, -1e-6, -3e-7, 3e-7, 1e-6, 2e-6}) {
        QVector<double> c {-1, 1, 0, -1};
        c[coefficient] += tilt;
        double b = -40 + tilt;
        c = unit(c, b);
        const Conjecture written = exact.written(c, b);
        QCOMPARE(written.getFormula(), QString("1 DIAMETER+40 <= 1 SIZE+1 WIENER"));
        QCOMPARE(written.getTouching(), 6);
        texts.insert(written.getFormula());
        index.insert(written);
    }
    QCOMPARE(texts.size(), 1);
    QCOMPARE(index.size(), 1);
}

void TestConjectureExact::falseTextNeverMeasured()
{
    const Table forty = fortyTable();
    const std::shared_ptr<ConjecturePoints> points = pointsOf(forty);
    ConjectureExact exact(*points, forty.names);
    Conjecture c;
    QVERIFY(!exact.measure("1 DIAMETER+40.0001 <= 1 SIZE+1 WIENER", c));
    QVERIFY(!exact.measure("1 DIAMETER+2.3369e-06 ENERGY+40 <= 1 SIZE+1 WIENER", c));
    QVERIFY(!exact.measure("1 NOSUCH <= 3", c));
    QVERIFY(exact.measure("1 DIAMETER+39.9 <= 1 SIZE+1 WIENER", c));
    QCOMPARE(c.getTouching(), 0);
    QVERIFY(exact.measure("1 DIAMETER+40 <= 1 SIZE+1 WIENER", c));
    QCOMPARE(c.getTouching(), 6);
}

namespace {
// SIZE, DIAMETER, ENERGY and WIENER of the 853 connected graphs of order 7,
// as the program's own items compute them.
Table connectedGraphs7()
{
    Table t;
    t.names = QStringList {"SIZE", "DIAMETER", "ENERGY", "WIENER"};
    QVector<std::shared_ptr<Calculus> > items;
    for (const QString &name : qAsConst(t.names))
        items.append(std::shared_ptr<Calculus>(BuildCalculus::makeCalculus(name, false)));
    const QStringList list = ConnectedGraphs7::graph6();
    for (int r = 0; r < list.size(); ++r) {
        Graph g(QStringLiteral("test"), false);
        if (!g.loadg6(list.at(r), false))
            return Table();
        g.best_backup();
        QVector<double> row;
        for (const std::shared_ptr<Calculus> &item : qAsConst(items)) {
            const ItemKit::Outcome o = ItemKit::computeOn(*item, g);
            item->setGraph(nullptr);
            if (!o.computed || o.error || o.rows != 1 || o.cols != 1)
                return Table();
            row.append(o.value.at(0).at(0));
        }
        t.rows.append(row);
        t.graphs.append(r);
    }
    return t;
}

struct Search {
    Analyst analyst {nullptr};
    ConjectureSettings settings;
    ConjecturesDisplay display;
    ConjectureWidget widget {&analyst, &settings, &display};

    void fill(const Table &t)
    {
        analyst.clear();
        analyst.setHeader(t.names);
        for (int r = 0; r < t.rows.size(); ++r)
            analyst.push_back(t.rows.at(r), t.graphs.at(r), "A_");
        analyst.buildTable();
        settings.setVariables(t.names);
    }

    bool idle() const
    {
        return widget.getSearchButton()->isEnabled() && !widget.getCancelButton()->isEnabled();
    }

    // Searches until that many relations are kept, then cancels and waits
    // for the list: a time limit alone may end jobs before they find any on
    // a busy machine.
    void searchUntilKept(int count)
    {
        widget.getSearchButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(widget.getKept().size() >= count, 120000);
        widget.getCancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 60000);
    }
};
} // namespace

void TestConjectureExact::searchOnConnectedGraphs7_data()
{
    QTest::addColumn<bool>("squares");
    QTest::addColumn<bool>("products");
    QTest::addColumn<int>("kept");
    QTest::newRow("columns") << false << false << 8;
    QTest::newRow("x^2") << true << false << 3;
    QTest::newRow("Products") << false << true << 3;
}

void TestConjectureExact::searchOnConnectedGraphs7()
{
    // The table of the report: 853 graphs, 836 distinct rows. Every listed
    // relation is read back from its text alone.
    QFETCH(bool, squares);
    QFETCH(bool, products);
    QFETCH(int, kept);
    static const Table table = connectedGraphs7();
    QCOMPARE(table.rows.size(), 853);
    Search s;
    s.fill(table);
    Table distinct = table;
    ConjectureReading::keepDistinct(distinct.rows, distinct.graphs);
    QCOMPARE(distinct.rows.size(), 836);
    s.widget.getSquaresBox()->setChecked(squares);
    s.widget.getProductsBox()->setChecked(products);
    s.widget.getThreadsBox()->setValue(4);
    s.searchUntilKept(kept);
    const ConjectureListModel *model = s.display.getModel();
    QVERIFY(model->rowCount() > 0);
    QSet<QString> texts;
    for (int i = 0; i < model->rowCount(); ++i) {
        const ConjectureListModel::Row &row = model->at(i);
        QVERIFY2(!texts.contains(row.formula), qPrintable("listed twice: " + row.formula));
        texts.insert(row.formula);
        const ConjectureReading reading = ConjectureReading::read(row.formula, distinct.names, distinct.rows, distinct.graphs);
        QVERIFY2(reading.parsed, qPrintable(row.formula + ": " + reading.failure));
        QVERIFY2(reading.falseRows == 0, qPrintable(row.formula + ": " + reading.failure));
        QVERIFY2(reading.touching == row.touching,
                 qPrintable(row.formula + QStringLiteral(": %1 at equality, listed with %2").arg(reading.touching).arg(row.touching)));
        QCOMPARE(row.graphs, reading.support);
        if (i > 0) {
            // Best first: never fewer graphs at equality above.
            QVERIFY(model->at(i - 1).touching >= row.touching);
        }
    }
}

void TestConjectureExact::oddNamesReadAsOne()
{
    // A column named "-" (the report of the "-" operator) and one with a
    // blank and a "+": relations write them in quotes, products included.
    Table t;
    t.names = QStringList {"ORDER", "-", "a +b"};
    for (int r = 0; r < 30; ++r) {
        const double order = 3 + r % 7;
        const double minus = (r * 7) % 11 - 5;
        t.rows.append({order, minus, order - minus + (r % 3)});
        t.graphs.append(r);
    }
    Search s;
    s.fill(t);
    ConjectureReading::keepDistinct(t.rows, t.graphs);
    s.widget.getProductsBox()->setChecked(true);
    s.widget.getThreadsBox()->setValue(4);
    s.searchUntilKept(4);
    const ConjectureListModel *model = s.display.getModel();
    QVERIFY(model->rowCount() > 0);
    for (int i = 0; i < model->rowCount(); ++i) {
        const QString formula = model->at(i).formula;
        // Both names appear only in quotes, in products too.
        QString rest = formula;
        rest.remove("\"-\"").remove("\"a +b\"");
        QVERIFY2(!rest.contains(QRegularExpression("(?<!e)-")) && !rest.contains("a +b") && !rest.contains('"'), qPrintable(formula));
        const ConjectureReading reading = ConjectureReading::read(formula, t.names, t.rows, t.graphs);
        QVERIFY2(reading.parsed && reading.falseRows == 0, qPrintable(formula + ": " + reading.failure));
        QCOMPARE(reading.touching, model->at(i).touching);
    }
    QVERIFY(s.widget.getConjectures().contains("[ORDER*\"-\"]"));
}

void TestConjectureExact::toolTipSaysWhatIsCounted()
{
    // The count is of graphs with a distinct row of values on the bound.
    ConjectureListModel model;
    model.append(ConjectureListModel::row(Conjecture("1 SIZE >= 6", {-1}, -6, 11, 27515, {0, 1})));
    const QString tip = model.data(model.index(0), Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith("11: the number of graphs on which the relation, as written, holds with equality"), qPrintable(tip));
    QVERIFY2(tip.contains("repeats the values of an earlier row is left out with its graph"), qPrintable(tip));
    QVERIFY2(tip.contains("27515: the sum of the squared gaps"), qPrintable(tip));
}

QTEST_MAIN(TestConjectureExact)
#include "tst_conjectureexact.moc"
