/*
 * Tests the arrows that join calculation items: how a Link occupies an argument slot of its
 * consumer, how both ends keep their records of it in step, and where the arrow is placed and
 * painted. The cases build producers and consumers, join them through ItemKit::link, Link::join or
 * GroupItem::join, then change or delete one party and check what the others still hold. The
 * helper consistent cross-checks a whole set of items and returns an empty string when they agree.
 */
#include "graph/utils.h"
#include "itemkit.h"
#include "stderrcapture.h"
#include "items/calculusdisplay.h"
#include "items/link.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// A producer that refuses to be an argument, as objectives and families do.
class RefusingItem : public CountingItem
{
public:
    bool setLinkTo(Link *) override { return false; }
};

// Takes any number of arguments, as an OR group does.
class GroupItem : public SumOperator
{
public:
    explicit GroupItem(bool withDisplay = false) : SumOperator(withDisplay, 0) {}
    bool join(Calculus *member)
    {
        // Constructing a Link registers it with neither end, so the member is asked first and the
        // lists below grow only once it has agreed. A refusal deletes the arrow and leaves the
        // group as it was.
        auto *l = new Link(member, this, false);
        if (!member->setLinkTo(l)) {
            delete l;
            return false;
        }
        variadicArgs.append(member);
        variadicLinks.append(l);
        // Number 0 marks a group member, as the fixed slots run from 1 to 4. arrowPens expects
        // such an arrow in the pen of slot 1 but without the disc.
        l->setArgNo(0);
        return true;
    }
    bool setLinkTo(Link *) override { return false; }
};

// Every arrow an item holds points back at it and at a live item.
QString consistent(const QVector<Calculus *> &items)
{
    // The number after "of" in a message is the position in the list passed in, so in
    // deletionInAnyOrder it counts among the items still alive, not among the original five.
    for (Calculus *c : items) {
        for (int k = 1; k <= 4; ++k) {
            Link *l = c->getLink(k);
            if (!l)
                continue;
            // The order of these tests matters: from() is looked up in the list before it is
            // dereferenced, so an arrow left pointing at a deleted producer gives a message
            // instead of a read of freed memory.
            if (l->to() != c || !items.contains(l->from()) || !l->from()->getLinksTo().contains(l))
                return QStringLiteral("slot %1 of %2").arg(k).arg(items.indexOf(c));
            if (c->getArg(k) != l->from())
                return QStringLiteral("argument %1 of %2 is not its arrow's producer").arg(k).arg(items.indexOf(c));
        }
        for (Link *l : c->getVariadicLinks())
            if (l->to() != c || !items.contains(l->from()))
                return QStringLiteral("variadic arrow of %1").arg(items.indexOf(c));
        for (Calculus *a : c->getVariadicArgs())
            if (!items.contains(a))
                return QStringLiteral("variadic argument of %1").arg(items.indexOf(c));
        for (Link *l : c->getLinksTo())
            if (l->from() != c || !items.contains(l->to()))
                return QStringLiteral("outgoing arrow of %1").arg(items.indexOf(c));
        for (int k = 1; k <= 4; ++k)
            if (c->getArg(k) && !c->getLink(k))
                return QStringLiteral("argument %1 of %2 without arrow").arg(k).arg(items.indexOf(c));
    }
    return QString();
}

QColor pixel(const QImage &img, QPointF p)
{
    return img.pixelColor(p.toPoint());
}
} // namespace

class TestLink : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and each data row, so a case starts from the
    // same seed whatever ran before it.
    void init() { qvn_srand(5); }
    void operatorTakesItsSlots();
    void invariantRefusesEverySlot();
    void refusingProducerLeavesNoArrow();
    void deletingTheLinkClearsOnlyItsSlot();
    void deletingTheProducerClearsTheSlot();
    void deletingTheConsumerFreesTheProducer();
    void relinkingAnotherProducerRepointsAndRecomputes();
    void relinkingTheSameProducerUnlinks();
    void changeOrigToARefusingProducerIsRefused();
    void setArgKeepsProducersInStep();
    void deletionInAnyOrder();
    void removeLinkOfAStranger();
    void geometryOfAnItem();
    void arrowFollowsItsItems();
    void arrowCollapsesWithin5Units_data();
    void arrowCollapsesWithin5Units();
    void hiddenEndHidesTheArrow();
    void arrowToItselfIsNeverDrawn();
    void arrowPens_data();
    void arrowPens();
    void mousePressTogglesSelection();
    void selectionRules();
    void doubleClickTogglesTheDialog();
    void updateDisplayTakesTheGivenName();
    void textDumps();
};

// With a slot count of 2, slots 1 and 2 accept and 3 is refused; 0 and 5 lie outside the range 1
// to 4 altogether. A refused link must leave no trace on either side, hence the checks on both op
// and c.
void TestLink::operatorTakesItsSlots()
{
    CountingItem a, b, c;
    SumOperator op(false, 2);
    Link *l1 = ItemKit::link(&a, &op, 1);
    Link *l2 = ItemKit::link(&b, &op, 2);
    QVERIFY(l1 && l2);
    QCOMPARE(l1->getArgNo(), 1);
    QCOMPARE(l2->getArgNo(), 2);
    QCOMPARE(op.getArg(1), &a);
    QCOMPARE(op.getArg(2), &b);
    QCOMPARE(a.getLinksTo(), QList<Link *>{l1});
    QCOMPARE(ItemKit::link(&c, &op, 3), static_cast<Link *>(nullptr));
    QVERIFY(!op.isLinked(3));
    QVERIFY(c.getLinksTo().isEmpty());
    QCOMPARE(op.getArg(3), static_cast<Calculus *>(nullptr));
    QCOMPARE(ItemKit::link(&c, &op, 0), static_cast<Link *>(nullptr));
    QCOMPARE(ItemKit::link(&c, &op, 5), static_cast<Link *>(nullptr));
    // A second arrow offered to a taken slot is refused, not orphaned.
    Link stray(&c, &op, false);
    QVERIFY(!op.setLink1(&stray));
    QCOMPARE(op.getLink(1), l1);
}

void TestLink::invariantRefusesEverySlot()
{
    CountingItem inv, producer;
    Link l(&producer, &inv, false);
    for (int k = 1; k <= 4; ++k) {
        QVERIFY(!inv.setLinkSlot(k, &l));
        QVERIFY(!inv.setArgSlot(k, &producer));
        QCOMPARE(ItemKit::link(&producer, &inv, k), static_cast<Link *>(nullptr));
        QVERIFY(!inv.isLinked(k));
    }
    // l still exists here and names producer as its origin, yet producer lists nothing: an arrow
    // counts only once setLinkTo has accepted it.
    QVERIFY(producer.getLinksTo().isEmpty());
    QCOMPARE(inv.formula(), QString("COUNT(G)"));
    QCOMPARE(inv.getParam(), -1);
}

void TestLink::refusingProducerLeavesNoArrow()
{
    RefusingItem producer;
    SumOperator op(false, 1);
    QCOMPARE(ItemKit::link(&producer, &op, 1), static_cast<Link *>(nullptr));
    QVERIFY(!op.isLinked(1));
    QCOMPARE(op.getArg(1), static_cast<Calculus *>(nullptr));
}

void TestLink::deletingTheLinkClearsOnlyItsSlot()
{
    auto g = ItemKit::makeGraph("P4");
    CountingItem a, b;
    SumOperator op(false, 2);
    for (Calculus *c : {static_cast<Calculus *>(&a), static_cast<Calculus *>(&b), static_cast<Calculus *>(&op)})
        c->setGraph(g.get());
    a.compute(true);
    b.compute(true);
    Link *l1 = ItemKit::link(&a, &op, 1);
    Link *l2 = ItemKit::link(&b, &op, 2);
    QVERIFY(!op.getError());
    delete l2;
    QCOMPARE(op.getLink(1), l1);
    QCOMPARE(op.getArg(1), &a);
    QCOMPARE(op.getLink(2), static_cast<Link *>(nullptr));
    QCOMPARE(op.getArg(2), static_cast<Calculus *>(nullptr));
    QVERIFY(b.getLinksTo().isEmpty());
    delete l1;
    g->changeBest();
    op.compute(true);
    const QString why = ItemKit::checkErrorState(op, "Missing argument");
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestLink::deletingTheProducerClearsTheSlot()
{
    auto *a = new CountingItem;
    SumOperator op(false, 1);
    QVERIFY(ItemKit::link(a, &op, 1));
    delete a;
    QVERIFY(!op.isLinked(1));
    QCOMPARE(op.getArg(1), static_cast<Calculus *>(nullptr));
}

// One producer may fill two slots of the same consumer and then holds two separate arrows.
// Deleting the consumer has to take both off its list.
void TestLink::deletingTheConsumerFreesTheProducer()
{
    CountingItem a;
    auto *op = new SumOperator(false, 2);
    QVERIFY(ItemKit::link(&a, op, 1));
    QVERIFY(ItemKit::link(&a, op, 2));
    QCOMPARE(a.getLinksTo().size(), 2);
    delete op;
    QVERIFY(a.getLinksTo().isEmpty());
}

void TestLink::relinkingAnotherProducerRepointsAndRecomputes()
{
    auto g = ItemKit::makeGraph("K4");
    CountingItem a, b(false, CountingItem::NumberValue), c;
    SumOperator op(false, 2);
    for (Calculus *x : {static_cast<Calculus *>(&a), static_cast<Calculus *>(&b), static_cast<Calculus *>(&c),
                        static_cast<Calculus *>(&op)})
        x->setGraph(g.get());
    a.compute(true);
    b.compute(true);
    QVERIFY(ItemKit::link(&a, &op, 1));
    Link *l2 = ItemKit::link(&b, &op, 2);
    // K4 has 6 edges, so a and b give 6 each and the operator adds 1: 6 + 6 + 1 = 13.
    QCOMPARE(op.getValue(1), 13.0);
    // c sees a graph with one edge less.
    g->remEdge(0, 1);
    // c is computed only now, after the edge went, so it holds 5 while a keeps its earlier 6. The
    // different result proves that op reads the new producer: 6 + 5 + 1 = 12.
    c.compute(true);
    const int before = op.recomputes;
    // A taken slot offered another producer reuses its arrow: the same Link comes back with a new
    // origin, and op recomputes exactly once.
    QCOMPARE(ItemKit::link(&c, &op, 2), l2);
    QCOMPARE(l2->from(), &c);
    QCOMPARE(op.getArg(2), &c);
    QVERIFY(b.getLinksTo().isEmpty());
    QCOMPARE(c.getLinksTo(), QList<Link *>{l2});
    QCOMPARE(op.recomputes, before + 1);
    QCOMPARE(op.getValue(1), 6.0 + 5.0 + 1.0);
    QCOMPARE(consistent({&a, &b, &c, &op}), QString());
}

void TestLink::relinkingTheSameProducerUnlinks()
{
    CountingItem a;
    SumOperator op(false, 1);
    QVERIFY(ItemKit::link(&a, &op, 1));
    // The same call acts as a toggle: repeated with the producer already in the slot, it removes
    // the arrow. Null here therefore means unlinked, not refused.
    QCOMPARE(ItemKit::link(&a, &op, 1), static_cast<Link *>(nullptr));
    QVERIFY(!op.isLinked(1));
    QVERIFY(a.getLinksTo().isEmpty());
}

void TestLink::changeOrigToARefusingProducerIsRefused()
{
    CountingItem a;
    RefusingItem refusing;
    SumOperator op(false, 1);
    Link *l = ItemKit::link(&a, &op, 1);
    // A change of origin is all or nothing: when the new producer refuses or is null, the arrow,
    // the slot and the old producer's list must all stay as they were.
    QVERIFY(!l->changeOrig(&refusing));
    QVERIFY(!l->changeOrig(nullptr));
    QCOMPARE(l->from(), &a);
    QCOMPARE(a.getLinksTo(), QList<Link *>{l});
    QCOMPARE(ItemKit::link(&refusing, &op, 1), static_cast<Link *>(nullptr));
    QCOMPARE(op.getArg(1), &a);
    QCOMPARE(consistent({&a, &refusing, &op}), QString());
}

void TestLink::setArgKeepsProducersInStep()
{
    // An argument set directly (not through the board) still moves the arrow.
    auto *a = new CountingItem;
    auto *b = new CountingItem;
    SumOperator op(false, 1);
    Link *l = ItemKit::link(a, &op, 1);
    QVERIFY(op.setArg1(b));
    QCOMPARE(l->from(), b);
    QVERIFY(a->getLinksTo().isEmpty());
    QCOMPARE(b->getLinksTo(), QList<Link *>{l});
    delete b;
    QCOMPARE(op.getArg(1), static_cast<Calculus *>(nullptr));
    delete a;
}

void TestLink::deletionInAnyOrder()
{
    // p feeds op (slots 1 and 2) and the group; op feeds top; q feeds top and the group.
    QVector<int> order{0, 1, 2, 3, 4};
    int runs = 0;
    // std::next_permutation returns false after the last ordering, so order has to start sorted
    // for the loop to visit all 5! = 120 of them. The items are built anew in each run because a
    // run deletes all five.
    do {
        auto *p = new CountingItem;
        auto *q = new CountingItem;
        auto *op = new SumOperator(false, 2);
        auto *top = new SumOperator(false, 2);
        auto *group = new GroupItem;
        QVERIFY(ItemKit::link(p, op, 1));
        QVERIFY(ItemKit::link(p, op, 2));
        QVERIFY(ItemKit::link(op, top, 1));
        QVERIFY(ItemKit::link(q, top, 2));
        QVERIFY(group->join(p));
        QVERIFY(group->join(q));
        QVERIFY(group->join(op));
        QVector<Calculus *> items{p, q, op, top, group};
        QCOMPARE(consistent(items), QString());
        // order holds positions among the original five, so victims are picked from this fixed
        // copy while items shrinks to those still alive. Each pointer in the copy is used once,
        // before its delete.
        const QVector<Calculus *> all = items;
        for (int i : order) {
            Calculus *victim = all[i];
            items.removeOne(victim);
            delete victim;
            const QString why = consistent(items);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        ++runs;
    } while (std::next_permutation(order.begin(), order.end()));
    QCOMPARE(runs, 120);
    QCOMPARE(CountingItem::alive + SumOperator::alive, 0);
}

void TestLink::removeLinkOfAStranger()
{
    CountingItem a, b;
    SumOperator op(false, 1);
    Link *l = ItemKit::link(&a, &op, 1);
    Link stranger(&b, &a, false);
    QVERIFY(!op.removeLink(&stranger));
    QVERIFY(!op.removeLink(nullptr));
    QCOMPARE(op.getLink(1), l);
}

void TestLink::geometryOfAnItem()
{
    CountingItem item(true);
    // The rectangle spans x from -72 to 63 and y from -82 to 33, around a body of -60 to 60 by -30
    // to 30, so the extra room lies mainly above and to the left.
    QCOMPARE(item.boundingRect(), QRectF(-72, -82, 135, 115));
    QPainterPath expected;
    expected.addRect(-60, -30, 120, 60);
    QCOMPARE(item.shape(), expected);
    // Qt passes position changes to itemChange only while this flag is set; without it an item
    // would not learn there that it was moved.
    QVERIFY(item.flags() & QGraphicsItem::ItemSendsGeometryChanges);
}

void TestLink::arrowFollowsItsItems()
{
    QGraphicsScene scene;
    auto *a = new CountingItem(true);
    auto *op = new SumOperator(true, 2);
    auto *group = new GroupItem(true);
    scene.addItem(a);
    scene.addItem(op);
    scene.addItem(group);
    a->setPos(0, 0);
    op->setPos(200, 300);
    group->setPos(-100, 400);
    Link *l = Link::join(a, op, 1, true);
    QVERIFY(l);
    scene.addItem(l);
    QVERIFY(group->join(op));
    Link *member = group->getVariadicLinks().first();
    QCOMPARE(l->zValue(), -1.0);
    // An arrow leaves at the middle of the producer's bottom edge and arrives at the middle of the
    // consumer's top edge, 30 units from each centre: a at (0, 0) gives (0, 30), op at (200, 300)
    // gives (200, 270).
    QCOMPARE(l->getFromPoint(), QPointF(0, 30));
    QCOMPARE(l->getToPoint(), QPointF(200, 270));
    a->setPos(50, 10);
    QCOMPARE(l->getFromPoint(), QPointF(50, 40));
    // Moving the consumer re-routes both its incoming and its outgoing arrows.
    member->adjust();
    op->setPos(100, 100);
    QCOMPARE(l->getToPoint(), QPointF(100, 70));
    QCOMPARE(member->getFromPoint(), QPointF(100, 130));
    group->setPos(0, 500);
    QCOMPARE(member->getToPoint(), QPointF(0, 470));
    QCOMPARE(l->boundingRect().left() <= 50 - 1.5, true);
    // A QGraphicsItem leaves its scene when it is destroyed, so the scene, which owns its items,
    // will not delete these three a second time.
    delete group;
    delete op;
    delete a;
}

void TestLink::arrowCollapsesWithin5Units_data()
{
    QTest::addColumn<double>("consumerY");
    QTest::addColumn<bool>("collapsed");
    // The half heights of 30 on each side take 60 off the distance, so the gap is consumerY - 60:
    // 65 leaves 5 and still collapses, 66 leaves 6 and does not.
    QTest::newRow("touching") << 60.0 << true;
    QTest::newRow("3 apart") << 63.0 << true;
    QTest::newRow("exactly 5") << 65.0 << true;
    QTest::newRow("6 apart") << 66.0 << false;
    QTest::newRow("far") << 200.0 << false;
}

void TestLink::arrowCollapsesWithin5Units()
{
    QFETCH(double, consumerY);
    QFETCH(bool, collapsed);
    QGraphicsScene scene;
    auto *a = new CountingItem(true);
    auto *op = new SumOperator(true, 1);
    scene.addItem(a);
    scene.addItem(op);
    a->setPos(0, 0);
    op->setPos(0, consumerY);
    Link *l = Link::join(a, op, 1, true);
    scene.addItem(l);
    l->adjust();
    QCOMPARE(l->getFromPoint(), QPointF(0, 30));
    QCOMPARE(l->getToPoint(), collapsed ? QPointF(0, 30) : QPointF(0, consumerY - 30));
    QCOMPARE(l->length() == 0.0, collapsed);
    delete op;
    delete a;
}

void TestLink::hiddenEndHidesTheArrow()
{
    QGraphicsScene scene;
    auto *a = new CountingItem(true);
    auto *op = new SumOperator(true, 1);
    scene.addItem(a);
    scene.addItem(op);
    op->setPos(0, 200);
    Link *l = Link::join(a, op, 1, true);
    scene.addItem(l);
    QVERIFY(l->isVisible());
    a->setVisible(false);
    l->adjust();
    QVERIFY(!l->isVisible());
    a->setVisible(true);
    // The new position has to differ from (0, 200), since Qt ignores a setPos to the place an item
    // already has. The move then brings the arrow back without an explicit adjust.
    op->setPos(10, 200);
    QVERIFY(l->isVisible());
    delete a;
    QVERIFY(!op->isLinked(1));
    delete op;
}

void TestLink::arrowToItselfIsNeverDrawn()
{
    SumOperator op(true, 1);
    Link *l = Link::join(&op, &op, 1, true);
    QVERIFY(l);
    l->adjust();
    QVERIFY(!l->isVisible());
    QCOMPARE(l->boundingRect(), QRectF(0, 0, 0, 0));
    Link loose(nullptr, &op, true);
    loose.adjust();
    QVERIFY(!loose.isVisible());
    QCOMPARE(loose.getArgNo(), -1);
}

void TestLink::arrowPens_data()
{
    QTest::addColumn<int>("argNo");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<bool>("disc");
    QTest::newRow("or member") << 0 << QColor(Qt::red) << 4 << false;
    QTest::newRow("slot 1") << 1 << QColor(Qt::red) << 4 << true;
    QTest::newRow("slot 2") << 2 << QColor(Qt::green) << 3 << true;
    QTest::newRow("slot 3") << 3 << QColor(Qt::blue) << 2 << true;
    QTest::newRow("slot 4") << 4 << QColor(Qt::cyan) << 1 << true;
    QTest::newRow("unset") << -1 << QColor(Qt::black) << 1 << true;
}

void TestLink::arrowPens()
{
    QFETCH(int, argNo);
    QFETCH(QColor, colour);
    QFETCH(int, penWidth);
    QFETCH(bool, disc);
    // A vertical arrow from (50, 30) to (50, 170), drawn on a grey image.
    SumOperator producer(true, 1), consumer(true, 1);
    // A line at x = 50.5 runs through the centre of pixel column 50; with width 3 it covers 49 to
    // 52, which is exactly columns 49, 50 and 51.
    producer.setPos(50.5, 0);
    consumer.setPos(50.5, 200);
    Link l(&producer, &consumer, true);
    l.setArgNo(argNo);
    l.adjust();
    QImage img(101, 201, QImage::Format_RGB32);
    img.fill(Qt::gray);
    {
        QPainter painter(&img);
        l.paint(&painter, nullptr, nullptr);
    }
    int width = 0;
    // Row 60 crosses the line well above the disc, which begins at y = 92, so the pixels in the
    // arrow's colour add up to the pen width.
    for (int x = 40; x <= 60; ++x)
        width += pixel(img, QPointF(x, 60)) == colour ? 1 : 0;
    QCOMPARE(width, penWidth);
    // The middle holds a disc filled with the arrow's colour, or just the line.
    QCOMPARE(pixel(img, QPointF(43, 100)) == colour, disc);
    // The disc fills a 16 by 16 square around the middle (50.5, 100) and must lie inside the
    // bounding rectangle, or it could be cut off on repaint. Column 43, sampled above, is within
    // the disc but outside the widest line.
    QVERIFY(l.boundingRect().contains(QRectF(42.5, 92, 16, 16)) || !disc);
}

void TestLink::mousePressTogglesSelection()
{
    QGraphicsScene scene;
    auto *item = new CountingItem(true);
    scene.addItem(item);
    item->setPos(0, 0);
    // Press and release are built by hand and sent straight to the item, so no view is needed. The
    // item has no parent, so pos() is also its scene position.
    auto press = [&scene, item] {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        event.setScenePos(item->pos());
        event.setPos(QPointF(0, 0));
        scene.sendEvent(item, &event);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setButton(Qt::LeftButton);
        scene.sendEvent(item, &release);
    };
    QVERIFY(!item->getSelected());
    press();
    QVERIFY(item->getSelected());
    QVERIFY(item->isSelected()); // the press went on to the scene item too
    press();
    QVERIFY(!item->getSelected());
    item->setSelectable(false);
    press();
    QVERIFY(!item->getSelected());
}

void TestLink::selectionRules()
{
    CountingItem item;
    item.select(true);
    QVERIFY(item.getSelected());
    // Turning selectability off also drops a current selection, and select and toggleSelect then
    // have no effect until it is turned on again.
    item.setSelectable(false);
    QVERIFY(!item.getSelected());
    item.select(true);
    QVERIFY(!item.getSelected());
    item.toggleSelect();
    QVERIFY(!item.getSelected());
    item.setSelectable(true);
    item.toggleSelect();
    QVERIFY(item.getSelected());
    // Becoming a producer deselects.
    SumOperator op(false, 1);
    QVERIFY(ItemKit::link(&item, &op, 1));
    QVERIFY(!item.getSelected());

    Calculus::setCalculusUnderMouse(&item);
    QCOMPARE(Calculus::calculusUnderMouse(), &item);
    item.setMousePressPos(QPointF(3, 4));
    QCOMPARE(item.getMousePressPos(), QPointF(3, 4));

    // The program-wide records never keep a destroyed item.
    auto *gone = new CountingItem;
    // The list is shared by the whole program, so it is emptied first to make the counts 2 and 1
    // below exact.
    Calculus::clearVectorCalculus();
    Calculus::addVectorCalculus(&item);
    Calculus::addVectorCalculus(gone);
    QCOMPARE(Calculus::vectorCalculusSize(), 2);
    Calculus::setCalculusUnderMouse(gone);
    delete gone;
    QCOMPARE(Calculus::calculusUnderMouse(), static_cast<Calculus *>(nullptr));
    QCOMPARE(Calculus::vectorCalculusSize(), 1);
    Calculus::clearVectorCalculus();
    QCOMPARE(Calculus::vectorCalculusSize(), 0);
}

void TestLink::doubleClickTogglesTheDialog()
{
    CountingItem item(true);
    CalculusDisplay *d = item.getCalculusDisplay();
    QVERIFY(!d->isVisible());
    item.toggleDisplay();
    QVERIFY(d->isVisible());
    QCOMPARE(d->getName(), QString("COUNT"));
    item.toggleDisplay();
    QVERIFY(!d->isVisible());
    item.setZ(7);
    QCOMPARE(item.zValue(), 7.0);
}

void TestLink::updateDisplayTakesTheGivenName()
{
    CountingItem item(true);
    // Only the text field changes here, so the given name stays empty until update_display reads
    // it. The tab and the bracketed NEW mark each become one space.
    item.getCalculusDisplay()->nameField()->setText("my\tlabel<NEW>x");
    QCOMPARE(item.getGivenName(), QString());
    item.update_display();
    QCOMPARE(item.getGivenName(), QString("my label x"));
}

void TestLink::textDumps()
{
    CountingItem a;
    SumOperator op(false, 1);
    QVERIFY(ItemKit::link(&a, &op, 1));
    // The same arrow line appears in both dumps: the consumer lists it by slot, the producer under
    // its outgoing arrows. Comparing bytes also fixes the separators and line ends.
    const QByteArray consumer = captureStderr([&op] { op.display(); });
    QCOMPARE(consumer, QByteArray("----------------\nNAME = SUM+1\nLINK1:\nLink From COUNT To SUM+1\n----------------\n"));
    const QByteArray producer = captureStderr([&a] { a.display(); });
    QCOMPARE(producer, QByteArray("----------------\nNAME = COUNT\nLINKS TO:\nLink From COUNT To SUM+1\n----------------\n"));
}

// QTEST_MAIN provides the application object that the widgets need. The moc include has to stay
// because a Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestLink)
#include "tst_link.moc"
