/*
 * Selects the Sum rule of EdgeMatrix and supplies the name, texts and the label n for both sides;
 * the base class computes the terms.
 */
#include "operators/operesum.h"

operESUM::operESUM(bool withDisplay)
    : EdgeMatrix(Sum)
{
    setupOperator(QStringLiteral("ESUM"), QStringLiteral("Construction of a matrix from a vector $v$ by computing $v_i + v_j\\quad \\forall (i,j)\\in E$, $=0$ otherwise."),
          QStringLiteral("Construction of a matrix from a vector v by computing (vi + vj) if (i,j) is an edge, 0 otherwise."), withDisplay);
    sRows = sCols = QStringLiteral("n");
}

operESUM::~operESUM() = default;
