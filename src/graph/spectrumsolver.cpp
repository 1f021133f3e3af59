#include "graph/spectrumsolver.h"

#include "graph/householder.h"
#include "graph/poweroftwo.h"
#include "graph/roundingnoise.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <cmath>
#include <functional>

bool SpectrumSolver::solve(const QVector<QVector<double> > &m, int n)
{
    if (n < 0 || n > MAX_ORDER || m.size() < n)
        return false;
    for (int i = 0; i < n; ++i) {
        const QVector<double> &row = m.at(i);
        if (row.size() < n)
            return false;
        for (int j = 0; j < n; ++j) {
            if (!std::isfinite(row.at(j)))
                return false;
            if (j <= i)
                a[i][j] = row.at(j);
        }
    }
    return solve(n);
}

bool SpectrumSolver::solve(int n)
{
    count = 0;
    blockCount = 0;
    reusable = false;
    noise = 0.0;
    zeros = 0;
    if (n < 0 || n > MAX_ORDER)
        return false;
    // The matrix is kept in the upper triangle and its diagonal aside, for
    // the blocks and the exact nullity.
    // On the way, what the bound of a block that is the whole matrix rests
    // on: its largest entry, row sums and sum of squares, as they stand.
    quint32 linked[MAX_ORDER] = {};
    Entries whole;
    double rowSum[MAX_ORDER] = {};
    for (int i = 0; i < n; ++i) {
        double own = 0.0;
        double off = 0.0;
        for (int j = 0; j < i; ++j) {
            const double entry = a[i][j];
            const double x = std::fabs(entry);
            if (!(x <= DBL_MAX))
                return false;
            whole.largest = std::max(whole.largest, x);
            own += x;
            rowSum[j] += x;
            off += x * x;
            a[j][i] = entry;
            if (entry != 0.0) {
                linked[i] |= 1u << j;
                linked[j] |= 1u << i;
            }
        }
        const double entry = a[i][i];
        const double x = std::fabs(entry);
        if (!(x <= DBL_MAX))
            return false;
        whole.largest = std::max(whole.largest, x);
        diagonal[i] = entry;
        rowSum[i] = own + x;
        whole.squares += x * x + 2.0 * off;
    }
    for (int i = 0; i < n; ++i)
        whole.rowSum = std::max(whole.rowSum, rowSum[i]);
    count = n;
    if (n == 0)
        return true;
    // Each block of rows linked by nonzero entries (a component of the graph)
    // is decomposed alone, at its own scale: its rounding then follows its
    // own entries, and a row with nothing off the diagonal gives its entry
    // exactly, whatever the scale of the others.
    quint32 block[MAX_ORDER];
    const int blocks = linkedBlocks(n, linked, block);
    Found found;
    int done = 0;
    for (int b = 0; b < blocks; ++b) {
        int member[MAX_ORDER];
        int k = 0;
        for (quint32 m = block[b]; m; m &= m - 1)
            member[k++] = qCountTrailingZeroBits(m);
        // The largest entry of the whole is the block's when it is the whole.
        solveBlock(k, member, found, done, k == n ? &whole : nullptr);
        std::fill(found.rows + done, found.rows + done + k, block[b]);
        done += k;
    }
    reusable = reusable && blocks == 1;
    blockCount = blocks;
    zeros = 0;
    for (int i = 0; i < n; ++i)
        zeros += found.value[i] == 0.0 && found.below[i] == 0.0 && found.above[i] == 0.0;
    merge(n, found, blocks);
    return true;
}

namespace {

// The block of rows linked to those of seed, linked[i] holding the rows
// that row i has a nonzero entry with: a component of the graph.
quint32 linkedBlock(const quint32 *linked, quint32 seed)
{
    quint32 block = 0;
    for (quint32 fresh = seed; fresh;) {
        block |= fresh;
        quint32 next = 0;
        for (quint32 f = fresh; f; f &= f - 1)
            next |= linked[qCountTrailingZeroBits(f)];
        fresh = next & ~block;
    }
    return block;
}

} // namespace

int SpectrumSolver::linkedBlocks(int n, const quint32 *linked, quint32 *blocks)
{
    const quint32 all = n == 32 ? ~0u : (1u << n) - 1u;
    quint32 reached = 0;
    int count = 0;
    while (reached != all) {
        const quint32 block = linkedBlock(linked, 1u << qCountTrailingZeroBits(~reached & all));
        reached |= block;
        blocks[count++] = block;
    }
    return count;
}

namespace {

// Whether x 2^a > y 2^b, exactly, whatever the two powers.
bool scaledGreater(double x, int a, double y, int b)
{
    if (a == b || x == 0.0 || y == 0.0 || (x < 0.0) != (y < 0.0))
        return x > y;
    int ex = 0, ey = 0;
    const double fx = std::frexp(x, &ex), fy = std::frexp(y, &ey);
    const long tx = long(ex) + a, ty = long(ey) + b;
    if (tx != ty)
        return (tx > ty) == (x > 0.0);
    return fx > fy;
}

} // namespace

// Eigenvalue i of the blocks lies between value[i] - below[i] and value[i] +
// above[i] (times 2^exponent[i]), each of a true eigenvalue of its own: then
// the k-th largest true eigenvalue of the whole lies between the k-th largest
// of those low ends and the k-th largest of the high ends. The value at rank
// k is the k-th largest found, which lies between the two; its bound is the
// farther end. Most often (a connected graph, no zero proved) every interval
// is the value plus or minus one bound, at one scale, and the ranks keep it.
void (*SpectrumSolver::missWithinBounds)(int, double *, const double *) = nullptr;

void SpectrumSolver::merge(int n, const Found &f, int blocks)
{
    bool alike = true;
    for (int i = 0; i < n; ++i)
        alike = alike && f.below[i] == f.below[0] && f.above[i] == f.below[0] && f.exponent[i] == f.exponent[0];
    if (alike && blocks == 1) {
        std::copy(f.value, f.value + n, value);
        std::sort(value, value + n, std::greater<double>());
        std::fill(valueBound, valueBound + n, f.below[0]);
        std::fill(exponent, exponent + n, f.exponent[0]);
        std::fill(rankRows, rankRows + n, f.rows[0]);
    } else if (alike) {
        // Each value keeps its block; ties keep the blocks' order.
        int byValue[MAX_ORDER];
        for (int i = 0; i < n; ++i)
            byValue[i] = i;
        std::stable_sort(byValue, byValue + n, [&f](int i, int j) { return f.value[i] > f.value[j]; });
        for (int k = 0; k < n; ++k) {
            value[k] = f.value[byValue[k]];
            rankRows[k] = f.rows[byValue[k]];
        }
        std::fill(valueBound, valueBound + n, f.below[0]);
        std::fill(exponent, exponent + n, f.exponent[0]);
    } else {
        int byValue[MAX_ORDER], byLow[MAX_ORDER], byHigh[MAX_ORDER];
        double low[MAX_ORDER], high[MAX_ORDER];
        for (int i = 0; i < n; ++i) {
            byValue[i] = byLow[i] = byHigh[i] = i;
            low[i] = f.value[i] - f.below[i];
            high[i] = f.value[i] + f.above[i];
        }
        const auto decreasing = [&f](const double *x) {
            return [x, &f](int i, int j) { return scaledGreater(x[i], f.exponent[i], x[j], f.exponent[j]); };
        };
        std::stable_sort(byValue, byValue + n, decreasing(f.value));
        std::stable_sort(byLow, byLow + n, decreasing(low));
        std::stable_sort(byHigh, byHigh + n, decreasing(high));
        // The distance from the value to an end of another interval rounds:
        // one ulp and more outwards, and where the other's scale differs,
        // what its value and bound lose below the normal range. From its own
        // interval it is exact; where the other's end is beyond the range of
        // doubles at this scale, nothing bounds the value.
        const auto outwards = [](double x) { return x + x * 0x1p-51; };
        const auto distance = [&f, &outwards](int v, int o, double toEnd, double endBound) {
            const int shift = f.exponent[o] - f.exponent[v];
            const double end = timesPowerOfTwo(f.value[o], shift), width = timesPowerOfTwo(endBound, shift);
            if (!std::isfinite(end) || !std::isfinite(width))
                return HUGE_VAL;
            const double x = outwards(std::fmax(0.0, toEnd * (f.value[v] - end) + width));
            return shift == 0 ? x : x + 0x1p-1073;
        };
        for (int k = 0; k < n; ++k) {
            const int v = byValue[k], l = byLow[k], h = byHigh[k];
            value[k] = f.value[v];
            exponent[k] = f.exponent[v];
            rankRows[k] = f.rows[v];
            const double down = l == v ? f.below[v] : distance(v, l, 1.0, f.below[l]);
            const double up = h == v ? f.above[v] : distance(v, h, -1.0, f.above[h]);
            valueBound[k] = std::fmax(down, up);
        }
    }
    if (missWithinBounds)
        missWithinBounds(n, value, valueBound);
    // In the matrix's units: below the normal range the value and the bound
    // round (a bound may round to 0), each by at most half a step of 2^-1074,
    // and one step up keeps it a bound. Only a value proved exact keeps 0.
    for (int k = 0; k < n; ++k) {
        d[k] = timesPowerOfTwo(value[k], exponent[k]);
        const double b = timesPowerOfTwo(valueBound[k], exponent[k]);
        const bool rounded = valueBound[k] != 0.0 && (b < DBL_MIN || std::fabs(d[k]) < DBL_MIN);
        errorBound[k] = rounded ? std::nextafter(b, HUGE_VAL) : b;
    }
}

// Read from the matrix kept (upper triangle and diagonal) only when asked:
// a search's invariants never ask, and every graph would pay it.
bool SpectrumSolver::integers() const
{
    for (int i = 0; i < count; ++i) {
        if (!IntegerMatrix::integral(diagonal[i]))
            return false;
        for (int j = 0; j < i; ++j)
            if (!IntegerMatrix::integral(a[j][i]))
                return false;
    }
    return true;
}

// The eigenvalues of the block of the given members into found from at on,
// decreasing, each with how far below and above it the true eigenvalue of its
// rank in the block may lie: the block's bound both ways, and for a block of
// integers 0 both ways at the ranks of its zero eigenvalues, which are then
// exactly 0. The block is solved times 2^-shift, shift the exponent of its
// largest entry: no square in the reduction or the rotations then over- or
// underflows where it matters, and its values and bounds are those of the
// block times any power of two, scaled. An entry that this scaling rounds
// (below the normal range) moves an eigenvalue by at most k 2^-1075 (Weyl),
// far inside the bound of a block of two rows or more; a row alone scales
// exactly. whole is what the caller saw of the block's entries when the block
// is the whole matrix, else null.
void SpectrumSolver::solveBlock(int k, const int *member, Found &found, int at, const Entries *whole)
{
    const double *upper = &a[0][0];
    const double *diag = diagonal;
    const auto cell = [upper, diag, member](int r, int c) {
        return r == c ? diag[member[r]] : upper[member[c] * MAX_ORDER + member[r]];
    };
    // Members increase, so the block is the whole matrix in order when its
    // last member is k - 1: then the entries are read in place, row by row
    // of the upper triangle (most solves, and the loops a search pays).
    const bool inPlace = member[k - 1] == k - 1;
    double largest = whole ? whole->largest : 0.0;
    if (!whole)
        for (int r = 0; r < k; ++r)
            for (int c = 0; c <= r; ++c)
                largest = std::max(largest, std::fabs(cell(r, c)));
    const int shift = largest > 0.0 ? binaryExponent(largest) : 0;
    // 2^-shift as one factor where it is a normal double: each product then
    // rounds as timesPowerOfTwo does.
    const bool oneFactor = shift >= -1023 && shift <= 1022;
    const double factor = oneFactor ? timesPowerOfTwo(1.0, -shift) : 0.0;
    const auto scaled = [oneFactor, factor, shift](double x) {
        return oneFactor ? x * factor : timesPowerOfTwo(x, -shift);
    };
    // The norm the bound rests on, from the entries: the smaller of the
    // largest row sum and the Frobenius norm, each at least the 2-norm.
    // Those the caller summed as the entries stand are exact scalings of
    // these where no square leaves the normal range (a square that
    // underflowed beside the largest is far below its last bit).
    // The scaled block goes into the lower triangle, below the kept upper one.
    double norm;
    if (inPlace && whole && shift >= -400 && shift <= 400) {
        // The lower triangle still holds the entries as given: scaled where
        // it stands, row by row.
        for (int r = 0; r < k; ++r) {
            double *row = a[r];
            for (int c = 0; c <= r; ++c)
                row[c] *= factor;
        }
        norm = std::min(whole->rowSum * factor, std::sqrt(whole->squares) * factor);
    } else {
        double rowSum[MAX_ORDER] = {};
        double squares = 0.0;
        for (int r = 0; r < k; ++r) {
            const double x = scaled(diag[member[r]]);
            a[r][r] = x;
            double own = rowSum[r] + std::fabs(x);
            double off = 0.0;
            for (int c = 0; c < r; ++c) {
                const double y = scaled(cell(r, c));
                a[r][c] = y;
                own += std::fabs(y);
                rowSum[c] += std::fabs(y);
                off += y * y;
            }
            rowSum[r] = own;
            squares += x * x + 2.0 * off;
        }
        norm = std::min(*std::max_element(rowSum, rowSum + k), std::sqrt(squares));
    }
    reducedAt = shift;
    tridiagonalise(k);
    for (int i = 0; i < k; ++i) {
        tridiagonal[i] = d[i];
        coupling[i] = i + 1 < k ? e[i + 1] : 0.0;
    }
    bool finite = diagonalise(k);
    for (int i = 0; finite && i < k; ++i)
        finite = std::isfinite(d[i]);
    reusable = finite && rotations <= MAX_ROTATIONS;
    if (!finite)
        bisect(k, tridiagonal, coupling, d);
    // The band in which a zero may lie, from the values (only a band in
    // which to look more closely, never a bound).
    double largestValue = 0.0;
    for (int i = 0; i < k; ++i)
        largestValue = std::max(largestValue, std::fabs(d[i]));
    noise = std::max(noise, timesPowerOfTwo(eigenRounding(k, largestValue), shift));
    const double bound = eigenvalueBound(k, norm);
    double *out = found.value + at, *below = found.below + at, *above = found.above + at;
    std::fill(found.exponent + at, found.exponent + at + k, shift);
    // + 0.0: a zero is +0.0 (a row of -0.0 alone gives -0.0).
    for (int i = 0; i < k; ++i)
        out[i] = d[i] + 0.0;
    std::sort(out, out + k, std::greater<double>());
    std::fill(below, below + k, bound);
    std::fill(above, above + k, bound);
    // The ranks whose interval holds 0, first to last: consecutive, as the
    // values decrease. Only there may a zero eigenvalue be.
    int first = k, last = -1;
    for (int i = 0; i < k && bound > 0.0; ++i)
        if (std::fabs(out[i]) <= bound) {
            first = std::min(first, i);
            last = i;
        }
    if (last < 0 || !exact.load(k, cell))
        return;
    // A block of integers has exactly its nullity of zero eigenvalues. When
    // as many intervals hold 0, those are its ranks; when more do, the exact
    // inertia places them and gives the others their signs (a small positive
    // eigenvalue computed below 0 must not take a zero's rank); else nothing
    // is pinned.
    const int zeros = exact.nullity();
    int positive = first;
    if (last - first + 1 != zeros) {
        // At most eight primes: every solve of such a block pays it, and
        // beyond, the bounds hold whichever ranks the zeros take (INERTIA
        // works out the rest itself).
        int negative = 0, zero = 0;
        if (last - first + 1 < zeros || !exact.inertia(negative, zero, positive, IntegerMatrix::MAX_PRIMES)
            || zero != zeros || positive < first
            || positive + zeros > last + 1)
            return;
    }
    for (int i = first; i <= last; ++i) {
        if (i >= positive && i < positive + zeros) {
            out[i] = below[i] = above[i] = 0.0;
            continue;
        }
        // Positive above the zeros, negative below them.
        const bool up = i < positive;
        const double toZero = up ? out[i] - below[i] : out[i] + above[i];
        if (up ? toZero >= 0.0 : toZero <= 0.0)
            continue;
        if (up ? out[i] < 0.0 : out[i] > 0.0) {
            // The value moves to 0, the far end stays where it was.
            double &far = up ? above[i] : below[i];
            far = std::fabs(out[i]) + far;
            far += far * 0x1p-51;
            out[i] = 0.0;
        }
        (up ? below[i] : above[i]) = std::fabs(out[i]);
    }
}

// Householder reflections from the last row up, on the lower triangle: the
// diagonal into d, the subdiagonal into e[1..n-1].
void SpectrumSolver::tridiagonalise(int n)
{
    householderReduce(a, n, d, e, reflection);
}

// Implicit QL with shifts on the tridiagonal (d, e); false when an
// eigenvalue does not converge within 30 iterations. Its rotations are kept
// while there is room (rotations counts past it).
bool SpectrumSolver::diagonalise(int n)
{
    rotations = 0;
    return tridiagonalQL(n, d, e, [this](int i, double s, double c) {
        if (rotations < MAX_ROTATIONS) {
            rotationRow[rotations] = quint8(i);
            rotationSine[rotations] = s;
            rotationCosine[rotations] = c;
        }
        ++rotations;
    });
}

// The matrix as the last block's reduction saw it (the one kept, in the
// upper triangle and the diagonal, times 2^-reducedAt), bit for bit: -0.0 is
// not 0.0 to the reduction's signs.
bool SpectrumSolver::sameMatrix(const QVector<QVector<double> > &m, int n) const
{
    if (n != count || m.size() < n)
        return false;
    for (int i = 0; i < n; ++i) {
        if (m[i].size() < n)
            return false;
        const double *row = m[i].constData();
        const double seen = timesPowerOfTwo(diagonal[i], -reducedAt);
        if (std::memcmp(&row[i], &seen, sizeof(double)) != 0)
            return false;
        for (int j = 0; j < i; ++j) {
            const double x = timesPowerOfTwo(a[j][i], -reducedAt);
            if (std::memcmp(&row[j], &x, sizeof(double)) != 0)
                return false;
        }
    }
    return true;
}

bool SpectrumSolver::vectorsOfLastSolve(const QVector<QVector<double> > &m, int n, double (*z)[MAX_ORDER]) const
{
    if (!reusable || n < 1 || !sameMatrix(m, n))
        return false;
    // The reflections' vectors below the diagonal, the product over them.
    double q[MAX_ORDER][MAX_ORDER];
    for (int i = 0; i < n; ++i)
        std::copy(a[i], a[i] + i, q[i]);
    householderProduct(q, n, reflection);
    // Row r of the product at q[r][..]: z holds it by columns.
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            z[c][r] = q[r][c];
    for (int t = 0; t < rotations; ++t)
        rotateColumns(z, n, rotationRow[t], rotationSine[t], rotationCosine[t]);
    return true;
}

namespace {

// How many eigenvalues of the tridiagonal lie below x (Sylvester's law of
// inertia on its LDL^T factorization); a pivot nearer 0 than pivmin is moved
// away so that none divides by 0.
int countBelow(int n, const double *d, const double *e2, double x, double pivmin)
{
    int below = 0;
    double q = d[0] - x;
    for (int i = 0;;) {
        if (std::fabs(q) < pivmin)
            q = -pivmin;
        below += q < 0.0;
        if (++i == n)
            return below;
        q = d[i] - x - e2[i - 1] / q;
    }
}

} // namespace

void SpectrumSolver::bisect(int n, const double *diagonal, const double *offDiagonal, double *out)
{
    if (n <= 0)
        return;
    // Gershgorin's interval holds every eigenvalue.
    double e2[MAX_ORDER];
    double low = diagonal[0], high = diagonal[0], largestE2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double left = i > 0 ? std::fabs(offDiagonal[i - 1]) : 0.0;
        const double right = i + 1 < n ? std::fabs(offDiagonal[i]) : 0.0;
        low = std::min(low, diagonal[i] - left - right);
        high = std::max(high, diagonal[i] + left + right);
        if (i + 1 < n) {
            e2[i] = offDiagonal[i] * offDiagonal[i];
            largestE2 = std::max(largestE2, e2[i]);
        }
    }
    const double norm = std::max(std::fabs(low), std::fabs(high));
    if (norm == 0.0) {
        std::fill(out, out + n, 0.0);
        return;
    }
    const double pivmin = DBL_MIN * std::max(1.0, largestE2);
    const double margin = 2.0 * DBL_EPSILON * norm + pivmin;
    low -= margin;
    high += margin;
    const double tolerance = DBL_EPSILON * norm;
    for (int k = 0; k < n; ++k) {
        // Eigenvalue k (from the smallest) lies in [lo, hi): below lo there
        // are at most k eigenvalues, below hi more than k.
        double lo = k > 0 ? out[k - 1] - margin : low, hi = high;
        if (countBelow(n, diagonal, e2, lo, pivmin) > k)
            lo = low;
        // Each halving gains a bit: 2100 of them reach any width a double
        // can tell apart.
        for (int step = 0; step < 2100 && hi - lo > tolerance; ++step) {
            const double mid = 0.5 * (lo + hi);
            if (mid <= lo || mid >= hi)
                break;
            if (countBelow(n, diagonal, e2, mid, pivmin) > k)
                hi = mid;
            else
                lo = mid;
        }
        out[k] = 0.5 * (lo + hi);
    }
}
