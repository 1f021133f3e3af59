/*
 * Computes the correlation between the values a vertex vector takes at the two ends of the graph's
 * edges. recompute lists the end values of the adjacent pairs in firstEnds and secondEnds, centres
 * both lists in place, then divides their products by the spread. The two lists are scratch space
 * refilled from index 0 on each run, and only their first k entries count.
 */
#include "operators/operecorr.h"

#include "graph/graph.h"

#include <cmath>

operECORR::operECORR(bool withDisplay)
{
    const QString doc = QStringLiteral("Edge correlation coefficient.");
    setupOperator(QStringLiteral("ECORR"), doc, doc, withDisplay);
    sRows = sCols = QStringLiteral("1");
    firstEnds.fill(0.0, 1024);
    secondEnds.fill(0.0, 1024);
}

operECORR::~operECORR() = default;

QString operECORR::formula()
{
    return prefixFormula(1);
}

void operECORR::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    const int n = s.n;
    QString problem = argumentsProblem(1);
    // One row per vertex is required because the vertex numbers i and j index the vector directly
    // below.
    if (problem.isEmpty() && (argument1->nbCols != 1 || argument1->nbRows != n))
        problem = QStringLiteral("COLUMN VECTOR NEEDED WITH n ENTRIES");
    if (!startNumberKeepingLabels(problem))
        return;

    const QVector<QVector<double> > &v = terms(argument1);
    double *x = firstEnds.data();
    double *y = secondEnds.data();
    int k = 0;
    // Bit j of rest stands for neighbour j; rest &= rest - 1 drops the lowest set bit, so the loop
    // runs once per neighbour.
    for (int i = 0; i < n; ++i)
        for (quint32 rest = s.neighbours(i); rest; rest &= rest - 1) {
            const int j = qCountTrailingZeroBits(rest);
            x[k] = v[i][0];
            y[k] = v[j][0];
            ++k;
        }
    double r = 1.0;
    bool defined = k > 0;
    if (defined) {
        double mx = 0.0, my = 0.0;
        for (int t = 0; t < k; ++t) {
            mx += x[t] / k;
            my += y[t] / k;
        }
        double sxx = 0.0, syy = 0.0;
        for (int t = 0; t < k; ++t) {
            x[t] -= mx;
            y[t] -= my;
            sxx += x[t] * x[t];
            syy += y[t] * y[t];
        }
        const double d = std::sqrt(sxx * syy);
        // A product of spreads this close to 0 cannot serve as divisor, so r keeps its initial 1
        // and the result is marked undefined.
        defined = !(d < 1e-6);
        if (defined) {
            r = 0.0;
            // One edge with end values 1 and 3 gives the pairs (1, 3) and (3, 1), deviations -1, 1
            // and 1, -1, d = 2, hence r = -1.
            for (int t = 0; t < k; ++t)
                r += x[t] * y[t] / d;
            // Values within a millionth of either limit become exactly -1 or 1, which also absorbs
            // rounding that would carry r slightly past them.
            r = r < -0.999999 ? -1.0 : r > 0.999999 ? 1.0 : r;
        }
    }
    // No edge, or no spread at the edge ends: the value 1, in error, message kept.
    value[0][0] = r;
    error = !defined;
}
