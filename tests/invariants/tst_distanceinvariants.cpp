/*
 * Checks distance items against fixed tables and tests how they are set up. The construction rows
 * fix each item's profile and size labels, the value rows its results on named graphs, and the
 * complement rows run a shared check on fresh items. Two further tests look at the terms of
 * unreached vertices and at output on stderr. In the expected strings, error alone stands for a
 * failed item without entries, while error followed by numbers stands for one that keeps its shape
 * and fills it.
 */
#include "itemconstruction.h"

#include "stderrcapture.h"
#include "itemkit.h"

#include <QtTest>

// Distance sums, eccentricities, vertex distance indices and Szeged items on
// small graphs, their complements and orders 0 and 1; the error states that
// keep a shape; what the constructors of every distance item set up, and
// their complement option.
class TestDistanceInvariants : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void values_data();
    void values();
    void complementOption_data();
    void complementOption();
    void unreachedTermsAreExact();
    void averageOfLongPathWritesNoMessage();
};

// Drives the complement test only. The construction rows list the same 26 keywords separately, so
// a new item has to be added in both places.
static const char *const keywords[] = {
    "WIENER",   "DISTANCES",       "HARARY",        "TRANSMISSION",  "AVDIST",        "DIAMETER",
    "RADIUS",   "ECCENTRICITY",    "HARMONIC",      "CLOSENESS",     "SUMDISTP",      "DISTCLOSESTLEAF",
    "BALABAN",  "SZEGED",          "SBETWEENNESS",  "MBETWEENNESS",  "GIRTH",         "INGIRTH",
    "INDIAMETER", "INSHORTESTPATH", "CUT",          "NCUT",          "NWIENERIMPACT", "EWIENERIMPACT",
    "NAVDISTIMPACT", "EAVDISTIMPACT"};

// Each call names a profile, the row and column labels, and the items that share them. The two are
// independent: n n occurs with the matrix, scalar and vertex profiles.
void TestDistanceInvariants::construction_data()
{
    using ElementaryItems::addConstructionRows;
    ElementaryItems::addConstructionColumns();
    addConstructionRows("scalar", "1 1", {"WIENER", "HARARY", "DIAMETER", "RADIUS", "BALABAN", "SZEGED", "GIRTH"});
    addConstructionRows("open", "1 1", {"AVDIST"});
    addConstructionRows("matrix", "n n", {"DISTANCES", "MBETWEENNESS", "INGIRTH", "INSHORTESTPATH"});
    // Several vectors and matrices take the scalar or the vertex profile.
    addConstructionRows("scalar", "n n", {"SBETWEENNESS", "INDIAMETER", "EWIENERIMPACT", "EAVDISTIMPACT"});
    addConstructionRows("scalar", "n 1", {"NWIENERIMPACT", "NAVDISTIMPACT"});
    addConstructionRows("vertex", "n n", {"CUT", "NCUT"});
    addConstructionRows("vertex", "n 1",
                        {"TRANSMISSION", "ECCENTRICITY", "HARMONIC", "CLOSENESS", "SUMDISTP", "DISTCLOSESTLEAF"});
}

void TestDistanceInvariants::construction()
{
    ElementaryItems::checkConstructionRow();
}

void TestDistanceInvariants::values_data()
{
    using ElementaryItems::addRows;
    // Qt Test needs the columns declared before the first row is added.
    ElementaryItems::addColumns();
    // Orders 0 and 1. An average over no pair and the closeness of a lone
    // vertex are errors; the radius of the empty graph is 0.
    addRows("0:", false,
            {{"WIENER", "0"}, {"HARARY", "0"}, {"DISTANCES", "0x0"}, {"TRANSMISSION", "0x1"},
             {"AVDIST", "error 1e12"}, {"DIAMETER", "0"}, {"RADIUS", "0"}, {"ECCENTRICITY", "0x1"},
             {"HARMONIC", "0x1"}, {"CLOSENESS", "0x1"}, {"SUMDISTP", "0x1"}, {"DISTCLOSESTLEAF", "0x1"},
             {"BALABAN", "0"}, {"SZEGED", "0"}, {"SBETWEENNESS", "0x0"}});
    // DISTCLOSESTLEAF fails because a lone vertex has degree 0 and is no leaf, whereas SUMDISTP
    // adds up nothing and gives 0.
    addRows("1:", false,
            {{"WIENER", "0"}, {"HARARY", "0"}, {"DISTANCES", "0"}, {"TRANSMISSION", "0"}, {"AVDIST", "error 1e12"},
             {"DIAMETER", "0"}, {"RADIUS", "0"}, {"ECCENTRICITY", "0"}, {"HARMONIC", "0"},
             {"CLOSENESS", "error 1e12"}, {"SUMDISTP", "0"}, {"DISTCLOSESTLEAF", "error"}, {"BALABAN", "0"},
             {"SZEGED", "0"}, {"SBETWEENNESS", "0"}});
    // Two vertices without an edge: every item in error, some keeping a shape.
    addRows("2:", false,
            {{"WIENER", "error"}, {"HARARY", "error"}, {"DISTANCES", "error"}, {"TRANSMISSION", "error 1e12;1e12"},
             {"AVDIST", "error 1e12"}, {"DIAMETER", "error"}, {"RADIUS", "error 1e12"},
             {"ECCENTRICITY", "error 1e12;1e12"}, {"HARMONIC", "error 1e-12;1e-12"},
             {"CLOSENESS", "error 1e-12;1e-12"}, {"SUMDISTP", "error"}, {"DISTCLOSESTLEAF", "error"},
             {"BALABAN", "error"}, {"SZEGED", "error"}, {"SBETWEENNESS", "error"}});
    // Both vertices are leaves, and a leaf counts itself at distance 0: the closest leaf is at 0
    // and the sum is 0 + 1.
    addRows("K2", false,
            {{"HARMONIC", "1;1"}, {"CLOSENESS", "1;1"}, {"SUMDISTP", "1;1"}, {"DISTCLOSESTLEAF", "0;0"},
             {"BALABAN", "1"}, {"SZEGED", "1"}, {"SBETWEENNESS", "0 1;1 0"}, {"AVDIST", "1"}});
    // The two ends are the leaves, so SUMDISTP is 0 + 2 at an end and 1 + 1 in the middle. SZEGED
    // adds 1 * 2 for each of the two edges.
    addRows("P3", false,
            {{"WIENER", "4"}, {"HARARY", "2.5"}, {"DISTANCES", "0 1 2;1 0 1;2 1 0"}, {"TRANSMISSION", "3;2;3"},
             {"AVDIST", "1.333333333"}, {"DIAMETER", "2"}, {"RADIUS", "1"}, {"ECCENTRICITY", "2;1;2"},
             {"HARMONIC", "1.5;2;1.5"}, {"CLOSENESS", "0.3333333333;0.5;0.3333333333"}, {"SUMDISTP", "2;2;2"},
             {"DISTCLOSESTLEAF", "0;1;0"}, {"BALABAN", "1.632993162"}, {"SZEGED", "4"},
             {"SBETWEENNESS", "0 2 0;2 0 2;0 2 0"}});
    // Each transmission is 4 and m - n + 2 is 7, so BALABAN is 10/7 * 10 * 1/4 = 3.571428571.
    addRows("K5", false,
            {{"WIENER", "10"}, {"HARARY", "10"}, {"TRANSMISSION", "4;4;4;4;4"}, {"AVDIST", "1"}, {"DIAMETER", "1"},
             {"RADIUS", "1"}, {"ECCENTRICITY", "1;1;1;1;1"}, {"SZEGED", "10"}, {"SUMDISTP", "0;0;0;0;0"},
             {"DISTCLOSESTLEAF", "error"}, {"BALABAN", "3.571428571"}});
    addRows("K3", false, {{"SBETWEENNESS", "0 1 1;1 0 1;1 1 0"}, {"DISTANCES", "0 1 1;1 0 1;1 1 0"}});
    // A star with centre 0 and three leaves.
    addRows("4:0-1,0-2,0-3", false,
            {{"DIAMETER", "2"}, {"RADIUS", "1"}, {"ECCENTRICITY", "1;2;2;2"}, {"SUMDISTP", "3;4;4;4"},
             {"DISTCLOSESTLEAF", "1;0;0;0"}, {"SZEGED", "9"}, {"SBETWEENNESS", "0 3 3 3;3 0 0 0;3 0 0 0;3 0 0 0"},
             {"WIENER", "9"}, {"HARARY", "4.5"}});
    // Every edge of C4 splits the vertices 2 to 2, so SZEGED is 4 * 4 = 16.
    addRows("C4", false,
            {{"DISTCLOSESTLEAF", "error"}, {"SUMDISTP", "0;0;0;0"}, {"BALABAN", "2"}, {"SZEGED", "16"},
             {"ECCENTRICITY", "2;2;2;2"}});
    // In an odd cycle the vertex opposite an edge is tied and counts for neither end: 5 * (2 * 2)
    // = 20.
    addRows("C5", false, {{"SZEGED", "20"}, {"WIENER", "15"}, {"HARARY", "7.5"}});
    // On a tree SZEGED equals WIENER: the edges give 1 * 4 + 2 * 3 + 3 * 2 + 4 * 1 = 20.
    addRows("P5", false, {{"SZEGED", "20"}, {"WIENER", "20"}, {"DISTCLOSESTLEAF", "0;1;2;1;0"}});
    // 15 pairs at distance 1 and 30 at distance 2 give 75. Each end of an edge has itself and its
    // two other neighbours on its side, so SZEGED is 15 * 9.
    addRows("Petersen", false, {{"WIENER", "75"}, {"DIAMETER", "2"}, {"RADIUS", "2"}, {"SZEGED", "135"}});
    // Balaban: m - n + 2 = 0 before any search, and a triangle with an isolated vertex.
    addRows("4:0-1,2-3", false, {{"BALABAN", "error"}});
    // Here m - n + 2 is 1, so the error comes from the unreached vertex and not from the divisor.
    addRows("4:0-1,1-2,0-2", false, {{"BALABAN", "error"}, {"WIENER", "error"}, {"SZEGED", "error"}});
    // Two components: the vectors keep their shape and count 1e12 for every unreached vertex.
    addRows("5:0-1,2-3,3-4", false,
            {{"TRANSMISSION", "error 3000000000001;3000000000001;2000000000003;2000000000002;2000000000003"},
             {"ECCENTRICITY", "error 1e12;1e12;1e12;1e12;1e12"}, {"RADIUS", "error 1e12"},
             {"DISTANCES", "error"}, {"AVDIST", "error 1e12"}, {"SBETWEENNESS", "error"}});
    // The largest order used here: W is 5456 over 496 pairs, an average of exactly 11.
    addRows("P32", false,
            {{"WIENER", "5456"}, {"SZEGED", "5456"}, {"DIAMETER", "31"}, {"RADIUS", "16"}, {"AVDIST", "11"},
             {"ECCENTRICITY", "31;30;29;28;27;26;25;24;23;22;21;20;19;18;17;16;16;17;18;19;20;21;22;23;24;25;26;"
                              "27;28;29;30;31"}});
    // Complements: P3 gives an edge and an isolated vertex; three isolated
    // vertices give K3; K1,3 gives K3 and an isolated vertex.
    addRows("P3", true,
            {{"DIAMETER", "error"}, {"RADIUS", "error 1e12"}, {"ECCENTRICITY", "error 1e12;1e12;1e12"}});
    addRows("3:", true, {{"WIENER", "3"}, {"DIAMETER", "1"}, {"SZEGED", "3"}, {"DISTCLOSESTLEAF", "error"}});
    // C5 is self-complementary, so the values equal those of the plain graph.
    addRows("C5", true, {{"WIENER", "15"}, {"SZEGED", "20"}});
}

void TestDistanceInvariants::values()
{
    ElementaryItems::checkRow();
}

// One row for each pair of keyword and graph, 78 in all. The complements of P5 and Petersen are
// connected, while that of K1,3 has an isolated vertex and covers the error states.
void TestDistanceInvariants::complementOption_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    for (const char *k : keywords)
        for (const char *g : {"P5", "Petersen", "K1,3"})
            QTest::addRow("%s %s", k, g) << QString(k) << QString(g);
}

void TestDistanceInvariants::complementOption()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    // The check receives a factory instead of an item, so every call yields a fresh one. release()
    // gives up the ownership held by the unique_ptr and passes it on with the raw pointer.
    const QString problem = ItemKit::checkComplement(
        [&keyword]() { return ElementaryItems::make(keyword).release(); }, graph);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A vertex that is not reached counts exactly 1e12 (1/1e12 in a harmonic sum).
void TestDistanceInvariants::unreachedTermsAreExact()
{
    // Vertices 0 and 1 are joined and vertex 2 is isolated: rows 0 and 2 then show one and two
    // unreached terms.
    Graph g(QStringLiteral("two"), false);
    QVERIFY(ElementaryItems::setGraph(g, "3:0-1"));
    auto harmonic = ElementaryItems::make("HARMONIC");
    auto closeness = ElementaryItems::make("CLOSENESS");
    for (Calculus *item : {harmonic.get(), closeness.get()}) {
        item->setGraph(&g);
        QVERIFY(item->compute(true));
        QVERIFY(item->getError());
        QCOMPARE(item->getNbRows(), 3);
    }
    QCOMPARE(harmonic->value[0][0], 1.0 / 1e12 + 1.0);
    QCOMPARE(harmonic->value[2][0], 1.0 / 1e12 + 1.0 / 1e12);
    // Closeness is the inverse of the distance sum: 1 + 1e12 for vertex 0, and twice 1e12 for
    // vertex 2.
    QCOMPARE(closeness->value[0][0], 1.0 / (1.0 + 1e12));
    QCOMPARE(closeness->value[2][0], 1.0 / 2e12);
}

// Captures stderr around compute alone, so that output from building the graph or the item does
// not count. P32 has the longest distances that 32 vertices allow.
void TestDistanceInvariants::averageOfLongPathWritesNoMessage()
{
    Graph g(QStringLiteral("path"), false);
    QVERIFY(ElementaryItems::setGraph(g, "P32"));
    auto item = ElementaryItems::make("AVDIST");
    item->setGraph(&g);
    const QByteArray err = captureStderr([&] { QVERIFY(item->compute(true)); });
    QCOMPARE(err, QByteArray());
    QCOMPARE(item->value[0][0], 11.0);
}

QTEST_MAIN(TestDistanceInvariants)
#include "tst_distanceinvariants.moc"
