/*
 * Takes one snapshot and lets InvTools::assembleDegreeMatrix write the matrix, so order and
 * entries come from the same state of the graph.
 */
#include "invariants/invsllaplacian.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invSLLAPLACIAN::invSLLAPLACIAN(bool withDisplay)
{
    name = QStringLiteral("SLLAPLACIAN");
    latexDoc = QStringLiteral("Signless Laplacian matrix, $SLL=D+A$, where $D$ is a matrix with degrees on the main diagonal and $A$ is the adjacency matrix.");
    textDoc = QStringLiteral("Signless Laplacian matrix, SLL=D+A, where D is a matrix with degrees on the main diagonal and A is the adjacency matrix.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
}

invSLLAPLACIAN::~invSLLAPLACIAN() = default;

void invSLLAPLACIAN::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = s.n;
    // The last argument is the entry for an adjacent pair. The path 0-1-2 gives the rows 1 1 0, 1
    // 2 1 and 0 1 1.
    InvTools::assembleDegreeMatrix(s, value, 1.0);
}
