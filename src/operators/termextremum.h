#ifndef QVN_TERMEXTREMUM_H
#define QVN_TERMEXTREMUM_H

#include "operators/slotoperator.h"

// Term-wise largest (or smallest) term: of a number and a value (arguments 3
// and 4 then unused), or of two to four values of one shape.
class TermExtremum : public SlotOperator<4>
{
public:
    ~TermExtremum() override;

    QString formula() override;

protected:
    explicit TermExtremum(bool largest);
    void recompute() override;

private:
    double pick(double x, double y) const;

    const bool largest;
};

#endif
