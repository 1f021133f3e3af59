#include "operators/opereigvec.h"

#include <algorithm>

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
    if (!decompose(QStringLiteral("EIGENVECTORS"), QStringLiteral("Eigenvectors"), true, eig))
        return;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > vectors = eig->eigvecs();
    for (int i = 0; i < n; ++i)
        std::copy(vectors[i].constBegin(), vectors[i].constBegin() + n, value[i].begin());
    setShape(n, n, argument1->getSRows(), argument1->getSCols());
}
