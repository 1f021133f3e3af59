#include "elementaryitems.h"
#include "itemkit.h"

#include <QtTest>

// The two-disjoint-paths items on small graphs: cycle lengths, the shorter
// of the two paths, sums, errors on graphs with a bridge or a cut vertex, and
// the ten-vertex graph on which the successor chain used to break.
class TestSuurballe : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void chainStaysWhole();
    void complement();
};

namespace {
const char *const matrices[] = {"SUURBALLE", "GSUURBALLE", "SPSUURBALLE", "SPGSUURBALLE"};
const char *const sums[] = {"ISUURBALLE", "IGSUURBALLE", "ISPSUURBALLE", "ISPGSUURBALLE"};
const char *const bowtie = "5:0-1,1-2,0-2,2-3,3-4,2-4";
const char *const k4MinusEdge = "4:0-1,0-2,0-3,1-2,1-3";
const char *const chordedC6 = "6:0-1,1-2,2-3,3-4,4-5,0-5,0-3";
const char *const nineVertices = "9:0-2,1-2,0-3,2-3,2-4,1-4,0-5,5-6,6-7,7-8,1-8";
const char *const tenVertices = "10:0-1,1-2,2-3,3-4,4-5,0-6,2-6,1-8,8-9,4-9,3-7,5-7";
} // namespace

void TestSuurballe::values_data()
{
    using ElementaryItems::addRows;
    ElementaryItems::addColumns();
    for (int k = 0; k < 4; ++k) {
        addRows("0:", false, {{matrices[k], "0x0"}, {sums[k], "0"}});
        addRows("1:", false, {{matrices[k], "0"}, {sums[k], "0"}});
    }
    for (const char *k : {"SUURBALLE", "GSUURBALLE"})
        addRows("K3", false, {{k, "0 3 3;3 0 3;3 3 0"}});
    for (const char *k : {"SPSUURBALLE", "SPGSUURBALLE"})
        addRows("K3", false, {{k, "0 1 1;1 0 1;1 1 0"}});
    addRows("K3", false, {{"ISUURBALLE", "9"}, {"IGSUURBALLE", "9"}, {"ISPSUURBALLE", "3"}, {"ISPGSUURBALLE", "3"}});
    addRows("K4", false, {{"ISUURBALLE", "18"}, {"IGSUURBALLE", "18"}, {"ISPSUURBALLE", "6"}, {"ISPGSUURBALLE", "6"}});
    addRows("K32", false,
            {{"ISUURBALLE", "1488"}, {"IGSUURBALLE", "1488"}, {"ISPSUURBALLE", "496"}, {"ISPGSUURBALLE", "496"}});
    addRows("C4", false, {{"ISPSUURBALLE", "8"}, {"ISPGSUURBALLE", "8"}});
    addRows("C5", false,
            {{"ISUURBALLE", "50"}, {"IGSUURBALLE", "50"}, {"ISPSUURBALLE", "15"}, {"ISPGSUURBALLE", "15"},
             {"SUURBALLE", "0 5 5 5 5;5 0 5 5 5;5 5 0 5 5;5 5 5 0 5;5 5 5 5 0"},
             {"SPGSUURBALLE", "0 1 2 2 1;1 0 1 2 2;2 1 0 1 2;2 2 1 0 1;1 2 2 1 0"}});
    addRows("C6", false, {{"ISPSUURBALLE", "27"}, {"ISPGSUURBALLE", "27"}});
    addRows("C32", false, {{"ISPSUURBALLE", "4096"}, {"ISPGSUURBALLE", "4096"}});
    addRows("Petersen", false, {{"ISPSUURBALLE", "75"}, {"ISPGSUURBALLE", "75"}});
    // Two triangles sharing vertex 2: edge-disjoint paths exist, vertex-disjoint ones not.
    addRows(bowtie, false,
            {{"SUURBALLE", "0 3 3 6 6;3 0 3 6 6;3 3 0 3 3;6 6 3 0 3;6 6 3 3 0"}, {"ISUURBALLE", "42"},
             {"SPSUURBALLE", "0 1 1 2 2;1 0 1 2 2;1 1 0 1 1;2 2 1 0 1;2 2 1 1 0"}, {"ISPSUURBALLE", "14"},
             {"GSUURBALLE", "error"}, {"IGSUURBALLE", "error"}, {"SPGSUURBALLE", "error"},
             {"ISPGSUURBALLE", "error"}});
    for (const char *k : {"SUURBALLE", "GSUURBALLE"})
        addRows(k4MinusEdge, false, {{k, "0 3 3 3;3 0 3 3;3 3 0 4;3 3 4 0"}});
    for (const char *k : {"SPSUURBALLE", "SPGSUURBALLE"})
        addRows(k4MinusEdge, false, {{k, "0 1 1 1;1 0 1 1;1 1 0 2;1 1 2 0"}});
    addRows(k4MinusEdge, false,
            {{"ISUURBALLE", "19"}, {"IGSUURBALLE", "19"}, {"ISPSUURBALLE", "7"}, {"ISPGSUURBALLE", "7"}});
    addRows(chordedC6, false,
            {{"SUURBALLE", "0 4 4 4 4 4;4 0 4 4 6 6;4 4 0 4 6 6;4 4 4 0 4 4;4 6 6 4 0 4;4 6 6 4 4 0"},
             {"ISUURBALLE", "68"}, {"ISPSUURBALLE", "25"}, {"ISPGSUURBALLE", "25"}});
    for (const char *k : {"SPSUURBALLE", "SPGSUURBALLE"})
        addRows(chordedC6, false, {{k, "0 1 2 1 2 1;1 0 1 2 3 2;2 1 0 1 2 3;1 2 1 0 1 2;2 3 2 1 0 1;1 2 3 2 1 0"}});
    addRows(nineVertices, false, {{"ISUURBALLE", "232"}, {"IGSUURBALLE", "240"}});
}

void TestSuurballe::values()
{
    ElementaryItems::checkRow();
}

void TestSuurballe::errors_data()
{
    ElementaryItems::addFailureColumns();
    const QString bridge = QStringLiteral("Needs a connected graph without a bridge");
    const QString cut = QStringLiteral("Needs a connected graph without a cut vertex");
    const char *const graphs[] = {"2:", "2:0-1", "P4", "K1,3", "6:0-1,1-2,0-2,3-4,4-5,3-5,2-3",
                                  "6:0-1,1-2,0-2,3-4,4-5,3-5"};
    for (int k = 0; k < 4; ++k)
        for (const char *g : graphs) {
            const QString &m = k % 2 == 0 ? bridge : cut;
            QTest::addRow("%s %s", matrices[k], g) << matrices[k] << g << m;
            QTest::addRow("%s %s", sums[k], g) << sums[k] << g << m;
        }
}

void TestSuurballe::errors()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(QString, message);
    ElementaryItems::checkFailure(keyword, graph, message);
}

// On this graph the second path of the pair (0, 5) runs back along two
// edges of the first; the walk keeps the successor the second path gave
// vertex 3 and finds the paths 0-6-2-3-7-5 and 0-1-8-9-4-5.
void TestSuurballe::chainStaysWhole()
{
    Graph g(QStringLiteral("ten"), false);
    QVERIFY(ElementaryItems::setGraph(g, tenVertices));
    for (const char *k : matrices) {
        std::unique_ptr<Calculus> item = ElementaryItems::make(k);
        item->setGraph(&g);
        const QByteArray written = captureStderr([&item]() { item->compute(true); });
        QCOMPARE(written, QByteArray());
        QVERIFY(!item->getError());
        const bool shorter = QByteArray(k).startsWith("SP");
        QCOMPARE(item->value[0][5], shorter ? 5.0 : 10.0);
        for (int u = 0; u < 10; ++u)
            for (int v = 0; v < 10; ++v)
                QCOMPARE(item->value[u][v], item->value[v][u]);
    }
}

void TestSuurballe::complement()
{
    for (const char *const *list : {matrices, sums})
        for (int k = 0; k < 4; ++k)
            for (const char *g : {"K2,3", "C6", "P5"}) {
                const QString keyword = QString::fromLatin1(list[k]);
                const QString problem = ItemKit::checkComplement(
                    [keyword]() { return ElementaryItems::make(keyword).release(); }, QString::fromLatin1(g));
                QVERIFY2(problem.isEmpty(), qPrintable(keyword + QLatin1Char(' ') + problem));
            }
}

QTEST_GUILESS_MAIN(TestSuurballe)
#include "tst_suurballe.moc"
