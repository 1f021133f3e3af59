#ifndef QVN_TEST_ITEMCONSTRUCTION_H
#define QVN_TEST_ITEMCONSTRUCTION_H

// What an invariant's constructor sets up: name, size labels, the dialog and
// its report profile with a display, nothing without.

#include "elementaryitems.h"
#include "items/calculusdisplay.h"

#include <QCheckBox>
#include <QtTest>

#include <initializer_list>

namespace ElementaryItems {

// labels: "rows cols"; profile: "scalar", "vertex", "matrix", "open" or "none".
inline void checkConstruction(const QString &keyword, const QString &labels, const QString &profile)
{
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

// Construction table: the columns keyword, labels and profile ...
inline void addConstructionColumns()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("profile");
}

// ... a row per keyword, all with the same labels and profile ...
inline void addConstructionRows(const char *profile, const char *labels, std::initializer_list<const char *> keywords)
{
    for (const char *k : keywords)
        QTest::newRow(k) << QString(k) << QString(labels) << QString(profile);
}

// ... and the check of the current row.
inline void checkConstructionRow()
{
    QFETCH(QString, keyword);
    QFETCH(QString, labels);
    QFETCH(QString, profile);
    checkConstruction(keyword, labels, profile);
}

} // namespace ElementaryItems

#endif
