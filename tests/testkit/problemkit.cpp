/*
 * Two small board items whose values can be checked by hand: one measures how far its argument
 * exceeds a bound, the other takes the minimum over its members. Setting an argument stores it,
 * lets the graph know its best may change, then computes and backs up the value. Both recompute()
 * methods set error and an empty 0 by 0 result when there is no argument.
 */
#include "problemkit.h"

#include "graph/graph.h"
#include "items/link.h"

#include <algorithm>

BoundConstraint::BoundConstraint(double b) : bound(b)
{
    name = QStringLiteral("BOUND");
    type = QStringLiteral("Constraint");
    calcType = 2;
}

BoundConstraint::~BoundConstraint() = default;

bool BoundConstraint::setLink1(Link *l)
{
    link1 = l;
    l->setArgNo(1);
    return true;
}

bool BoundConstraint::setLinkTo(Link *l)
{
    linksTo.append(l);
    return true;
}

bool BoundConstraint::setArg1(Calculus *c)
{
    argument1 = c;
    if (graph)
        graph->changeBest();
    compute(true);
    bestBackup();
    if (link1)
        link1->setArg(c);
    return true;
}

void BoundConstraint::recompute()
{
    ++recomputes;
    // Setting fail gives the same outcome as having no argument, even when one is linked.
    if (!argument1 || fail) {
        error = true;
        nbRows = nbCols = 0;
        saveTooltip(QStringLiteral("Missing argument"));
        return;
    }
    // With bound 5, an argument of 7 gives 2 and one of 4 gives 0.
    value[0][0] = std::max(0.0, argument1->getValue(1) - bound);
    nbRows = nbCols = 1;
}

MinGroup::MinGroup()
{
    name = QStringLiteral("OR");
    type = QStringLiteral("OR");
    calcType = 2;
}

MinGroup::~MinGroup() = default;

bool MinGroup::setLink1(Link *l)
{
    if (!l) {
        // Deletes from a copy, so the loop stays valid if variadicLinks changes as links go.
        qDeleteAll(QVector<Link *>(variadicLinks));
        return false;
    }
    variadicLinks.append(l);
    l->setArgNo(0);
    return true;
}

Link *MinGroup::linkFrom(Calculus *item)
{
    for (Link *l : qAsConst(variadicLinks))
        if (l->from() == item)
            return l;
    return nullptr;
}

bool MinGroup::setArg1(Calculus *c)
{
    if (!c || variadicArgs.contains(c))
        return false;
    variadicArgs.append(c);
    if (graph)
        graph->changeBest();
    compute(true);
    bestBackup();
    return true;
}

void MinGroup::setUnusedAll()
{
    for (Calculus *c : qAsConst(variadicArgs))
        c->setUnused(true);
}

void MinGroup::recompute()
{
    if (variadicArgs.isEmpty()) {
        error = true;
        nbRows = nbCols = 0;
        return;
    }
    // Also the ceiling of the result: members 3, 0.5 and 2 give 0.5.
    double best = 1e12;
    for (Calculus *c : qAsConst(variadicArgs))
        best = std::min(best, c->getValue(1));
    value[0][0] = best;
    nbRows = nbCols = 1;
}
