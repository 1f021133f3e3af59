#ifndef QVN_TEST_PROBLEMKIT_H
#define QVN_TEST_PROBLEMKIT_H

#include "items/calculus.h"
#include "problem/constraintgroupor.h"

// Stand-ins for the constraint and OR-group items, so the board's handling of
// constraints and groups can be tested before those kinds exist.

// A constraint "argument 1 <= bound": violation max(0, value - bound).
// "Missing argument" without argument; fails on request.
class BoundConstraint : public Calculus
{
public:
    explicit BoundConstraint(double bound = 0.0);
    ~BoundConstraint() override;

    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    bool setLink1(Link *l) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override { return QStringLiteral("BOUND"); }
    bool setLinkTo(Link *l) override;
    bool setArg1(Calculus *c) override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }

    double bound;
    bool fail = false;
    int recomputes = 0;

protected:
    void recompute() override;
};

// An OR group: violation is the smallest member violation; error without member.
class MinGroup : public constraintgroupOR
{
public:
    MinGroup();
    ~MinGroup() override;

    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    bool setLink1(Link *l) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override { return QStringLiteral("OR"); }
    bool setLinkTo(Link *) override { return false; }
    Link *linkFrom(Calculus *item) override;
    bool setArg1(Calculus *c) override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }
    void setUnusedAll() override;

protected:
    void recompute() override;
};

#endif
