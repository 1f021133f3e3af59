/*
 * Tests the objective: its sense (minimize, maximize or both), the sign factor that follows from
 * it, the vector computed from its single argument, and the dialog with the two sense boxes. Items
 * come from the same factory by keyword, with or without a dialog, and most rules are checked in
 * both forms. The sense decides the saved tail and the factor, and a calculation multiplies the
 * argument by that factor. A change of sense or factor therefore reaches the vector only with the
 * next computeChain, where the argument is listed before the objective.
 */
#include "chainkit.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/z.h"
#include "items/zdisplay.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

using ItemKit::Matrix;

namespace {
// The cast gives null when the factory returns null or another type. senses() checks this for each
// keyword used in these tests.
std::unique_ptr<Z> makeObjective(const QString &keyword, bool withDisplay)
{
    return std::unique_ptr<Z>(dynamic_cast<Z *>(BuildCalculus::makeCalculus(keyword, withDisplay)));
}

// Gives null for an item built without a dialog, since qobject_cast passes null through.
ZDisplay *dialogOf(Z &z)
{
    return qobject_cast<ZDisplay *>(z.getCalculusDisplay());
}

// The objective vector as the board reads it: column 0, value rows.
QVector<double> objectiveOf(Z &z)
{
    // Stays empty when there are no rows, which is how the tests below recognise a refused
    // argument.
    QVector<double> v;
    for (int k = 0; k < z.getNbRows(); ++k)
        v << (*z.getZ())[k][0];
    return v;
}
} // namespace

class TestZ : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(5); }
    void senses_data();
    void senses();
    void neitherSenseReadsAsMaximize();
    void objectiveVector_data();
    void objectiveVector();
    void factorFollowsSenseWithoutPainting();
    void bothSensesKeepTheJobFactor();
    void paintingLeavesTheFactor();
    void boardItemTakesTheDialogBoxes();
    void dialogBoxRules();
    void formulaAndRefusedSlots();
};

void TestZ::senses_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("withDisplay");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tail");
    // Codes are 1 for minimize, -1 for maximize and 0 for both. The plain keywords Z and OBJECTIVE
    // start as minimize.
    for (bool display : {false, true}) {
        const char *suffix = display ? " board" : " bare";
        QTest::newRow(qPrintable(QStringLiteral("Z") + suffix)) << "Z" << display << 1 << "\tmin";
        QTest::newRow(qPrintable(QStringLiteral("OBJECTIVE") + suffix)) << "OBJECTIVE" << display << 1 << "\tmin";
        QTest::newRow(qPrintable(QStringLiteral("MINIMIZE") + suffix)) << "MINIMIZE" << display << 1 << "\tmin";
        QTest::newRow(qPrintable(QStringLiteral("MAXIMIZE") + suffix)) << "MAXIMIZE" << display << -1 << "\tmax";
        QTest::newRow(qPrintable(QStringLiteral("MAXMIN") + suffix)) << "MAXMIN" << display << 0 << "\tmaxmin";
    }
}

void TestZ::senses()
{
    QFETCH(QString, keyword);
    QFETCH(bool, withDisplay);
    QFETCH(int, code);
    QFETCH(QString, tail);
    std::unique_ptr<Z> z = makeObjective(keyword, withDisplay);
    QVERIFY(z);
    // The keyword only chooses the starting sense: name and type are the same for all five, and
    // the sense is saved in the tail.
    QCOMPARE(z->getName(), QStringLiteral("Z"));
    QCOMPARE(z->getType(), QStringLiteral("Z"));
    QCOMPARE(z->getObj(), code);
    QCOMPARE(z->specificInformationToSave(), tail);
    QCOMPARE(z->getCaractToSave().endsWith(tail + "\n"), true);
    // Just the pure maximize state starts with -1. With both senses the factor starts at 1, until
    // a caller sets another.
    QCOMPARE(z->getOptFactor(), code == -1 ? -1.0 : 1.0);
    QCOMPARE(z->getCalculusDisplay() != nullptr, withDisplay);
    if (withDisplay) {
        ZDisplay *d = dialogOf(*z);
        QVERIFY(d);
        // Code 0 satisfies both conditions, so both boxes are ticked for MAXMIN.
        QCOMPARE(d->minimizationBox()->isChecked(), code >= 0);
        QCOMPARE(d->maximizationBox()->isChecked(), code <= 0);
        // The only ticked box is greyed.
        QCOMPARE(d->minimizationBox()->isEnabled(), d->maximizationBox()->isChecked());
        QCOMPARE(d->maximizationBox()->isEnabled(), d->minimizationBox()->isChecked());
        QCOMPARE(d->nameLabelText(), QStringLiteral("Z"));
    }
}

void TestZ::neitherSenseReadsAsMaximize()
{
    for (bool display : {false, true}) {
        std::unique_ptr<Z> z = makeObjective("Z", display);
        // Clicks cannot reach this state, because the last ticked box is greyed, but the setters
        // can.
        z->setMin(false);
        z->setMax(false);
        QCOMPARE(z->getObj(), -1);
        QCOMPARE(z->specificInformationToSave(), QStringLiteral("\tmax"));
        QCOMPARE(z->getOptFactor(), -1.0);
        if (display) {
            ZDisplay *d = dialogOf(*z);
            QVERIFY(!d->minimizationBox()->isChecked() && !d->maximizationBox()->isChecked());
            // Each box is enabled only while the other is ticked, so with none ticked both are
            // greyed.
            QVERIFY(!d->minimizationBox()->isEnabled() && !d->maximizationBox()->isEnabled());
        }
    }
}

void TestZ::objectiveVector_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("shape"); // -1: no argument
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QVector<double> >("objective"); // empty: error expected
    QTest::addColumn<QString>("sRows");
    QTest::addColumn<QString>("sCols");
    // The path P4 has 3 edges and the cycle C5 has 5, which gives 3 when minimized and -5 when
    // maximized.
    QTest::newRow("number minimized") << "MINIMIZE" << int(CountingItem::NumberValue) << "P4"
                                      << "Objective value" << QVector<double>{3} << "1" << "1";
    QTest::newRow("number maximized") << "MAXIMIZE" << int(CountingItem::NumberValue) << "C5"
                                      << "Objective value" << QVector<double>{-5} << "1" << "1";
    // The degrees of P4 are 1, 2, 2, 1. The vector has four rows and one column, yet the labels
    // read 1 and n, the reverse of the argument's own.
    QTest::newRow("column, labels exchanged") << "MINIMIZE" << int(CountingItem::ColumnValue) << "P4"
                                              << "Objective value" << QVector<double>{1, 2, 2, 1} << "1" << "n";
    QTest::newRow("column maximized") << "MAXIMIZE" << int(CountingItem::ColumnValue) << "K1,3"
                                      << "Objective value" << QVector<double>{-3, -1, -1, -1} << "1" << "n";
    // Numbers and columns are accepted, while a row is refused even though it is a vector too.
    QTest::newRow("row refused") << "Z" << int(CountingItem::RowValue) << "P4"
                                 << "Argument should be a column vector" << QVector<double>() << "NA" << "NA";
    QTest::newRow("matrix refused") << "Z" << int(CountingItem::MatrixValue) << "C4"
                                    << "Argument should be a column vector" << QVector<double>() << "NA" << "NA";
    // A graph without vertices gives a column with no terms. The error flag is set and the labels
    // fall back to NA, but the tool tip stays the normal one.
    QTest::newRow("column of no rows") << "Z" << int(CountingItem::ColumnValue) << "empty0"
                                       << "Objective value" << QVector<double>() << "NA" << "NA";
    QTest::newRow("no argument") << "Z" << -1 << "P4" << "Missing argument" << QVector<double>() << "NA" << "NA";
}

void TestZ::objectiveVector()
{
    QFETCH(QString, keyword);
    QFETCH(int, shape);
    QFETCH(QString, graph);
    QFETCH(QString, toolTip);
    QFETCH(QVector<double>, objective);
    QFETCH(QString, sRows);
    QFETCH(QString, sCols);
    auto g = ItemKit::makeGraph(graph);
    QVERIFY(g);
    std::unique_ptr<Z> z = makeObjective(keyword, false);
    // The shape is clamped so that -1 still builds a valid item, which is computed but not linked.
    CountingItem arg(false, CountingItem::Shape(qMax(shape, 0)));
    if (shape >= 0)
        z->setArg1(&arg);
    computeChain(*g, {&arg, z.get()});
    QCOMPARE(z->getToolTipText(), toolTip);
    // An empty expected vector stands for an error, so one column covers both.
    QCOMPARE(z->getError(), objective.isEmpty());
    QCOMPARE(objectiveOf(*z), objective);
    QCOMPARE(z->getSRows(), sRows);
    QCOMPARE(z->getSCols(), sCols);
    if (!objective.isEmpty())
        QCOMPARE(z->getNbCols(), 1);
    else
        QCOMPARE(z->getNbCols(), 0);
}

void TestZ::factorFollowsSenseWithoutPainting()
{
    // A maximized objective read from a file is right before it is ever drawn.
    for (bool display : {false, true}) {
        auto g = ItemKit::makeGraph("P4");
        std::unique_ptr<Z> z = makeObjective("Z", display);
        CountingItem arg;
        z->setArg1(&arg);
        // Between these two calls neither sense is set; the factor must be right once both are
        // done.
        z->setMin(false);
        z->setMax(true);
        computeChain(*g, {&arg, z.get()});
        QCOMPARE(objectiveOf(*z), QVector<double>{-3});
        z->setMax(false);
        z->setMin(true);
        computeChain(*g, {&arg, z.get()});
        // The same item has to return to +3, so the factor of -1 from the first run must not
        // linger.
        QCOMPARE(objectiveOf(*z), QVector<double>{3});
    }
}

void TestZ::bothSensesKeepTheJobFactor()
{
    auto g = ItemKit::makeGraph("C5");
    std::unique_ptr<Z> z = makeObjective("MAXMIN", false);
    CountingItem arg;
    z->setArg1(&arg);
    // The factor goes to -1, to 1 and back, so C5 gives -5, 5 and -5. A calculation that reset the
    // factor or kept the old sign would fail one of the rounds.
    for (double factor : {-1.0, 1.0, -1.0}) {
        z->setOptFactor(factor);
        computeChain(*g, {&arg, z.get()});
        QCOMPARE(z->getOptFactor(), factor);
        QCOMPARE(objectiveOf(*z), QVector<double>{5 * factor});
    }
    // Leaving the both-senses state puts the factor back on the sense.
    z->setOptFactor(-1.0);
    // Only minimize remains, so the factor set by hand gives way to 1.
    z->setMax(false);
    QCOMPARE(z->getOptFactor(), 1.0);
}

void TestZ::paintingLeavesTheFactor()
{
    QImage image(200, 200, QImage::Format_ARGB32);
    for (bool display : {false, true}) {
        std::unique_ptr<Z> z = makeObjective("MAXMIN", display);
        // MAXMIN starts with 1, so -1 is a value that a reset during painting would visibly
        // change.
        z->setOptFactor(-1.0);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read, and before the next round
            // fills it again.
            QPainter painter(&image);
            // Moves the item's origin to the middle of the image, the pixel tested below.
            painter.translate(100, 100);
            z->paint(&painter, nullptr, nullptr);
        }
        QCOMPARE(z->getOptFactor(), -1.0);
        // Only a board item draws anything.
        QCOMPARE(image.pixel(100, 100) != qRgb(255, 255, 255), display);
    }
}

void TestZ::boardItemTakesTheDialogBoxes()
{
    auto g = ItemKit::makeGraph("P4");
    std::unique_ptr<Z> z = makeObjective("Z", true);
    CountingItem arg;
    z->setArg1(&arg);
    ZDisplay *d = dialogOf(*z);
    // Maximize has to be ticked first. The minimize box is greyed while it is the only one ticked,
    // so a click on it would do nothing.
    d->maximizationBox()->click();
    QCOMPARE(z->getObj(), 0);
    d->minimizationBox()->click();
    QCOMPARE(z->getObj(), -1);
    QCOMPARE(z->specificInformationToSave(), QStringLiteral("\tmax"));
    // The clicks alone must carry through to the value: 3 edges times -1.
    computeChain(*g, {&arg, z.get()});
    QCOMPARE(objectiveOf(*z), QVector<double>{-3});
}

void TestZ::dialogBoxRules()
{
    // The dialog is tried without an item, so these rules belong to the boxes themselves. It opens
    // with minimize ticked.
    ZDisplay d(QStringLiteral("Z"), QStringLiteral("Objective function for the optimization"));
    QCheckBox *mn = d.minimizationBox();
    QCheckBox *mx = d.maximizationBox();
    QVERIFY(d.getObjMin() && !d.getObjMax());
    QVERIFY(!mn->isEnabled() && mx->isEnabled());
    mn->click(); // greyed: the last ticked box stays ticked
    QVERIFY(mn->isChecked());
    mx->click();
    QVERIFY(mn->isChecked() && mx->isChecked() && mn->isEnabled() && mx->isEnabled());
    mn->click();
    QVERIFY(!mn->isChecked() && mx->isChecked() && mn->isEnabled() && !mx->isEnabled());
    mx->click();
    QVERIFY(mx->isChecked());
    // Maximize is already set; adding minimize from code must free both boxes just as a click
    // would.
    d.setObjMax(true);
    d.setObjMin(true);
    QVERIFY(mn->isEnabled() && mx->isEnabled());
    QVERIFY(!d.invertBox()->isEnabled() && !d.invertBox()->isChecked());
    QCOMPARE(d.windowTitle(), QStringLiteral("Item information"));
}

void TestZ::formulaAndRefusedSlots()
{
    std::unique_ptr<Z> z = makeObjective("Z", false);
    QCOMPARE(z->formula(), QStringLiteral("MISSING ARGUMENT"));
    CountingItem arg;
    z->setArg1(&arg);
    // The objective adds nothing of its own and passes on the formula of its argument.
    QCOMPARE(z->formula(), arg.formula());
    CountingItem other;
    // Slot 1 is the only argument slot that takes an item; the others must report failure.
    QVERIFY(!z->setArg2(&other) && !z->setArg3(&other) && !z->setArg4(&other));
    QVERIFY(!z->setLink2(nullptr) && !z->setLinkTo(nullptr));
    QCOMPARE(z->getParam(), -1);
}

QTEST_MAIN(TestZ)
#include "tst_z.moc"
