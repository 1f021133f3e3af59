#ifndef QVN_INVCONSTANT_H
#define QVN_INVCONSTANT_H

#include "items/operator.h"

// The user constant: a number, vector or matrix of up to 32 x 32 typed by the
// user. Its value comes from a plain copy that the dialog's "Apply" and
// "Clone" and the problem reader (loadData) write; computing never reads the
// table. One optional argument, only the source of "Clone".
class invConstant : public Operator
{
public:
    explicit invConstant(bool withDisplay);
    ~invConstant() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override;
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }
    QString specificInformationToSave() override;

    // The value of a saved record: exactly rows x cols values are used, row by
    // row; fewer values, or a size outside 0..32, leave the item unchanged
    // (with a line on standard error).
    void loadData(int rows, int cols, QVector<double> values);

protected:
    void recompute() override;

private:
    // Stores a new plain copy under the value lock.
    void setConstant(int rows, int cols, const QVector<double> &values);

    int constRows = 1;
    int constCols = 1;
    QVector<double> constValues{0.0};
};

#endif
