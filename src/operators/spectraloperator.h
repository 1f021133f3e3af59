#ifndef QVN_SPECTRALOPERATOR_H
#define QVN_SPECTRALOPERATOR_H

#include "operators/slotoperator.h"

#include "graph/eig.h"
#include "graph/enclosurememory.h"
#include "graph/integermatrix.h"
#include "graph/spectrumsolver.h"

#include <functional>
#include <optional>

class EigenEnclosure;

// A one-argument operator read from the eigen-decomposition of a square
// symmetric matrix of order 2 to 32 with finite entries.
class SpectralOperator : public SlotOperator<1>
{
public:
    ~SpectralOperator() override;

    QString formula() override;

protected:
    // The argument checks under the item's message prefix, then the success
    // message and the decomposition of argument 1 into eig, with its
    // eigenvectors, by rotations that go on until what is left off the
    // diagonal is rounding. miss is by how much the decomposition may miss
    // the matrix (what is left, and the rounding). A matrix whose largest
    // entry is beyond 1e150 or below 1e-150 is decomposed times 2^-shift,
    // which changes no digit of the vectors; eig's eigenvalues and miss are
    // then those of the scaled matrix. False when the error protocol has
    // run: a refused argument, or a decomposition that failed (an overflow,
    // the rotation cap).
    bool decompose(const QString &prefix, const QString &success, std::optional<Eig> &eig, double &miss, int &shift);
    // The same for the eigenvalues only, decreasing into lambda[0..n-1], by
    // the solver's work space: no allocation. The solver decomposes the
    // matrix times the power of two that brings its largest entry between
    // 1/2 and 1, which changes no digit; its values and bounds are those of
    // the scaled matrix.
    bool decompose(const QString &prefix, const QString &success, SpectrumSolver &solver, double *lambda);

    // The one rule by which a value read from eigenvalue k of the last
    // decompose is shown. The value may miss the true one by its bound
    // (SpectrumSolver::bound); it is shown as it is when the bound is 0 or
    // keeps it right to 1e-7 of itself. Else the proved enclosure is worked
    // out (sharpen) and the value shown when that keeps it right to 1e-7 of
    // itself. Else it is shown as 0 when the true value is proved within
    // 1e-7 of 0, and else not at all (false). Scaling the matrix by a power
    // of two scales every value and bound alike: only the line 1e-7 has
    // units.
    //
    // Without prove, no proof is worked out for it: it is shown only when
    // its bound, or the enclosures already proved, show it.
    bool shownEigenvalue(const SpectrumSolver &solver, int k, double &shown, bool prove = true);
    // After a decompose: the eigenvalues the item must show, the others only
    // where it costs no proof. All of them until told otherwise; sharpen()
    // then stops at what shows these, and each is first proved on its own
    // (EigenvalueProof), which costs far less than proving them all.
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
    // every eigenvalue it must show).
    bool sharpen(const SpectrumSolver &solver, const std::function<bool()> &enough = {});
    // False when no proof can show eigenvalue k of the last decompose as
    // shownEigenvalue() shows values: neither its bound nor any enclosure,
    // which the entries' rounding widens, keeps it right to 1e-7 of itself,
    // and it is too large to be shown as 0. Refused then without one.
    bool provable(const SpectrumSolver &solver, int k);
    // The error protocol for a value that rests on such an eigenvalue.
    void failUndecided(const QString &prefix);
    // Argument 1 into exact when its entries are all integers (a graph
    // matrix), for answers that hold to the last bit; false otherwise.
    bool loadIntegers(IntegerMatrix &exact);

private:
    bool checkArgument(const QString &prefix, const QString &success);
    // Whether eigenvalue k's proved enclosure is narrower than the
    // solver's bound, and so serves instead.
    bool narrowed(const SpectrumSolver &solver, int k) const;
    // Shows eigenvalue k as shownEigenvalue() does from its own proof, the
    // other eigenvalues held apart by the solver's bounds; false when that
    // does not show it.
    bool shownAlone(const SpectrumSolver &solver, int k, double &shown);
    // The enclosures of the matrix the solver saw, as enclosure gives them,
    // each widened by widening.
    void prove(const EigenEnclosure &enclosure, int n, double widening);
    // An enclosure of the matrix the solver saw into one that holds for the
    // matrix meant, whose entries' rounding moves an eigenvalue by at most
    // widening.
    static void widen(double &low, double &high, double widening);
    // The matrix the solver saw into scaledWork, and by how much the
    // rounding of its entries may move an eigenvalue into scaledWidening,
    // once after each decompose; false when the scaling rounds an entry.
    bool loadScaled(int n);

    // The power of two the last eigenvalues-only decompose scaled by.
    int spectrumShift = 0;
    bool wanted[SpectrumSolver::MAX_ORDER] = {};
    bool someWanted = false;
    // The proved enclosures of the scaled eigenvalues, once sharpened.
    bool sharpened = false;
    EnclosureMemory::Enclosures proved = {};
    // Those of the last few matrices proved.
    EnclosureMemory memory;
    // The matrix the solver saw, as sharpen() proves it.
    QVector<QVector<double> > scaledWork;
    double scaledWidening = 0.0;
    enum { Unloaded, Loaded, Unprovable } scaledState = Unloaded;
};

#endif
