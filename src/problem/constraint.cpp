/*
 * Gives the constraint kinds their common behaviour: a kind registers its keyword and argument
 * count once, arrows and arguments then fill two slots, and evaluation leaves either a violation
 * in value or the error state. compareArguments and readBound work on the arguments' own value
 * tables, so the arguments must be computed first. Both turn unusable input into the error state
 * through fail(). The formula helpers and paint() present the outcome.
 */
#include "problem/constraint.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "items/link.h"
#include "problem/violationcolours.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

Constraint::Constraint()
{
    name = QStringLiteral("CONSTRAINT");
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
    width = 120;
    height = 60;
    type = QStringLiteral("Constraint");
    calcType = 2;
}

Constraint::~Constraint() = default;

void Constraint::setupConstraint(const QString &keyword, const QString &description, bool withDisplay,
                                 int takes)
{
    name = keyword;
    latexDoc = description;
    textDoc = description;
    arity = takes;
    onBoard = withDisplay;
    setupBoard(takes == 0 ? ComplementOnlyProfile : NoProfile);
}

bool Constraint::setLinkTo(Link *l)
{
    return acceptLinkTo(l);
}

// Offering the link a slot already holds succeeds again. Any k other than 1 means slot 2, so
// callers check k against arity first.
bool Constraint::takeLink(int k, Link *l)
{
    Link **slot = k == 1 ? &link1 : &link2;
    // A slot holds one arrow; a second one would outlive its bookkeeping.
    if (!l || (*slot && *slot != l))
        return false;
    *slot = l;
    l->setArgNo(k);
    return true;
}

// Unlike takeLink, this replaces whatever the slot held; an arrow already in slot k is given the
// new argument too, so both name the same item.
bool Constraint::takeArg(int k, Calculus *c)
{
    Calculus **slot = k == 1 ? &argument1 : &argument2;
    *slot = c;
    takeNewArgument();
    if (Link *l = getLink(k))
        l->setArg(c);
    return true;
}

// The entries of value are left as they were; the 0 x 0 size and the flag are what mark them as
// meaningless.
void Constraint::fail(const QString &message)
{
    saveTooltip(message);
    nbRows = 0;
    nbCols = 0;
    error = true;
}

void Constraint::compareArguments(ElementTerm term)
{
    if (!argument1 || !argument2) {
        fail(QStringLiteral("Missing arguments"));
        return;
    }
    // The arguments were computed earlier in this pass, on this thread.
    const QVector<QVector<double> > &a = argument1->value;
    const QVector<QVector<double> > &b = argument2->value;
    // Clamping turns a negative count into an empty range and keeps the loops below QVN_MAX_NODES.
    const int rA = qBound(0, argument1->getNbRows(), QVN_MAX_NODES);
    const int cA = qBound(0, argument1->getNbCols(), QVN_MAX_NODES);
    const int rB = qBound(0, argument2->getNbRows(), QVN_MAX_NODES);
    const int cB = qBound(0, argument2->getNbCols(), QVN_MAX_NODES);
    // Each dimension of argument 2 must be 1 or match argument 1: against a 3 x 4 table, 1 x 1, 3
    // x 1, 1 x 4 and 3 x 4 pass, while 3 x 2 fails because 2 differs from 4.
    const bool shapeMismatch = (cB > 1 && cB != cA) || (rB > 1 && rB != rA);
    // An empty right-hand side has no entry to compare a left-hand entry with.
    const bool emptyAgainstEntries = (rB < 1 || cB < 1) && rA > 0 && cA > 0;
    if (shapeMismatch || emptyAgainstEntries) {
        fail(QStringLiteral("Format error"));
        return;
    }
    saveTooltip(name);
    nbRows = 1;
    nbCols = 1;
    double v = 0;
    for (int i = 0; i < rA; ++i)
        for (int j = 0; j < cA; ++j) {
            // The 1 x 1 case is tested first because it also meets both later tests. With a 2 x 1
            // column {7, 9}, every entry of row 1 is compared with 9.
            double x;
            if (cB == 1 && rB == 1)
                x = b[0][0];
            else if (cB == 1)
                x = b[i][0];
            else if (rB == 1)
                x = b[0][j];
            else
                x = b[i][j];
            // An undefined entry (NaN, or infinities that cancel) cannot
            // satisfy the condition: count it as the undefined value, so the
            // graph is never taken as feasible on it.
            double t = std::isnan(a[i][j]) || std::isnan(x) ? 1e12 : term(a[i][j], x);
            // A single NaN would turn the whole sum into NaN, and v > 1e-6 in paint() is false for
            // NaN, so the item would look satisfied.
            if (std::isnan(t))
                t = 1e12;
            v = v + t;
        }
    // An empty argument 1 against a 1 x 1 argument 2 skips the loops and gives 0, so the
    // constraint holds.
    value[0][0] = v;
}

QString Constraint::comparisonFormula()
{
    if (!argument1 || !argument2)
        return QStringLiteral("MISSING ARGUMENT");
    return argument1->formula() + QLatin1Char(' ') + name + QLatin1Char(' ') + argument2->formula();
}

bool Constraint::readBound(double &bound)
{
    if (!argument1) {
        fail(QStringLiteral("Missing arguments"));
        return false;
    }
    // An empty or non-finite bound bounds nothing: refuse it rather than guess.
    const double first = argument1->value[0][0];
    // A longer column passes on its first entry alone: {5, 8} gives 5. On failure bound keeps its
    // old value, so callers must test the result.
    if (argument1->getNbCols() != 1 || argument1->getNbRows() < 1 || !std::isfinite(first)) {
        fail(QStringLiteral("Format error"));
        return false;
    }
    bound = first;
    return true;
}

QString Constraint::boundFormula(const QString &prefix)
{
    if (!argument1)
        return QStringLiteral("MISSING ARGUMENT");
    return prefix + argument1->formula();
}

QString Constraint::graphFormula() const
{
    return name + (invertGraphFlag ? QStringLiteral("(GBAR)") : QStringLiteral("(G)"));
}

void Constraint::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double v = calculusDisplay ? calculusDisplay->getM()[0][0] : value[0][0];
    // The tolerance affects the colour, not the text: a violation of 1e-9 is drawn as satisfied
    // but still printed as 1e-09.
    painter->setBrush(ViolationColours::body(selected, shownError || v > 1e-6));
    painter->setPen(QPen(Qt::black));
    const int w = width / 2, h = height / 2;
    // The corners run in order round the item's origin; at 120 x 60 they reach from -60 to 60
    // across and from -30 to 30 down.
    const QPolygonF octagon({QPointF(-w, -10), QPointF(-w, 10), QPointF(-10, h), QPointF(10, h),
                             QPointF(w, 10), QPointF(w, -10), QPointF(10, -h), QPointF(-10, -h)});
    painter->drawConvexPolygon(octagon);
    painter->setFont(boardFont());
    painter->drawText(QRectF(-40, -20, 100, 20), 0, name);
    painter->drawText(QRectF(-40, 0, 100, 20), 0, QString::number(v, 'g', 6));
    paintComplementMark(painter, -55);
}
