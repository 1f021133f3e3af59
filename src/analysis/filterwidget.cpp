/*
 * Builds ten rows of a tick box, a column choice, an operator and a bound, and turns their current
 * state into a RowFilter. The row number is the shared key: index i in each of the four lists
 * means the same row. setVariables fills the column choices and stores the names and their count,
 * which rule and ruleFor then read. Update and Clear are only passed on as signals.
 */
#include "analysis/filterwidget.h"

#include "common/decimalspinbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPushButton>

FilterWidget::FilterWidget()
    : rejectAll(new QCheckBox(tr("Reject all"), this)), updateButton(new QPushButton(tr("Update"), this)),
      clearButton(new QPushButton(tr("Clear"), this))
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(rejectAll, 0, 0);
    grid->addWidget(updateButton, 0, 1);
    grid->addWidget(clearButton, 0, 2);
    for (int i = 0; i < ROWS; ++i) {
        auto *box = new QCheckBox(tr("use"), this);
        auto *var = new QComboBox(this);
        auto *op = new QComboBox(this);
        op->addItems({QStringLiteral("<="), QStringLiteral("=="), QStringLiteral(">=")});
        auto *bound = new DecimalSpinBox(this);
        bound->setRange(-10000, 10000);
        bound->setDecimals(2);
        bound->setSingleStep(1);
        bound->setValue(0);
        for (QWidget *w : {static_cast<QWidget *>(var), static_cast<QWidget *>(op), static_cast<QWidget *>(bound)}) {
            w->setEnabled(false);
            // clicked comes from the user's click only, not from setChecked, so code that changes
            // a tick box must enable or disable the row's controls itself, as setVariables does.
            connect(box, &QCheckBox::clicked, w, &QWidget::setEnabled);
        }
        grid->addWidget(box, i + 1, 0);
        grid->addWidget(var, i + 1, 1);
        grid->addWidget(op, i + 1, 2);
        grid->addWidget(bound, i + 1, 3);
        use.append(box);
        variables.append(var);
        operators.append(op);
        bounds.append(bound);
    }
    connect(updateButton, &QPushButton::clicked, this, &FilterWidget::slot_update);
    connect(clearButton, &QPushButton::clicked, this, &FilterWidget::slot_clear);
}

FilterWidget::~FilterWidget() = default;

// The same names in the same order keep every row; any other list resets them.
void FilterWidget::setVariables(QStringList list)
{
    if (list == names)
        return;
    for (QComboBox *v : qAsConst(variables))
        v->clear();
    nbCols = list.size();
    for (QComboBox *v : qAsConst(variables))
        v->addItems(list);
    names = list;
    for (int i = 0; i < ROWS; ++i) {
        // The operator and the bound's value stay as they were; only the tick goes.
        use[i]->setChecked(false);
        variables[i]->setEnabled(false);
        operators[i]->setEnabled(false);
        bounds[i]->setEnabled(false);
    }
}

bool FilterWidget::isValid(const QVector<double> &values) const
{
    return rule().accepts(values);
}

RowFilter FilterWidget::rule() const
{
    QVector<RowFilter::Bound> used;
    for (int i = 0; i < ROWS; ++i)
        if (use[i]->isChecked())
            used.append({variables[i]->currentIndex(), operators[i]->currentIndex(), bounds[i]->value()});
    return RowFilter(rejectAll->isChecked(), nbCols, used);
}

RowFilter FilterWidget::ruleFor(const QStringList &list) const
{
    // For other names this equals what rule would give after setVariables, which unticks every row
    // but leaves "Reject all" alone.
    return list == names ? rule() : RowFilter(rejectAll->isChecked(), list.size(), {});
}
