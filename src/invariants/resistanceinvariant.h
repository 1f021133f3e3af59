#ifndef QVN_RESISTANCEINVARIANT_H
#define QVN_RESISTANCEINVARIANT_H

#include "invariants/distanceinvariant.h"

// Base of the items that read the graph as a network of 1 Ohm resistors. The
// front end factors the Laplacian plus a constant c in every entry (Cholesky),
// inverts the factor by row operations and forms X = L^-T L^-1 in the value;
// X[v][s] - X[v][t] is then the potential of v, up to a constant, when 1 A
// enters at s and leaves at t. A graph of two or more vertices that is not
// connected always fails: like a failed factorization where the factorization
// fails, else with "Numerical error".
class ResistanceInvariant : public DistanceInvariant
{
public:
    enum Shift { OverOrder, One };
    enum FactorFailure { LabelsToNA, LabelsKept };

    ResistanceInvariant(bool withDisplay, const char *keyword, const char *text, const char *rows,
                        const char *cols, Shift shift, FactorFailure factorFailure);

protected:
    // False, with the item's error state, when the network cannot be solved.
    // On success X is in the n x n block of the value and a copy in work.
    bool solveNetwork();

    // The tail of the items that read currents: for each unordered pair s < t
    // and each edge {l, m} (l from 1 up, m < l), in this order, visit(s, t, l,
    // m, i) with i the current from l to m when 1 A goes from s to t.
    template <class Visit>
    void forEachCurrent(int n, Visit visit) const
    {
        for (int s = 0; s < n; ++s)
            for (int t = s + 1; t < n; ++t)
                for (int e = 0; e < edgeCount; ++e) {
                    const int l = edgeEnd[e][0], m = edgeEnd[e][1];
                    const double i = (work[l][s] - work[l][t]) - (work[m][s] - work[m][t]);
                    visit(s, t, l, m, i);
                }
    }

    // Clears the n x n block of the value.
    void clearValue(int n);
    // Turns X in the value into the resistance distances X_ii + X_jj - 2 X_ij.
    void resistanceDistances(int n);

    double work[QVN_MAX_NODES][QVN_MAX_NODES];

private:
    void invertFactor(int n);
    void numericalError();

    const Shift shift;
    const FactorFailure factorFailure;
    int edgeCount = 0;
    quint8 edgeEnd[QVN_MAX_NODES * (QVN_MAX_NODES - 1) / 2][2];
};

#endif
