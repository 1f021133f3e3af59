// The file and printing slots of the analyst stack.
#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysis/graphlist.h"
#include "analysis/graphprinter.h"
#include "common/dialogseam.h"
#include "common/plannedpages.h"
#include "common/printjob.h"
#include "common/printrun.h"
#include "common/threadstart.h"
#include "common/writefailure.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>

namespace {
// One limit for the whole program: every AnalystWidget compares with it in saveFile.
int inlineSaveLimit = AnalystWidget::INLINE_SAVE_ROWS;
} // namespace

void AnalystWidget::setInlineSaveLimit(int rows)
{
    inlineSaveLimit = rows;
}

// The writer holds shared copies of what it writes: a rebuild, a deletion or
// a clear while a long save runs changes the table, not the file. A failure
// box names the file and why; a Cancel says nothing.
void AnalystWidget::saveFile(const QString &path, const QString &title, const QString &failed, qint64 count,
                             const std::function<bool(QIODevice &, BackgroundSave::Progress &)> &writer)
{
    // The limit itself still saves here: 50000 rows are written before this returns, 50001 go to a
    // BackgroundSave. The count is of rows for a table and of graphs for a graph list.
    if (count <= inlineSaveLimit) {
        QString why;
        if (!BackgroundSave::writeNow(path, writer, &why))
            DialogSeam::warning(this, title, WriteFailure::message(failed, path, why));
        return;
    }
    auto *save = new BackgroundSave(path, tr("Saving %1...").arg(QFileInfo(path).fileName()), count, writer, this);
    connect(save, &BackgroundSave::finished, this, [this, save, path, title, failed](bool written, bool cancelled, QString why) {
        // Taken off the list first, because the destructor deletes whatever saves still holds and
        // saving() hands out its last entry. The object is emitting this signal, so it is deleted
        // later rather than here.
        saves.removeOne(save);
        save->deleteLater();
        if (!written && !cancelled)
            DialogSeam::warning(this, title, WriteFailure::message(failed, path, why));
    });
    connect(save, &BackgroundSave::unnoted, this, [this](const QString &line) { emit signal_console(line, false, 0, Qt::red); });
    // Listed before it starts, so that saving() finds it and the destructor can end it from the
    // first moment.
    saves.append(save);
    save->start();
}

// A cancelled dialog (empty name) writes nothing and says nothing.
void AnalystWidget::slot_save_data()
{
    const QString name = DialogSeam::getSaveFileName(this, tr("Save results as"), wd, QStringLiteral("*.txt"));
    if (name.isEmpty())
        return;
    // Rows and header are read together once a name is chosen. The writer captures both by value,
    // as it may run after this slot has returned.
    const Analyst::Rows rows = analyst->rows();
    const QStringList names = analyst->getHeader();
    saveFile(name, tr("Warning"), tr("Failed to save data."), rows.size(),
             [rows, names](QIODevice &out, BackgroundSave::Progress &progress) {
                 return Analyst::write(out, names, rows, progress);
             });
}

// The graphs come by reference and are copied into the writer only after the dialog:
// slot_save_graphs thus saves the stored graphs as they are then, while slot_save_used_graphs
// passes a list made before the dialog opened.
void AnalystWidget::saveList(const QString &caption, const QString &nameFilter, const QVector<QString> &graphs, bool g6)
{
    const QString name = DialogSeam::getSaveFileName(this, caption, wd, nameFilter);
    if (name.isEmpty())
        return;
    saveFile(name, tr("Save failed"), tr("Failed to save graphs"), graphs.size(),
             [graphs, g6](QIODevice &out, BackgroundSave::Progress &progress) {
                 return g6 ? GraphList::writeG6(out, graphs, &progress) : GraphList::writeQvn(out, graphs, &progress);
             });
}

void AnalystWidget::slot_save_graphs()
{
    saveList(tr("Save results as"), QStringLiteral("*.dqvn3"), stored, false);
}

void AnalystWidget::slot_save_used_graphs()
{
    saveList(tr("Save graphs as"), QStringLiteral("*.dqvn3"), usedGraphs(), false);
}

void AnalystWidget::slot_save_graphs_g6()
{
    saveList(tr("Save results as"), QStringLiteral("*.g6"), stored, true);
}

// One load at a time: a second "Load" while the loader runs is refused.
void AnalystWidget::slot_load_data()
{
    if (!loader)
        return;
    if (loader->isRunning()) {
        emit signal_console(tr("A graph list is still loading."), false, 0, Qt::red);
        return;
    }
    loader->setFilter(filterMode);
    // The type is kept in the loader, not in this widget. Here it only picks the name filter:
    // whatever is not "g6" offers *.dqvn3.
    const bool g6 = loader->getDataType() == QLatin1String("g6");
    const QString name = DialogSeam::getOpenFileName(this, tr("Choose data file to load"), wd, g6 ? tr("*.g6") : tr("*.dqvn3"));
    if (name.isEmpty())
        return;
    QString why;
    if (!loader->setFilename(name, &why)) {
        QString text = tr("Cannot open file %1").arg(QDir::toNativeSeparators(name));
        if (!why.isEmpty())
            text += QStringLiteral(": ") + why + QLatin1Char('.');
        DialogSeam::warning(this, tr("Opening"), text);
        return;
    }
    // Success shows nothing yet: the graphs arrive when the loader signals completion, and
    // slot_list_loaded queues them for a rebuild.
    if (!loader->startLoad())
        DialogSeam::warning(this, tr("Opening"),
                            tr("Cannot load %1: %2. The tables are as they were.")
                                .arg(QDir::toNativeSeparators(name), ThreadStart::failure()));
}

void AnalystWidget::slot_set_type_qvn()
{
    if (loader)
        loader->setDataType(QStringLiteral("qvn"));
}

void AnalystWidget::slot_set_type_g6()
{
    if (loader)
        loader->setDataType(QStringLiteral("g6"));
}

PrintRun *AnalystWidget::printRun() const
{
    return printing;
}

// The pages are painted in slices while the window answers; a list of more
// than LARGE_PRINT graphs is printed only once the researcher agrees.
void AnalystWidget::printList(const QVector<QString> &graphs)
{
    if (printing) {
        emit signal_console(tr("A print is still running."), false, 0, Qt::red);
        return;
    }
    // 5000 graphs print without a question, 5001 ask first.
    if (graphs.size() > LARGE_PRINT) {
        const QLocale locale;
        const QString text = tr("%1 graphs fill %2 pages, about %3 of PDF. Print them?")
                                 .arg(locale.toString(graphs.size()), locale.toString(GraphPrinter::pagesFor(graphs.size())),
                                      locale.formattedDataSize(GraphPrinter::estimatedBytes(graphs), 1, QLocale::DataSizeSIFormat));
        if (DialogSeam::question(this, tr("Print"), text) != QMessageBox::Yes)
            return;
    }
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    const int total = GraphPrinter::pagesFor(graphs.size());
    // The order matters: the dialog sets up the printer that refused() and the page plan then
    // read. A cancelled dialog skips the refusal check, and either way out frees the printer.
    if (!DialogSeam::print(this, printer.get()) || PrintJob::refused(this, *printer, total))
        return;
    // A page range, copies or the last page first: each page is printed
    // alone, from its own graphs.
    const PagePlan plan = PagePlan::of(*printer);
    std::unique_ptr<PrintRun::Pages> pages;
    int shown = graphs.size();
    if (plan.reordered() || plan.count(total) < total) {
        const int perPage = GraphPrinter::perPage();
        const int last = plan.last > 0 ? qMin(plan.last, total) : total;
        // Counts the graphs on the chosen pages, for the closing line only. With 6 graphs a page
        // and 20 graphs on 4 pages, pages 2 to 4 give min(20, 24) - 6 = 14; without the minimum
        // the part-filled last page would count as full.
        shown = qMin(graphs.size(), last * perPage) - (plan.first - 1) * perPage;
        // Page numbers start at 1: at 6 graphs a page, page 3 takes the graphs from index 12.
        // mid() gives fewer on a short last page.
        pages.reset(new PlannedPages(total, plan, [graphs, perPage](int number) {
            return std::unique_ptr<PrintRun::Pages>(new GraphPrinter(graphs.mid((number - 1) * perPage, perPage)));
        }));
    } else {
        pages.reset(new GraphPrinter(graphs));
    }
    // The run takes over the printer and the pages, and this widget is its parent. From here until
    // the end handler, printList refuses another print.
    printing = new PrintRun(this, std::move(printer), std::move(pages), tr("Printing graphs..."));
    const QLocale locale;
    QString what = shown == 1 ? tr("1 graph") : tr("%1 graphs").arg(locale.toString(shown));
    if (shown < graphs.size())
        what = tr("%1 of %2 graphs").arg(locale.toString(shown), locale.toString(graphs.size()));
    // Connected before start(), so that a run ending at once is still heard.
    connect(printing, &PrintRun::signal_ended, this, [this, what] {
        const QString line = printing->endLine(what);
        if (!line.isEmpty())
            emit signal_console(line, false, 0, Qt::blue);
        printing->deleteLater();
        // deleteLater() leaves the object alive until the event loop runs, so the QPointer would
        // stay set and a new print be refused meanwhile.
        printing = nullptr;
    });
    connect(printing, &PrintRun::signal_unnoted, this, [this](const QString &line) { emit signal_console(line, false, 0, Qt::red); });
    printing->start();
}

void AnalystWidget::slot_save_graphs_pdf()
{
    printList(stored);
}

// A graph with several rows, as in a vertex table, is printed once, in stored order.
void AnalystWidget::slot_save_used_graphs_pdf()
{
    printList(usedGraphs());
}
