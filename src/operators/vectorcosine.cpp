/*
 * Divides the dot product of two vectors by the product of their lengths and gives that cosine, or
 * its angle in radians. recompute() checks the arguments, then the lengths, and writes the number
 * last.
 */
#include "operators/vectorcosine.h"

#include <cmath>

VectorCosine::VectorCosine(bool angle)
    : angle(angle)
{
}

VectorCosine::~VectorCosine() = default;

QString VectorCosine::formula()
{
    return prefixFormula(2);
}

void VectorCosine::recompute()
{
    QString problem = argumentsProblem(2);
    // Testing argument 1 alone is enough, as the next check holds argument 2 to the same shape.
    if (problem.isEmpty() && argument1->nbRows != 1 && argument1->nbCols != 1)
        problem = QStringLiteral("VECTORS NEEDED");
    else if (problem.isEmpty() && !sameShape(argument1, argument2))
        problem = QStringLiteral("ARG SIZE DIFFER");
    if (!startNumberKeepingLabels(problem))
        return;
    const QVector<QVector<double> > &a = terms(argument1);
    const QVector<QVector<double> > &b = terms(argument2);
    const int rows = argument1->nbRows;
    const int cols = argument1->nbCols;
    double sa = 0.0, sb = 0.0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            sa += a[i][j] * a[i][j];
            sb += b[i][j] * b[i][j];
        }
    const double d = std::sqrt(sa * sb);
    // d is the product of both lengths: 1e-4 and 1e-3 give 1e-7 and fail, while 1e-4 and 1 pass.
    if (d < 1e-6) {
        failKeepingLabels(QStringLiteral("NUMERICAL ERROR: DIV by 0"));
        return;
    }
    double c = 0.0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            c += a[i][j] * b[i][j] / d;
    // Rounding can push c just past 1, where acos gives NaN. (3, 4) and (4, 3) give 24 / 25 =
    // 0.96, left as it is.
    if (c < -0.999999)
        c = -1.0;
    else if (c > 0.999999)
        c = 1.0;
    value[0][0] = angle ? std::acos(c) : c;
}
