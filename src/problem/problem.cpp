/*
 * Builds and edits a board of typed items, their argument links and the order in which the
 * invariants are computed. Each added item enters its list, is given the graph and computed, and
 * is then shown if there is a scene; headless boards skip that last step. Linking goes through one
 * shared routine, except for a constraint joined to an OR group, which has its own. Changes to the
 * invariant list or its links set orderDirty, and dependencyOrder() sorts again at its next call.
 * The board deletes its items itself, so a pointer to one is good only until clear() or the
 * destructor.
 */
#include "problem.h"

#include "common/dialogseam.h"
#include "constraintgroupor.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculus.h"
#include "items/calculusdisplay.h"
#include "items/infoedge.h"
#include "items/infonode.h"
#include "items/link.h"

#include <QGraphicsScene>
#include <QHash>

#include <cstdio>
#include <functional>
#include <queue>

Problem::Problem(Graph *g, QString problemName, bool withGui)
    : Problem(g, problemName, withGui, nullptr)
{
}

// A board that reads a problem text puts the new items straight into its own
// scene through a private board sharing it; only a board without a shared
// scene makes and owns one.
Problem::Problem(Graph *g, QString problemName, bool withGui, QGraphicsScene *sharedScene)
    : QObject(nullptr), graph(g), name(problemName), gui(withGui)
{
    // Without a GUI the scene stays null, and the placing code tests for that. A scene made here
    // has the board as parent and dies with it; a shared one keeps its owner.
    if (gui)
        scene = sharedScene ? sharedScene : new QGraphicsScene(this);
    // Must follow the choice of scene, since the information items are put into it at once.
    createInfoItems();
}

void Problem::createInfoItems()
{
    colors = new infoNODE(QStringLiteral("Colors"), gui);
    labels = new infoNODE(QStringLiteral("Labels"), gui);
    eLabels = new infoEDGE(QStringLiteral("E_Labels"), gui);
    eHilights = new infoEDGE(QStringLiteral("E_Hilights"), gui);
    // These levels lie above the bands of the other lists, which start at 1, 201, 501, 600 and
    // 701.
    const double levels[4] = {930, 931, 932, 932};
    int k = 0;
    for (Calculus *item : std::initializer_list<Calculus *>{colors, labels, eLabels, eHilights}) {
        item->setGraph(graph);
        if (scene) {
            scene->addItem(item);
            item->setZ(levels[k]);
            item->setVisible(true);
        }
        ++k;
    }
}

// The items go before the scene: a scene owned by the board is a QObject child, deleted only after
// this body ends, and a deleted item leaves its scene by itself. The board's own graph goes last
// because the items were given a pointer to it.
Problem::~Problem()
{
    for (QVector<Calculus *> *list : {&invariants, &families, &constraints, &zItems, &reports})
        qDeleteAll(*list);
    qDeleteAll(orItems);
    delete colors;
    delete labels;
    delete eLabels;
    delete eHilights;
    delete ownGraph;
}

QVector<Calculus *> Problem::allItems() const
{
    QVector<Calculus *> all = invariants;
    all += families;
    all += constraints;
    all += zItems;
    all += reports;
    for (constraintgroupOR *o : orItems)
        all.append(o);
    all << colors << labels << eLabels << eHilights;
    return all;
}

QString Problem::cleanField(QString text)
{
    // Each control character becomes its own blank, so a CR LF pair leaves two: "a\r\nb" turns
    // into "a", two blanks and "b".
    text.replace(QLatin1String("<NEW>"), QLatin1String(" "));
    for (QChar c : {QChar('\t'), QChar('\r'), QChar('\n')})
        text.replace(c, QLatin1Char(' '));
    return text;
}

void Problem::slot_set_title(QString text)
{
    title = cleanField(text);
}

// A description may span lines and hold TABs: it is the last field of its
// record. Only the record separator must not appear in it.
void Problem::slot_set_description(QString text)
{
    description = text.replace(QLatin1String("<NEW>"), QLatin1String(" "));
}

QString Problem::algDefinition()
{
    QString text;
    int k = 0;
    for (Calculus *z : qAsConst(zItems)) {
        // The sense is 1 to minimise and -1 to maximise; other values are written as MinMax.
        const int sense = z->getObj();
        text += sense == 1 ? QStringLiteral("Min\tZ") : sense == -1 ? QStringLiteral("Max\tZ") : QStringLiteral("MinMax\tZ");
        text += QString::number(++k) + QStringLiteral(" = ") + z->formula() + QLatin1Char('\n');
    }
    if (!constraints.isEmpty())
        text += QStringLiteral("Subject to\n");
    // Members of OR groups count through their group, as the last computation left them.
    int j = 0;
    // The number grows only for constraints that are written, and the OR groups continue it. With
    // three constraints, the second unused, and one group, the output has Constraint1, Constraint2
    // and then Constraint3 for the group.
    for (Calculus *c : qAsConst(constraints))
        if (!c->isUnused())
            text += QStringLiteral("Constraint") + QString::number(++j) + QStringLiteral(" : ") + c->formula() + QLatin1Char('\n');
    for (constraintgroupOR *g : qAsConst(orItems))
        text += QStringLiteral("Constraint") + QString::number(++j) + QStringLiteral(" : ") + g->formula() + QLatin1Char('\n');
    return text;
}

// Gives a new item its first value, so it must have its graph before compute() runs. Only this
// item is computed, not the board. The adders call this before show(), so the item has been
// computed by the time it becomes visible.
void Problem::place(Calculus *item)
{
    orderDirty = true;
    item->setGraph(graph);
    item->compute(true);
    item->bestBackup();
}

void Problem::show(Calculus *item, double level, bool selectIt)
{
    if (!scene)
        return;
    // Scene items belong to the GUI thread, whereas a headless board has already returned and may
    // live on another.
    QVN_ASSERT_GUI_THREAD();
    scene->addItem(item);
    item->setZ(level);
    item->setVisible(true);
    item->setSelectable(true);
    if (selectIt)
        item->select(true);
    // A unique connection keeps one change in the display from refreshing the board twice if the
    // item is shown again.
    if (CalculusDisplay *d = item->getCalculusDisplay())
        connect(d, &CalculusDisplay::signal_refresh, this, &Problem::slot_refresh, Qt::UniqueConnection);
}

void Problem::renumberInvariants()
{
    if (!scene)
        return;
    for (int i = 0; i < invariants.size(); ++i)
        invariants[i]->setZ(i + 1);
}

void Problem::addInvariantItem(Calculus *item)
{
    if (!item)
        return;
    // The item goes to the front of the list but gets the highest level: the third one added sits
    // at index 0 with level 3.
    invariants.prepend(item);
    place(item);
    show(item, invariants.size(), true);
}

// Appends instead of prepending, so items added one after another keep that order in the list.
void Problem::addInvariantItemLoadMode(Calculus *item)
{
    if (!item)
        return;
    invariants.append(item);
    place(item);
    show(item, invariants.size(), true);
}

void Problem::addOperatorItem(Calculus *item)
{
    if (!item)
        return;
    int at = invariants.size();
    // With Alt held, the new item goes just before the first selected operator; if none is
    // selected, it goes to the end as usual.
    if (altPressed) {
        for (int i = 0; i < invariants.size(); ++i) {
            Calculus *c = invariants[i];
            if (c->getType() == QLatin1String("Operator") && c->getSelected()) {
                at = i;
                break;
            }
        }
    }
    invariants.insert(at, item);
    place(item);
    show(item, at + 1, false);
    // An insertion in the middle shifts the items behind it, so the levels are dealt out again
    // from the list positions. Inserting at index 1 of three items gives the new one level 2 and
    // moves the old second and third to 3 and 4.
    renumberInvariants();
}

// Appends to one of the lists that stack above the invariants: each kind has
// its own band of levels.
void Problem::append(QVector<Calculus *> &list, Calculus *item, int level)
{
    if (!item)
        return;
    list.append(item);
    place(item);
    show(item, level, true);
}

void Problem::addFamilyItem(Calculus *item)
{
    // The size is read before the item is appended, hence the added 1: the first family gets level
    // 201.
    append(families, item, families.size() + 1 + 200);
}

void Problem::addConstraintItem(Calculus *item)
{
    append(constraints, item, constraints.size() + 1 + 500);
}

void Problem::addZItem(Calculus *item)
{
    append(zItems, item, zItems.size() + 1 + 600);
}

// Reports share the objectives' band.
void Problem::addReportItem(Calculus *item)
{
    append(reports, item, zItems.size() + 600);
}

void Problem::addORItem(constraintgroupOR *item)
{
    if (!item)
        return;
    orItems.append(item);
    place(item);
    // Here the item is already in the list, so the first group gets 701 without an added 1.
    show(item, orItems.size() + 700, true);
}

void Problem::addLinkToScene(QGraphicsItem *l)
{
    // The link may be null, as when a join makes none, and a link already in this scene is not
    // added again.
    if (scene && l && l->scene() != scene)
        scene->addItem(l);
}

void Problem::link(int slot, Calculus *from, Calculus *to)
{
    // An item fed by itself could never be computed after its argument.
    if (!from || !to || from == to)
        return;
    Calculus::clearVectorCalculus();
    for (Calculus *c : qAsConst(invariants))
        Calculus::addVectorCalculus(c);
    // Read before the join, which can change the slot. Removing a link may give no new one, and
    // the board must still be computed after a change to slot 1.
    const bool wasLinked = to->isLinked(slot);
    Link *l = Link::join(from, to, slot, gui);
    // Set after the join: the argument setters may have computed the board meanwhile.
    orderDirty = true;
    addLinkToScene(l);
    if (slot == 1 && (wasLinked || l))
        compute(true);
}

void Problem::linkMember(Calculus *constraint, Calculus *group)
{
    // Asking for a pair that is already linked removes the link, so the same request works as a
    // toggle.
    if (Link *old = group->linkFrom(constraint)) {
        std::fprintf(stderr, "link already there..\n");
        std::fflush(stderr);
        delete old;
        return;
    }
    if (!group->setArg1(constraint))
        return;
    Link *l = new Link(constraint, group, gui);
    // The link enters the scene only once both ends have accepted it; the constraint is not asked
    // if the group refuses.
    if (group->setLink1(l) && constraint->setLinkTo(l)) {
        addLinkToScene(l);
        compute(true);
    } else {
        delete l;
    }
}

void Problem::link1(Calculus *from, Calculus *to)
{
    if (from && to && to->getType() == QLatin1String("OR") && from->getType() == QLatin1String("Constraint"))
        linkMember(from, to);
    else
        link(1, from, to);
}

void Problem::link2(Calculus *from, Calculus *to)
{
    link(2, from, to);
}

void Problem::link3(Calculus *from, Calculus *to)
{
    link(3, from, to);
}

void Problem::link4(Calculus *from, Calculus *to)
{
    link(4, from, to);
}

void Problem::setGraph(Graph *g)
{
    graph = g;
    for (Calculus *c : allItems())
        c->setGraph(g);
    // Deleted only after the items have been moved to the new graph, as they would otherwise point
    // to a deleted one. The comparison keeps the graph alive when it is the very one being set.
    if (ownGraph && ownGraph != g) {
        delete ownGraph;
        ownGraph = nullptr;
    }
}

// Empties the six lists but keeps the four information items, which last as long as the board.
// Each pointer leaves its list before the item is deleted, so the list never holds a dead item.
// The cached order still does, which is why it is marked for rebuilding.
void Problem::clear()
{
    orderDirty = true;
    for (QVector<Calculus *> *list : {&invariants, &families, &zItems, &reports, &constraints}) {
        while (!list->isEmpty())
            delete list->takeLast();
    }
    while (!orItems.isEmpty())
        delete orItems.takeLast();
    if (graph) {
        graph->resetColors();
        graph->resetLabels();
    }
}

void Problem::slot_new()
{
    const QMessageBox::StandardButton answer = DialogSeam::question(
        dialogParent, QStringLiteral("New problem"),
        QStringLiteral("Are you sure you want to delete the current problem and start a new one?"),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    clear();
    // The graph board drops the decorations of the problem just deleted.
    if (gui)
        showComputed();
}

// Every item after the items it takes as arguments; among the items free to
// come next, the one first in the list. Items caught in a cycle of links keep
// their list order at the end.
const QVector<Calculus *> &Problem::dependencyOrder()
{
    if (!orderDirty)
        return order;
    const int n = invariants.size();
    QHash<const Calculus *, int> position;
    position.reserve(n);
    for (int i = 0; i < n; ++i)
        position.insert(invariants[i], i);
    QVector<int> waiting(n, 0);
    QVector<QVector<int> > users(n);
    for (int i = 0; i < n; ++i) {
        const Calculus *c = invariants[i];
        QVector<const Calculus *> args;
        for (int k = 1; k <= 4; ++k)
            args.append(c->getArg(k));
        for (const Calculus *a : c->getVariadicArgs())
            args.append(a);
        for (const Calculus *a : args) {
            // Empty argument slots and arguments outside the invariant list give -1 and impose no
            // order.
            const int j = position.value(a, -1);
            if (j >= 0 && j != i) {
                // An item used twice as an argument is counted twice here and listed twice in
                // users, so the count still comes down to zero.
                ++waiting[i];
                users[j].append(i);
            }
        }
    }
    // The smallest list position comes out first. For the list sum, n, m, where sum takes n and m,
    // the counts start at 2, 0, 0; n and m come out in turn, sum drops to zero and follows, giving
    // n, m, sum.
    std::priority_queue<int, std::vector<int>, std::greater<int> > ready;
    for (int i = 0; i < n; ++i)
        if (waiting[i] == 0)
            ready.push(i);
    QVector<bool> done(n, false);
    order.clear();
    order.reserve(n);
    while (!ready.empty()) {
        const int i = ready.top();
        ready.pop();
        done[i] = true;
        order.append(invariants[i]);
        for (int u : qAsConst(users[i]))
            if (--waiting[u] == 0)
                ready.push(u);
    }
    for (int i = 0; i < n; ++i)
        if (!done[i])
            order.append(invariants[i]);
    orderDirty = false;
    return order;
}
