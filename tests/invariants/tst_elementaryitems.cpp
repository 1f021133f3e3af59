#include "elementaryitems.h"

#include "items/calculusdisplay.h"

#include <QCheckBox>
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

    auto bare = ElementaryItems::make(keyword, false);
    QCOMPARE(bare->getName(), keyword);
    QCOMPARE(bare->getSRows() + " " + bare->getSCols(), labels);
    QVERIFY(!bare->getCalculusDisplay());
    QVERIFY(!bare->isOnBoard());
    QCOMPARE(bare->toolTip(), QString());
    QCOMPARE(bare->formula(), keyword + "(G)");

    auto item = ElementaryItems::make(keyword, true);
    QCOMPARE(item->getName(), keyword);
    QCOMPARE(item->getSRows() + " " + item->getSCols(), labels);
    QVERIFY(item->isOnBoard());
    QCOMPARE(item->toolTip(), keyword);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsSelectable);
    CalculusDisplay *d = item->getCalculusDisplay();
    QVERIFY(d);
    QCOMPARE(d->nameLabelText(), keyword);
    QVERIFY(d->getDescription() != QLatin1String("N/A"));
    QCOMPARE(item->textDocumentation(), keyword + " : " + d->getDescription() + "\n");
    QVERIFY(item->latexDocumentation() != QLatin1String("N/A"));

    QCOMPARE(d->invertBox()->isEnabled(), profile != "none");
    QCOMPARE(d->reportBox()->isEnabled(), profile != "matrix");
    const bool natureFixed = profile == "scalar" || profile == "vertex";
    QCOMPARE(d->graphBox()->isEnabled(), !natureFixed);
    QCOMPARE(d->nodeBox()->isEnabled(), !natureFixed);
    QCOMPARE(d->vectorBox()->isEnabled(), !natureFixed);
    QCOMPARE(d->nodeBox()->isChecked(), profile == "vertex");
    QCOMPARE(d->graphBox()->isChecked(), profile != "vertex");
    QVERIFY(!d->invertBox()->isChecked());
}

QTEST_MAIN(TestElementaryItems)
#include "tst_elementaryitems.moc"
