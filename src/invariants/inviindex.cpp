/*
 * Scores each vertex by the pairs of its neighbours, splitting the graph by which of the two is
 * nearer. A vertex with fewer than two neighbours scores 0.
 */
#include "invariants/inviindex.h"

#include "invariants/edgesplit.h"

invIINDEX::invIINDEX(bool withDisplay)
    : DistanceInvariant(withDisplay, "IINDEX", "I-Index for identifying actors between communities.",
                        "I-Index for identifying actors between communities.", "n", "1", VertexProfile)
{
}

void invIINDEX::recompute()
{
    const int n = readConnectedKeepingZeros();
    if (n < 0)
        return;
    for (int k = 0; k < n; ++k) {
        double sum = 0;
        const quint32 around = table.neighbours(k);
        for (quint32 as = around; as; as &= as - 1) {
            const int a = qCountTrailingZeroBits(as);
            // Keeps only neighbours above a, so each pair counts once: a = 2 clears bits 0 to 2.
            // For a = 31 the shift wraps to 0 and the mask is empty.
            for (quint32 bs = around & ~((2u << a) - 1u); bs; bs &= bs - 1) {
                const int b = qCountTrailingZeroBits(bs);
                const EdgeSplit split(table, closerTo(a, b), closerTo(b, a));
                sum += double(split.sizeV()) * double(split.sizeU()) / split.cut();
            }
        }
        value[k][0] = sum;
    }
    nbCols = 1;
}

// The strict test leaves equally distant vertices out, so the masks for (a, b) and (b, a) never
// overlap.
quint32 invIINDEX::closerTo(int a, int b) const
{
    quint32 side = 0;
    for (int j = 0; j < table.order(); ++j)
        if (table.distance(a, j) < table.distance(b, j))
            side |= 1u << j;
    return side;
}
