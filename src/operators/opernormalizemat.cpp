/*
 * Selects the inverse root product rule of the edge matrix base, which builds the result; an edge
 * whose ends hold 4 and 9 gets 1/6.
 */
#include "operators/opernormalizemat.h"

operNORMALIZEMAT::operNORMALIZEMAT(bool withDisplay)
    : EdgeMatrix(InverseRootProduct)
{
    setupOperator(QStringLiteral("NORMALIZEMAT"), QStringLiteral("Construction of a matrix from a vector $v$ by computing $\\frac{1}{\\sqrt{v_i v_j}}\\quad \\forall (i,j)\\in E$, $=0$ otherwise."),
          QStringLiteral("Construction of a matrix from a vector v by computing 1/SQRT(vi * vj) if (vi,vj) is an edge, 0 otherwise."), withDisplay);
}

operNORMALIZEMAT::~operNORMALIZEMAT() = default;
