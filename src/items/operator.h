#ifndef QVN_OPERATOR_H
#define QVN_OPERATOR_H

#include "calculus.h"

// Base of the items computed from other items' values: takes slots 1 to 4
// unless a derived item refuses some (override setLinkN and setArgN to return
// false), drawn as an ellipse. A derived item follows the constructor contract
// of Invariant and also writes formula().
class Operator : public Calculus
{
public:
    Operator();
    ~Operator() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *l) override { return takeLink(1, l); }
    bool setLink2(Link *l) override { return takeLink(2, l); }
    bool setLink3(Link *l) override { return takeLink(3, l); }
    bool setLink4(Link *l) override { return takeLink(4, l); }
    bool setLinkTo(Link *l) override;
    bool setArg1(Calculus *c) override { return takeArg(1, c); }
    bool setArg2(Calculus *c) override { return takeArg(2, c); }
    bool setArg3(Calculus *c) override { return takeArg(3, c); }
    bool setArg4(Calculus *c) override { return takeArg(4, c); }
    void setParam(int) override {}
    int getParam() override { return -1; }

protected:
    // Stores the arrow of slot k and numbers it.
    bool takeLink(int k, Link *l);
    // The argument setter chain: store, move the graph's counter, recompute,
    // repaint, back up, re-point the slot's arrow.
    bool takeArg(int k, Calculus *c);
};

#endif
