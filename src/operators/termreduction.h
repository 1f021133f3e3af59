#ifndef QVN_TERMREDUCTION_H
#define QVN_TERMREDUCTION_H

#include "operators/reductionoperator.h"

// The reductions by largest term, smallest term or sum, over the whole value
// (a number), each column (a row vector) or each row (a column vector). Terms
// are visited in increasing row, then column order. A running extremum starts
// at -1e12 (largest) or 1e12 (smallest) and is replaced only by a strictly
// better term, so results stay within +-1e12 and a NaN term never wins.
class TermReduction : public ReductionOperator
{
public:
    enum Kind { Largest, Smallest, Sum };
    enum Span { WholeValue, EachColumn, EachRow };

    ~TermReduction() override;

    // The running value's start and its step with a new term.
    static double startOf(Kind kind);
    static void step(Kind kind, double &acc, double x);

protected:
    TermReduction(Kind kind, Span span);
    void recompute() override;

private:
    // The reduction with its kind fixed at compile time, so the inner loops
    // carry no branch on it.
    template <Kind K>
    void reduce();

    Kind kind;
    Span span;
};

#endif
