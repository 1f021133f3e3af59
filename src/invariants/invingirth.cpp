#include "invariants/invingirth.h"

invINGIRTH::invINGIRTH(bool withDisplay)
    : HighlightInvariant(withDisplay, "INGIRTH",
                         "Is the edge in the smallest cycle (only one such cycle is considered). Function for hilight "
                         "purpose only.",
                         "Is the edge in the smallest cycle (only one such cycle is considered). Function for hilight "
                         "purpose only.",
                         "n", "n", MatrixProfile)
{
}

// The first candidate of the least length, in the order sources ascending,
// vertices in queue order, neighbours ascending: a head e and a neighbour l
// that the search had already reached, on e's level or the next. The two
// tree paths meet only at the source, so the marks form one shortest cycle.
// Without a cycle the marks of an earlier computation are left as they were.
void invINGIRTH::recompute()
{
    const int n = readGraph();
    nbRows = nbCols = n;
    if (!table.searchAll())
        error = true;
    int best = 33;
    for (int s = 0; s < n && best > 3; ++s) {
        const int reached = treeFrom(s);
        for (int q = 0; q < reached; ++q) {
            const int e = queue[q];
            const int de = table.distance(s, e);
            for (quint32 f = table.neighbours(e); f; f &= f - 1) {
                const int l = qCountTrailingZeroBits(f);
                const int dl = table.distance(s, l);
                if (dl < de || parent[l] == e || de + dl + 1 >= best)
                    continue;
                best = de + dl + 1;
                clearMatrix(n);
                hilight(e, n);
                hilight(l, n);
                value[e][l] = value[l][e] = 1.0;
            }
        }
    }
    if (best > n)
        error = true;
}
