#ifndef QVN_INFOEDGE_H
#define QVN_INFOEDGE_H

#include "items/calculus.h"

// An edge decoration of the graph board ("E_Labels", "E_Hilights"): copies
// its one argument, which must be n x n for the graph's order n.
class infoEDGE : public Calculus
{
public:
    infoEDGE(QString name, bool withDisplay);
    ~infoEDGE() override;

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

#endif
