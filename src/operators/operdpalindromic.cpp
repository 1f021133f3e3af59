/*
 * Measures how far a vector is from reading the same in both directions, as one number. recompute
 * gathers the first problem found into a single message, hands it to startNumberKeepingLabels, and
 * reads the terms only when that call lets it go on.
 */
#include "operators/operdpalindromic.h"

#include <cmath>

operDPALINDROMIC::operDPALINDROMIC(bool withDisplay)
{
    setupOperator(QStringLiteral("DPALINDROMIC"),
                  QStringLiteral("Distance to palindromicity of a vector. Sum of the absolute values of the differences "
                                 "between the first and last element, second and last second, etc."),
                  QStringLiteral("Distance to palindromicity of a vector.\n Sum of the absolute values of the differences "
                                 "between the first and last element, second and last second, etc."),
                  withDisplay);
    sRows = sCols = QStringLiteral("1");
}

operDPALINDROMIC::~operDPALINDROMIC() = default;

QString operDPALINDROMIC::formula()
{
    return prefixFormula(1);
}

void operDPALINDROMIC::recompute()
{
    // Its labels stay "1", "1" through failures too.
    QString problem = argumentsProblem(1, QStringLiteral("Missing argument"));
    // The sizes are read before the problem is acted on, so a null argument must be guarded here;
    // its zeros are never tested, since the shape checks run only while problem is empty.
    const int p = argument1 ? argument1->nbRows : 0;
    const int q = argument1 ? argument1->nbCols : 0;
    if (problem.isEmpty() && p != 1 && q != 1)
        problem = QStringLiteral("The argument should be a vector");
    else if (problem.isEmpty() && p == 1 && q == 1)
        problem = QStringLiteral("Argument 1 should be a vector");
    if (!startNumberKeepingLabels(problem))
        return;
    const QVector<QVector<double> > &a = terms(argument1);
    const bool isRow = p == 1;
    const int m = isRow ? q : p;
    // Reads term i whichever way the vector lies, so that the sum below needs no separate row and
    // column versions.
    const auto v = [&a, isRow](int i) { return isRow ? a[0][i] : a[i][0]; };
    double sum = 0.0;
    // Each pair is counted once and the middle term of an odd length is skipped, as it would only
    // be compared with itself: (1, 2, 5, 3) gives |1 - 3| + |2 - 5| = 5.
    for (int i = 0; i < m / 2; ++i)
        sum += std::fabs(v(i) - v(m - 1 - i));
    value[0][0] = sum;
}
