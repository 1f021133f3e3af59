#ifndef QVN_SLOTOPERATOR_H
#define QVN_SLOTOPERATOR_H

#include "operators/catalogueoperator.h"

// A catalogue operator that takes slots 1 to Slots and refuses the others:
// a refused slot stores nothing and its setters return false.
template <int Slots>
class SlotOperator : public CatalogueOperator
{
    static_assert(Slots >= 1 && Slots <= 4, "an operator takes 1 to 4 slots");

public:
    bool setLink1(Link *l) override { return Operator::setLink1(l); }
    bool setLink2(Link *l) override { return Slots >= 2 && Operator::setLink2(l); }
    bool setLink3(Link *l) override { return Slots >= 3 && Operator::setLink3(l); }
    bool setLink4(Link *l) override { return Slots >= 4 && Operator::setLink4(l); }
    bool setArg1(Calculus *c) override { return Operator::setArg1(c); }
    bool setArg2(Calculus *c) override { return Slots >= 2 && Operator::setArg2(c); }
    bool setArg3(Calculus *c) override { return Slots >= 3 && Operator::setArg3(c); }
    bool setArg4(Calculus *c) override { return Slots >= 4 && Operator::setArg4(c); }
};

#endif
