#ifndef QVN_PAGEPLAN_H
#define QVN_PAGEPLAN_H

#include <QString>

class QPrinter;

// The pages a print dialog asks for, in the order they go out: its page
// range, its copies (those the program makes: a printer that makes copies
// itself gets one), collated or not, and its page order. Pages are counted
// from 1.
class PagePlan
{
public:
    PagePlan() = default;
    static PagePlan of(const QPrinter &printer);

    int first = 1;
    int last = 0; // 0: to the end
    int copies = 1;
    bool collate = true;
    bool reverse = false;

    // Whether the pages go out other than once each, first to last: the
    // page count must then be known before the first page.
    bool reordered() const { return copies > 1 || reverse; }
    // Pages that go out from a document of `total` pages; 0 when the range
    // holds none of them.
    qint64 count(int total) const;
    // The number of the k-th page to go out (k from 0).
    int at(qint64 k, int total) const;
    // Why a document of `total` pages gives nothing ("the print has 3 pages,
    // none of them from page 5 to 7"). Empty when it gives pages.
    QString nothingIn(int total) const;
    // The settings asked for, for the log: "pages 2 to 3, 2 copies, last
    // page first"; empty for every page once, first to last.
    static QString asked(const QPrinter &printer);

private:
    int lastOf(int total) const { return last > 0 && last < total ? last : total; }
};

#endif
