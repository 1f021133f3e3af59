#include "itemconstruction.h"

#include <QtTest>

// What the constructors of the elementary invariants set up: name, size
// labels, the dialog and its report profile with a display, nothing without.
class TestElementaryItems : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
};

void TestElementaryItems::construction_data()
{
    using ElementaryItems::addConstructionRows;
    ElementaryItems::addConstructionColumns();
    addConstructionRows("scalar", "1 1",
                        {"ORDER", "SIZE", "DEGMAX", "DEGMIN", "PENDING", "DENSITY", "PLATT", "RANDIC", "ZAGREBM1",
                         "ZAGREBM2", "ABC", "IRRDIV", "IRRMULT", "TRIANGLES", "K4", "CLAWS", "GCLUSCOEF", "KIRCHHOFF",
                         "ENERGY", "EE", "ALGCONN", "HOMOLUMO", "CHEMENERGY"});
    // KCHERRIES is a vector that still takes the scalar profile.
    addConstructionRows("scalar", "n 1", {"KCHERRIES"});
    addConstructionRows("vertex", "n 1", {"DEGREES", "CLUSCOEF", "ONEVEC", "NUMERO"});
    addConstructionRows("matrix", "n n",
                        {"ADJACENCY", "LAPLACIAN", "SLLAPLACIAN", "NLAPLACIAN", "MODULARITY", "COMNEIGH", "IDENTITY",
                         "ONEMAT"});
    addConstructionRows("none", "1 1", {"GA"});
}

void TestElementaryItems::construction()
{
    QCOMPARE(ElementaryItems::makers().size(), 37);
    ElementaryItems::checkConstructionRow();
}

QTEST_MAIN(TestElementaryItems)
#include "tst_elementaryitems.moc"
