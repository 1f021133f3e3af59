/*
 * Splits the vertices into three disjoint bit masks at construction, then counts edges between
 * them by popcount on neighbour rows.
 */
#include "invariants/edgesplit.h"

EdgeSplit::EdgeSplit(const DistanceTable &table, int u, int v)
    : t(table), nearU(table.closerTo(u, v)), nearV(table.closerTo(v, u)),
      middle(table.vertices() & ~(nearU | nearV))
{
}

EdgeSplit::EdgeSplit(const DistanceTable &table, quint32 sideU, quint32 sideV)
    : t(table), nearU(sideU), nearV(sideV), middle(table.vertices() & ~(sideU | sideV))
{
}

double EdgeSplit::cut() const
{
    // Walking one side only counts a crossing edge once; a &= a - 1 drops the lowest set bit.
    int crossing = 0;
    for (quint32 a = nearU; a; a &= a - 1)
        crossing += qPopulationCount(t.neighbours(qCountTrailingZeroBits(a)) & nearV);
    // Edges inside the middle are left out. In a triangle the third vertex gives two halves, so
    // the cut is 1 + 1 + 1 = 3.
    int halves = 0;
    for (quint32 a = middle; a; a &= a - 1)
        halves += qPopulationCount(t.neighbours(qCountTrailingZeroBits(a)) & (nearU | nearV));
    // Whole and half units: the sum is exact in any order.
    return 1.0 + crossing + 0.5 * halves;
}
