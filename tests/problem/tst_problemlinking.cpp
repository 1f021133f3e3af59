/*
 * Checks which links a key press makes between selected items, what deletion removes, and how a
 * problem is written out as text. The tests build a board, add unselected items in a chosen order,
 * prepare links or a selection and call the problem; links are read back from the consumer through
 * getArg() and from the producer through getLinksTo(). Selection is both input and result: a link
 * changes it, and this can rule out later pairs of the same key press. Deletion asks through a
 * dialog, so those tests queue the answer first.
 */
#include "dialogrecorder.h"
#include "graphfixtures.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/infoedge.h"
#include "items/infonode.h"
#include "items/link.h"
#include "items/z.h"
#include "problem/constraintgroupor.h"
#include "problem/problem.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The keys 1 to 4 and deletion on a board: which pairs are linked, in which
// order, and what stays selected; the problem as a mathematical program.
class TestProblemLinking : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs a slot with its _data slot by name and runs it once per row of that table.
    void twoMembers_data();
    void twoMembers();
    void threeMembers_data();
    void threeMembers();
    void keyFourSkipsOnceProducerLinked();
    void consumerSelectionAfterLink_data();
    void consumerSelectionAfterLink();
    void objectiveGetsOneArgument();
    void objectiveFedElsewhereLastWins();
    void constraintJoinsFirstGroupOnly();
    void selectedInformationItemIsPushed();
    void edgeLabelsOfWrongShapeAreCleared();
    void nothingToLinkOnlyRefreshes_data();
    void nothingToLinkOnlyRefreshes();
    void familiesAndInvariantsStayUnlinked();
    void deleteAsksAndKeepsInformationItems();
    void deleteQuestionNamesItems_data();
    void deleteQuestionNamesItems();
    void deleteCancelledOrEmpty_data();
    void deleteCancelledOrEmpty();
    void deletedGroupMemberLeavesGroup();
    void algDefinitionObjectives();
    void algDefinitionConstraintsAndGroups();
};

namespace {
// A board on P4 whose items are added unselected.
struct Board {
    // Declared before the problem, which holds a pointer to it, so that the graph is destroyed
    // last.
    std::unique_ptr<Graph> g{new Graph(QStringLiteral("g"), false)};
    std::unique_ptr<Problem> p;
    Board()
    {
        GraphFixtures::load(*g, QStringLiteral("P4"));
        p.reset(new Problem(g.get(), QStringLiteral("problem"), false));
    }
    // The arity defaults to 4 because keys 1 to 4 each fill the argument of their own number.
    SumOperator *op(int arity = 4)
    {
        auto *o = new SumOperator(false, arity);
        p->addOperatorItem(o);
        return o;
    }
    CountingItem *inv(CountingItem::Shape shape = CountingItem::NumberValue)
    {
        auto *c = new CountingItem(false, shape);
        p->addInvariantItem(c);
        return c;
    }
    Calculus *constraint(const QString &keyword = QStringLiteral("<="))
    {
        Calculus *c = BuildCalculus::makeCalculus(keyword, false);
        p->addConstraintItem(c);
        return c;
    }
    constraintgroupOR *group()
    {
        constraintgroupOR *o = BuildCalculus::makeOR(false);
        p->addORItem(o);
        return o;
    }
    // The two flags are independent; with both set, algDefinition() prints MinMax.
    Z *objective(bool minimise, bool maximise)
    {
        auto *z = new Z(false);
        z->setMin(minimise);
        z->setMax(maximise);
        p->addZItem(z);
        return z;
    }
    // Links the given pair directly, whatever is selected, to prepare a state. Values of k other
    // than 1 to 3 mean the fourth argument.
    void linkN(int k, Calculus *from, Calculus *to)
    {
        switch (k) {
        case 1:
            p->link1(from, to);
            break;
        case 2:
            p->link2(from, to);
            break;
        case 3:
            p->link3(from, to);
            break;
        default:
            p->link4(from, to);
            break;
        }
    }
    // Presses a key. The slot gets no items and works out the pairs from the current selection, so
    // select() has to come first if a link is wanted.
    void key(int k)
    {
        switch (k) {
        case 1:
            p->slot_link1();
            break;
        case 2:
            p->slot_link2();
            break;
        case 3:
            p->slot_link3();
            break;
        default:
            p->slot_link4();
            break;
        }
    }
};

// Only adds to the selection: items selected earlier, or left selected by a link, stay so.
void select(std::initializer_list<Calculus *> items)
{
    for (Calculus *c : items)
        c->select(true);
}

QString selection(std::initializer_list<Calculus *> items)
{
    QString s;
    for (Calculus *c : items)
        s += c->getSelected() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
} // namespace

void TestProblemLinking::twoMembers_data()
{
    QTest::addColumn<int>("key");
    for (int k = 1; k <= 4; ++k)
        QTest::newRow(qPrintable(QStringLiteral("key %1").arg(k))) << k;
}

void TestProblemLinking::twoMembers()
{
    QFETCH(int, key);
    Board b;
    SumOperator *a = b.op(), *c = b.op();
    // Of two operators the one added first becomes the producer, so a feeds c.
    select({a, c});
    b.key(key);
    QCOMPARE(c->getArg(key), a);
    QCOMPARE(selection({a, c}), QStringLiteral("01"));
    // The same key on the same pair removes the link and keeps both selected.
    select({a, c});
    b.key(key);
    QVERIFY(!c->getArg(key));
    QVERIFY(a->getLinksTo().isEmpty());
    QCOMPARE(selection({a, c}), QStringLiteral("11"));
}

void TestProblemLinking::threeMembers_data()
{
    twoMembers_data();
}

void TestProblemLinking::threeMembers()
{
    QFETCH(int, key);
    Board b;
    SumOperator *a = b.op(), *m = b.op(), *c = b.op();
    select({a, m, c});
    b.key(key);
    // The result is a chain, A to M to C. Had A also kept a link to C, its list of links would
    // hold two entries.
    QCOMPARE(m->getArg(key), a);
    QCOMPARE(c->getArg(key), m);
    QCOMPARE(a->getLinksTo().size(), 1);
    QCOMPARE(selection({a, m, c}), QStringLiteral("001"));
}

// With C already fed by B: keys 1 to 3 re-point C to A and back to B; key 4
// skips (A, C) once A is linked, so (B, C) finds its own link and removes it.
void TestProblemLinking::keyFourSkipsOnceProducerLinked()
{
    // A new board per pass, so no link of the previous key is left over.
    for (int key = 1; key <= 4; ++key) {
        Board b;
        SumOperator *a = b.op(), *m = b.op(), *c = b.op();
        // This link comes before select(), because linking unselects its producer and all three
        // operators have to be selected for the key press.
        b.linkN(key, m, c);
        QCOMPARE(c->getArg(key), m);
        select({a, m, c});
        b.key(key);
        QCOMPARE(m->getArg(key), a);
        if (key == 4)
            QVERIFY(!c->getArg(key));
        else
            QCOMPARE(c->getArg(key), m);
    }
}

// After a link the producer is unselected; an operator, a constraint or an
// OR group that takes the argument stays selected, so a next key links it
// again; an objective, a report or an information item does not.
void TestProblemLinking::consumerSelectionAfterLink_data()
{
    QTest::addColumn<QString>("consumer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("selection");
    QTest::newRow("operator, key 1") << "operator" << 1 << "01";
    QTest::newRow("operator, key 2") << "operator" << 2 << "01";
    QTest::newRow("constraint, key 1") << "constraint" << 1 << "01";
    QTest::newRow("constraint, key 2") << "constraint" << 2 << "01";
    QTest::newRow("OR group") << "OR" << 1 << "01";
    QTest::newRow("objective") << "objective" << 1 << "00";
    QTest::newRow("report") << "report" << 1 << "00";
    QTest::newRow("information item") << "Labels" << 1 << "00";
}

void TestProblemLinking::consumerSelectionAfterLink()
{
    QFETCH(QString, consumer);
    QFETCH(int, key);
    QFETCH(QString, selection);
    Board b;
    Calculus *from = b.inv();
    Calculus *to = nullptr;
    if (consumer == QLatin1String("operator")) {
        to = b.op();
    } else if (consumer == QLatin1String("constraint")) {
        to = b.constraint();
    } else if (consumer == QLatin1String("OR")) {
        // Groups collect constraints, so the producer is replaced; the invariant made above stays
        // on the board unselected.
        from = b.constraint();
        to = b.group();
    } else if (consumer == QLatin1String("objective")) {
        to = b.objective(true, false);
    } else if (consumer == QLatin1String("report")) {
        to = BuildCalculus::makeCalculus(QStringLiteral("REPORT"), false);
        b.p->addReportItem(to);
    } else {
        to = b.p->getLabels();
    }
    select({from, to});
    b.key(key);
    // A group is read through its list of arguments, the other consumers through the argument
    // numbered like the key.
    if (consumer == QLatin1String("OR"))
        QCOMPARE(to->getVariadicArgs(), QVector<Calculus *>{from});
    else
        QCOMPARE(to->getArg(key), from);
    // The local variable for the column hides the helper of the same name, hence the :: in front.
    QCOMPARE(::selection({from, to}), selection);
}

void TestProblemLinking::objectiveGetsOneArgument()
{
    Board b;
    SumOperator *a = b.op(), *m = b.op();
    Z *z = b.objective(true, false);
    select({a, m, z});
    // The pairs are tried as (A, M), (A, Z), (M, Z). The second link takes the selection from the
    // objective, so the third pair is no longer formed and m stays selected.
    b.p->slot_link1();
    QCOMPARE(m->getArg(1), a);
    QCOMPARE(z->getArg(1), a);
    QCOMPARE(selection({a, m, z}), QStringLiteral("010"));
}

void TestProblemLinking::objectiveFedElsewhereLastWins()
{
    Board b;
    SumOperator *x = b.op(), *a = b.op(), *m = b.op();
    Z *z = b.objective(true, false);
    b.p->link1(x, z);
    select({a, m, z});
    // Here the objective already has an argument. Replacing it leaves the objective selected, so
    // the pair (M, Z) is tried as well and the objective ends with M instead of A.
    b.p->slot_link1();
    QCOMPARE(z->getArg(1), m);
    QCOMPARE(m->getArg(1), a);
    QVERIFY(x->getLinksTo().isEmpty());
    QCOMPARE(selection({a, m, z}), QStringLiteral("001"));
}

void TestProblemLinking::constraintJoinsFirstGroupOnly()
{
    Board b;
    SumOperator *a = b.op();
    Calculus *c = b.constraint();
    constraintgroupOR *g1 = b.group(), *g2 = b.group();
    select({a, c, g1, g2});
    // Joining a group comes before the links from operators to constraints, and it unselects the
    // constraint. The second group therefore finds nothing left to take.
    b.p->slot_link1();
    QCOMPARE(g1->getVariadicArgs(), QVector<Calculus *>{c});
    QVERIFY(g2->getVariadicArgs().isEmpty());
    // The constraint lost its selection on joining, so A does not reach it.
    QVERIFY(!c->getArg(1));
    QVERIFY(!c->getSelected());
    QVERIFY(a->getLinksTo().isEmpty());
}

void TestProblemLinking::selectedInformationItemIsPushed()
{
    Board b;
    CountingItem *degrees = b.inv(CountingItem::ColumnValue);
    infoNODE *labels = b.p->getLabels();
    b.p->link1(degrees, labels);
    // Clears the labels, so that the texts checked below can come only from the key press.
    b.g->resetLabels();
    // Only "Labels" selected: nothing to link, its value goes to the graph at once.
    QSignalSpy changed(b.g.get(), &Graph::signal_best_graph_changed);
    select({labels});
    b.p->slot_link1();
    QCOMPARE(b.g->node(0).label, QStringLiteral("1"));
    QCOMPARE(b.g->node(1).label, QStringLiteral("2"));
    // The spy was made after the reset, so this one signal belongs to the key press.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(labels->getArg(1), static_cast<Calculus *>(degrees));
    // No link was made, so the item keeps its selection, unlike an information item that has just
    // taken an argument.
    QVERIFY(labels->getSelected());
}

void TestProblemLinking::edgeLabelsOfWrongShapeAreCleared()
{
    Board b;
    CountingItem *m = b.inv(CountingItem::NumberValue);
    infoEDGE *e = b.p->getELabels();
    b.p->link1(m, e);
    // Gives the edges visible labels first; without them the empty label at the end would prove
    // nothing.
    QVector<QVector<double> > full(4, QVector<double>(4, 7.0));
    b.g->setELabels(full, true);
    QCOMPARE(b.g->edgeData(0, 1).label, QStringLiteral("7"));
    select({e});
    // The item is fed a single number where edge labels come as a matrix, so the refresh empties
    // the labels instead of leaving the old 7.
    b.p->slot_link1();
    QCOMPARE(b.g->edgeData(0, 1).label, QString());
}

void TestProblemLinking::nothingToLinkOnlyRefreshes_data()
{
    twoMembers_data();
}

void TestProblemLinking::nothingToLinkOnlyRefreshes()
{
    QFETCH(int, key);
    Board b;
    SumOperator *a = b.op(), *m = b.op();
    CountingItem *i = b.inv();
    QSignalSpy changed(b.g.get(), &Graph::signal_best_graph_changed);
    // Two presses, the first with nothing selected and the second with one operator, must give one
    // signal each, hence the count of 2 below.
    b.key(key);
    // One selected member alone has no pair either.
    select({a});
    b.key(key);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!m->getArg(key));
    QVERIFY(a->getLinksTo().isEmpty() && i->getLinksTo().isEmpty());
    QCOMPARE(selection({a, m, i}), QStringLiteral("100"));
}

void TestProblemLinking::familiesAndInvariantsStayUnlinked()
{
    for (int key = 1; key <= 4; ++key) {
        Board b;
        CountingItem *i1 = b.inv(), *i2 = b.inv();
        SumOperator *o = b.op();
        Calculus *tree = BuildCalculus::makeCalculus(QStringLiteral("TREE"), false);
        b.p->addFamilyItem(tree);
        // No pair among these three has a consumer, so nothing is linked and all of them keep
        // their selection.
        select({i1, i2, tree});
        b.key(key);
        QCOMPARE(selection({i1, i2, tree}), QStringLiteral("111"));
        QVERIFY(i1->getLinksTo().isEmpty() && i2->getLinksTo().isEmpty() && tree->getLinksTo().isEmpty());
        // A family is never tried as a producer, even into a selected operator.
        select({o});
        // The invariants are still selected from the first press, so the operator may well take
        // one of them; the checks rule out the family alone.
        b.key(key);
        QVERIFY(tree->getLinksTo().isEmpty());
        QVERIFY(!o->getArg(key) || o->getArg(key) != tree);
    }
}

void TestProblemLinking::deleteAsksAndKeepsInformationItems()
{
    Board b;
    SumOperator *a = b.op(), *m = b.op();
    Z *z = b.objective(true, false);
    b.p->link1(m, z);
    QCOMPARE(z->getArg(1), m);
    DialogRecorder dialogs;
    // The question is asked inside slot_delete_items(), so its answer has to be queued before the
    // call.
    dialogs.queueButton(QMessageBox::Ok);
    select({m, b.p->getColors(), b.p->getLabels(), b.p->getELabels(), b.p->getEHilights()});
    b.p->slot_delete_items();
    const QList<DialogSeam::Request> asked = dialogs.of(DialogSeam::Question);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("About to delete items"));
    // Five items are selected but only the operator is named, since the four information items
    // cannot be deleted.
    QCOMPARE(asked[0].text, QStringLiteral("Are you sure you want to delete the selected items?\n\nSUM+1"));
    QCOMPARE(asked[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // Operators share a list with the invariants, so the remaining operator is found here.
    QCOMPARE(b.p->getInvariants(), QVector<Calculus *>{a});
    QCOMPARE(b.p->getZItems(), QVector<Calculus *>{z});
    // Deleting a producer also clears its consumer: the argument and the link are gone, and the
    // objective is in error without them.
    QVERIFY(!z->getArg(1));
    QVERIFY(!z->isLinked(1));
    QVERIFY(z->getError());
    QCOMPARE(b.p->allItems().size(), 6);
}

void TestProblemLinking::deleteQuestionNamesItems_data()
{
    // Each letter adds one selected item: o an operator, i an invariant, z an objective, c a
    // constraint. Another letter, such as L, selects the labels item that the board already has.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("named");
    QTest::newRow("one") << "o" << "SUM+1";
    // Added as objective, constraint, invariant, operator, but named by list: invariants and
    // operators first, then constraints, then objectives.
    QTest::newRow("given names, in the order of the lists") << "zcio" << "COUNT, SUM+1, budget, Z";
    QTest::newRow("eight") << "oooooooo" << "SUM+1, SUM+1, SUM+1, SUM+1, SUM+1, SUM+1, SUM+1, SUM+1";
    // Eight items are still named one by one, nine are only counted.
    QTest::newRow("nine") << "ooooooooo" << "9 items.";
    QTest::newRow("information items only") << "L" << "No item that can be deleted is selected.";
}

// The question names what Cancel would keep: a selection left from an
// earlier click is seen before it is deleted.
void TestProblemLinking::deleteQuestionNamesItems()
{
    QFETCH(QString, selected);
    QFETCH(QString, named);
    Board b;
    // These two stay unselected and must not turn up in the question.
    b.inv();
    b.op();
    for (const QChar k : selected) {
        Calculus *c = k == 'o' ? b.op() : k == 'i' ? b.inv() : k == 'z' ? b.objective(false, true)
                      : k == 'c'                  ? b.constraint()
                                                  : b.p->getLabels();
        if (k == 'c')
            c->setGivenName(QStringLiteral("budget"));
        c->select(true);
    }
    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::Cancel);
    b.p->slot_delete_items();
    const QList<DialogSeam::Request> asked = dialogs.of(DialogSeam::Question);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Are you sure you want to delete the selected items?\n\n") + named);
}

void TestProblemLinking::deleteCancelledOrEmpty_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("withSelection");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true;
    // A dialog closed without a button counts as a refusal, just like Cancel.
    QTest::newRow("closed") << int(QMessageBox::NoButton) << true;
    // Even an OK removes nothing here, because nothing is selected.
    QTest::newRow("ok, nothing selected") << int(QMessageBox::Ok) << false;
}

void TestProblemLinking::deleteCancelledOrEmpty()
{
    QFETCH(int, answer);
    QFETCH(bool, withSelection);
    Board b;
    SumOperator *a = b.op();
    Calculus *c = b.constraint();
    if (withSelection)
        select({a, c});
    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::StandardButton(answer));
    QSignalSpy changed(b.g.get(), &Graph::signal_best_graph_changed);
    b.p->slot_delete_items();
    // The operator is counted in the first list and the constraint in the second, so a sum of 2
    // means that both survived.
    QCOMPARE(b.p->getInvariants().size() + b.p->getConstraints().size(), 2);
    // The refresh runs in every case.
    QVERIFY(changed.count() >= 1);
}

void TestProblemLinking::deletedGroupMemberLeavesGroup()
{
    Board b;
    Calculus *c1 = b.constraint(), *c2 = b.constraint();
    constraintgroupOR *g = b.group();
    b.p->link1(c1, g);
    b.p->link1(c2, g);
    QCOMPARE(g->getVariadicArgs().size(), 2);
    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::Ok);
    select({c1});
    b.p->slot_delete_items();
    // The group's arguments and its links are read separately; both must lose the deleted member,
    // so that they stay the same length.
    QCOMPARE(g->getVariadicArgs(), QVector<Calculus *>{c2});
    QCOMPARE(g->getVariadicLinks().size(), 1);
    QCOMPARE(b.p->getConstraints(), QVector<Calculus *>{c2});
}

void TestProblemLinking::algDefinitionObjectives()
{
    Board b;
    // Without objectives and constraints the text is empty, with no heading either.
    QCOMPARE(b.p->algDefinition(), QString());
    CountingItem *i = b.inv();
    SumOperator *o = b.op(1);
    b.p->link1(i, o);
    Z *zMin = b.objective(true, false);
    Z *zMax = b.objective(false, true);
    Z *zBoth = b.objective(true, true);
    b.p->link1(o, zMin);
    b.p->link1(i, zMax);
    b.p->link1(o, zBoth);
    // Objectives share one numbering in the order they were added, whether they minimise, maximise
    // or do both.
    QCOMPARE(b.p->algDefinition(), QStringLiteral("Min\tZ1 = SUM+1(COUNT(G))\n"
                                                  "Max\tZ2 = COUNT(G)\n"
                                                  "MinMax\tZ3 = SUM+1(COUNT(G))\n"));
    Calculus *c = b.constraint(QStringLiteral("CONNECTED"));
    b.p->compute(true);
    // The heading for constraints appears only now that one exists, and the objectives above it
    // read as before.
    QCOMPARE(b.p->algDefinition(), QStringLiteral("Min\tZ1 = SUM+1(COUNT(G))\n"
                                                  "Max\tZ2 = COUNT(G)\n"
                                                  "MinMax\tZ3 = SUM+1(COUNT(G))\n"
                                                  "Subject to\n"
                                                  "Constraint1 : ")
                                        + c->formula() + QLatin1Char('\n'));
}

void TestProblemLinking::algDefinitionConstraintsAndGroups()
{
    Board b;
    CountingItem *i = b.inv();
    Calculus *c1 = b.constraint(QStringLiteral("CONNECTED"));
    b.constraint(QStringLiteral("BICONNECTED"));
    Calculus *c3 = b.constraint(QStringLiteral("<="));
    b.p->link1(i, c3);
    b.p->link2(i, c3);
    constraintgroupOR *g = b.group();
    b.p->link1(c1, g);
    b.p->compute(true);
    QVERIFY(c1->isUnused());
    // A constraint in a group is not listed on its own, so c1 takes no number although it was
    // added first. The two others become 1 and 2, and the group follows as 3 with its member in
    // brackets.
    QCOMPARE(b.p->algDefinition(), QStringLiteral("Subject to\n"
                                                  "Constraint1 : BICONNECTED(G)\n"
                                                  "Constraint2 : COUNT(G) <= COUNT(G)\n"
                                                  "Constraint3 : [CONNECTED(G)]\n"));
    // Only group members: the heading stays.
    Board only;
    Calculus *m = only.constraint(QStringLiteral("CONNECTED"));
    constraintgroupOR *og = only.group();
    only.p->link1(m, og);
    only.p->compute(true);
    // The member again takes no number, so the group itself is Constraint1.
    QCOMPARE(only.p->algDefinition(), QStringLiteral("Subject to\nConstraint1 : [CONNECTED(G)]\n"));
}

// The moc output is included below because the class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TestProblemLinking)
#include "tst_problemlinking.moc"
