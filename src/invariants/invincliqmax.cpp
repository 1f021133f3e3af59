/*
 * Runs the clique search on the graph's bit rows and writes the member mask it finds as a column;
 * when readGraph returns false, neither step is reached.
 */
#include "invariants/invincliqmax.h"

invINCLIQMAX::invINCLIQMAX(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("INCLIQMAX"),
                   QStringLiteral("Vertices in a maximum cliq. To be used for display purpose."),
                   QStringLiteral("Vertices in a maximum cliq. To be used for display purpose."),
                   QStringLiteral("n"), QStringLiteral("1"), ScalarProfile)
{
}

invINCLIQMAX::~invINCLIQMAX() = default;

void invINCLIQMAX::recompute()
{
    if (!readGraph())
        return;
    search.run(n, rows, 0);
    writeMembers(search.members());
}
