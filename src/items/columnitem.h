#ifndef QVN_COLUMNITEM_H
#define QVN_COLUMNITEM_H

#include "items/calculus.h"

// What the objective and the report item share: exactly one argument, a
// column vector (a number is a column of one entry), copied as the item's
// value; neither can be the argument of another item.
class ColumnItem : public Calculus
{
public:
    ColumnItem(const QString &kind, bool withDisplay);
    ~ColumnItem() override;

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
    // Board settings and the item's dialog (board items only).
    void placeOnBoard(CalculusDisplay *dialog);
    // Copies the argument's column into the value, with the size labels
    // exchanged; on failure leaves the error state and returns false.
    bool takeColumn(const QString &successTip);
    // Paints the body's outline with the body gradient in the given colours.
    void paintBody(QPainter *painter, const QPolygon &outline, const QColor &outer, const QColor &inner) const;

    bool display;
};

#endif
