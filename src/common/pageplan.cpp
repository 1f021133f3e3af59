/*
 * Turns a printer's settings into a plan, then answers by arithmetic how many pages go out and
 * which page comes k-th, without keeping a list. The document's length is passed in with each
 * question, so a plan can be made before it is known. The texts for messages and the log come from
 * the same settings.
 */
#include "common/pageplan.h"

#include <QPrinter>
#include <QStringList>

PagePlan PagePlan::of(const QPrinter &printer)
{
    PagePlan plan;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        plan.first = printer.fromPage();
        // An end below the start, or unset, gives the start page alone.
        plan.last = qMax(printer.fromPage(), printer.toPage());
    }
    // A printer that makes copies itself is sent one.
    if (!printer.supportsMultipleCopies())
        plan.copies = qMax(1, printer.copyCount());
    plan.collate = printer.collateCopies();
    plan.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    return plan;
}

qint64 PagePlan::count(int total) const
{
    // A range that starts past the end gives zero or less: first 5 of 3 pages makes -1, which
    // counts as none.
    const int pages = lastOf(total) - first + 1;
    return pages > 0 ? qint64(pages) * copies : 0;
}

int PagePlan::at(qint64 k, int total) const
{
    const int pages = lastOf(total) - first + 1;
    // k must be below count(total), which also keeps the divisor from being 0. For pages 2 to 4 in
    // two copies, k = 4 gives j = 1 collated, page 3, and j = 2 uncollated, page 4; in reverse
    // these are pages 3 and 2.
    const int j = int(collate ? k % pages : k / copies);
    return reverse ? lastOf(total) - j : first + j;
}

QString PagePlan::nothingIn(int total) const
{
    // Every page of nothing is nothing to print, not a range missed.
    if (count(total) > 0 || (first == 1 && last == 0))
        return QString();
    QString asked;
    if (last == first)
        asked = QStringLiteral("page %1").arg(first);
    else if (last == 0)
        asked = QStringLiteral("from page %1 on").arg(first);
    else
        asked = QStringLiteral("from page %1 to %2").arg(first).arg(last);
    return QStringLiteral("the print has %1, none of them %2")
        .arg(total == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(total), asked);
}

QString PagePlan::asked(const QPrinter &printer)
{
    QStringList parts;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int to = qMax(printer.fromPage(), printer.toPage());
        parts << (to == printer.fromPage() ? QStringLiteral("page %1").arg(to)
                                           : QStringLiteral("pages %1 to %2").arg(printer.fromPage()).arg(to));
    }
    // Taken from the printer, not a plan, so copies the printer makes itself are named too.
    if (printer.copyCount() > 1)
        parts << QStringLiteral("%1 copies%2").arg(printer.copyCount()).arg(printer.collateCopies() ? QString() : QStringLiteral(" uncollated"));
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        parts << QStringLiteral("last page first");
    return parts.join(QStringLiteral(", "));
}
