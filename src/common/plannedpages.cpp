/*
 * Sends out a document's pages in a plan's order by making a painter object for one page at a time
 * and passing each paintNext() call on to it. begin() must come first, as it sets the device and
 * painter and resets the state.
 */
#include "common/plannedpages.h"

#include <QPagedPaintDevice>

#include <limits>

PlannedPages::PlannedPages(int total, const PagePlan &plan, PageMaker make)
    : total(total), plan(plan), make(std::move(make))
{
}

PlannedPages::~PlannedPages() = default;

namespace {
// Parts of a page the progress counts.
constexpr int PARTS = 100;
} // namespace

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
        // The device starts on its first page, so a new one is asked for only between pages.
        if (sent > 0)
            device->newPage();
        page = make(plan.at(sent++, total));
        page->begin(device, painter);
    }
    if (page->paintNext())
        return true;
    // False from the page means finished or failed, and its failure text tells which. After the
    // last page this still returns true; the next call finds nothing left.
    why = page->failure();
    page.reset();
    return why.isEmpty();
}

int PlannedPages::progressDone() const
{
    if (!page)
        return int(qMin<qint64>(sent * PARTS, progressToDo()));
    const int of = page->progressToDo();
    const int part = of > 0 ? int(qint64(qBound(0, page->progressDone(), of)) * PARTS / of) : 0;
    // The page in hand is already in sent: halfway through the third page this is 2 * 100 + 50 =
    // 250.
    return int(qMin<qint64>((sent - 1) * PARTS + part, progressToDo()));
}

int PlannedPages::progressToDo() const
{
    return int(qMin<qint64>(plan.count(total) * PARTS, std::numeric_limits<int>::max()));
}

QString PlannedPages::progressFormat() const
{
    return QStringLiteral("%p %");
}
