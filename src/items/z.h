#ifndef QVN_Z_H
#define QVN_Z_H

#include "items/calculus.h"

#include <QPolygon>
#include <QVector>

// The objective: one column-vector argument (a number is a column of one
// entry); the objective vector is the optimization factor times each entry.
// The sense is minimize, maximize or both; on the board the dialog's two
// boxes are the master copy of the sense.
class Z : public Calculus
{
public:
    explicit Z(bool withDisplay);
    ~Z() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *link) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override;
    bool setLinkTo(Link *) override { return false; }
    QVector<QVector<double> > *getZ() override { return &objective; }
    bool setArg1(Calculus *arg) override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }
    void setMin(bool on) override;
    void setMax(bool on) override;
    void setOptFactor(double factor) override { optFactor = factor; }
    int getObj() override;
    QString specificInformationToSave() override;

    double getOptFactor() const { return optFactor; }

    void setUnusedAll() {}
    void setUseOnly(int) {}
    void setUseAll() {}

protected:
    void recompute() override;

private:
    // Minimize alone gives +1, maximize alone -1; both senses keep the factor
    // the search set for its job.
    void followSense();
    void takeSenseFromDialog();

    bool display;
    bool objMin = true;
    bool objMax = false;
    QPolygon minOutline;
    QPolygon maxOutline;
    QPolygon bothOutline;
    QVector<QVector<double> > objective;
    double optFactor = 1.0;
};

#endif
