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
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("profile");

    const auto add = [](const char *profile, const char *labels, std::initializer_list<const char *> keywords) {
        for (const char *k : keywords)
            QTest::newRow(k) << QString(k) << QString(labels) << QString(profile);
    };
    add("scalar", "1 1",
        {"ORDER", "SIZE", "DEGMAX", "DEGMIN", "PENDING", "DENSITY", "PLATT", "RANDIC", "ZAGREBM1", "ZAGREBM2", "ABC",
         "IRRDIV", "IRRMULT", "TRIANGLES", "K4", "CLAWS", "GCLUSCOEF", "KIRCHHOFF", "ENERGY", "EE", "ALGCONN",
         "HOMOLUMO", "CHEMENERGY"});
    // KCHERRIES is a vector that still takes the scalar profile.
    add("scalar", "n 1", {"KCHERRIES"});
    add("vertex", "n 1", {"DEGREES", "CLUSCOEF", "ONEVEC", "NUMERO"});
    add("matrix", "n n",
        {"ADJACENCY", "LAPLACIAN", "SLLAPLACIAN", "NLAPLACIAN", "MODULARITY", "COMNEIGH", "IDENTITY", "ONEMAT"});
    add("none", "1 1", {"GA"});
}

void TestElementaryItems::construction()
{
    QFETCH(QString, keyword);
    QFETCH(QString, labels);
    QFETCH(QString, profile);
    QCOMPARE(ElementaryItems::makers().size(), 37);

    ElementaryItems::checkConstruction(keyword, labels, profile);
}

QTEST_MAIN(TestElementaryItems)
#include "tst_elementaryitems.moc"
