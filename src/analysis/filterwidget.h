#ifndef QVN_FILTERWIDGET_H
#define QVN_FILTERWIDGET_H

#include "analysis/rowfilter.h"

#include <QList>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// Up to ten bound tests on the reported values of a table row ("<=", "==",
// ">=" against a bound, within 1e-6), or "Reject all". The analyst stack takes
// them as a RowFilter at the start of each rebuild and tests every candidate
// row with it; settings take effect at its next rebuild.
class FilterWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ROWS = 10;

    FilterWidget();
    ~FilterWidget() override;

    void setVariables(QStringList names);
    bool isValid(const QVector<double> &values) const;
    // The filters in force now, and those that would be once the columns
    // are `names` (other names reset every row).
    RowFilter rule() const;
    RowFilter ruleFor(const QStringList &names) const;

    // The controls, for the tests and the workspace.
    QCheckBox *useBox(int row) const { return use.at(row); }
    QComboBox *variableChoice(int row) const { return variables.at(row); }
    QComboBox *operatorChoice(int row) const { return operators.at(row); }
    QDoubleSpinBox *boundBox(int row) const { return bounds.at(row); }
    QCheckBox *rejectAllBox() const { return rejectAll; }

signals:
    void signal_update();
    void signal_clear();

public slots:
    void slot_update() { emit signal_update(); }
    void slot_clear() { emit signal_clear(); }

private:
    Q_DISABLE_COPY(FilterWidget)

    QList<QComboBox *> variables;
    QList<QComboBox *> operators;
    QList<QDoubleSpinBox *> bounds;
    QList<QCheckBox *> use;
    QCheckBox *rejectAll;
    QPushButton *updateButton;
    QPushButton *clearButton;
    int nbCols = 0;
    QStringList names;
};

#endif
