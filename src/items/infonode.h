#ifndef QVN_INFONODE_H
#define QVN_INFONODE_H

#include "items/calculus.h"

// A vertex decoration of the graph board ("Colors", "Labels"): copies the
// first column of its one argument, which must have exactly one column.
// The board makes two of them and keeps them for its whole life; an
// information item is never the argument of another item.
class infoNODE : public Calculus
{
public:
    infoNODE(QString name, bool withDisplay);
    ~infoNODE() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *link) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override;
    bool setLinkTo(Link *) override { return false; }
    bool setArg1(Calculus *arg) override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }

protected:
    void recompute() override;

private:
    bool display;
};

// What the two information kinds share: board settings and dialog, the
// argument setters, the formula and the diamond drawing.
namespace InfoItem {
constexpr const char *description = "Some edge related information for graphical representation purpose.";
// The item with its board settings and dialog (withDisplay true only).
void setupBoard(Calculus &item, CalculusDisplay *&dialog, const QString &name);
// Recomputes the item for its new argument, re-points the arrow and moves
// the graph's counter so the board redraws the decorations.
void afterArgument(Calculus &item, Link *link, Calculus *arg, Graph *graph);
void paint(QPainter *painter, const Calculus &item);
}

#endif
