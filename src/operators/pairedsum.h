#ifndef QVN_PAIREDSUM_H
#define QVN_PAIREDSUM_H

#include "operators/reductionoperator.h"

// Sums over the matching terms of two values of one shape: their products
// (scalar product) or their absolute differences (Manhattan distance). A
// column and a row of one length differ in shape.
class PairedSum : public ReductionOperator
{
public:
    enum Kind { Products, AbsoluteDifferences };

    ~PairedSum() override;

protected:
    explicit PairedSum(Kind kind);
    void recompute() override;

private:
    Kind kind;
};

#endif
