#include "invariants/invtriangles.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invTRIANGLES::invTRIANGLES(bool withDisplay)
{
    name = QStringLiteral("TRIANGLES");
    latexDoc = QStringLiteral("The number of triangles in the graph.");
    textDoc = QStringLiteral("The number of triangles in the graph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invTRIANGLES::~invTRIANGLES() = default;

void invTRIANGLES::recompute()
{
    nbRows = nbCols = 1;
    int count = 0;
    for (int i = 0; i < graph->getNbNodes(); ++i)
        for (int j = i + 1; j < graph->getNbNodes(); ++j) {
            if (!graph->edge(i, j))
                continue;
            for (int k = j + 1; k < graph->getNbNodes(); ++k)
                if (graph->edge(i, k) && graph->edge(j, k))
                    ++count;
        }
    value[0][0] = count;
}
