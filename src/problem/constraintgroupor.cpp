/*
 * Combines several constraints into one penalty, the smallest value found among them. Arrows and
 * members are kept in two lists: setLink1 records an arrow, setArg1 the item it comes from, and
 * recompute then reads the members. The formula, the saved text and the inactive marks are built
 * by walking the same member list, so its order shows in the first two.
 */
#include "problem/constraintgroupor.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "items/link.h"
#include "problem/violationcolours.h"

#include <QPainter>

namespace {
// A member at or above this value never satisfies the group.
constexpr double NO_VIOLATION_BELOW = 1e6;
} // namespace

constraintgroupOR::constraintgroupOR(bool withDisplay)
{
    name = QStringLiteral("OR");
    type = QStringLiteral("OR");
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
    width = 60;
    height = 60;
    calcType = 2;
    latexDoc = QStringLiteral("Returns the minimum or partial violations.\\\\This value is added with higher "
                              "priority to the objective as a penalty.");
    textDoc = QStringLiteral("Returns the minimum or partial violations. This value is added with higher "
                             "priority to the objective as a penalty.");
    onBoard = withDisplay;
    setupBoard(NoProfile);
}

constraintgroupOR::~constraintgroupOR() = default;

// A null link means dropping every arrow, and returns false because nothing was attached. The loop
// runs on a copy since the list shrinks while the arrows are destroyed.
bool constraintgroupOR::setLink1(Link *l)
{
    if (!l) {
        // Each arrow takes its member out of the lists as it goes.
        const QVector<Link *> arrows = variadicLinks;
        qDeleteAll(arrows);
        return false;
    }
    if (!variadicLinks.contains(l))
        variadicLinks.append(l);
    l->setArgNo(0);
    return true;
}

Link *constraintgroupOR::linkFrom(Calculus *item)
{
    for (Link *l : qAsConst(variadicLinks))
        if (l->from() == item)
            return l;
    return nullptr;
}

// Refuses null, the group itself and a member already present, so no item is listed twice and the
// group cannot be its own direct member.
bool constraintgroupOR::setArg1(Calculus *c)
{
    if (!c || c == this || variadicArgs.contains(c))
        return false;
    variadicArgs.append(c);
    takeNewArgument();
    return true;
}

QString constraintgroupOR::formula()
{
    QString s;
    for (Calculus *c : qAsConst(variadicArgs))
        s += QStringLiteral(" OR [") + c->formula() + QStringLiteral("]");
    // Each member adds a leading " OR " of four characters; cutting the first gives "[a] OR [b]",
    // and an empty group gives an empty text.
    return s.mid(4);
}

QString constraintgroupOR::specificInformationToSave()
{
    QString s;
    for (Calculus *c : qAsConst(variadicArgs))
        s += QLatin1Char('\t') + QString::number(c->getSaveIndex());
    return s;
}

void constraintgroupOR::setUnusedAll()
{
    for (Calculus *c : qAsConst(variadicArgs))
        c->setUnused(true);
}

void constraintgroupOR::recompute()
{
    // The error stands until some member beats the limit.
    error = true;
    if (variadicArgs.isEmpty()) {
        nbRows = nbCols = 0;
        return;
    }
    // Starting from the limit makes one test do both jobs: values 3, 0.5 and 2e6 give 0.5, while
    // 2e6 alone never lowers x and leaves the error set.
    double x = NO_VIOLATION_BELOW;
    for (Calculus *c : qAsConst(variadicArgs)) {
        if (c->getError())
            continue;
        const double v = c->getValue(1);
        if (v < x) {
            x = v;
            error = false;
        }
    }
    if (error) {
        nbRows = nbCols = 0;
        return;
    }
    nbRows = nbCols = 1;
    value[0][0] = x;
}

void constraintgroupOR::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double v = calculusDisplay ? calculusDisplay->getM()[0][0] : value[0][0];
    // No error colours: a group in error is drawn by its last shown value.
    painter->setBrush(ViolationColours::body(selected, v > 1e-6));
    painter->setPen(QPen(Qt::black));
    painter->drawEllipse(QRectF(-width / 2, -height / 2, width, height));
    painter->setFont(boardFont());
    painter->drawText(QRectF(-10, -20, 100, 20), 0, name);
    painter->drawText(QRectF(-10, 0, 100, 20), 0, QString::number(v, 'g', 6));
}
