/*
 * Moves and selects items on the board. Aligning and spacing first collect the selected items and
 * then change one coordinate of each, with a flag choosing x or y so that both directions share
 * one routine. The move and selection slots go through allItems() instead, so they reach the OR
 * groups too. Positions are written straight to the items, and nothing is computed.
 */
#include "problem.h"

#include "constraintgroupor.h"
#include "graph/graph.h"
#include "items/calculus.h"
#include "items/infoedge.h"
#include "items/infonode.h"

// Align and space work on the selected members of every list but the OR
// groups, and on the selected information items; OR groups stay where they are.
QVector<Calculus *> Problem::arrangeable(bool listsBackwards) const
{
    QVector<Calculus *> out;
    for (const QVector<Calculus *> *list : {&invariants, &families, &constraints, &zItems, &reports}) {
        const int n = list->size();
        for (int i = 0; i < n; ++i) {
            // Only the order inside each list is reversed, not the order of the lists: invariants
            // a, b and families f, g come out as b, a, g, f.
            Calculus *c = list->at(listsBackwards ? n - 1 - i : i);
            if (c->getSelected())
                out.append(c);
        }
    }
    for (Calculus *c : {static_cast<Calculus *>(colors), static_cast<Calculus *>(labels),
                        static_cast<Calculus *>(eLabels), static_cast<Calculus *>(eHilights)})
        if (c->getSelected())
            out.append(c);
    return out;
}

namespace {
double coordinate(const Calculus *c, bool alongX)
{
    return alongX ? c->x() : c->y();
}

void setCoordinate(Calculus *c, bool alongX, double v)
{
    if (alongX)
        c->setX(v);
    else
        c->setY(v);
}
} // namespace

// Moves the items to the smallest coordinate among them: x values 40, 10 and 25 all become 10.
// With nothing selected, both loops are empty.
void Problem::alignAlong(bool alongX)
{
    const QVector<Calculus *> items = arrangeable(false);
    double m = 1e8;
    for (const Calculus *c : items)
        m = qMin(m, coordinate(c, alongX));
    for (Calculus *c : items)
        setCoordinate(c, alongX, m);
}

void Problem::spaceAlong(bool alongX)
{
    QVector<Calculus *> items = arrangeable(true);
    const int n = items.size();
    // A single item has no gap to share out, and the division by n - 1 below would be by zero.
    if (n < 2)
        return;
    // Neighbour swaps on strictly greater coordinates: equal ones keep the collection order.
    bool swapped = true;
    // Passes repeat until one makes no swap. The strict comparison also guarantees the end, since
    // two equal items would otherwise change places forever.
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            if (coordinate(items[i], alongX) > coordinate(items[i + 1], alongX)) {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        }
    }
    const double first = coordinate(items.first(), alongX);
    // The outermost items keep their places and the others are spread evenly between them: 0, 10
    // and 100 become 0, 50 and 100. Positions count, not item sizes, so wide items may still
    // overlap.
    const double step = (coordinate(items.last(), alongX) - first) / (n - 1);
    double v = first;
    for (Calculus *c : qAsConst(items)) {
        setCoordinate(c, alongX, v);
        v += step;
    }
}

void Problem::slot_alignX()
{
    alignAlong(true);
}

void Problem::slot_alignY()
{
    alignAlong(false);
}

void Problem::slot_spaceX()
{
    spaceAlong(true);
}

void Problem::slot_spaceY()
{
    spaceAlong(false);
}

void Problem::slot_move_all(double dx, double dy)
{
    for (Calculus *c : allItems())
        c->setPos(c->pos() + QPointF(dx, dy));
}

void Problem::slot_move_selected(double dx, double dy)
{
    // Selected OR groups move as well, although aligning and spacing leave them in place.
    for (Calculus *c : allItems())
        if (c->getSelected())
            c->setPos(c->pos() + QPointF(dx, dy));
}

void Problem::selectAll(bool on)
{
    for (Calculus *c : allItems()) {
        c->select(on);
        c->update();
    }
    // The graph may be null, in which case only the items are repainted.
    if (graph)
        graph->update_display();
}

void Problem::slot_select_all()
{
    selectAll(true);
}

void Problem::slot_unselect_all()
{
    selectAll(false);
}

void Problem::slot_invert_selection()
{
    for (Calculus *c : allItems())
        c->toggleSelect();
}
