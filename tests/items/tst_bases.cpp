#include "graph/utils.h"
#include "itemkit.h"
#include "items/calculusdisplay.h"
#include "items/link.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
// An invariant with a chosen report profile.
class ProfiledItem : public CountingItem
{
public:
    ProfiledItem(ReportProfile profile, bool showName = true)
        : CountingItem(false, ColumnValue)
    {
        name = QStringLiteral("DEGREES");
        onBoard = true;
        setupBoard(profile, showName);
    }
    using Calculus::shownValueText;
};

class ShownOperator : public SumOperator
{
public:
    ShownOperator() : SumOperator(true, 1) {}
    using Calculus::shownValueText;
};

// Mean colour of the pixels around p.
QColor around(const QImage &img, QPoint p)
{
    int r = 0, g = 0, b = 0, count = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const QColor c = img.pixelColor(p + QPoint(dx, dy));
            r += c.red();
            g += c.green();
            b += c.blue();
            ++count;
        }
    return QColor(r / count, g / count, b / count);
}

QImage render(QGraphicsScene &scene)
{
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(-200, -150, 400, 300));
    return img;
}
} // namespace

class TestBases : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(11); }
    void headlessConstruction();
    void boardConstruction();
    void nameLabelCanBeSkipped();
    void reportProfiles_data();
    void reportProfiles();
    void invariantFormula();
    void operatorWithoutGraphKeepsItsValue();
    void shownValueText();
    void paintColours_data();
    void paintColours();
};

void TestBases::headlessConstruction()
{
    CountingItem inv;
    SumOperator op;
    QCOMPARE(inv.getType(), QString("Invariant"));
    QCOMPARE(op.getType(), QString("Operator"));
    QCOMPARE(inv.getCalcType(), 0);
    QCOMPARE(op.getCalcType(), 1);
    for (Calculus *c : {static_cast<Calculus *>(&inv), static_cast<Calculus *>(&op)}) {
        QCOMPARE(c->getWidth(), 120);
        QCOMPARE(c->getHeight(), 60);
        QVERIFY(c->getPosX() >= 0 && c->getPosX() < 200);
        QVERIFY(c->getPosY() >= 0 && c->getPosY() < 200);
        QVERIFY(!c->isOnBoard());
        QCOMPARE(c->getCalculusDisplay(), static_cast<CalculusDisplay *>(nullptr));
        QCOMPARE(c->flags(), QGraphicsItem::GraphicsItemFlags());
        QCOMPARE(c->toolTip(), QString());
        QCOMPARE(c->pos(), QPointF(0, 0));
        QCOMPARE(c->getParam(), -1);
        QCOMPARE(c->getNbRows(), 0);
        QCOMPARE(c->getNbCols(), 0);
        QCOMPARE(c->getValue(1), 0.0);
        QCOMPARE(c->getObj(), 0);
        QCOMPARE(c->getZ(), &c->value);
        QCOMPARE(c->linkFrom(c), static_cast<Link *>(nullptr));
        QCOMPARE(c->getGivenName(), QString());
        QVERIFY(!c->isUnused());
        QVERIFY(c->isSelectable());
    }
    QCOMPARE(op.getSRows(), QString("NA"));
    QCOMPARE(inv.getSRows(), QString("1"));
}

void TestBases::boardConstruction()
{
    CountingItem item(true);
    CalculusDisplay *d = item.getCalculusDisplay();
    QVERIFY(d);
    QVERIFY(item.isOnBoard());
    QVERIFY(d->isEnabled());
    QVERIFY(!d->isVisible());
    QCOMPARE(d->getName(), QString("COUNT"));
    QCOMPARE(d->nameLabelText(), QString("COUNT"));
    QCOMPARE(d->getDescription(), QString("Counting test item, m."));
    const auto flags = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges;
    QCOMPARE(item.flags() & flags, flags);
    QCOMPARE(item.cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QCOMPARE(item.zValue(), 1.0);
    QCOMPARE(item.pos(), QPointF(item.getPosX(), item.getPosY()));
    QVERIFY(item.isVisible());
    QCOMPARE(item.toolTip(), QString("COUNT"));
}

void TestBases::nameLabelCanBeSkipped()
{
    ProfiledItem item(Calculus::MatrixProfile, false);
    QCOMPARE(item.getCalculusDisplay()->nameLabelText(), QString("NA"));
    item.toggleDisplay();
    QCOMPARE(item.getCalculusDisplay()->nameLabelText(), QString("DEGREES"));
}

void TestBases::reportProfiles_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("invertEnabled");
    QTest::addColumn<bool>("reportEnabled");
    QTest::addColumn<bool>("natureEnabled");
    QTest::addColumn<QString>("nature");
    QTest::addColumn<bool>("tied");
    QTest::newRow("scalar") << int(Calculus::ScalarProfile) << true << true << false << "graph" << false;
    QTest::newRow("vertex") << int(Calculus::VertexProfile) << true << true << false << "node" << false;
    QTest::newRow("matrix") << int(Calculus::MatrixProfile) << true << false << true << "graph" << false;
    QTest::newRow("vertex explorer") << int(Calculus::VertexExplorerProfile) << true << true << false << "node" << false;
    QTest::newRow("explorer") << int(Calculus::ExplorerProfile) << true << true << true << "graph" << false;
    QTest::newRow("complement only") << int(Calculus::ComplementOnlyProfile) << true << true << true << "graph" << true;
    QTest::newRow("none") << int(Calculus::NoProfile) << false << true << true << "graph" << true;
}

void TestBases::reportProfiles()
{
    QFETCH(int, profile);
    QFETCH(bool, invertEnabled);
    QFETCH(bool, reportEnabled);
    QFETCH(bool, natureEnabled);
    QFETCH(QString, nature);
    QFETCH(bool, tied);
    ProfiledItem item{Calculus::ReportProfile(profile)};
    CalculusDisplay *d = item.getCalculusDisplay();
    QCOMPARE(d->invertBox()->isEnabled(), invertEnabled);
    QVERIFY(!d->invertGraph());
    QCOMPARE(d->reportBox()->isEnabled(), reportEnabled);
    QVERIFY(!d->inReport());
    for (QCheckBox *box : {d->nodeBox(), d->vectorBox(), d->graphBox()})
        QCOMPARE(box->isEnabled(), natureEnabled);
    QCOMPARE(d->graphInReport(), nature == "graph");
    QCOMPARE(d->nodInReport(), nature == "node");
    QVERIFY(!d->vecInReport());
    // A click that unticks the explorer box greys the nature boxes only while tied.
    emit d->reportBox()->clicked(false);
    QCOMPARE(d->graphBox()->isEnabled(), tied ? false : natureEnabled);
}

void TestBases::invariantFormula()
{
    auto g = ItemKit::makeGraph("P4");
    ProfiledItem item(Calculus::VertexProfile);
    item.setGraph(g.get());
    QCOMPARE(item.formula(), QString("DEGREES(G)"));
    item.getCalculusDisplay()->invertBox()->click();
    QCOMPARE(item.formula(), QString("DEGREES(G)")); // not applied yet
    item.compute(true);
    QCOMPARE(item.formula(), QString("DEGREES(GBAR)"));
}

void TestBases::operatorWithoutGraphKeepsItsValue()
{
    auto g = ItemKit::makeGraph("K3");
    CountingItem a, b;
    SumOperator op(false, 1);
    a.setGraph(g.get());
    b.setGraph(g.get());
    op.setGraph(g.get());
    a.compute(true);
    QVERIFY(ItemKit::link(&a, &op, 1));
    QCOMPARE(op.getValue(1), 4.0);
    op.setGraph(nullptr);
    QVERIFY(op.setArg1(&b));
    QVERIFY(op.getError());
    QCOMPARE(op.getValue(1), 4.0);
    QCOMPARE(op.getNbRows(), 1);
}

void TestBases::shownValueText()
{
    auto g = ItemKit::makeGraph("P3");
    ProfiledItem item(Calculus::VertexProfile);
    item.setGraph(g.get());
    item.bestBackup();
    QCOMPARE(item.shownValueText(false), QString("3 x 1"));
    item.getCalculusDisplay()->setValues({{3.14159265}}, 1, 1);
    QCOMPARE(item.shownValueText(true), QString("3.14159"));

    // An operator tests the dialog's counts, which are those of the last backup.
    CountingItem number;
    ShownOperator op;
    number.setGraph(g.get());
    op.setGraph(g.get());
    number.compute(true);
    QVERIFY(ItemKit::link(&number, &op, 1));
    QCOMPARE(op.shownValueText(true), QString("3"));
    QCOMPARE(op.getCalculusDisplay()->getNbRows(), 1);
}

void TestBases::paintColours_data()
{
    QTest::addColumn<bool>("isOperator");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("dominant");
    for (bool isOperator : {false, true}) {
        const char *kind = isOperator ? "operator" : "invariant";
        QTest::addRow("%s plain", kind) << isOperator << "plain" << (isOperator ? "magenta" : "green");
        QTest::addRow("%s selected", kind) << isOperator << "selected" << "blue";
        QTest::addRow("%s in error", kind) << isOperator << "error" << "red";
    }
}

void TestBases::paintColours()
{
    QFETCH(bool, isOperator);
    QFETCH(QString, state);
    QFETCH(QString, dominant);
    auto g = ItemKit::makeGraph("P3");
    QGraphicsScene scene;
    CountingItem producer;
    producer.setGraph(g.get());
    producer.compute(true);
    CountingItem *inv = isOperator ? nullptr : new CountingItem(true);
    Calculus *item = inv;
    if (isOperator)
        item = new SumOperator(true, 1);
    scene.addItem(item);
    item->setPos(0, 0);
    item->setGraph(g.get());
    item->setGivenName("label");
    item->setInReport(true);
    item->setInvertGraph(true);
    if (state == "selected")
        item->select(true);
    if (state == "error" && inv)
        inv->failWith = "Broken";
    // An operator without argument is in error.
    if (state != "error" && isOperator)
        QVERIFY(ItemKit::link(&producer, item, 1));
    item->bestBackup();
    QCOMPARE(item->getShownError(), state == "error");
    const QColor c = around(render(scene), QPoint(200 + 20, 150 + 20));
    if (dominant == "green")
        QVERIFY(c.green() > c.red() && c.green() > c.blue());
    else if (dominant == "magenta")
        QVERIFY(c.red() > c.green() && c.blue() > c.green());
    else if (dominant == "blue")
        QVERIFY(c.blue() > c.red() && c.blue() > c.green());
    else
        QVERIFY(c.red() > c.green() && c.red() > c.blue());
}

QTEST_MAIN(TestBases)
#include "tst_bases.moc"
