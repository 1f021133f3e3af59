#ifndef QVN_TEST_BAREISS_H
#define QVN_TEST_BAREISS_H

// Test-only exact rank and determinant of an integer matrix by Bareiss's
// fraction-free elimination in 128-bit integers: every intermediate entry is
// a minor of the matrix, and every division is exact. Enough for 0/1
// matrices of order 32 (minors below 2^52) and small entries at small
// orders; an overflow is reported, never hidden.

#include <cstddef>
#include <utility>
#include <vector>

namespace Bareiss {

using Int = __int128;

struct Result {
    int rank = 0;
    Int determinant = 0;
    bool overflow = false;
};

inline Result eliminate(std::vector<std::vector<Int> > m)
{
    Result out;
    const int n = int(m.size());
    Int previous = 1;
    bool negate = false;
    for (int c = 0; c < n; ++c) {
        int pivot = out.rank;
        while (pivot < n && m[pivot][c] == 0)
            ++pivot;
        if (pivot == n)
            continue;
        if (pivot != out.rank) {
            std::swap(m[pivot], m[out.rank]);
            negate = !negate;
        }
        const std::vector<Int> &top = m[out.rank];
        for (int i = out.rank + 1; i < n; ++i) {
            for (int j = c + 1; j < n; ++j) {
                Int a = 0, b = 0, d = 0;
                if (__builtin_mul_overflow(top[c], m[i][j], &a) || __builtin_mul_overflow(m[i][c], top[j], &b)
                    || __builtin_sub_overflow(a, b, &d)) {
                    out.overflow = true;
                    return out;
                }
                m[i][j] = d / previous;
            }
            m[i][c] = 0;
        }
        previous = top[c];
        ++out.rank;
    }
    out.determinant = out.rank == n ? (negate ? -previous : previous) : 0;
    if (n == 0)
        out.determinant = 1;
    return out;
}

// The matrix of a graph-like cell function on n rows.
template <typename Cell>
std::vector<std::vector<Int> > matrix(int n, Cell cell)
{
    std::vector<std::vector<Int> > m(std::size_t(n), std::vector<Int>(std::size_t(n), 0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[std::size_t(i)][std::size_t(j)] = Int(cell(i, j));
    return m;
}

} // namespace Bareiss

#endif
