#ifndef QVN_CONSTRAINT_H
#define QVN_CONSTRAINT_H

#include "items/calculus.h"

// Base of the constraint items: the value is a 1 x 1 violation, 0 when the
// constraint holds and positive otherwise; an item that cannot measure it is
// in error. Takes arguments 1 and 2 unless a kind refuses them, and may feed
// an OR group. Drawn as an octagon showing the violation.
class Constraint : public Calculus
{
public:
    Constraint();
    ~Constraint() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *l) override { return arity >= 1 && takeLink(1, l); }
    bool setLink2(Link *l) override { return arity >= 2 && takeLink(2, l); }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    bool setLinkTo(Link *l) override;
    bool setArg1(Calculus *c) override { return arity >= 1 && takeArg(1, c); }
    bool setArg2(Calculus *c) override { return arity >= 2 && takeArg(2, c); }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }

protected:
    // Constructor steps of a kind: keyword, description and the number of
    // arguments it takes (0 to 2), then, with a display, the board settings
    // and a dialog, which offers the complement box to the kinds without argument.
    void setupConstraint(const QString &keyword, const QString &description, bool withDisplay, int takes);
    bool takeLink(int k, Link *l);
    bool takeArg(int k, Calculus *c);
    // The error state: tool-tip message, value 0 x 0, error set.
    void fail(const QString &message);

    // What one element adds to the violation of a comparison.
    using ElementTerm = double (*)(double a, double b);
    // The comparison of argument 1 with argument 2 broadcast over it.
    void compareArguments(ElementTerm term);
    // "MISSING ARGUMENT", or argument 1's formula, the keyword, argument 2's.
    QString comparisonFormula();
    // The bound given as argument 1: its first entry when it is a non-empty
    // column with a finite first entry; otherwise the error state and false.
    bool readBound(double &bound);
    // "MISSING ARGUMENT", or the prefix and argument 1's formula.
    QString boundFormula(const QString &prefix);
    // The keyword and "(G)", or "(GBAR)" on the complement.
    QString graphFormula() const;

    int arity = 2;
};

#endif
