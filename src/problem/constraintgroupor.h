#ifndef QVN_CONSTRAINTGROUPOR_H
#define QVN_CONSTRAINTGROUPOR_H

#include "items/calculus.h"

// "OR": a disjunction of constraint items. The members are the variadic
// arguments, each fed by one arrow numbered 0; the value is the smallest
// member violation below 1e6, so the group holds when one member holds.
// Without a member, or when no member is below 1e6, the group is in error;
// a member in error puts it in error too. Its members count only through it:
// the board marks them inactive before each computation. A member whose arrow
// is destroyed (the member deleted, or linked into the group a second time)
// leaves the member list with it, so the group never reads a deleted item.
class constraintgroupOR : public Calculus
{
public:
    explicit constraintgroupOR(bool withDisplay = false);
    ~constraintgroupOR() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *l) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override;
    bool setLinkTo(Link *) override { return false; }
    Link *linkFrom(Calculus *item) override;
    bool setArg1(Calculus *c) override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }
    // A TAB and the save index of each member, in member order.
    QString specificInformationToSave() override;

    // Marks every member inactive: the group counts for them.
    virtual void setUnusedAll();

protected:
    void recompute() override;
};

#endif
