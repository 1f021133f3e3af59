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
#include "hanglimit.h"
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
    void columnsOfAnyScale_data();
    void columnsOfAnyScale();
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

namespace {
// The table with column k's values multiplied by factor k; a relation over
// it keeps its meaning with coefficient k divided by factor k.
Table scaled(Table t, const QVector<double> &factors)
{
    for (QVector<double> &row : t.rows)
        for (int k = 0; k < row.size(); ++k)
            row[k] *= factors.at(k);
    return t;
}

QVector<double> scaled(QVector<double> c, const QVector<double> &factors)
{
    for (int k = 0; k < c.size(); ++k)
        c[k] /= factors.at(k);
    return c;
}

// SIZE, then a column of small values close together, largest first, as a
// table sorted by it holds them; eleven graphs of size 6.
Table smallValues()
{
    Table t;
    t.names = QStringList {"SIZE", "TINY"};
    for (int r = 0; r < 16; ++r) {
        t.rows.append({r < 11 ? 6.0 : 7.0 + r % 3, (40 - 2 * r) * 1e-8 + 1.98062e-7});
        t.graphs.append(r);
    }
    return t;
}
} // namespace

void TestConjectureExact::columnsOfAnyScale_data()
{
    // Whatever the columns' scales, the relation found is written whole, holds
    // on every row and counts every graph whose own values lie on the bound.
    QTest::addColumn<Table>("table");
    QTest::addColumn<QVector<double> >("coefs");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QVector<int> >("support");

    const Table forty = fortyTable();
    const QVector<int> even {0, 2, 4, 6, 8, 10};
    const QVector<double> relation {-1, 1, 0, -1};
    const QVector<QPair<const char *, QVector<double> > > scales {
        {"WIENER x 1e9", {1, 1, 1, 1e9}},
        {"WIENER x 1e-6", {1, 1, 1, 1e-6}},
        {"SIZE and DIAMETER x 1e-6", {1e-6, 1e-6, 1, 1}},
        {"every column x 1e-6", {1e-6, 1e-6, 1e-6, 1e-6}},
        {"every column x 1e9", {1e9, 1e9, 1e9, 1e9}},
    };
    for (const auto &s : scales) {
        double b = -40;
        const QVector<double> c = unit(scaled(relation, s.second), b);
        QTest::newRow(s.first) << scaled(forty, s.second) << c << b << even;
    }
    const Table small = smallValues();
    double b = -1.98062e-7 - 10 * 1e-8;
    QTest::newRow("rows within 1e-6: the least value") << small << unit({0, -1}, b) << b << QVector<int> {15};
    b = -6;
    QTest::newRow("rows within 1e-6: eleven graphs of size 6") << small << unit({-1, 0}, b) << b
                                                              << QVector<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

void TestConjectureExact::columnsOfAnyScale()
{
    QFETCH(Table, table);
    QFETCH(QVector<double>, coefs);
    QFETCH(double, offset);
    QFETCH(QVector<int>, support);
    const std::shared_ptr<ConjecturePoints> points = pointsOf(table);
    ConjectureExact exact(*points, table.names);
    const Conjecture c = exact.written(coefs, offset);
    const ConjectureReading reading = ConjectureReading::read(c.getFormula(), table.names, table.rows, table.graphs);
    QVERIFY2(reading.parsed && reading.falseRows == 0, qPrintable(c.getFormula() + ": " + reading.failure));
    for (int k = 0; k < coefs.size(); ++k)
        if (coefs.at(k) != 0)
            QVERIFY2(c.getFormula().contains(table.names.at(k)), qPrintable(c.getFormula() + " drops " + table.names.at(k)));
    QCOMPARE(reading.support, support);
    QCOMPARE(c.getSupport(), support);
    QCOMPARE(c.getTouching(), support.size());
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
    // a busy machine. Jobs of jobMs each let every sign pattern take its
    // turn while the count is awaited, the first few may hold fewer
    // relations than that between them; how many a busy machine finds by
    // the end is for the bench, so a search that ends first need only have
    // listed some.
    void searchUntilKept(int count, int jobMs = 120000)
    {
        widget.setTimeLimit(jobMs);
        widget.getSearchButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(widget.getKept().size() >= count || idle(), HangLimit::ms);
        widget.getCancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), HangLimit::ms);
        QVERIFY(!widget.getKept().isEmpty());
    }
};
} // namespace

void TestConjectureExact::searchOnConnectedGraphs7_data()
{
    QTest::addColumn<bool>("squares");
    QTest::addColumn<bool>("products");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QVector<double> >("factors"); // of the columns' values
    const QVector<double> plain {1, 1, 1, 1};
    QTest::newRow("columns") << false << false << 8 << plain;
    QTest::newRow("x^2") << true << false << 3 << plain;
    QTest::newRow("Products") << false << true << 3 << plain;
    QTest::newRow("ENERGY x 1e-6") << false << false << 8 << QVector<double> {1, 1, 1e-6, 1};
    QTest::newRow("WIENER x 1e9") << false << false << 8 << QVector<double> {1, 1, 1, 1e9};
    QTest::newRow("ENERGY x 1e-6, x^2") << true << false << 3 << QVector<double> {1, 1, 1e-6, 1};
}

void TestConjectureExact::searchOnConnectedGraphs7()
{
    // The table of the report: 853 graphs, 836 distinct rows. Every listed
    // relation is read back from its text alone, on every row, and counts
    // the graphs whose own values lie on its bound.
    QFETCH(bool, squares);
    QFETCH(bool, products);
    QFETCH(int, kept);
    QFETCH(QVector<double>, factors);
    static const Table plain = connectedGraphs7();
    QCOMPARE(plain.rows.size(), 853);
    const Table table = scaled(plain, factors);
    Search s;
    s.fill(table);
    s.widget.getSquaresBox()->setChecked(squares);
    s.widget.getProductsBox()->setChecked(products);
    // All sixteen sign patterns at once, each searching until the count is
    // kept: how far a job of a few seconds gets depends on the machine's load.
    s.widget.getThreadsBox()->setValue(16);
    s.searchUntilKept(kept, HangLimit::ms);
    const ConjectureListModel *model = s.display.getModel();
    QVERIFY(model->rowCount() > 0);
    QSet<QString> texts;
    for (int i = 0; i < model->rowCount(); ++i) {
        const ConjectureListModel::Row &row = model->at(i);
        QVERIFY2(!texts.contains(row.formula), qPrintable("listed twice: " + row.formula));
        texts.insert(row.formula);
        const ConjectureReading reading = ConjectureReading::read(row.formula, table.names, table.rows, table.graphs);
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
    // The count is of graphs whose own values lie on the bound.
    ConjectureListModel model;
    model.append(ConjectureListModel::row(Conjecture("1 SIZE >= 6", {-1}, -6, 11, 27515, {0, 1})));
    const QString tip = model.data(model.index(0), Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith("11: the number of graphs whose own values lie on the bound"), qPrintable(tip));
    QVERIFY2(tip.contains("holds with equality; graphs with the same values count each"), qPrintable(tip));
    QVERIFY2(tip.contains("27515: the sum of the squared gaps"), qPrintable(tip));
}

QTEST_MAIN(TestConjectureExact)
#include "tst_conjectureexact.moc"
