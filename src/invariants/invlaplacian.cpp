/*
 * Fills the degree-minus-adjacency matrix from a single snapshot, so that its dimensions and
 * entries describe the same graph.
 */
#include "invariants/invlaplacian.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invLAPLACIAN::invLAPLACIAN(bool withDisplay)
{
    name = QStringLiteral("LAPLACIAN");
    latexDoc = QStringLiteral("Laplacian matrix, $L=D-A$, where $D$ is a matrix with degrees on the main diagonal and $A$ is the adjacency matrix.");
    textDoc = QStringLiteral("Laplacian matrix, L=D-A, where D is a matrix with degrees on the main diagonal and A is the adjacency matrix.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
}

invLAPLACIAN::~invLAPLACIAN() = default;

void invLAPLACIAN::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = s.n;
    // The -1.0 is the factor on the adjacency entries, beside the degrees on the diagonal: K2
    // gives rows (1, -1) and (-1, 1).
    InvTools::assembleDegreeMatrix(s, value, -1.0);
}
