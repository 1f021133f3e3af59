#ifndef QVN_REPORTER_H
#define QVN_REPORTER_H

#include "items/columnitem.h"

#include <QPolygon>

// The report item: passes one column-vector argument (a number is a column
// of one entry) to the result tables, with the value nature chosen in its
// dialog. An unnamed report item takes the name of the item it reports.
class Reporter : public ColumnItem
{
public:
    explicit Reporter(bool withDisplay);
    ~Reporter() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString getName() const override;
    QString specificInformationToSave() override { return QString(); }

protected:
    void recompute() override;

private:
    QPolygon outline;
};

#endif
