#ifndef QVN_COLUMNPICK_H
#define QVN_COLUMNPICK_H

#include "operators/reductionoperator.h"

// Picks the first, second or last term of a vector (a number) or column of a
// matrix (a column vector with the matrix's row label). A number is its own
// first and last term and has no second. An empty argument keeps the labels.
class ColumnPick : public ReductionOperator
{
public:
    enum Which { First, Second, Last };

    ~ColumnPick() override;

protected:
    explicit ColumnPick(Which which);
    void recompute() override;
    int termRead(const Calculus *argument, int count) const override;

private:
    // The index picked among count terms.
    int index(int count) const;

    Which which;
};

#endif
