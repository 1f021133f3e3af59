#include "operators/opereigvec.h"

#include <algorithm>
#include <cmath>
#include <limits>

operEIGVEC::operEIGVEC(bool withDisplay)
{
    setupOperator(QStringLiteral("EIGENVECTORS"),
                  QStringLiteral("Eigenvectors (normalized) of the square matrix. Vectors are aranged as column vectors in the "
                                 "decreasing order of the corresponding eigenvalues."),
                  QStringLiteral("Eigenvectors (normalized) of the square matrix.\n Vectors are aranged as column vectors in the "
                                 "decreasing order of the corresponding eigenvalues."),
                  withDisplay);
}

operEIGVEC::~operEIGVEC() = default;

void operEIGVEC::recompute()
{
    std::optional<Eig> eig;
    double miss = 0.0;
    if (!decompose(QStringLiteral("EIGENVECTORS"), QStringLiteral("Eigenvectors"), eig, miss))
        return;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > vectors = eig->eigvecs();
    const QVector<double> lambda = eig->eigvals();
    for (int i = 0; i < n; ++i)
        std::copy(vectors[i].constBegin(), vectors[i].constBegin() + n, value[i].begin());
    // A vector is within miss / gap of the true one, gap being the distance
    // of its eigenvalue to the others: a component below that is 0 for all
    // the decomposition can tell (P3's middle vertex on the eigenvalue 0 came
    // out as -8.7e-9). Within a cluster of eigenvalues any basis is as true
    // as another, and nothing is touched.
    for (int k = 0; k < n; ++k) {
        double gap = std::numeric_limits<double>::infinity();
        for (int j = 0; j < n; ++j)
            if (j != k)
                gap = std::fmin(gap, std::fabs(lambda[k] - lambda[j]));
        if (!(gap > miss))
            continue;
        const double limit = miss / gap;
        for (int i = 0; i < n; ++i)
            if (std::fabs(value[i][k]) <= limit)
                value[i][k] = 0.0;
    }
    setShape(n, n, argument1->getSRows(), argument1->getSCols());
}
