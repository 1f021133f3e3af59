#include "graph/integermatrix.h"

#include <QtAlgorithms>

#include <algorithm>

namespace {

using u128 = unsigned __int128;

// Arithmetic modulo an odd p < 2^62 in Montgomery form (x stands for
// x 2^64 mod p): a product costs three integer multiplications, no division.
struct Modulus {
    quint64 p;
    quint64 negInverse; // -p^-1 modulo 2^64
    quint64 r2;         // 2^128 modulo p
    quint64 r3;         // 2^192 modulo p
    quint64 one;        // 2^64 modulo p, the form of 1
};

constexpr Modulus makeModulus(quint64 p)
{
    quint64 x = p; // p^-1 modulo 2^3; each step doubles the bits
    for (int k = 0; k < 5; ++k)
        x *= 2 - p * x;
    const quint64 one = quint64((u128(1) << 64) % p);
    const quint64 r2 = quint64(u128(one) * one % p);
    return Modulus{p, quint64(0) - x, r2, quint64(u128(r2) * one % p), one};
}

// The largest primes below 2^62: each exceeds 2^61.99.
constexpr Modulus MODULI[IntegerMatrix::EXACT_PRIMES] = {
    makeModulus(0x3fffffffffffffc7ull), makeModulus(0x3fffffffffffffa9ull), makeModulus(0x3fffffffffffff8bull),
    makeModulus(0x3fffffffffffff71ull), makeModulus(0x3fffffffffffff67ull), makeModulus(0x3fffffffffffff59ull),
    makeModulus(0x3fffffffffffff55ull), makeModulus(0x3fffffffffffff3dull), makeModulus(0x3fffffffffffff35ull),
    makeModulus(0x3ffffffffffffeefull), makeModulus(0x3ffffffffffffee1ull), makeModulus(0x3ffffffffffffec3ull),
    makeModulus(0x3ffffffffffffe45ull), makeModulus(0x3ffffffffffffe1dull), makeModulus(0x3ffffffffffffe11ull),
    makeModulus(0x3ffffffffffffdc1ull), makeModulus(0x3ffffffffffffdbbull), makeModulus(0x3ffffffffffffda5ull),
    makeModulus(0x3ffffffffffffd87ull), makeModulus(0x3ffffffffffffd69ull), makeModulus(0x3ffffffffffffd03ull),
    makeModulus(0x3ffffffffffffcfbull), makeModulus(0x3ffffffffffffcf7ull), makeModulus(0x3ffffffffffffce9ull),
    makeModulus(0x3ffffffffffffcd3ull), makeModulus(0x3ffffffffffffcc1ull), makeModulus(0x3ffffffffffffc65ull),
    makeModulus(0x3ffffffffffffc2bull), makeModulus(0x3ffffffffffffc1full)};
constexpr double BITS_PER_PRIME = 61.99;

inline quint64 redc(u128 t, const Modulus &m)
{
    const quint64 q = quint64(t) * m.negInverse;
    const quint64 r = quint64((t + u128(q) * m.p) >> 64);
    return r >= m.p ? r - m.p : r;
}

inline quint64 mul(quint64 a, quint64 b, const Modulus &m)
{
    return redc(u128(a) * b, m);
}

inline quint64 sub(quint64 a, quint64 b, const Modulus &m)
{
    return a >= b ? a - b : a + m.p - b;
}

inline quint64 add(quint64 a, quint64 b, const Modulus &m)
{
    const quint64 s = a + b;
    return s >= m.p ? s - m.p : s;
}

// The form of a^-1 from the form of a (nonzero), by the binary extended
// Euclidean algorithm on the form (which gives its plain inverse, a^-1 2^-64),
// then a product with 2^192.
quint64 inverse(quint64 a, const Modulus &m)
{
    const auto halve = [&m](quint64 x) { return x & 1 ? (x + m.p) >> 1 : x >> 1; };
    // x1 a = u and x2 a = v throughout, modulo p.
    quint64 u = a, v = m.p, x1 = 1, x2 = 0;
    while (u != 1 && v != 1) {
        while (!(u & 1)) {
            u >>= 1;
            x1 = halve(x1);
        }
        while (!(v & 1)) {
            v >>= 1;
            x2 = halve(x2);
        }
        if (u >= v) {
            u -= v;
            x1 = sub(x1, x2, m);
        } else {
            v -= u;
            x2 = sub(x2, x1, m);
        }
    }
    return mul(u == 1 ? x1 : x2, m.r3, m);
}

// Plain residues (not Montgomery form), for the reconstruction.
quint64 mulPlain(quint64 a, quint64 b, quint64 p)
{
    return quint64(u128(a) * b % p);
}

quint64 powPlain(quint64 a, quint64 e, quint64 p)
{
    quint64 r = 1;
    for (; e; e >>= 1, a = mulPlain(a, a, p))
        if (e & 1)
            r = mulPlain(r, a, p);
    return r;
}

// |x| < p.
quint64 residue(qint64 x, quint64 p)
{
    return x < 0 ? p - quint64(-x) : quint64(x);
}

// (p_0 ... p_{i-1})^-1 modulo p_i, for the reconstruction below.
struct RadixInverses {
    quint64 value[IntegerMatrix::EXACT_PRIMES];
    RadixInverses()
    {
        for (int i = 0; i < IntegerMatrix::EXACT_PRIMES; ++i) {
            const quint64 p = MODULI[i].p;
            quint64 radix = 1;
            for (int j = 0; j < i; ++j)
                radix = mulPlain(radix, MODULI[j].p % p, p);
            value[i] = powPlain(radix, p - 2, p);
        }
    }
};

// The integer v with |v| < (p_0 ... p_{k-1}) / 2 of the given residues, as
// balanced mixed-radix digits a_i (|a_i| < p_i / 2, v = a_0 + a_1 p_0 +
// a_2 p_0 p_1 + ...): its sign is that of its last nonzero digit, and
// Horner's rule from the top gives it in floating point.
struct Reconstruction {
    qint64 digit[IntegerMatrix::EXACT_PRIMES];
    int count = 0;

    Reconstruction(const quint64 *residues, int k)
        : count(k)
    {
        static const RadixInverses inverses;
        for (int i = 0; i < k; ++i) {
            const quint64 p = MODULI[i].p;
            // The digits so far, modulo p.
            quint64 known = 0;
            for (int j = i - 1; j >= 0; --j)
                known = (mulPlain(known, MODULI[j].p % p, p) + residue(digit[j], p)) % p;
            const quint64 a = mulPlain((residues[i] + p - known) % p, inverses.value[i], p);
            digit[i] = a > p / 2 ? -qint64(p - a) : qint64(a);
        }
    }

    int sign() const
    {
        for (int i = count - 1; i >= 0; --i)
            if (digit[i])
                return digit[i] > 0 ? 1 : -1;
        return 0;
    }

    // The value rounded once, to the nearest double (ties to even), infinite
    // beyond their range: the integer is built exactly in two's complement
    // over a limb of 64 bits per prime of 62 and one more (for the sign),
    // then its leading 64 bits with a sticky bit for the rest are converted.
    double value() const
    {
        const int LIMBS = count + 1;
        quint64 limb[IntegerMatrix::EXACT_PRIMES + 1] = {};
        for (int i = count - 1; i >= 0; --i) {
            const quint64 p = MODULI[i].p;
            u128 carry = 0;
            for (int l = 0; l < LIMBS; ++l) {
                const u128 t = u128(limb[l]) * p + carry;
                limb[l] = quint64(t);
                carry = t >> 64;
            }
            const quint64 extension = digit[i] < 0 ? ~quint64(0) : 0;
            carry = 0;
            for (int l = 0; l < LIMBS; ++l) {
                const u128 t = u128(limb[l]) + (l == 0 ? quint64(digit[i]) : extension) + carry;
                limb[l] = quint64(t);
                carry = t >> 64;
            }
        }
        const bool negative = limb[LIMBS - 1] >> 63;
        if (negative) {
            quint64 carry = 1;
            for (int l = 0; l < LIMBS; ++l) {
                limb[l] = ~limb[l] + carry;
                carry = carry && limb[l] == 0;
            }
        }
        int top = LIMBS - 1;
        while (top >= 0 && limb[top] == 0)
            --top;
        if (top < 0)
            return 0.0;
        const int high = 64 * top + 63 - qCountLeadingZeroBits(limb[top]);
        double magnitude;
        if (high < 64) {
            magnitude = double(limb[0]);
        } else {
            // Bits high - 63 .. high, and whether any bit below them is set.
            const int shift = high - 63;
            const int word = shift / 64, bit = shift % 64;
            quint64 window = limb[word] >> bit;
            if (bit)
                window |= limb[word + 1] << (64 - bit);
            bool sticky = bit && (limb[word] << (64 - bit)) != 0;
            for (int l = 0; l < word && !sticky; ++l)
                sticky = limb[l] != 0;
            // The lowest of the 64 bits lies far below the 53 kept: setting
            // it for the bits dropped rounds as they would.
            magnitude = std::ldexp(double(window | quint64(sticky)), shift);
        }
        return negative ? -magnitude : magnitude;
    }
};

} // namespace

// Bits of a bound on the absolute value of every minor: Hadamard's product of
// the row norms (at least 1 each), or for a 0/1 matrix of order n the largest
// determinant a 0/1 matrix of that order can have, (n+1)^((n+1)/2) / 2^n,
// 2^51.2 at order 32. One bit of margin covers the rounding of the logarithms.
double IntegerMatrix::minorBits(int n) const
{
    if (binary)
        return 0.5 * (n + 1) * std::log2(double(n + 1)) - n + 1.0;
    double bits = 0.0;
    for (int i = 0; i < order; ++i) {
        double norm2 = 0.0;
        for (int j = 0; j < order; ++j)
            norm2 += double(m[i][j]) * double(m[i][j]);
        if (norm2 > 1.0)
            bits += 0.5 * std::log2(norm2);
    }
    return bits + 1.0;
}

// How many primes tell every minor with its sign; MAX_PRIMES + 1 when too
// many, or when nothing is loaded.
int IntegerMatrix::primesForSigns() const
{
    return order < 0 ? MAX_PRIMES + 1 : primesFor(minorBits(order) + 1.0);
}

// How many primes make a product beyond 2^bits; EXACT_PRIMES + 1 when
// too many.
int IntegerMatrix::primesFor(double bits) const
{
    const int k = std::max(1, int(std::ceil(bits / BITS_PER_PRIME)));
    return std::min(k, EXACT_PRIMES + 1);
}

// Rows and columns keep[0..count-1] of the matrix (all of it without keep)
// into w, modulo the prime: in Montgomery form where pivots are to be read,
// else as they are (then w stands for the matrix times 2^-64, of the same
// rank).
void IntegerMatrix::reduce(int prime, const int *keep, int count, bool montgomery)
{
    const Modulus &mod = MODULI[prime];
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            const qint64 x = keep ? m[keep[i]][keep[j]] : m[i][j];
            w[i][j] = x == 0 ? 0 : (montgomery ? mul(residue(x, mod.p), mod.r2, mod) : residue(x, mod.p));
        }
}

// Gaussian elimination of the leading n x n block of w modulo the prime,
// column by column. With pivoting: a row exchange where the diagonal is 0,
// the rank as the result. Without: it stops at the first zero pivot, whose
// index is the result. Where the rank is full, or without pivoting up to the
// result, the pivots are on the diagonal.
int IntegerMatrix::eliminate(int prime, int n, bool pivoting, int &swaps)
{
    const Modulus &mod = MODULI[prime];
    swaps = 0;
    int rank = 0;
    for (int c = 0; c < n; ++c) {
        int r = rank;
        if (pivoting)
            while (r < n && w[r][c] == 0)
                ++r;
        if (r == n || w[r][c] == 0) {
            if (!pivoting)
                return rank;
            continue;
        }
        if (r != rank) {
            std::swap_ranges(w[r] + c, w[r] + n, w[rank] + c);
            ++swaps;
        }
        const quint64 *top = w[rank];
        const quint64 inv = inverse(top[c], mod);
        for (int i = rank + 1; i < n; ++i) {
            quint64 *row = w[i];
            if (row[c] == 0)
                continue;
            const quint64 f = mul(row[c], inv, mod);
            for (int j = c + 1; j < n; ++j)
                row[j] = sub(row[j], mul(f, top[j], mod), mod);
        }
        ++rank;
    }
    return rank;
}

// A connected block whose diagonal entries each equal the sum of the absolute
// values of the rest of their row (a Laplacian, a signless Laplacian) is
// positive semi-definite with x^T A x = sum over nonzero a_ij, i < j, of
// |a_ij| (x_i + sign(a_ij) x_j)^2: a null vector has x_j = -sign(a_ij) x_i
// along every entry, so the block has nullity 1 when such signs close up
// around every cycle, else 0. -1 when the matrix is not of this kind.
int IntegerMatrix::laplacianNullity() const
{
    const int n = order;
    for (int i = 0; i < n; ++i)
        if (offDiagonal[i] != m[i][i])
            return -1;
    // Signs s with s_j = -sign(a_ij) s_i along every entry: bit j of negated
    // set when s_j = -1.
    const quint32 all = n == 32 ? ~0u : (1u << n) - 1u;
    quint32 reached = 0, negated = 0;
    int nullity = 0;
    while (reached != all) {
        const int start = qCountTrailingZeroBits(~reached & all);
        quint32 block = 1u << start, fresh = block;
        bool balanced = true;
        while (fresh) {
            const int v = qCountTrailingZeroBits(fresh);
            fresh &= fresh - 1;
            const bool vNegated = (negated >> v) & 1u;
            // Neighbours across a positive entry take the other sign.
            const quint32 flipped = vNegated ? ~positive[v] : positive[v];
            const quint32 wanted = flipped & linked[v];
            const quint32 seen = linked[v] & block;
            if ((negated ^ wanted) & seen)
                balanced = false;
            const quint32 added = linked[v] & ~block;
            negated |= wanted & added;
            block |= added;
            fresh |= added;
        }
        reached |= block;
        nullity += balanced;
    }
    return nullity;
}

int IntegerMatrix::nullity()
{
    if (order < 0)
        return -1;
    if (order == 0)
        return 0;
    const int laplacian = laplacianNullity();
    if (laplacian >= 0)
        return laplacian;
    // A zero row, or a row equal to one before it, adds 1 to the nullity: the
    // rank is that of the rows and columns left (twin vertices, the leaves
    // of a star, the sides of a complete bipartite graph).
    int keep[MAX_ORDER];
    int count = 0;
    if (binary) {
        quint32 rows[MAX_ORDER];
        for (int i = 0; i < order; ++i) {
            rows[i] = 0;
            for (int j = 0; j < order; ++j)
                rows[i] |= quint32(m[i][j]) << j;
            bool repeated = rows[i] == 0;
            for (int k = 0; k < count && !repeated; ++k)
                repeated = rows[keep[k]] == rows[i];
            if (!repeated)
                keep[count++] = i;
        }
    } else {
        count = order;
    }
    // The rank modulo a prime never exceeds the rank; it falls short only
    // when the prime divides every minor of the full rank, so once the primes
    // together exceed every minor, the largest rank found is the rank.
    const int k = primesFor(minorBits(count));
    if (k > EXACT_PRIMES)
        return -1;
    int swaps = 0;
    int rank = 0;
    for (int p = 0; p < k && rank < count; ++p) {
        reduce(p, binary ? keep : nullptr, count, false);
        rank = std::max(rank, eliminate(p, count, true, swaps));
    }
    return order - rank;
}

bool IntegerMatrix::determinant(double &value)
{
    if (order < 0)
        return false;
    // The sign needs one bit beyond the magnitude.
    const int k = primesFor(minorBits(order) + 1.0);
    if (k > EXACT_PRIMES)
        return false;
    quint64 residues[EXACT_PRIMES];
    for (int p = 0; p < k; ++p) {
        const Modulus &mod = MODULI[p];
        reduce(p, nullptr, order, true);
        int swaps = 0;
        quint64 det = 0;
        if (eliminate(p, order, true, swaps) == order) {
            det = mod.one;
            for (int i = 0; i < order; ++i)
                det = mul(det, w[i][i], mod);
            det = redc(det, mod);
            if (swaps % 2 && det)
                det = mod.p - det;
        }
        residues[p] = det;
    }
    value = Reconstruction(residues, k).value();
    return true;
}

IntegerMatrix::Definiteness IntegerMatrix::definiteness()
{
    if (order < 0)
        return Undecided;
    const int k = primesFor(minorBits(order) + 1.0);
    if (k > MAX_PRIMES)
        return Undecided;
    // Leading principal minors modulo each prime, by elimination without
    // exchanges: minor j is the product of the first j pivots, and the
    // elimination stops where a prime divides the next minor.
    quint64 minor[MAX_PRIMES][MAX_ORDER];
    int reached[MAX_PRIMES];
    for (int p = 0; p < k; ++p) {
        const Modulus &mod = MODULI[p];
        reduce(p, nullptr, order, true);
        int swaps = 0;
        reached[p] = eliminate(p, order, false, swaps);
        quint64 product = mod.one;
        for (int j = 0; j < reached[p]; ++j) {
            product = mul(product, w[j][j], mod);
            minor[p][j] = redc(product, mod);
        }
        if (reached[p] < order)
            minor[p][reached[p]] = 0;
    }
    for (int j = 0; j < order; ++j) {
        quint64 residues[MAX_PRIMES];
        bool stopped = false;
        for (int p = 0; p < k; ++p) {
            residues[p] = minor[p][j];
            stopped = stopped || reached[p] <= j;
        }
        if (Reconstruction(residues, k).sign() <= 0)
            return NotPositiveDefinite;
        // A prime that divides a positive minor leaves the next ones unknown.
        if (stopped)
            return Undecided;
    }
    return PositiveDefinite;
}

// Symmetric elimination modulo each prime, with the same pivots for all: a
// nonzero diagonal entry of what is left, else a 2 x 2 block on a nonzero
// entry off it (both diagonal entries 0: one positive and one negative
// eigenvalue). The pivots are chosen modulo the first prime, where a nonzero
// residue proves the integer nonzero. Each step's pivoted set has a principal
// minor, found from its residues; by Sylvester's law of inertia the ratio of
// consecutive minors gives the signs the step adds, and what the pivots leave
// is 0 (checked modulo every prime, so over the integers) and counts as
// zeros.
bool IntegerMatrix::inertia(int &negative, int &zero, int &positive, int most)
{
    negative = zero = positive = 0;
    if (order < 0)
        return false;
    const int n = order;
    if (n == 0)
        return true;
    // Positive semi-definite by its structure.
    const int laplacian = laplacianNullity();
    if (laplacian >= 0) {
        zero = laplacian;
        positive = n - laplacian;
        return true;
    }
    const int k = primesFor(minorBits(n) + 1.0);
    if (k > std::min(most, int(EXACT_PRIMES)))
        return false;
    int first[MAX_ORDER], second[MAX_ORDER];
    int steps = 0;
    // Per prime: the minor after each step, and before a 2 x 2 step the minor
    // of the set with the block's first row alone.
    quint64 minor[EXACT_PRIMES][MAX_ORDER + 1];
    quint64 side[EXACT_PRIMES][MAX_ORDER];
    const quint32 all = n == 32 ? ~0u : (1u << n) - 1u;
    for (int p = 0; p < k; ++p) {
        const Modulus &mod = MODULI[p];
        reduce(p, nullptr, n, true);
        quint32 left = all;
        quint64 det = mod.one;
        minor[p][0] = 1;
        for (int step = 0;; ++step) {
            int r = -1, s = -1;
            if (p > 0) {
                if (step == steps)
                    break;
                r = first[step];
                s = second[step];
            } else {
                for (quint32 l = left; l && r < 0; l &= l - 1) {
                    const int i = qCountTrailingZeroBits(l);
                    if (w[i][i])
                        r = i;
                }
                for (quint32 l = left; l && r < 0; l &= l - 1) {
                    const int i = qCountTrailingZeroBits(l);
                    for (quint32 m2 = left & ~((2u << i) - 1u); m2 && r < 0; m2 &= m2 - 1) {
                        const int j = qCountTrailingZeroBits(m2);
                        if (w[i][j]) {
                            r = i;
                            s = j;
                        }
                    }
                }
                if (r < 0) {
                    steps = step;
                    break;
                }
                first[step] = r;
                second[step] = s;
            }
            if (s < 0) {
                const quint64 a = w[r][r];
                if (!a)
                    return false;
                const quint64 inv = inverse(a, mod);
                left &= ~(1u << r);
                for (quint32 l = left; l; l &= l - 1) {
                    const int i = qCountTrailingZeroBits(l);
                    if (!w[i][r])
                        continue;
                    const quint64 f = mul(w[i][r], inv, mod);
                    for (quint32 m2 = left; m2; m2 &= m2 - 1) {
                        const int j = qCountTrailingZeroBits(m2);
                        w[i][j] = sub(w[i][j], mul(f, w[r][j], mod), mod);
                    }
                }
                det = mul(det, a, mod);
            } else {
                const quint64 a = w[r][r], b = w[r][s], c = w[s][s];
                const quint64 d = sub(mul(a, c, mod), mul(b, b, mod), mod);
                if (!d)
                    return false;
                side[p][step] = redc(mul(det, a, mod), mod);
                const quint64 inv = inverse(d, mod);
                left &= ~((1u << r) | (1u << s));
                // (x, y) B^-1 with B^-1 = [[c, -b], [-b, a]] / d.
                for (quint32 l = left; l; l &= l - 1) {
                    const int i = qCountTrailingZeroBits(l);
                    const quint64 x = w[i][r], y = w[i][s];
                    if (!x && !y)
                        continue;
                    const quint64 u = mul(inv, sub(mul(x, c, mod), mul(y, b, mod), mod), mod);
                    const quint64 v = mul(inv, sub(mul(y, a, mod), mul(x, b, mod), mod), mod);
                    for (quint32 m2 = left; m2; m2 &= m2 - 1) {
                        const int j = qCountTrailingZeroBits(m2);
                        w[i][j] = sub(w[i][j], add(mul(u, w[r][j], mod), mul(v, w[s][j], mod), mod), mod);
                    }
                }
                det = mul(det, d, mod);
            }
            minor[p][step + 1] = redc(det, mod);
        }
        for (quint32 l = left; l; l &= l - 1)
            for (quint32 m2 = left; m2; m2 &= m2 - 1)
                if (w[qCountTrailingZeroBits(l)][qCountTrailingZeroBits(m2)])
                    return false;
    }
    int previous = 1;
    int pivoted = 0;
    quint64 residues[EXACT_PRIMES];
    for (int t = 0; t < steps; ++t) {
        for (int p = 0; p < k; ++p)
            residues[p] = minor[p][t + 1];
        const int current = Reconstruction(residues, k).sign();
        if (current == 0)
            return false;
        if (second[t] < 0) {
            ++(current == previous ? positive : negative);
            ++pivoted;
        } else {
            if (current != previous) {
                ++positive;
                ++negative;
            } else {
                // A block of positive determinant: both signs are its first entry's.
                for (int p = 0; p < k; ++p)
                    residues[p] = side[p][t];
                const int a = Reconstruction(residues, k).sign() * previous;
                if (a == 0)
                    return false;
                (a > 0 ? positive : negative) += 2;
            }
            pivoted += 2;
        }
        previous = current;
    }
    zero = n - pivoted;
    return true;
}

// Minor N(i, c) of rows 0..c-1, i and columns 0..c is what elimination
// without exchanges leaves at (i, c) times the leading minor D_c of order c,
// and N(c, c) = D_{c+1}: then L_cc = sqrt(D_{c+1} / D_c) and L_ic =
// N(i, c) / sqrt(D_c D_{c+1}), each from integers rounded once.
bool IntegerMatrix::choleskyFactor(double *const *rows)
{
    const int n = order;
    const int k = primesForSigns();
    if (k > MAX_PRIMES)
        return false;
    quint64 residues[MAX_ORDER * (MAX_ORDER + 1) / 2][MAX_PRIMES];
    for (int p = 0; p < k; ++p) {
        const Modulus &mod = MODULI[p];
        reduce(p, nullptr, n, true);
        int swaps = 0;
        if (eliminate(p, n, false, swaps) < n)
            return false;
        quint64 leading = mod.one;
        int at = 0;
        for (int c = 0; c < n; ++c) {
            for (int i = c; i < n; ++i)
                residues[at++][p] = redc(mul(w[i][c], leading, mod), mod);
            leading = mul(leading, w[c][c], mod);
        }
    }
    double rootBefore = 1.0;
    int at = 0;
    for (int c = 0; c < n; ++c) {
        const double next = Reconstruction(residues[at], k).value();
        if (!(next > 0.0))
            return false;
        const double rootNext = std::sqrt(next);
        for (int i = c; i < n; ++i, ++at) {
            rows[i][c] = i == c ? rootNext / rootBefore : Reconstruction(residues[at], k).value() / (rootBefore * rootNext);
            if (i > c)
                rows[c][i] = 0.0;
        }
        rootBefore = rootNext;
    }
    return true;
}

// Gauss-Jordan elimination in place without exchanges gives A^-1 modulo
// each prime; times the determinant it is the adjugate, an integer matrix
// whose entries are minors. Each entry of A^-1 is then a quotient of two
// integers rounded once.
bool IntegerMatrix::exactInverse(double *const *rows)
{
    const int n = order;
    const int k = primesForSigns();
    if (k > MAX_PRIMES)
        return false;
    quint64 residues[MAX_ORDER * (MAX_ORDER + 1) / 2 + 1][MAX_PRIMES];
    for (int p = 0; p < k; ++p) {
        const Modulus &mod = MODULI[p];
        reduce(p, nullptr, n, true);
        quint64 det = mod.one;
        for (int c = 0; c < n; ++c) {
            const quint64 pivot = w[c][c];
            if (!pivot)
                return false;
            const quint64 inv = inverse(pivot, mod);
            det = mul(det, pivot, mod);
            w[c][c] = mod.one;
            for (int j = 0; j < n; ++j)
                w[c][j] = mul(w[c][j], inv, mod);
            for (int i = 0; i < n; ++i) {
                const quint64 f = w[i][c];
                if (i == c || !f)
                    continue;
                w[i][c] = 0;
                for (int j = 0; j < n; ++j)
                    w[i][j] = sub(w[i][j], mul(f, w[c][j], mod), mod);
            }
        }
        int at = 0;
        residues[at++][p] = redc(det, mod);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                residues[at++][p] = redc(mul(w[i][j], det, mod), mod);
    }
    const double det = Reconstruction(residues[0], k).value();
    if (det == 0.0)
        return false;
    int at = 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            rows[i][j] = rows[j][i] = Reconstruction(residues[at++], k).value() / det;
    return true;
}
