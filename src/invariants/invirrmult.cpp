/*
 * Computes one scalar from a snapshot of the graph. The shared irregularity helper receives the
 * two member buffers and a callback for the term of one edge; the empty graph is turned away as an
 * error first.
 */
#include "invariants/invirrmult.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

#include <cmath>

invIRRMULT::invIRRMULT(bool withDisplay)
{
    name = QStringLiteral("IRRMULT");
    latexDoc = QStringLiteral("Irregularity index based upon multiplication $\\frac{\\eta-1}{n}+\\sum_{(i,j)\\in E}\\left|d(i)\\mu_i-d(j)\\mu_j\\right|$, where $\\eta$ is the number of different values of $d(i)$, $d(i)$ is the degree of the vertex $i$, and $\\mu_i$ the multiplicity of $d(i)$. [ref to Quarnelvost needed]");
    textDoc = QStringLiteral("Irregularity index based upon multiplication (eta-1)/n+Sum( (i,j) in E)|d(i)*mui-d(j)*muj|, where eta is the number of different values of d(i), d(i) is the degree of the vertex i, and mu_i the multiplicity of d(i). [ref to Quarnelvost needed]");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    multiplicity.fill(0, QVN_MAX_NODES);
    // Both buffers get room for the largest graph here and are lent to the helper at each
    // recompute.
    degrees.fill(0, QVN_MAX_NODES);
}

invIRRMULT::~invIRRMULT() = default;

void invIRRMULT::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    if (s.n == 0) {
        // (eta - 1) / n has no meaning without vertices.
        nbRows = nbCols = 0;
        error = true;
        return;
    }
    nbRows = nbCols = 1;
    // Path on 4 vertices: degrees 1 and 2 both have multiplicity 2, so the end edges give |2 - 4|
    // = 2 and the middle one 0; with (2 - 1) / 4 the value is 4.25.
    value[0][0] = InvTools::irregularity(s, degrees, multiplicity, [](double dj, double muj, double dk, double muk) {
        return std::abs(muj * dj - muk * dk);
    });
}
