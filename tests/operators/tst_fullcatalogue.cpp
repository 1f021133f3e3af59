#include "invariants/invariantcatalogue.h"
#include "items/buildcalculus.h"
#include "items/fullcatalogue.h"
#include "items/itemcatalogue.h"
#include "operators/operatorcatalogue.h"
#include "problem/problemcatalogue.h"

#include <QtTest>

class TestFullCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void joinedInOrder();
};

namespace {
QStringList keywords(const QVector<CatalogueRow> &rows)
{
    QStringList out;
    for (const CatalogueRow &row : rows)
        out << QString::fromLatin1(row.keyword);
    return out;
}
} // namespace

// The factory's keywords are the framework's own rows, then the invariants',
// the operators' and the problem floor's, each table whole and in its order.
void TestFullCatalogue::joinedInOrder()
{
    const QStringList expected = keywords(itemCatalogue()) + keywords(invariantCatalogue())
        + keywords(operatorCatalogue()) + keywords(problemCatalogue());
    QCOMPARE(keywords(fullCatalogue()), expected);
    QCOMPARE(BuildCalculus::factoryKeywords(), expected);
}

QTEST_GUILESS_MAIN(TestFullCatalogue)
#include "tst_fullcatalogue.moc"
