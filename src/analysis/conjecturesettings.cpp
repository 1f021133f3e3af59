/*
 * Builds one row of three exclusive radio buttons per variable and reads them back as sign codes.
 * setVariables() takes the old rows down and makes new ones, filling the button lists in the order
 * of variables, and getPatterns() relies on that shared index. The close button outlives each
 * rebuild and moves below the tallest block.
 */
#include "conjecturesettings.h"

#include "graph/utils.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int BLOCK_ROWS = 21;
}

ConjectureSettings::ConjectureSettings()
    : QWidget(nullptr), layout(new QGridLayout(this)), closeButton(new QPushButton(QStringLiteral("Close"), this))
{
    QVN_ASSERT_GUI_THREAD();
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    setMinimumWidth(200);
    setMinimumHeight(50);
    setWindowTitle(QStringLiteral("Conjectures settings"));
    layout->addWidget(closeButton, 0, 0, 1, 4);
    hide();
}

ConjectureSettings::~ConjectureSettings() = default;

void ConjectureSettings::setVariables(QStringList names)
{
    QVN_ASSERT_GUI_THREAD();
    layout->removeWidget(closeButton);
    for (QWidget *w : qAsConst(rowWidgets)) {
        layout->removeWidget(w);
        delete w;
    }
    rowWidgets.clear();
    lowerButtons.clear();
    bothButtons.clear();
    upperButtons.clear();
    qDeleteAll(groups);
    groups.clear();
    variables = names;

    int row = 0;
    int column = 0;
    int tallest = 0;
    for (const QString &name : qAsConst(variables)) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(name);
        auto *lower = new QRadioButton(QStringLiteral("Lower"), this);
        auto *both = new QRadioButton(QStringLiteral("Both"), this);
        auto *upper = new QRadioButton(QStringLiteral("Upper"), this);
        // Radio buttons under one parent exclude each other by default, so without a group per row
        // the whole window would hold a single choice.
        auto *group = new QButtonGroup(this);
        group->setExclusive(true);
        group->addButton(lower);
        group->addButton(both);
        group->addButton(upper);
        both->setChecked(true);
        layout->addWidget(label, row, column);
        layout->addWidget(lower, row, column + 1);
        layout->addWidget(both, row, column + 2);
        layout->addWidget(upper, row, column + 3);
        rowWidgets << label << lower << both << upper;
        lowerButtons.append(lower);
        bothButtons.append(both);
        upperButtons.append(upper);
        groups.append(group);
        ++row;
        tallest = qMax(tallest, row);
        // The name at index 21 starts the second block, at row 0 and column 4.
        if (row >= BLOCK_ROWS) {
            row = 0;
            column += 4;
        }
    }
    // tallest is the first grid row below every block: 5 names give 5, 30 give 21 and none give 0.
    layout->addWidget(closeButton, tallest, 0, 1, 4);
}

QVector<int> ConjectureSettings::getPatterns() const
{
    QVector<int> codes;
    codes.reserve(variables.size());
    for (int i = 0; i < variables.size(); ++i) {
        // Rows set to Both, Lower and Upper give 0, -1, 1.
        if (lowerButtons.at(i)->isChecked())
            codes.append(-1);
        else if (upperButtons.at(i)->isChecked())
            codes.append(1);
        else
            codes.append(0);
    }
    return codes;
}
