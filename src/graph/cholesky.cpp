#include "cholesky.h"

#include "roundingnoise.h"

#include <QVarLengthArray>

#include <cmath>

Cholesky::Cholesky(QVector<QVector<double> > matrix, int n)
    : success(true)
{
    if (n < 0)
        n = 0;
    factor = QVector<QVector<double> >(n, QVector<double>(n, 0.0));
    if (matrix.size() < n) {
        fail();
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (matrix.at(i).size() < n) {
            fail();
            return;
        }
        for (int j = 0; j < n; ++j)
            factor[i][j] = matrix.at(i).at(j);
    }

    QVarLengthArray<double *, 32> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = factor[i].data();
    if (!factorRows(rows.data(), n, RoundingFails))
        success = false;
}

bool Cholesky::factorRows(double *const *M, int n, PivotTest test)
{
    for (int k = 0; k < n; ++k) {
        double *Mk = M[k];
        const double least = test == RoundingFails ? roundingNoise(n, std::fabs(Mk[k])) : 0.0;
        for (int j = 0; j < k; ++j)
            Mk[k] = Mk[k] - Mk[j] * Mk[j];
        // A NaN or infinite pivot would spread through the factor and be
        // taken for a result: it fails like a non-positive one. So does a
        // pivot that is only the rounding of the subtractions (a singular
        // Laplacian leaves 3e-16, whose root would show as 1.8e-8).
        if (!(Mk[k] > least) || !std::isfinite(Mk[k])) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    M[i][j] = 0.0;
            return false;
        }
        Mk[k] = std::sqrt(Mk[k]);
        for (int i = k + 1; i < n; ++i) {
            double *Mi = M[i];
            for (int j = 0; j < k; ++j)
                Mi[k] = Mi[k] - Mi[j] * Mk[j];
            Mi[k] = Mi[k] / Mk[k];
        }
    }
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < i; ++r)
            M[r][i] = 0.0;
    return true;
}

void Cholesky::fail()
{
    success = false;
    for (QVector<double> &row : factor)
        row.fill(0.0);
}
