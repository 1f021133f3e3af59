#ifndef QVN_TEST_CHARPOLY_H
#define QVN_TEST_CHARPOLY_H

// Test-only exact inertia of a symmetric integer matrix from its
// characteristic polynomial det(x I - A), found division-free by Berkowitz's
// algorithm in 128-bit integers. Every root is real, so Descartes' rule of
// signs counts the positive roots exactly (the sign changes of the
// coefficients) and the negative ones (those of p(-x)); the zero roots are
// the trailing zero coefficients. Small orders and entries only; an overflow
// is reported, never hidden.

#include <cstddef>
#include <vector>

namespace CharPoly {

using Int = __int128;

struct Inertia {
    int negative = 0;
    int zero = 0;
    int positive = 0;
    bool overflow = false;
};

// Coefficients of det(x I - A), the highest power first.
inline std::vector<Int> coefficients(const std::vector<std::vector<Int> > &a, bool &overflow)
{
    const std::size_t n = a.size();
    std::vector<Int> p{1};
    overflow = false;
    const auto mulAdd = [&overflow](Int &to, Int x, Int y) {
        Int product = 0;
        if (__builtin_mul_overflow(x, y, &product) || __builtin_add_overflow(to, product, &to))
            overflow = true;
    };
    for (std::size_t r = 0; r < n && !overflow; ++r) {
        // First column of the Toeplitz matrix of step r: 1, -a_rr, -R S,
        // -R A S, -R A^2 S, ... with R row r and S column r of the leading
        // r x r block A.
        std::vector<Int> column(r + 2, 0);
        column[0] = 1;
        column[1] = -a[r][r];
        std::vector<Int> v(r);
        for (std::size_t i = 0; i < r; ++i)
            v[i] = a[i][r];
        for (std::size_t k = 2; k < r + 2; ++k) {
            Int dot = 0;
            for (std::size_t i = 0; i < r; ++i)
                mulAdd(dot, a[r][i], v[i]);
            column[k] = -dot;
            std::vector<Int> next(r, 0);
            for (std::size_t i = 0; i < r; ++i)
                for (std::size_t j = 0; j < r; ++j)
                    mulAdd(next[i], a[i][j], v[j]);
            v = next;
        }
        std::vector<Int> q(r + 2, 0);
        for (std::size_t i = 0; i < r + 2; ++i)
            for (std::size_t j = 0; j <= r && j <= i; ++j)
                mulAdd(q[i], column[i - j], p[j]);
        p = q;
    }
    return p;
}

inline Inertia inertia(const std::vector<std::vector<Int> > &a)
{
    Inertia out;
    const std::vector<Int> p = coefficients(a, out.overflow);
    const int n = int(a.size());
    while (out.zero < n && p[std::size_t(n - out.zero)] == 0)
        ++out.zero;
    // Coefficient i belongs to x^(n - i).
    const auto changes = [&p, n](bool mirrored) {
        int count = 0, last = 0;
        for (int i = 0; i <= n; ++i) {
            if (p[std::size_t(i)] == 0)
                continue;
            int sign = p[std::size_t(i)] > 0 ? 1 : -1;
            if (mirrored && (n - i) % 2)
                sign = -sign;
            count += last != 0 && sign != last;
            last = sign;
        }
        return count;
    };
    out.positive = changes(false);
    out.negative = changes(true);
    return out;
}

} // namespace CharPoly

#endif
