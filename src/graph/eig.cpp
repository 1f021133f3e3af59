#include "eig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

int Eig::rotationCap(int n)
{
    // Finite input converges in a few sweeps of n(n-1)/2 rotations; the cap
    // leaves a wide margin over that and still ends quickly.
    return n < 2 ? 0 : 1000 + 50 * n * n;
}

Eig::Eig(QVector<QVector<double> > matrix, int n, int maxRotations, bool withVectors, const std::atomic<bool> *stop,
         double tolerance)
    : order(n < 0 ? 0 : n)
{
    const int N = order;
    // Flat working copies: W[i * N + j], V likewise.
    std::vector<double> W(size_t(N) * N, 0.0);
    std::vector<double> V(withVectors ? size_t(N) * N : 0, 0.0);
    for (int i = 0; i < N && withVectors; ++i)
        V[size_t(i) * N + i] = 1.0;

    bool usable = matrix.size() >= N;
    for (int i = 0; i < N && usable; ++i) {
        const QVector<double> &row = matrix.at(i);
        if (row.size() < N) {
            usable = false;
            break;
        }
        for (int j = 0; j < N; ++j) {
            const double x = row.at(j);
            if (!std::isfinite(x))
                usable = false;
            W[size_t(i) * N + j] = x;
        }
    }
    if (!usable) {
        // No rotation on unusable input: the eigenvalues are whatever finite
        // diagonal was read, the vectors the identity.
        success = false;
        for (double &x : W)
            if (!std::isfinite(x))
                x = 0.0;
    }

    const int cap = !usable ? 0 : (maxRotations < 0 ? rotationCap(N) : maxRotations);
    // rowMax[i] is the largest |W[i][j]|, j > i, found at column rowArg[i].
    // A row whose largest entry cannot beat the running candidate is skipped,
    // and a row stops being read once it can no longer: the pivot is the same
    // as with the full scan, at a fraction of its cost.
    std::vector<double> rowMax(size_t(N), 0.0);
    std::vector<int> rowArg(size_t(N), -1);
    const auto refresh = [&W, &rowMax, &rowArg, N](int i) {
        double best = 0.0;
        int arg = -1;
        const double *row = &W[size_t(i) * N];
        for (int j = i + 1; j < N; ++j) {
            const double a = std::fabs(row[j]);
            if (arg < 0 || a > best) {
                best = a;
                arg = j;
            }
        }
        rowMax[i] = best;
        rowArg[i] = arg;
    };
    for (int i = 0; i < N; ++i)
        refresh(i);
    while (N >= 2) {
        // Pivot: the first entry of the upper triangle, row by row, that beats
        // the running candidate by more than the tolerance.
        int p = 0, q = 1;
        double m = std::fabs(W[1]);
        for (int i = 0; i + 1 < N; ++i) {
            if (rowMax[i] <= m + tolerance)
                continue;
            const double *row = &W[size_t(i) * N];
            for (int j = i + 1; j < N; ++j) {
                const double a = std::fabs(row[j]);
                if (a > m + tolerance) {
                    p = i;
                    q = j;
                    m = a;
                    if (rowMax[i] <= m + tolerance)
                        break;
                }
            }
        }
        // A zero pivot ends it too: a rotation by it would change nothing.
        if (m < tolerance || m == 0.0)
            break;
        if (rotations >= cap || (stop && (rotations & 255) == 255 && stop->load(std::memory_order_relaxed))) {
            success = false;
            break;
        }
        ++rotations;

        double *Wp = &W[size_t(p) * N];
        double *Wq = &W[size_t(q) * N];
        const double theta = 0.5 * std::atan2(2.0 * Wp[q], Wp[p] - Wq[q]);
        const double c = std::cos(theta);
        const double s = std::sin(theta);

        for (int k = 0; k < N; ++k) {
            double *Wk = &W[size_t(k) * N];
            double t = Wk[p];
            Wk[p] = c * t + s * Wk[q];
            Wk[q] = -s * t + c * Wk[q];
        }
        // The same rotation accumulated; it never feeds back into W.
        for (int k = 0; k < N && withVectors; ++k) {
            double *Vk = &V[size_t(k) * N];
            const double t = Vk[p];
            Vk[p] = c * t + s * Vk[q];
            Vk[q] = -s * t + c * Vk[q];
        }
        Wp[p] = c * Wp[p] + s * Wq[p];
        Wq[q] = c * Wq[q] - s * Wp[q];
        Wp[q] = 0.0;
        bool finite = true;
        for (int j = 0; j < N; ++j) {
            Wp[j] = W[size_t(j) * N + p];
            Wq[j] = W[size_t(j) * N + q];
            finite = finite && std::isfinite(Wp[j]) && std::isfinite(Wq[j]);
        }
        // Huge finite input can overflow; a NaN would hide from the pivot search.
        if (!finite) {
            success = false;
            break;
        }
        // Rows above q changed at columns p and q only; rows p and q throughout.
        for (int k = 0; k < q; ++k) {
            if (k == p)
                continue;
            const double *Wk = &W[size_t(k) * N];
            const double ap = k < p ? std::fabs(Wk[p]) : 0.0;
            const double aq = std::fabs(Wk[q]);
            const double top = std::max(ap, aq);
            const int topArg = (k < p && ap >= aq) ? p : q;
            if (rowArg[k] == p || rowArg[k] == q) {
                if (top >= rowMax[k]) {
                    rowMax[k] = top;
                    rowArg[k] = topArg;
                } else {
                    refresh(k);
                }
            } else if (top > rowMax[k]) {
                rowMax[k] = top;
                rowArg[k] = topArg;
            }
        }
        refresh(p);
        refresh(q);
    }

    // The upper triangle is the matrix the rotations work on.
    if (withVectors) {
        double sum = 0.0;
        for (int i = 0; i < N; ++i)
            for (int j = i + 1; j < N; ++j)
                sum += W[size_t(i) * N + j] * W[size_t(i) * N + j];
        leftOver = std::sqrt(2.0 * sum);
    }

    eigenvalues.resize(N);
    for (int i = 0; i < N; ++i) {
        eigenvalues[i] = W[size_t(i) * N + i];
        if (!std::isfinite(eigenvalues[i]))
            success = false;
    }

    // Bubble sort into decreasing order; equal values keep their positions.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int k = 0; k + 1 < N; ++k) {
            if (eigenvalues[k + 1] > eigenvalues[k]) {
                std::swap(eigenvalues[k], eigenvalues[k + 1]);
                for (int r = 0; r < N && withVectors; ++r)
                    std::swap(V[size_t(r) * N + k], V[size_t(r) * N + k + 1]);
                swapped = true;
            }
        }
    }

    if (!withVectors)
        return;
    eigenvectors.resize(N);
    for (int r = 0; r < N; ++r) {
        QVector<double> &row = eigenvectors[r];
        row.resize(N);
        for (int c = 0; c < N; ++c)
            row[c] = V[size_t(r) * N + c];
    }
}

Eig::~Eig() = default;

double Eig::eigval(int i) const
{
    if (i < 0 || i >= order) {
        std::fputs("Error index out of range for Eig::value(index)\n", stderr);
        return 0.0;
    }
    return eigenvalues.at(i);
}

QVector<double> Eig::eigvec(int i) const
{
    if (i < 0 || i >= order) {
        std::fputs("Error index out of range for Eig::vector(index)\n", stderr);
        return QVector<double>();
    }
    if (eigenvectors.isEmpty())
        return QVector<double>();
    QVector<double> v(order);
    for (int r = 0; r < order; ++r)
        v[r] = eigenvectors.at(r).at(i);
    return v;
}
