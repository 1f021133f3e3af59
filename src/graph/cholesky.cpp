#include "cholesky.h"

#include "integermatrix.h"
#include "roundingnoise.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <memory>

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
    // With the rounding test, a matrix of integers is decided exactly by its
    // leading principal minors. Any other has each pivot compared with the
    // rounding that elimination can leave on it, which follows the largest
    // diagonal entry among the rows it was eliminated with (a pendant
    // vertex's pivot of 1 takes the residue of eliminating the rows of a
    // clique of 24, 1.3e-13), not its own.
    bool rounding = false;
    if (test == RoundingFails) {
        IntegerMatrix::Definiteness exact = IntegerMatrix::Undecided;
        if (n <= IntegerMatrix::MAX_ORDER) {
            std::unique_ptr<IntegerMatrix> integers(new IntegerMatrix);
            if (integers->load(n, [M](int i, int j) { return M[i][j]; }))
                exact = integers->definiteness();
        }
        if (exact == IntegerMatrix::NotPositiveDefinite) {
            clear(M, n);
            return false;
        }
        rounding = exact == IntegerMatrix::Undecided;
    }
    QVarLengthArray<double, 32> scale(rounding ? n : 0);
    for (int k = 0; k < n; ++k) {
        double *Mk = M[k];
        double least = 0.0;
        if (rounding) {
            scale[k] = std::fabs(Mk[k]);
            for (int j = 0; j < k; ++j)
                if (Mk[j] != 0.0)
                    scale[k] = std::max(scale[k], scale[j]);
            least = roundingNoise(n, scale[k]);
        }
        for (int j = 0; j < k; ++j)
            Mk[k] = Mk[k] - Mk[j] * Mk[j];
        // A NaN or infinite pivot would spread through the factor and be
        // taken for a result: it fails like a non-positive one. So does a
        // pivot that is only the rounding of the subtractions (a singular
        // Laplacian leaves 3e-16, whose root would show as 1.8e-8).
        if (!(Mk[k] > least) || !std::isfinite(Mk[k])) {
            clear(M, n);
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

void Cholesky::clear(double *const *M, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            M[i][j] = 0.0;
}

void Cholesky::fail()
{
    success = false;
    for (QVector<double> &row : factor)
        row.fill(0.0);
}
