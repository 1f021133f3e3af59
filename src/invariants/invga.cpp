#include "invariants/invga.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

#include <cmath>

invGA::invGA(bool withDisplay)
{
    name = QStringLiteral("GA");
    latexDoc = QStringLiteral("Geometric-algebraic index $GA = \\frac{\\sqrt{d_i\\times d_j}}{(d_i + d_j)/2}\\quad \\forall (i,j)\\in E$, $=0$ otherwise. Where $d_i$ is the degree of the vertex $i$.");
    textDoc = QStringLiteral("Geometric-algebraic index GA = 2 sqrt(di x dj)/(di + dj) if (i,j) is an edge, and 0 otherwise. Where di is the degree of the vertex i");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    // No report profile: the dialog keeps its defaults, so no complement box.
    setupBoard(NoProfile);
}

invGA::~invGA() = default;

void invGA::recompute()
{
    const GraphSnapshot g = graph->snapshot();
    const int n = g.n;
    // The n x n block is work space: the degrees sit on its diagonal.
    double degree[QVN_MAX_NODES];
    for (int i = 0; i < n; ++i) {
        double *row = value[i].data();
        for (int j = 0; j < n; ++j)
            row[j] = 0.0;
        row[i] = degree[i] = g.degree(i);
    }
    saveTooltip(QStringLiteral("GA"));
    nbRows = nbCols = 1;
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    // Each edge is met from its larger end: (1,0), (2,0), (2,1), ...
    double s = 0;
    for (int i = 1; i < n; ++i)
        for (quint32 js = g.rows[i] & ((1u << i) - 1u); js; js &= js - 1) {
            const int j = __builtin_ctz(js);
            s = std::sqrt(degree[i] * degree[j]) / (degree[j] + degree[i]) + s;
        }
    value[0][0] = s + s;
}
