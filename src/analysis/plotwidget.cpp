#include "analysis/plotwidget.h"

#include "analysis/analyst.h"
#include "analysis/plotitem.h"
#include "analysis/plotview.h"
#include "graph/utils.h"

#include <QGridLayout>

PlotWidget::PlotWidget() : view(new PlotView)
{
    QVN_ASSERT_GUI_THREAD();
    auto *layout = new QGridLayout(this);
    layout->addWidget(view, 1, 0, 10, 2);
}

PlotWidget::~PlotWidget() = default;

void PlotWidget::addItem(PlotItem *item)
{
    if (!item)
        return;
    view->addItem(item);
    points.append(item);
}

void PlotWidget::clear()
{
    points.clear();
    view->clear();
}

void PlotWidget::fill(Analyst *analyst, int xColumn, int yColumn, double xScale, double yScale, double radius)
{
    QVN_ASSERT_GUI_THREAD();
    clear();
    if (!analyst || xColumn == NO_COLUMN || yColumn == NO_COLUMN)
        return;
    for (int i = 0; i < analyst->nbRows(); ++i) {
        const double vx = analyst->value(i, xColumn);
        const double vy = analyst->value(i, yColumn);
        const double x = vx * xScale;
        const double y = vy * yScale;
        const QString tip = QStringLiteral("(") + QString::number(vx, 'g', 6) + QStringLiteral(" , ")
                            + QString::number(vy, 'g', 6) + QStringLiteral(")");
        auto *p = new PlotItem(x, -y, analyst, nullptr, analyst->graphNo(i), tip, radius);
        p->setPosition(x, y, 0);
        addItem(p);
    }
}

void PlotWidget::slot_hilight(int n)
{
    QVN_ASSERT_GUI_THREAD();
    for (PlotItem *p : qAsConst(points)) {
        const bool mine = p->getNumber() == n;
        p->setHilight(mine);
        p->setZValue(mine ? 10 : 0);
        p->update();
    }
}

void PlotWidget::slot_print()
{
    view->print();
}
