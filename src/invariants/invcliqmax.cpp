/*
 * Runs the exact search on the rows of the graph and publishes the size of the clique found.
 */
#include "invariants/invcliqmax.h"

invCLIQMAX::invCLIQMAX(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("CLIQMAX"),
                   QStringLiteral("Cliq number, the cardinality of the largest set of vertices that are pairwise adjacent."),
                   QStringLiteral("Cliq number, the cardinality of the largest set of vertices that are pairwise adjacent."),
                   QStringLiteral("1"), QStringLiteral("1"), ScalarProfile)
{
}

invCLIQMAX::~invCLIQMAX() = default;

void invCLIQMAX::recompute()
{
    if (!readGraph())
        return;
    search.run(n, rows, 1);
    // The empty graph gets its 0 here, without asking the search for a size.
    writeNumber(n ? search.size() : 0);
}
