/*
 * Shares one graph reading, one complement and one search object among exact set items. A subclass
 * calls readGraph first, because the searches and writeMembers work from the n and rows it leaves
 * behind, and it stops when a step returns false, the failure being already recorded.
 */
#include "invariants/exactsetitem.h"

ExactSetItem::ExactSetItem(bool withDisplay, const QString &keyword, const QString &latex, const QString &text,
                           const QString &rowsLabel, const QString &colsLabel, ReportProfile profile)
{
    name = keyword;
    latexDoc = latex;
    textDoc = text;
    sRows = rowsLabel;
    sCols = colsLabel;
    onBoard = withDisplay;
    setupBoard(profile);
}

ExactSetItem::~ExactSetItem() = default;

bool ExactSetItem::readGraph(int minOrder)
{
    n = CliqueSearch::readRows(graph, rows);
    if (n > QVN_MAX_NODES) {
        failWith(QStringLiteral("More than 32 vertices"));
        return false;
    }
    if (n < minOrder) {
        failWith(minOrder == 2 ? QStringLiteral("Needs two vertices or more")
                               : QStringLiteral("Needs %1 vertices or more").arg(minOrder));
        return false;
    }
    return true;
}

// A stable set is a clique of the complement graph, so the clique search runs on the inverted
// rows.
void ExactSetItem::searchStableSets(int floor)
{
    CliqueSearch::complementRows(n, rows, complement);
    search.run(n, complement, floor);
}

// A connected cover cannot span two components that both have edges, so that case fails before the
// search. Isolated vertices do no harm, as they need no covering.
bool ExactSetItem::searchConnectedCovers(CliqueSearch::RestRule rule)
{
    if (CliqueSearch::componentsWithEdges(n, rows) > 1) {
        failWith(QStringLiteral("No connected vertex cover: two components have edges"));
        return false;
    }
    CliqueSearch::complementRows(n, rows, complement);
    search.runWithConnectedRest(n, complement, rows, 1, rule);
    return true;
}

void ExactSetItem::writeNumber(double x)
{
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = x;
}

// Comparing the membership bit with markOutside flips the result when it is true: for n = 3 and
// set 101 in binary the column is 1, 0, 1, or 0, 1, 0 with the flag.
void ExactSetItem::writeMembers(quint32 set, bool markOutside)
{
    nbRows = n;
    nbCols = 1;
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    for (int v = 0; v < n; ++v)
        value[v][0] = (((set >> v) & 1u) != 0) != markOutside ? 1.0 : 0.0;
}
