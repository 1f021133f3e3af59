/*
 * Selects the Product rule of EdgeMatrix and supplies the name, texts and the label n for both
 * sides; the terms are computed by that base class.
 */
#include "operators/opereprod.h"

operEPROD::operEPROD(bool withDisplay)
    : EdgeMatrix(Product)
{
    setupOperator(QStringLiteral("EPROD"), QStringLiteral("Construction of a matrix from a vector $v$ by computing $v_i\\times v_j\\quad \\forall (i,j)\\in E$, $=0$ otherwise."),
          QStringLiteral("Construction of a matrix from a vector v by computing (vi * vj) if (i,j) is an edge, 0 otherwise."), withDisplay);
    sRows = sCols = QStringLiteral("n");
}

operEPROD::~operEPROD() = default;
