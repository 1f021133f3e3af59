#ifndef QVN_REPORTER_H
#define QVN_REPORTER_H

#include "items/calculus.h"

#include <QPolygon>

// The report item: passes one column-vector argument (a number is a column
// of one entry) to the result tables, with the value nature chosen in its
// dialog. An unnamed report item takes the name of the item it reports.
class Reporter : public Calculus
{
public:
    explicit Reporter(bool withDisplay);
    ~Reporter() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *link) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString getName() const override;
    QString formula() override;
    bool setLinkTo(Link *) override { return false; }
    bool setArg1(Calculus *arg) override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }
    QString specificInformationToSave() override { return QString(); }

protected:
    void recompute() override;

private:
    bool display;
    QPolygon outline;
};

#endif
