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
    table.read(graph);
    return table.order();
}

void DistanceInvariant::failKeeping(int rows, int cols)
{
    error = true;
    nbRows = rows;
    nbCols = cols;
}

bool DistanceInvariant::searchConnected()
{
    if (table.searchAll())
        return true;
    failKeeping(0, 0);
    return false;
}
