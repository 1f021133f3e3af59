#ifndef QVN_PLANNEDPAGES_H
#define QVN_PLANNEDPAGES_H

#include "common/pageplan.h"
#include "common/printrun.h"

#include <functional>
#include <memory>

// The pages of a document that paints any one of its pages alone, sent out
// as a plan asks: a page range, copies, the last page first. Each page is
// painted by pages made for it alone, on a page of its own.
class PlannedPages : public PrintRun::Pages
{
public:
    // The pages that paint page `number` (from 1) of the document.
    using PageMaker = std::function<std::unique_ptr<PrintRun::Pages>(int number)>;

    PlannedPages(int total, const PagePlan &plan, PageMaker make);
    ~PlannedPages() override;

    void begin(QPagedPaintDevice *device, QPainter *painter) override;
    bool paintNext() override;
    int pagesDone() const override { return int(sent); }
    int pagesToDo() const override { return int(plan.count(total)); }
    // Within a page, the progress moves as the page's own does (graphs laid
    // out, for instance), so the count is in parts of a page.
    int progressDone() const override;
    int progressToDo() const override;
    QString progressFormat() const override;
    QString failure() const override { return why; }

private:
    Q_DISABLE_COPY(PlannedPages)

    int total;
    PagePlan plan;
    PageMaker make;
    std::unique_ptr<PrintRun::Pages> page; // the page being painted
    QPagedPaintDevice *device = nullptr;
    QPainter *painter = nullptr;
    qint64 sent = 0; // pages of the plan begun
    QString why;
};

#endif
