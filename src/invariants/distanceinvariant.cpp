/*
 * Shared steps of a distance computation: read the graph into the table, search it from every
 * vertex, and turn a failure into the error flag and a value size. Reading comes first, because
 * the searches run on the rows the table holds.
 */
#include "invariants/distanceinvariant.h"

DistanceInvariant::DistanceInvariant(bool withDisplay, const char *keyword, const char *latex, const char *text,
                                     const char *rows, const char *cols, ReportProfile profile)
{
    name = QString::fromLatin1(keyword);
    latexDoc = QString::fromLatin1(latex);
    textDoc = QString::fromLatin1(text);
    sRows = QString::fromLatin1(rows);
    sCols = QString::fromLatin1(cols);
    onBoard = withDisplay;
    setupBoard(profile);
}

DistanceInvariant::~DistanceInvariant() = default;

int DistanceInvariant::readGraph()
{
    // The result of read is not tested: above the limit the table is empty, so this returns 0.
    table.read(graph);
    return table.order();
}

int DistanceInvariant::readWithinLimit()
{
    if (table.read(graph))
        return table.order();
    failKeeping(0, 0);
    return -1;
}

void DistanceInvariant::failKeeping(int rows, int cols)
{
    error = true;
    nbRows = rows;
    nbCols = cols;
}

int DistanceInvariant::readConnectedKeepingZeros()
{
    const int n = readWithinLimit();
    if (n < 0)
        return -1;
    // Shape and zeros come before the search, so they outlast its failure.
    nbRows = nbCols = n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = 0;
    if (table.searchAll())
        return n;
    error = true;
    return -1;
}

void DistanceInvariant::sumRowsIntoFirstColumn(int n)
{
    for (int v = 0; v < n; ++v) {
        // Needs n >= 1; a row 0 1 2 becomes 3 1 2.
        double sum = value[v][0];
        for (int o = 1; o < n; ++o)
            sum += value[v][o];
        value[v][0] = sum;
    }
}

bool DistanceInvariant::searchConnected()
{
    if (table.searchAll())
        return true;
    failKeeping(0, 0);
    return false;
}
