/*
 * Selects the geometric-algebraic weight of EdgeMatrix and labels both dimensions n.
 */
#include "operators/opergamatrix.h"

operGAMATRIX::operGAMATRIX(bool withDisplay)
    : EdgeMatrix(GeometricAlgebraic)
{
    // Both texts state one formula: for v_i = 1 and v_j = 4, sqrt(4) / 2.5 = 2 * 2 / 5 = 0.8.
    setupOperator(QStringLiteral("GAMATRIX"), QStringLiteral("Construction of the geometric-algebraic matrix from a vector $v$ by computing $\\frac{\\sqrt{v_i\\times v_j}}{(v_i + v_j)/2}\\quad \\forall (i,j)\\in E$, $=0$ otherwise."),
          QStringLiteral("Construction of the geometric-algebraic matrix from a vector v by computing 2 sqrt(vi x vj)/(vi + vj) id (i,j) is an edge, and 0 otherwise."), withDisplay);
    sRows = sCols = QStringLiteral("n");
}

operGAMATRIX::~operGAMATRIX() = default;
