#ifndef QVN_INFOITEM_H
#define QVN_INFOITEM_H

#include "items/calculus.h"

// What the two information kinds (vertex and edge decorations of the graph
// board) share: one argument in slot 1, never the argument of another item,
// kind "INFO", drawn as a diamond. The board makes four of them and keeps
// them for its whole life; the factory makes none.
class InfoItem : public Calculus
{
public:
    InfoItem(QString name, bool withDisplay);
    ~InfoItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *link) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override;
    bool setLinkTo(Link *) override { return false; }
    // Recomputes for the new argument, re-points the arrow and moves the
    // graph's counter, so the board redraws the decorations.
    bool setArg1(Calculus *arg) override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }

protected:
    // The failed state of a recompute: message, 0 x 0 and the error flag
    // (information items keep their size labels).
    void fail(const QString &message);

    bool display;
};

#endif
