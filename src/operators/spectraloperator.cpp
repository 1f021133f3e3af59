#include "operators/spectraloperator.h"

#include "graph/cholesky.h"
#include "graph/eigenenclosure.h"
#include "graph/eigenvalueproof.h"
#include "graph/poweroftwo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <optional>

SpectralOperator::~SpectralOperator() = default;

QString SpectralOperator::formula()
{
    return prefixFormula(1);
}

bool SpectralOperator::checkArgument(const QString &prefix, const QString &success)
{
    if (!symmetricArgumentReady(prefix, QStringLiteral("symetric"), true))
        return false;
    saveTooltip(success);
    return true;
}

bool SpectralOperator::loadIntegers(IntegerMatrix &exact)
{
    const QVector<QVector<double> > &m = terms(argument1);
    return exact.load(argument1->nbRows, [&m](int i, int j) { return m[i][j]; });
}

bool SpectralOperator::decompose(const QString &prefix, const QString &success, SpectrumSolver &solver,
                                 double *lambda)
{
    if (!checkArgument(prefix, success))
        return false;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &m = terms(argument1);
    // The solver takes the matrix as it is and solves each block of linked
    // rows at its own scale. A proof sees the matrix times the power of two
    // that brings its largest entry between 1/2 and 1, so that a matrix
    // times any power of two gives it the same matrix, and so the same
    // verdicts.
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            largest = std::max(largest, std::fabs(m[i][j]));
    int shift = 0;
    if (largest > 0.0 && std::isfinite(largest))
        std::frexp(largest, &shift);
    spectrumShift = shift;
    std::fill(std::begin(wanted), std::end(wanted), true);
    someWanted = false;
    sharpened = false;
    scaledState = Unloaded;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            solver.at(i, j) = m[i][j];
    // An eigenvalue beyond the range of doubles is infinite in lambda: each
    // item says what it can of it.
    const bool ok = solver.solve(n);
    for (int i = 0; ok && i < n; ++i)
        lambda[i] = solver.eigenvalue(i);
    if (!ok)
        failWith(prefix + QStringLiteral(" eigen-decomposition failed"));
    return ok;
}

void SpectralOperator::showOnly(const bool *which, int n)
{
    std::copy(which, which + n, wanted);
    someWanted = true;
}

namespace {

// A value right to 1e-7 of itself as shown: below the normal range of
// doubles it keeps too few digits, and is within 1e-7 of 0.
double normalOrZero(double x)
{
    return std::fabs(x) < DBL_MIN ? 0.0 : x;
}

// A value that may be 2^1024 or more in size (far, its interval's end
// farther from 0, infinite) is no double, however near DBL_MAX it is
// worked out: infinite, which each item says is out of range.
double inRange(double x, double far)
{
    return std::isfinite(far) ? x : std::copysign(HUGE_VAL, x);
}

} // namespace

double SpectralOperator::atProofScale(const SpectrumSolver &solver, int k, double x) const
{
    return timesPowerOfTwo(x, solver.blockExponent(k) - spectrumShift);
}

bool SpectralOperator::shownEigenvalue(const SpectrumSolver &solver, int k, double &shown, bool prove)
{
    const double v = std::fabs(solver.blockValue(k)), b = solver.blockBound(k);
    if (b == 0.0) {
        shown = solver.eigenvalue(k);
        return true;
    }
    // Where the bound leaves it maybe beyond the doubles, only a proof may
    // show it inside; wholly beyond, it is out of range.
    if (b <= 1e-7 * (v - b) && std::isfinite(timesPowerOfTwo(v + b, solver.blockExponent(k)))) {
        shown = normalOrZero(solver.eigenvalue(k));
        return true;
    }
    double low = 0.0, high = 0.0;
    sizeRange(solver, k, low, high);
    shown = std::isinf(low) ? std::copysign(HUGE_VAL, solver.blockValue(k)) : 0.0;
    if (high <= 1e-7 || std::isinf(low))
        return true;
    // The slow way, only for what the bound refuses and a proof may show.
    if ((!prove && !sharpened) || !provable(solver, k))
        return false;
    if (someWanted && !sharpened && shownAlone(solver, k, shown))
        return true;
    sharpen(solver);
    // Maybe beyond the doubles by its bound (not a bound that is no bound,
    // between blocks apart beyond the doubles), and no proof keeps it
    // inside: out of range.
    if (!narrowed(solver, k)) {
        shown = std::copysign(HUGE_VAL, solver.blockValue(k));
        return std::isfinite(b) && std::isinf(high);
    }
    double miss = 0.0;
    const double value = eigenvalueValue(solver, k, miss);
    sizeRange(solver, k, low, high);
    if (miss <= 1e-7) {
        shown = inRange(normalOrZero(value), high);
        return true;
    }
    return high <= 1e-7;
}

bool SpectralOperator::narrowed(const SpectrumSolver &solver, int k) const
{
    return sharpened && proved.found[k]
           && proved.high[k] - proved.low[k] < 2.0 * atProofScale(solver, k, solver.blockBound(k));
}

bool SpectralOperator::provedSign(int k, bool &holdsZero, bool &positive) const
{
    if (!sharpened || !proved.found[k])
        return false;
    holdsZero = !(proved.low[k] > 0.0 || proved.high[k] < 0.0);
    positive = proved.low[k] > 0.0;
    return true;
}

void SpectralOperator::sizeRange(const SpectrumSolver &solver, int k, double &low, double &high) const
{
    if (!narrowed(solver, k)) {
        const double v = std::fabs(solver.blockValue(k)), b = solver.blockBound(k);
        low = timesPowerOfTwo(std::fmax(v - b, 0.0), solver.blockExponent(k));
        high = timesPowerOfTwo(v + b, solver.blockExponent(k));
        return;
    }
    const double l = proved.low[k], h = proved.high[k];
    low = l > 0.0 || h < 0.0 ? timesPowerOfTwo(std::fmin(std::fabs(l), std::fabs(h)), spectrumShift) : 0.0;
    high = timesPowerOfTwo(std::fmax(std::fabs(l), std::fabs(h)), spectrumShift);
}

namespace {

// By how much x may miss a value proved within [l, h], as a part of that
// value (infinite when it may be 0): at most its distance to the farther end
// over the nearer end's size. Rounded up.
double missWithin(double l, double h, double x)
{
    if (l == h)
        return x == l ? 0.0 : HUGE_VAL;
    if (!(l > 0.0 || h < 0.0))
        return HUGE_VAL;
    const double farther = std::fmax(std::fabs(x - l), std::fabs(h - x)) * (1.0 + 0x1p-40);
    return farther / (std::fmin(std::fabs(l), std::fabs(h)) * (1.0 - 0x1p-40)) * (1.0 + 0x1p-40);
}

// The value to show of one proved within [l, h]: the solver's, when that
// is proved right to 1e-7 of itself, else the middle of the enclosure before
// the entries' rounding widened it (the same for the matrix times any power
// of two); miss as missWithin gives it.
double provedValue(double l, double h, double middle, double solved, double &miss)
{
    miss = missWithin(l, h, solved);
    if (miss <= 1e-7)
        return solved;
    miss = missWithin(l, h, middle);
    return middle;
}

} // namespace

double SpectralOperator::eigenvalueValue(const SpectrumSolver &solver, int k, double &relativeMiss, int *exponent) const
{
    const double value = solver.blockValue(k);
    if (!narrowed(solver, k)) {
        const double v = std::fabs(value), b = solver.blockBound(k);
        relativeMiss = b == 0.0 ? 0.0 : v - b > 0.0 ? b / (v - b) : HUGE_VAL;
        if (exponent)
            *exponent = solver.blockExponent(k);
        return exponent ? value : timesPowerOfTwo(value, solver.blockExponent(k));
    }
    const double x = provedValue(proved.low[k], proved.high[k], proved.middle[k], atProofScale(solver, k, value), relativeMiss);
    if (exponent)
        *exponent = spectrumShift;
    return exponent ? x : timesPowerOfTwo(x, spectrumShift);
}

bool SpectralOperator::shownAlone(const SpectrumSolver &solver, int k, double &shown)
{
    const int n = solver.order();
    if (!loadScaled(solver))
        return false;
    // The premise, measured, not proved: the true eigenvalues of the ranks
    // beside k lie within their bounds of the solver's. Given that, the
    // proof shows where eigenvalue k lies.
    const auto neighbour = [&](int j) {
        if (j < 0 || j >= n)
            return EigenvalueProof::Neighbour{j < 0 ? HUGE_VAL : -HUGE_VAL, 0.0};
        return EigenvalueProof::Neighbour{atProofScale(solver, j, solver.blockValue(j)), atProofScale(solver, j, solver.blockBound(j))};
    };
    const double estimate = atProofScale(solver, k, solver.blockValue(k));
    double l = 0.0, h = 0.0;
    if (!EigenvalueProof::encloseRank(scaledWork, n, estimate, neighbour(k - 1), neighbour(k + 1), l, h))
        return false;
    const double middle = l + (h - l) / 2.0;
    const double rawLow = l, rawHigh = h;
    // Widened by the entries' rounding; where that leaves it unshown, by a
    // part of itself too once proved (a definite matrix), and again.
    for (bool again = true;; again = false) {
        l = rawLow;
        h = rawHigh;
        widen(l, h);
        double miss = 0.0;
        const double value = provedValue(l, h, middle, estimate, miss);
        if (miss <= 1e-7) {
            shown = inRange(normalOrZero(timesPowerOfTwo(value, spectrumShift)),
                            timesPowerOfTwo(std::fmax(std::fabs(l), std::fabs(h)), spectrumShift));
            return true;
        }
        shown = 0.0;
        if (timesPowerOfTwo(std::fmax(std::fabs(l), std::fabs(h)), spectrumShift) <= 1e-7)
            return true;
        if (!again || relativeKnown || scaledWidening == 0.0 || !loadRelative(n))
            return false;
    }
}

namespace {

// Half an ulp of x, times 2^shift, squared, times 2^1000 so that it does not
// underflow; 0 for 0, whose rounding is none. A square still below 2^-1060
// there counts as that.
double halfUlpSquared(double x, int shift)
{
    if (x == 0.0)
        return 0.0;
    const double half = timesPowerOfTwo(1.0, std::max(std::max(binaryExponent(x) - 54, -1075) + shift + 500, -530));
    return half * half;
}

// The root of a sum of those, rounded up, in their own units.
double fromHalfUlpsSquared(double squares)
{
    return squares == 0.0 ? 0.0 : std::ldexp(std::sqrt(squares) * (1.0 + 0x1p-40), -500);
}

} // namespace

bool SpectralOperator::loadScaled(const SpectrumSolver &solver)
{
    if (scaledState != Unloaded)
        return scaledState == Loaded;
    const int n = solver.order();
    scaledState = Unprovable;
    relativeKnown = false;
    const QVector<QVector<double> > &m = terms(argument1);
    // The matrix the solver saw, exactly: an entry that the scaling rounds
    // (below the doubles' normal range) leaves nothing to prove.
    // Kept from one call to the next, it is allocated once.
    if (scaledWork.size() != n || (n > 0 && scaledWork[0].size() != n))
        scaledWork = QVector<QVector<double> >(n, QVector<double>(n));
    bool integers = true;
    double rowSquares[SpectrumSolver::MAX_ORDER];
    for (int i = 0; i < n; ++i) {
        const double *given = m[i].constData();
        double *row = scaledWork[i].data();
        double squares = 0.0;
        for (int j = 0; j <= i; ++j) {
            // The symmetric matrix of the lower triangle, as the solver read.
            const double x = given[j];
            const double scaled = timesPowerOfTwo(x, -spectrumShift);
            if (timesPowerOfTwo(scaled, spectrumShift) != x)
                return false;
            row[j] = scaledWork[j][i] = scaled;
            integers = integers && IntegerMatrix::integral(x);
            // Half an ulp of the scaled entry, times 2^500 so that its
            // square does not underflow (what is still lost is below the
            // 2^-1060 added at the end); an entry off the diagonal twice.
            const double half = x == 0.0 ? 0.0 : timesPowerOfTwo(1.0, binaryExponent(scaled) - 54 + 500);
            squares += (i == j ? 1.0 : 2.0) * (half * half);
        }
        rowSquares[i] = squares;
    }
    // A block of linked rows not all integers (up to 2^53) may hold rounded
    // values: the one meant may differ by half an ulp in each entry, which
    // moves none of the block's eigenvalues by more than the Frobenius norm
    // of those (Weyl), and none of another block's (a 0 is no rounding: the
    // blocks stay apart). Its enclosures take the largest of these in, so
    // that a value shown is right for the matrix meant too, not only for the
    // rounded one (A^16 of K20, whose rounding alone makes eigenvalues of
    // 4096 where 1 is meant); a row of 0.5 beside a block of integers
    // rounds nothing of the block.
    const quint32 all = n == 32 ? ~0u : (1u << n) - 1u;
    // The blocks, and the rows with an entry that is no integer (a nonzero
    // entry links its row and column); one block where there are no others.
    quint32 blocks[SpectrumSolver::MAX_ORDER] = {all};
    int count = 1;
    quint32 fractions = integers ? 0u : all;
    if (!integers && solver.blocks() > 1) {
        quint32 linked[SpectrumSolver::MAX_ORDER] = {};
        fractions = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j) {
                const double x = m[i][j];
                if (x != 0.0 && j < i) {
                    linked[i] |= 1u << j;
                    linked[j] |= 1u << i;
                }
                if (!IntegerMatrix::integral(x))
                    fractions |= 1u << i;
            }
        count = SpectrumSolver::linkedBlocks(n, linked, blocks);
    }
    roundedRows = 0;
    double widest = 0.0;
    for (int k = 0; k < count; ++k) {
        if (!(blocks[k] & fractions))
            continue;
        roundedRows |= blocks[k];
        double squares = 0.0;
        for (quint32 r = blocks[k]; r; r &= r - 1)
            squares += rowSquares[qCountTrailingZeroBits(r)];
        widest = std::fmax(widest, std::ldexp(std::sqrt(squares) * (1.0 + 0x1p-40), -500) + 0x1p-1060);
    }
    scaledWidening = widest;
    scaledState = Loaded;
    return true;
}

bool SpectralOperator::loadRelative(int n)
{
    if (relativeKnown)
        return relativeWidening < 1.0;
    relativeKnown = true;
    relativeWidening = HUGE_VAL;
    if (scaledState != Loaded || n < 1)
        return false;
    // A definite matrix A = c D H D (D diagonal, H's diagonal near 1) moves
    // each eigenvalue by at most ||D^-1 E D^-1|| / lambda_min(H) of itself
    // under a change E (A + E = A^1/2 (I + X) A^1/2, ||X|| that at most,
    // Ostrowski): half an ulp of each entry beside H's least eigenvalue,
    // proved by the factorization of H - mu I. Graded matrices keep their
    // small eigenvalues so ([[1e20, 1e10], [1e10, 2]] its 1), where Weyl
    // moves them by half an ulp of the largest entry.
    // Only a graded matrix gains enough by it to pay its factorizations (a
    // search's graph matrices would pay them on every evaluation): one
    // whose diagonal spans 2^20 or more.
    const QVector<QVector<double> > &work = scaledWork;
    const double sign = work[0][0] < 0.0 ? -1.0 : 1.0;
    double least = HUGE_VAL, most = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = sign * work[i][i];
        if (!(x > 0.0))
            return false;
        least = std::fmin(least, x);
        most = std::fmax(most, x);
    }
    if (most < 0x1p20 * least)
        return false;
    const double *rows[SpectrumSolver::MAX_ORDER];
    double negated[SpectrumSolver::MAX_ORDER][SpectrumSolver::MAX_ORDER];
    for (int i = 0; i < n; ++i) {
        rows[i] = work[i].constData();
        if (sign < 0.0) {
            for (int j = 0; j <= i; ++j)
                negated[i][j] = -work[i][j];
            rows[i] = negated[i];
        }
    }
    Cholesky::Balanced balanced;
    const Cholesky::Outcome definite = Cholesky::factorBalanced(rows, n, balanced);
    if (definite != Cholesky::Factored && definite != Cholesky::Inaccurate)
        return false;
    // Half an ulp of each entry of a block that may be rounded, in H's units
    // (powers of two apart).
    const QVector<QVector<double> > &m = terms(argument1);
    double squares = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i && ((roundedRows >> i) & 1u); ++j)
            squares += (i == j ? 1.0 : 2.0)
                       * halfUlpSquared(m[i][j], -spectrumShift - balanced.shift - balanced.exponent[i] - balanced.exponent[j]);
    const double change = fromHalfUlpsSquared(squares);
    // The largest mu = 2^-k proved below H's least eigenvalue, k from 0 to
    // where the change over mu reaches 1/4 (a sign it still keeps).
    int deepest = 0;
    std::frexp(change, &deepest);
    deepest = -2 - deepest;
    if (deepest < 0 || !Cholesky::leastAbove(balanced, n, timesPowerOfTwo(1.0, -deepest)))
        return false;
    int shallowest = 0;
    while (shallowest < deepest) {
        const int k = (shallowest + deepest) / 2;
        if (Cholesky::leastAbove(balanced, n, timesPowerOfTwo(1.0, -k)))
            deepest = k;
        else
            shallowest = k + 1;
    }
    relativeWidening = timesPowerOfTwo(change, deepest) * (1.0 + 0x1p-40);
    return true;
}

bool SpectralOperator::provable(const SpectrumSolver &solver, int k)
{
    const double v = std::fabs(solver.blockValue(k)), b = solver.blockBound(k);
    if (b == 0.0 || b <= 1e-7 * (v - b) || timesPowerOfTwo(std::fmax(v - b, 0.0), solver.blockExponent(k)) <= 1e-7)
        return true;
    // Any enclosure holds the true eigenvalue of the matrix given, within
    // [v - b, v + b], widened by the entries' rounding both ways: its value
    // then misses by at least widening / (v + b) of itself.
    if (!loadScaled(solver))
        return false;
    const double far = atProofScale(solver, k, v + b);
    return !(scaledWidening > 1e-7 * far * (1.0 + 0x1p-40)) || (loadRelative(solver.order()) && !(relativeWidening > 1e-7 * (1.0 + 0x1p-40)));
}

bool SpectralOperator::sharpen(const SpectrumSolver &solver, const std::function<bool()> &enough)
{
    if (sharpened)
        return false;
    sharpened = true;
    std::fill(std::begin(proved.found), std::end(proved.found), false);
    const int n = solver.order();
    if (!loadScaled(solver))
        return false;
    const QVector<QVector<double> > &scaled = scaledWork;
    // First with the vectors as Householder and QL leave them, which serve
    // every eigenvalue apart from the others, and twice the precision only
    // where a small eigenvalue needs it; then refined (a cluster of small
    // ones); then both again with twice the precision everywhere (a tiny
    // one): each only when the last leaves the item undecided. What decides
    // reads these enclosures now, as sharpened is set. A level kept for this
    // very matrix is taken as it was worked out, bit for bit: the item stops
    // at the level a fresh one would, whatever an earlier evaluation needed.
    const auto decided = [&]() {
        if (enough)
            return enough();
        double shown = 0.0;
        for (int k = 0; k < n; ++k)
            if (wanted[k] && !shownEigenvalue(solver, k, shown))
                return false;
        return true;
    };
    EnclosureMemory::Levels &kept = memory.levels(scaled, n, spectrumShift);
    QVector<QVector<double> > vectors;
    std::optional<EigenEnclosure> quick;
    for (int level = 0; level < EnclosureMemory::LEVELS; ++level) {
        if (level < kept.count) {
            proved = kept.level[level];
        } else {
            const EigenEnclosure::Precision precision = level < 2 ? EigenEnclosure::SmallOnly : EigenEnclosure::Whole;
            if (vectors.isEmpty())
                vectors = EigenEnclosure::vectors(scaled, n, &solver);
            // A refinement starts from the quick enclosure of its precision,
            // made again when that level was kept.
            if (level % 2 == 0 || !quick)
                quick.emplace(scaled, vectors, n, precision);
            if (level % 2 == 0)
                prove(*quick, n);
            else
                prove(EigenEnclosure(scaled, quick->refined(scaled, n), n, precision), n);
            kept.level[level] = proved;
            kept.count = level + 1;
        }
        if (decided())
            break;
        // Undecided at the last level, where the entries' rounding widened
        // the enclosures: for a definite matrix, by a part of each instead
        // where that is less (its graded small eigenvalues), once proved.
        if (level + 1 == EnclosureMemory::LEVELS && scaledWidening > 0.0 && loadRelative(n)) {
            for (int k = 0; k < n; ++k) {
                proved.low[k] = proved.rawLow[k];
                proved.high[k] = proved.rawHigh[k];
                widen(proved.low[k], proved.high[k]);
            }
        }
    }
    bool any = false;
    for (int k = 0; k < n; ++k)
        any = any || narrowed(solver, k);
    return any;
}

void SpectralOperator::widen(double &low, double &high) const
{
    // By the entries' rounding, and, for a definite matrix, by its part of
    // each end where that is narrower: both hold.
    const double l = low, h = high;
    low -= scaledWidening;
    high += scaledWidening;
    if (relativeKnown && relativeWidening < 1.0) {
        low = std::fmax(low, l - std::fabs(l) * relativeWidening);
        high = std::fmin(high, h + std::fabs(h) * relativeWidening);
    }
    // The sums round: one ulp further.
    low -= std::fabs(low) * 0x1p-52;
    high += std::fabs(high) * 0x1p-52;
}

void SpectralOperator::prove(const EigenEnclosure &enclosure, int n)
{
    for (int k = 0; k < n; ++k) {
        proved.found[k] = enclosure.enclosed(k);
        proved.middle[k] = enclosure.low(k) + (enclosure.high(k) - enclosure.low(k)) / 2.0;
        proved.low[k] = proved.rawLow[k] = enclosure.low(k);
        proved.high[k] = proved.rawHigh[k] = enclosure.high(k);
        widen(proved.low[k], proved.high[k]);
    }
}

bool SpectralOperator::roundingReaches(const SpectrumSolver &solver, int k, double line)
{
    const int n = solver.order();
    if (!loadScaled(solver) || scaledWidening == 0.0)
        return false;
    const double v = std::fabs(atProofScale(solver, k, solver.blockValue(k)));
    double moved = scaledWidening;
    if (loadRelative(n))
        moved = std::fmin(moved, v * relativeWidening);
    return std::fabs(v - timesPowerOfTwo(line, -spectrumShift)) <= moved;
}

void SpectralOperator::failUndecided(const QString &prefix)
{
    failWith(prefix + QStringLiteral(" undecided: an eigenvalue cannot be told from 0"));
}
