#include "operators/opermult.h"

#include "graph/graph.h"

#include <algorithm>

operMULT::operMULT(bool withDisplay)
{
    setupOperator(QStringLiteral("*"),
                  QStringLiteral("Matrix or vector multiplication. A matrix or vector may also be multiplied by a value."),
                  QStringLiteral("Matrix or vector multiplication.\n A matrix or vector may also be multiplied by a value."),
                  withDisplay);
}

operMULT::~operMULT() = default;

QString operMULT::formula()
{
    return infixFormula(true);
}

void operMULT::recompute()
{
    // A number on either side scales the other value exactly as ".*" does;
    // the broadcast also makes the argument tests.
    const bool twoMatrices = argument1 && argument2 && !isEmpty(argument1) && !isEmpty(argument2)
                             && !isNumber(argument1) && !isNumber(argument2);
    if (!twoMatrices) {
        broadcast(Termwise::Multiply);
        return;
    }
    const int p = argument1->nbRows;
    const int q = argument1->nbCols;
    const int s = argument2->nbCols;
    if (q != argument2->nbRows) {
        failWith(QStringLiteral("ARG SIZE DIFFER"));
        return;
    }
    const QVector<QVector<double> > &a = terms(argument1);
    const QVector<QVector<double> > &b = terms(argument2);
    // Row i of the product is built along k; each term still adds its
    // products from 0 in increasing k. A 0 times a finite row adds only
    // zeros, which change no sum (none is -0: each starts at +0): graph
    // matrices and their powers are mostly 0, and a search pays for each.
    bool finiteRow[QVN_MAX_NODES];
    for (int k = 0; k < q; ++k) {
        const double *bk = b[k].constData();
        double check = 0.0;
        for (int j = 0; j < s; ++j)
            check += bk[j] * 0.0;
        finiteRow[k] = check == 0.0;
    }
    for (int i = 0; i < p; ++i) {
        double sum[QVN_MAX_NODES] = {};
        const double *ai = a[i].constData();
        for (int k = 0; k < q; ++k) {
            const double aik = ai[k];
            if (aik == 0.0 && finiteRow[k])
                continue;
            const double *bk = b[k].constData();
            for (int j = 0; j < s; ++j)
                sum[j] += aik * bk[j];
        }
        std::copy(sum, sum + s, value[i].begin());
    }
    setResult(p, s, argument1->getSRows(), argument2->getSCols());
}
