#ifndef QVN_INVARIANT_H
#define QVN_INVARIANT_H

#include "calculus.h"

// Base of the items computed from the graph alone: no argument slot, drawn as
// a box. A derived item sets name, latexDoc, textDoc, sRows, sCols and onBoard
// in its constructor, then calls setupBoard() with its report profile, and
// overrides recompute().
class Invariant : public Calculus
{
public:
    Invariant();
    ~Invariant() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *) override { return false; }
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override;
    bool setLinkTo(Link *l) override;
    bool setArg1(Calculus *) override { return false; }
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }

};

#endif
