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

protected:
    TermReduction(Kind kind, Span span);
    void recompute() override;

private:
    double start() const;
    void step(double &acc, double x) const;

    Kind kind;
    Span span;
};

#endif
