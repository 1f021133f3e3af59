#include "common/plannedpages.h"

#include <QPagedPaintDevice>

PlannedPages::PlannedPages(int total, const PagePlan &plan, PageMaker make)
    : total(total), plan(plan), make(std::move(make))
{
}

PlannedPages::~PlannedPages() = default;

void PlannedPages::begin(QPagedPaintDevice *d, QPainter *p)
{
    device = d;
    painter = p;
    sent = 0;
    page.reset();
    why.clear();
}

bool PlannedPages::paintNext()
{
    if (!why.isEmpty())
        return false;
    if (!page) {
        if (sent >= plan.count(total))
            return false;
        if (sent > 0)
            device->newPage();
        page = make(plan.at(sent++, total));
        page->begin(device, painter);
    }
    if (page->paintNext())
        return true;
    why = page->failure();
    page.reset();
    return why.isEmpty();
}
