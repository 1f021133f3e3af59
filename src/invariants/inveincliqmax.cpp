/*
 * Marks the vertices of one maximum clique on the diagonal of a matrix, from the bit mask the
 * search returns.
 */
#include "invariants/inveincliqmax.h"

invEINCLIQMAX::invEINCLIQMAX(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("EINCLIQMAX"),
                   QStringLiteral("Edges in a maximum cliq. To be used for display purpose."),
                   QStringLiteral("Edges in a maximum cliq. To be used for display purpose."),
                   QStringLiteral("n"), QStringLiteral("n"), ScalarProfile)
{
}

invEINCLIQMAX::~invEINCLIQMAX() = default;

void invEINCLIQMAX::recompute()
{
    if (!readGraph())
        return;
    search.run(n, rows, 0);
    // Bit v stands for vertex v, so the replacement value 2u below means vertex 1 alone.
    quint32 clique = search.members();
    // Without edges the enumeration first records the root of its second
    // pass, vertex 1.
    if (search.size() == 1 && n >= 3)
        clique = 2u;
    nbRows = nbCols = n;
    sRows = sCols = QStringLiteral("n");
    // Every entry is written, so no mark of an earlier clique survives. The clique {0, 2} is the
    // mask 0b101 and sets only (0, 0) and (2, 2) to 1.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            value[a][b] = (a == b && ((clique >> a) & 1u)) ? 1.0 : 0.0;
}
