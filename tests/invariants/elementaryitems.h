#ifndef QVN_TEST_ELEMENTARYITEMS_H
#define QVN_TEST_ELEMENTARYITEMS_H

// Shared by the tests of the elementary invariants: makes an item by keyword,
// computes it on a graph written as text and compares its value with a table.

#include "graph/graph.h"
#include "graphfixtures.h"
#include "itemkit.h"
#include "stderrcapture.h"
#include "invariants/invorder.h"
#include "invariants/invsize.h"
#include "invariants/invdegmax.h"
#include "invariants/invdegmin.h"
#include "invariants/invdegrees.h"
#include "invariants/invpending.h"
#include "invariants/invkcherries.h"
#include "invariants/invdensity.h"
#include "invariants/invplatt.h"
#include "invariants/invrandic.h"
#include "invariants/invzagrebm1.h"
#include "invariants/invzagrebm2.h"
#include "invariants/invga.h"
#include "invariants/invabc.h"
#include "invariants/invirrdiv.h"
#include "invariants/invirrmult.h"
#include "invariants/invtriangles.h"
#include "invariants/invk4.h"
#include "invariants/invclaws.h"
#include "invariants/invcluscoef.h"
#include "invariants/invgcluscoef.h"
#include "invariants/invadjacency.h"
#include "invariants/invlaplacian.h"
#include "invariants/invsllaplacian.h"
#include "invariants/invnlaplacian.h"
#include "invariants/invmodularity.h"
#include "invariants/invcomneigh.h"
#include "invariants/invidentity.h"
#include "invariants/invonemat.h"
#include "invariants/invonevec.h"
#include "invariants/invnumero.h"
#include "invariants/invkirchhoff.h"
#include "invariants/invenergy.h"
#include "invariants/invee.h"
#include "invariants/invalgconn.h"
#include "invariants/invhomolumo.h"
#include "invariants/invchemenergy.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"

#include <QMap>
#include <QStringList>
#include <QtTest>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace ElementaryItems {

using Maker = std::function<Calculus *(bool)>;

inline const QMap<QString, Maker> &makers()
{
    static const QMap<QString, Maker> table{
        {QStringLiteral("ORDER"), [](bool d) -> Calculus * { return new invORDER(d); }},
        {QStringLiteral("SIZE"), [](bool d) -> Calculus * { return new invSIZE(d); }},
        {QStringLiteral("DEGMAX"), [](bool d) -> Calculus * { return new invDEGMAX(d); }},
        {QStringLiteral("DEGMIN"), [](bool d) -> Calculus * { return new invDEGMIN(d); }},
        {QStringLiteral("DEGREES"), [](bool d) -> Calculus * { return new invDEGREES(d); }},
        {QStringLiteral("PENDING"), [](bool d) -> Calculus * { return new invPENDING(d); }},
        {QStringLiteral("KCHERRIES"), [](bool d) -> Calculus * { return new invKCHERRIES(d); }},
        {QStringLiteral("DENSITY"), [](bool d) -> Calculus * { return new invDENSITY(d); }},
        {QStringLiteral("PLATT"), [](bool d) -> Calculus * { return new invPLATT(d); }},
        {QStringLiteral("RANDIC"), [](bool d) -> Calculus * { return new invRANDIC(d); }},
        {QStringLiteral("ZAGREBM1"), [](bool d) -> Calculus * { return new invZAGREBM1(d); }},
        {QStringLiteral("ZAGREBM2"), [](bool d) -> Calculus * { return new invZAGREBM2(d); }},
        {QStringLiteral("GA"), [](bool d) -> Calculus * { return new invGA(d); }},
        {QStringLiteral("ABC"), [](bool d) -> Calculus * { return new invABC(d); }},
        {QStringLiteral("IRRDIV"), [](bool d) -> Calculus * { return new invIRRDIV(d); }},
        {QStringLiteral("IRRMULT"), [](bool d) -> Calculus * { return new invIRRMULT(d); }},
        {QStringLiteral("TRIANGLES"), [](bool d) -> Calculus * { return new invTRIANGLES(d); }},
        {QStringLiteral("K4"), [](bool d) -> Calculus * { return new invK4(d); }},
        {QStringLiteral("CLAWS"), [](bool d) -> Calculus * { return new invCLAWS(d); }},
        {QStringLiteral("CLUSCOEF"), [](bool d) -> Calculus * { return new invCLUSCOEF(d); }},
        {QStringLiteral("GCLUSCOEF"), [](bool d) -> Calculus * { return new invGCLUSCOEF(d); }},
        {QStringLiteral("ADJACENCY"), [](bool d) -> Calculus * { return new invADJACENCY(d); }},
        {QStringLiteral("LAPLACIAN"), [](bool d) -> Calculus * { return new invLAPLACIAN(d); }},
        {QStringLiteral("SLLAPLACIAN"), [](bool d) -> Calculus * { return new invSLLAPLACIAN(d); }},
        {QStringLiteral("NLAPLACIAN"), [](bool d) -> Calculus * { return new invNLAPLACIAN(d); }},
        {QStringLiteral("MODULARITY"), [](bool d) -> Calculus * { return new invMODULARITY(d); }},
        {QStringLiteral("COMNEIGH"), [](bool d) -> Calculus * { return new invCOMNEIGH(d); }},
        {QStringLiteral("IDENTITY"), [](bool d) -> Calculus * { return new invIDENTITY(d); }},
        {QStringLiteral("ONEMAT"), [](bool d) -> Calculus * { return new invONEMAT(d); }},
        {QStringLiteral("ONEVEC"), [](bool d) -> Calculus * { return new invONEVEC(d); }},
        {QStringLiteral("NUMERO"), [](bool d) -> Calculus * { return new invNUMERO(d); }},
        {QStringLiteral("KIRCHHOFF"), [](bool d) -> Calculus * { return new invKIRCHHOFF(d); }},
        {QStringLiteral("ENERGY"), [](bool d) -> Calculus * { return new invENERGY(d); }},
        {QStringLiteral("EE"), [](bool d) -> Calculus * { return new invEE(d); }},
        {QStringLiteral("ALGCONN"), [](bool d) -> Calculus * { return new invALGCONN(d); }},
        {QStringLiteral("HOMOLUMO"), [](bool d) -> Calculus * { return new invHOMOLUMO(d); }},
        {QStringLiteral("CHEMENERGY"), [](bool d) -> Calculus * { return new invCHEMENERGY(d); }},
    };
    return table;
}

// The item of the keyword: from the table above, else from the factory.
inline std::unique_ptr<Calculus> make(const QString &keyword, bool withDisplay = false)
{
    const Maker maker = makers().value(keyword);
    // Items outside the elementary table come from the factory.
    return std::unique_ptr<Calculus>(maker ? maker(withDisplay) : BuildCalculus::makeCalculus(keyword, withDisplay));
}

// A graph as text: a fixture name ("P3", "K4", "Petersen", ...) or
// "n:a-b,c-d,..." for n vertices and the listed edges ("3:" is edgeless).
inline bool setGraph(Graph &g, const QString &spec)
{
    int order = 0;
    QVector<QPair<int, int> > edges;
    const int colon = spec.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        if (!GraphFixtures::edges(spec, order, edges))
            return false;
    } else {
        bool ok = false;
        order = spec.left(colon).toInt(&ok);
        if (!ok)
            return false;
        const QStringList pairs = spec.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &p : pairs) {
            const QStringList ends = p.split(QLatin1Char('-'));
            if (ends.size() != 2)
                return false;
            edges.append({ends[0].toInt(), ends[1].toInt()});
        }
    }
    GraphFixtures::set(g, order, edges);
    return true;
}

// Sets the current graph of g to n vertices and the pairs i < j with adj[i][j] true.
template <class Matrix>
void setFromMatrix(Graph &g, int n, const Matrix &adj)
{
    QVector<QPair<int, int> > edges;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (adj[i][j])
                edges.append({i, j});
    GraphFixtures::set(g, n, edges);
}

// Sets the current graph of g to n vertices and the pairs i < j with bit j of rows[i] set.
inline void setFromRows(Graph &g, int n, const quint32 *rows)
{
    QVector<QPair<int, int> > edges;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if ((rows[i] >> j) & 1u)
                edges.append({i, j});
    GraphFixtures::set(g, n, edges);
}

// Expected values as text: "error", or rows of blank-separated numbers
// separated by ';' ("1 0;0 1"), with "nan" for NaN; "0x1" and "0x0" for the
// empty shapes. "error" alone is an error with the empty value; "error "
// followed by a value is an error that keeps that value.
struct Expected {
    bool error = false;
    int rows = 0;
    int cols = 0;
    QVector<QVector<double> > m;
};

inline Expected parseExpected(const QString &text)
{
    Expected e;
    if (text == QLatin1String("error")) {
        e.error = true;
        return e;
    }
    if (text.startsWith(QLatin1String("error "))) {
        e = parseExpected(text.mid(6));
        e.error = true;
        return e;
    }
    if (text == QLatin1String("0x1")) {
        e.cols = 1;
        return e;
    }
    if (text == QLatin1String("0x0"))
        return e;
    for (const QString &row : text.split(QLatin1Char(';'))) {
        QVector<double> r;
        for (const QString &x : row.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            r.append(x == QLatin1String("nan") ? std::nan("") : x.toDouble());
        e.m.append(r);
    }
    e.rows = e.m.size();
    e.cols = e.m.isEmpty() ? 0 : e.m[0].size();
    return e;
}

// Computes the item on the graph (on its complement when asked) and checks the
// error flag, the logical shape and every entry within tol.
inline void check(const QString &keyword, const QString &graphSpec, bool complement, const QString &expected,
                  double tol = 1e-5)
{
    Graph g(QStringLiteral("test"), false);
    QVERIFY2(setGraph(g, graphSpec), qPrintable(graphSpec));
    std::unique_ptr<Calculus> item = make(keyword);
    QVERIFY2(item, qPrintable(keyword));
    item->setGraph(&g);
    item->setInvertGraph(complement);
    QVERIFY(item->compute(true));
    const Expected e = parseExpected(expected);
    QCOMPARE(item->getError(), e.error);
    if (e.error && e.rows == 0 && e.cols == 0) {
        QCOMPARE(item->getNbRows(), 0);
        QCOMPARE(item->getNbCols(), 0);
        return;
    }
    QCOMPARE(item->getNbRows(), e.rows);
    QCOMPARE(item->getNbCols(), e.cols);
    for (int i = 0; i < e.rows; ++i)
        for (int j = 0; j < e.cols; ++j) {
            const double got = item->value[i][j];
            const double want = e.m[i][j];
            const QString where = QStringLiteral("%1 on %2 at (%3, %4): got %5, want %6")
                                      .arg(keyword, graphSpec)
                                      .arg(i)
                                      .arg(j)
                                      .arg(got, 0, 'g', 10)
                                      .arg(want, 0, 'g', 10);
            if (std::isnan(want))
                QVERIFY2(std::isnan(got), qPrintable(where));
            else
                QVERIFY2(std::abs(got - want) <= tol, qPrintable(where));
        }
}

// The four columns of a value table: keyword, graph, complement, expected.
inline void addColumns()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<bool>("complement");
    QTest::addColumn<QString>("expected");
}

// One row per (keyword, expected value) on one graph.
inline void addRows(const char *graph, bool complement,
                    std::initializer_list<std::pair<const char *, const char *> > cases)
{
    for (const auto &c : cases)
        QTest::addRow("%s%s %s", complement ? "co-" : "", graph, c.first)
            << QString(c.first) << QString(graph) << complement << QString(c.second);
}

// The test function of a value table.
inline void checkRow()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(bool, complement);
    QFETCH(QString, expected);
    check(keyword, graph, complement, expected);
}

// The columns of a failure table: keyword, graph, message.
inline void addFailureColumns()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("message");
}

// The item fails on the graph with the error protocol and the message,
// writing nothing to standard error; on K4 afterwards it has a value again.
inline void checkFailure(const QString &keyword, const QString &graphSpec, const QString &message)
{
    Graph g(QStringLiteral("test"), false);
    QVERIFY(setGraph(g, graphSpec));
    std::unique_ptr<Calculus> item = make(keyword);
    item->setGraph(&g);
    const QByteArray written = captureStderr([&item]() { item->compute(true); });
    QCOMPARE(written, QByteArray());
    QCOMPARE(ItemKit::checkErrorState(*item, message), QString());
    QVERIFY(setGraph(g, QStringLiteral("K4")));
    item->compute(true);
    QVERIFY(!item->getError());
    QVERIFY(item->getSRows() != QLatin1String("NA"));
}

// A complement table: one row per keyword and graph.
template <class Keywords>
void addComplementRows(const Keywords &keywords, std::initializer_list<const char *> graphs)
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    for (const char *k : keywords)
        for (const char *g : graphs)
            QTest::addRow("%s %s", k, g) << QString(k) << QString(g);
}

// The test function of a complement table: the item with its complement
// option equals a plain one on the complement graph.
inline void checkComplementRow(double tol = 1e-9)
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    const QString problem =
        ItemKit::checkComplement([&keyword]() { return make(keyword).release(); }, graph, tol);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

} // namespace ElementaryItems

#endif
