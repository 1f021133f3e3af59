#ifndef QVN_INTEGERMATRIX_H
#define QVN_INTEGERMATRIX_H

#include <QtGlobal>

#include <cmath>

// Exact facts about a symmetric matrix of integers of order at most 32 (every
// graph matrix: adjacency, Laplacians, distances): its nullity, determinant
// and whether it is positive definite. Floating-point elimination cannot tell
// a zero eigenvalue or pivot from a rounding residue; these answers hold to
// the last bit.
//
// The matrix is eliminated modulo primes just below 2^62, as many as it takes
// for their product to exceed every minor of the matrix (Hadamard's bound on
// the rows, or the bound on 0/1 matrices): a rank or a minor found modulo
// them is then the one over the integers. Entries too large for eight primes
// leave the answer undecided, for the caller's floating-point rule, except for
// the determinant, the nullity and the inertia, exact for every matrix that
// loads. No heap use: the work space belongs to the object (the inertia's,
// 15 KB, is on the stack).
class IntegerMatrix
{
public:
    static constexpr int MAX_ORDER = 32;
    static constexpr int MAX_PRIMES = 8;
    // The determinant, the nullity and the inertia, which keep a few numbers
    // per prime, may take more: enough for every minor of an integer matrix
    // of order 32 with entries up to 2^53 (Hadamard's bound, 2^1776).
    static constexpr int EXACT_PRIMES = 29;

    // Whether x may be an entry of such a matrix: an integer of at most 2^53
    // in size. Beyond that a double may be a rounded value.
    static bool integral(double x) { return std::fabs(x) <= 9007199254740992.0 && double(qint64(x)) == x; }

    // Reads the lower triangle (j <= i) of the n x n symmetric matrix through
    // cell(i, j). False, and nothing to answer, when n is out of 0..32 or an
    // entry is no integer or beyond 2^53 in magnitude.
    template <typename Cell>
    bool load(int n, Cell cell);

    // The dimension of the null space (the number of zero eigenvalues), or -1
    // when nothing is loaded.
    int nullity();
    // The determinant (rounded to double only at the end, infinite beyond the
    // range of doubles) into value; false only when nothing is loaded.
    bool determinant(double &value);
    enum Definiteness { PositiveDefinite, NotPositiveDefinite, Undecided };
    // By the signs of the leading principal minors.
    Definiteness definiteness();
    // The numbers of negative, zero and positive eigenvalues; false when
    // undecided, or when the minors take more than most primes (each costs
    // an elimination).
    bool inertia(int &negative, int &zero, int &positive, int most = EXACT_PRIMES);
    // For a matrix known positive definite: its Cholesky factor L (zeros
    // above the diagonal) into rows[0..n-1][0..n-1], each entry a quotient of
    // exact minors with a square root, good to a few units in the last place
    // whatever the condition of the matrix. False, and rows untouched, when
    // undecided.
    bool choleskyFactor(double *const *rows);
    // The inverse of a matrix whose leading principal minors are nonzero (a
    // positive definite one), each entry the quotient of an adjugate entry
    // and the determinant, both exact, rounded; false when undecided.
    bool exactInverse(double *const *rows);

private:
    int primesFor(double bits) const;
    int primesForSigns() const;
    double minorBits(int n) const;
    int laplacianNullity() const;
    void reduce(int prime, const int *keep, int count, bool montgomery);
    int eliminate(int prime, int n, bool pivoting, int &swaps);

    qint64 m[MAX_ORDER][MAX_ORDER];
    quint64 w[MAX_ORDER][MAX_ORDER];
    // Per row: the sum of the absolute values off the diagonal, and which
    // entries off it are nonzero and which positive.
    qint64 offDiagonal[MAX_ORDER];
    quint32 linked[MAX_ORDER];
    quint32 positive[MAX_ORDER];
    int order = -1;
    bool binary = false;
};

template <typename Cell>
bool IntegerMatrix::load(int n, Cell cell)
{
    order = -1;
    if (n < 0 || n > MAX_ORDER)
        return false;
    bool zeroOne = true;
    for (int i = 0; i < n; ++i) {
        offDiagonal[i] = 0;
        linked[i] = positive[i] = 0u;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            const double x = cell(i, j);
            if (!integral(x))
                return false;
            const qint64 v = qint64(x);
            m[i][j] = m[j][i] = v;
            zeroOne = zeroOne && (v == 0 || v == 1);
            if (j < i && v != 0) {
                const qint64 size = v < 0 ? -v : v;
                offDiagonal[i] += size;
                offDiagonal[j] += size;
                linked[i] |= 1u << j;
                linked[j] |= 1u << i;
                if (v > 0) {
                    positive[i] |= 1u << j;
                    positive[j] |= 1u << i;
                }
            }
        }
    binary = zeroOne;
    order = n;
    return true;
}

#endif
