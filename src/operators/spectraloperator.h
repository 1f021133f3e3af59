#ifndef QVN_SPECTRALOPERATOR_H
#define QVN_SPECTRALOPERATOR_H

#include "operators/slotoperator.h"

#include "graph/enclosurememory.h"
#include "graph/integermatrix.h"
#include "graph/spectrumsolver.h"

#include <functional>
#include <optional>

class EigenEnclosure;

// A one-argument operator read from the eigen-decomposition of a square
// symmetric matrix of order 2 to 32 with finite entries.
//
// The one rule by which an eigenvalue is shown, at every scale the doubles
// hold (each block of linked rows solved at its own, SpectrumSolver):
//
//   what holds the true eigenvalue                      shown
//   its bound is 0 (proved exact)                       the value
//   its bound keeps it right to 1e-7 of itself          the value (measured)
//   FIRST, SECOND or LAST alone read it, and its own    the value (proved, given
//     proof keeps it so (EigenvalueProof)                 the neighbours' bounds)
//   the enclosure keeps it so (EigenEnclosure)          the value (proved)
//   it is within 1e-7 of 0 by any of these              0
//   none of these                                       refused
//
// A value below the normal range of doubles (2.2e-308) has too few digits
// to be right to 1e-7 of itself: unless exact, it is within 1e-7 of 0 and
// shown as 0. A proof sees the matrix times the power of two that brings its
// largest entry between 1/2 and 1; where that rounds an entry (its entries
// span more than the doubles hold together), nothing is proved.
class SpectralOperator : public SlotOperator<1>
{
public:
    ~SpectralOperator() override;

    QString formula() override;

protected:
    // The argument checks under the item's message prefix, then the success
    // message; false when the error protocol has run.
    bool checkArgument(const QString &prefix, const QString &success);
    // The same, then the eigenvalues of argument 1, decreasing into
    // lambda[0..n-1] in the matrix's units, by the solver's work space: no
    // allocation. Each block of linked rows is solved at its own scale, with
    // its values and bounds (blockValue, blockBound) exact at every scale; a
    // matrix times a power of two gives the same values and verdicts, scaled.
    bool decompose(const QString &prefix, const QString &success, SpectrumSolver &solver, double *lambda);

    // The rule above for a value read from eigenvalue k of the last
    // decompose: true and the value to show, else false. Scaling the matrix
    // by a power of two scales every value and bound alike: only the line
    // 1e-7 has units.
    //
    // Without prove, no proof is worked out for it: it is shown only when
    // its bound, or the enclosures already proved, show it.
    bool shownEigenvalue(const SpectrumSolver &solver, int k, double &shown, bool prove = true);
    // After a decompose: the eigenvalues the item must show, the others only
    // where it costs no proof. All of them until told otherwise; sharpen()
    // then stops at what shows these, and each is first tried on its own
    // (EigenvalueProof), which costs far less than proving them all, but
    // rests on the neighbours' measured bounds.
    void showOnly(const bool *which, int n);
    // Where the size of the true eigenvalue k is proved to lie, in the
    // matrix's own units: from low to high.
    void sizeRange(const SpectrumSolver &solver, int k, double &low, double &high) const;
    // The value of eigenvalue k to compute with, in the matrix's own units,
    // and by how much it may miss the true one, as a part of the true one
    // (infinite when the true one may be 0). With exponent given, the value
    // is in the solver's units and exponent the power of two that scales it
    // to the matrix's: for a product beyond the range of doubles.
    double eigenvalueValue(const SpectrumSolver &solver, int k, double &relativeMiss, int *exponent = nullptr) const;
    // Works out, once after each decompose, the proved enclosures of the
    // eigenvalues (EigenEnclosure), which from then on serve every
    // eigenvalue whose enclosure is narrower than the solver's bound. For
    // the values the bound alone refuses: it costs hundreds of solves. True
    // when it narrowed any. The quick enclosures are refined only when they
    // leave the item undecided: by enough, what the item needs (by default
    // every eigenvalue it must show). Each level of refinement of a matrix
    // is kept, so that one met again takes the very levels a fresh item
    // would, and stops where it would.
    bool sharpen(const SpectrumSolver &solver, const std::function<bool()> &enough = {});
    // Whether eigenvalue k of the last decompose has a proved enclosure
    // (after sharpen) that holds 0 (false) or keeps to one side of it (true,
    // and its sign into positive).
    bool provedSign(int k, bool &holdsZero, bool &positive) const;
    // False when no proof can show eigenvalue k of the last decompose as
    // shownEigenvalue() shows values: neither its bound nor any enclosure,
    // which the entries' rounding widens, keeps it right to 1e-7 of itself,
    // and it is too large to be shown as 0. Refused then without one.
    bool provable(const SpectrumSolver &solver, int k);
    // The error protocol for a value that rests on such an eigenvalue.
    void failUndecided(const QString &prefix);
    // Whether the rounding of the entries (a block not of integers) may
    // move eigenvalue k of the last decompose to the line of the given size
    // in the matrix's units, or beyond it: then that, not the solver, leaves
    // it undecided.
    bool roundingReaches(const SpectrumSolver &solver, int k, double line);
    // Argument 1 into exact when its entries are all integers (a graph
    // matrix), for answers that hold to the last bit; false otherwise.
    bool loadIntegers(IntegerMatrix &exact);

private:
    // Whether eigenvalue k's proved enclosure is narrower than the
    // solver's bound, and so serves instead.
    bool narrowed(const SpectrumSolver &solver, int k) const;
    // Shows eigenvalue k as shownEigenvalue() does from its own proof, which
    // holds given that the eigenvalues of the ranks beside it lie within
    // their measured bounds; false when that does not show it.
    bool shownAlone(const SpectrumSolver &solver, int k, double &shown);
    // x, of eigenvalue k's block (its value or bound), at the proofs' scale.
    double atProofScale(const SpectrumSolver &solver, int k, double x) const;
    // The enclosures of the matrix the solver saw, as enclosure gives them,
    // each widened.
    void prove(const EigenEnclosure &enclosure, int n);
    // An enclosure of the matrix the solver saw into one that holds for the
    // matrix meant, whose entries' rounding moves an eigenvalue by at most
    // scaledWidening, and by at most relativeWidening of itself once that is
    // worked out.
    void widen(double &low, double &high) const;
    // The matrix the solver saw into scaledWork, and by how much the
    // rounding of its entries may move an eigenvalue into scaledWidening,
    // once after each decompose; false when the scaling rounds an entry.
    bool loadScaled(const SpectrumSolver &solver);
    // After loadScaled, for a graded matrix proved definite: by how much of
    // itself the rounding of its entries may move an eigenvalue, into
    // relativeWidening, once after each decompose; false (and infinite)
    // when that is not proved below 1/4.
    bool loadRelative(int n);

    // The power of two the proofs of the last eigenvalues-only decompose
    // scale the matrix by.
    int spectrumShift = 0;
    bool wanted[SpectrumSolver::MAX_ORDER] = {};
    bool someWanted = false;
    // The proved enclosures of the scaled eigenvalues, once sharpened.
    bool sharpened = false;
    EnclosureMemory::Enclosures proved = {};
    // Those of the last few matrices proved, level by level.
    EnclosureMemory memory;
    // The matrix the solver saw, as sharpen() proves it.
    QVector<QVector<double> > scaledWork;
    double scaledWidening = 0.0;
    // The rows of blocks that may hold rounded entries (not all integers).
    quint32 roundedRows = 0;
    double relativeWidening = HUGE_VAL;
    bool relativeKnown = false;
    enum { Unloaded, Loaded, Unprovable } scaledState = Unloaded;
};

#endif
