#ifndef QVN_Z_H
#define QVN_Z_H

#include "items/columnitem.h"

#include <QPolygon>
#include <QVector>

// The objective: one column-vector argument (a number is a column of one
// entry); the objective vector is the optimization factor times each entry.
// The sense is minimize, maximize or both; on the board the dialog's two
// boxes are the master copy of the sense.
class Z : public ColumnItem
{
public:
    explicit Z(bool withDisplay);
    ~Z() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QVector<QVector<double> > *getZ() override { return &objective; }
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

    bool objMin = true;
    bool objMax = false;
    QPolygon minOutline;
    QPolygon maxOutline;
    QPolygon bothOutline;
    QVector<QVector<double> > objective;
    double optFactor = 1.0;
};

#endif
