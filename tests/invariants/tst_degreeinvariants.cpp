/*
 * Compares order, size, density and degree items with fixed expected values. values_data fills a
 * table: one addRows call takes a graph, a flag that selects its complement, and pairs of keyword
 * and expected value. Qt Test then runs values once per table row, and a shared helper does the
 * comparison. In the expected strings a semicolon separates matrix rows, and 0x1 means a result
 * with no rows and one column.
 */
#include "elementaryitems.h"

#include <QtTest>

// Order, size and degree invariants on small graphs, their complements and
// the orders 0 and 1.
class TestDegreeInvariants : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
};

void TestDegreeInvariants::values_data()
{
    using ElementaryItems::addRows;
    ElementaryItems::addColumns();
    addRows("0:", false,
            {{"ORDER", "0"}, {"SIZE", "0"}, {"DEGMAX", "0"}, {"DEGMIN", "0"}, {"DEGREES", "0x1"}, {"PENDING", "0"},
             {"KCHERRIES", "0x1"}, {"DENSITY", "nan"}});
    addRows("0:", true, {{"ORDER", "0"}, {"SIZE", "0"}, {"DEGMIN", "0"}, {"DEGREES", "0x1"}, {"DENSITY", "nan"}});
    // A single vertex forms no pair, so the density is 0 edges over 0 pairs and nan is the
    // expected value, not 0.
    addRows("1:", false,
            {{"ORDER", "1"}, {"SIZE", "0"}, {"DEGMAX", "0"}, {"DEGMIN", "0"}, {"DEGREES", "0"}, {"PENDING", "0"},
             {"KCHERRIES", "0"}, {"DENSITY", "nan"}});
    addRows("1:", true, {{"ORDER", "1"}, {"DEGREES", "0"}, {"KCHERRIES", "0"}, {"DENSITY", "nan"}});
    addRows("3:", false, {{"DEGMIN", "0"}, {"DEGMAX", "0"}, {"DENSITY", "0"}, {"PENDING", "0"}});
    addRows("K2", false, {{"DEGREES", "1;1"}, {"PENDING", "2"}, {"KCHERRIES", "1;1"}, {"DENSITY", "1"}});
    // KCHERRIES gives each vertex its number of neighbours of degree 1: the middle of P3 has two,
    // hence 0;2;0. The density is 2 edges over 3 pairs.
    addRows("P3", false,
            {{"DEGREES", "1;2;1"}, {"PENDING", "2"}, {"KCHERRIES", "0;2;0"}, {"DENSITY", "0.6666667"}, {"SIZE", "2"},
             {"ORDER", "3"}});
    addRows("K1,3", false,
            {{"DEGMAX", "3"}, {"DEGMIN", "1"}, {"PENDING", "3"}, {"KCHERRIES", "3;0;0;0"}, {"DENSITY", "0.5"}});
    addRows("P4", false, {{"KCHERRIES", "0;1;1;0"}, {"PENDING", "2"}});
    addRows("K5", false, {{"SIZE", "10"}, {"DEGMIN", "4"}, {"DEGMAX", "4"}, {"DENSITY", "1"}, {"PENDING", "0"}});
    addRows("K5", true, {{"SIZE", "0"}, {"DEGMIN", "0"}, {"DEGMAX", "0"}, {"DENSITY", "0"}, {"ORDER", "5"}});
    // The complement of P3 joins the two ends and isolates the middle vertex.
    addRows("P3", true, {{"SIZE", "1"}, {"DEGREES", "1;0;1"}, {"PENDING", "2"}, {"KCHERRIES", "1;0;1"}});
    // Two K2 components, a P3 and an isolated vertex: leaves of several centres.
    addRows("8:0-1,2-3,4-5,5-6", false,
            {{"PENDING", "6"}, {"KCHERRIES", "1;1;1;1;0;2;0;0"}, {"DEGMIN", "0"}, {"DEGMAX", "2"},
             {"DEGREES", "1;1;1;1;1;2;1;0"}});
    // Vertices of degree 2 or more are never pending (the count stops early).
    addRows("K1,3", true, {{"PENDING", "0"}, {"DEGREES", "0;2;2;2"}, {"KCHERRIES", "0;0;0;0"}});
    addRows("K32", false, {{"ORDER", "32"}, {"SIZE", "496"}, {"DEGMIN", "31"}, {"DEGMAX", "31"}, {"DENSITY", "1"}});
}

void TestDegreeInvariants::values()
{
    ElementaryItems::checkRow();
}

QTEST_GUILESS_MAIN(TestDegreeInvariants)
#include "tst_degreeinvariants.moc"
