// The X-Y plot of a shown plot page filled from a results table while the
// process has little address space left, as under "ulimit -v": prints how
// many points the plot kept, and the room left after the fill, the first
// paint, a zoom step, an arrow key turn, a refill at another point size and
// a warning box shown and painted; then the lowest room seen and what the
// plot took beyond its points' own bytes. With "all", every row is plotted
// whatever the room, and the run says "fails" when an allocation failed on
// the way (Qt warns of an image it could not make, or std::bad_alloc):
// the least room at which it does not, less the points' bytes, is what the
// plot needs beyond them. Without a sanitizer (a sanitizer maps terabytes of
// address space).
// Usage: bench_plotroom [rows [room MiB [width height [all]]]]   (200000 41 1000 600)
#include "analysis/analyst.h"
#include "analysis/memorybudget.h"
#include "analysis/plotview.h"
#include "analysis/plotwidget.h"
#include "plottable.h"
#include "common/dialogseam.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>

#include <sys/resource.h>

#include <cstdio>
#include <new>

namespace {
qint64 lowest = -1;
int failures = 0;
QtMessageHandler qtHandler = nullptr;

void countFailures(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("out of memory")) || message.contains(QLatin1String("null image"))
        || message.contains(QLatin1String("Failed to")))
        ++failures;
    if (qtHandler)
        qtHandler(type, context, message);
}

double mib(qint64 bytes)
{
    return double(bytes) / (1 << 20);
}

void room(const char *after)
{
    const qint64 r = MemoryBudget::roomUnderLimits();
    if (lowest < 0 || r < lowest)
        lowest = r;
    std::printf(" %s %.1f", after, mib(r));
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    const qint64 roomMiB = argc > 2 ? QByteArray(argv[2]).toLongLong() : 41;
    const int width = argc > 4 ? QByteArray(argv[3]).toInt() : 1000;
    const int height = argc > 4 ? QByteArray(argv[4]).toInt() : 600;
    const bool all = argc > 5 && QByteArray(argv[5]) == "all";
    qtHandler = qInstallMessageHandler(countFailures);
    // Each box is shown and painted as the real one would be, then answered.
    QStringList boxes;
    DialogSeam::setHandler([&boxes](const DialogSeam::Request &request) {
        boxes << request.text;
        QMessageBox box(QMessageBox::Warning, request.title, request.text);
        box.show();
        QApplication::processEvents();
        box.grab();
        room("box");
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    });

    Analyst table(nullptr);
    fillPlotTable(table, rows);
    PlotWidget plot;
    plot.resize(width, height);
    plot.show();
    QApplication::processEvents();
    PlotView *view = plot.getView();
    auto paint = [view] { view->viewport()->grab(); };
    paint();

    rlimit space{};
    getrlimit(RLIMIT_AS, &space);
    FILE *status = std::fopen("/proc/self/status", "r");
    qint64 used = 0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %lld kB", &used) == 1)
            break;
    if (status)
        std::fclose(status);
    space.rlim_cur = rlim_t(used * 1024 + (roomMiB << 20));
    if (setrlimit(RLIMIT_AS, &space) != 0) {
        std::printf("cannot set the address-space limit\n");
        return 1;
    }
    // As the program's start does under a limit.
    MemoryBudget::fitAllocator();
    std::printf("%d rows, %lld MiB left, view %dx%d; MiB left after:", rows, roomMiB, view->viewport()->width(),
                view->viewport()->height());
    room("start");
    int kept = 0;
    try {
        const auto fill = [&](double radius) {
            if (!all) {
                plot.fill(&table, 0, 1, 10.0, 10.0, radius);
                return;
            }
            plot.clear();
            QVector<PlotItem> items;
            items.reserve(rows);
            for (int i = 0; i < rows; ++i) {
                const double vx = table.value(i, 0);
                const double vy = table.value(i, 1);
                items.append(PlotItem(10 * vx, 10 * vy, vx, vy, table.graphNo(i), radius));
            }
            view->setItems(std::move(items));
        };
        fill(3.0);
        kept = plot.getPoints().size();
        room("fill");
        paint();
        room("paint");
        view->scaleView(1.1);
        paint();
        room("zoom");
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(view, &up);
        paint();
        room("turn");
        fill(5.0);
        paint();
        room("refill");
        DialogSeam::warning(&plot, QStringLiteral("Warning"), QStringLiteral("A box as the window shows one."));
    } catch (const std::bad_alloc &) {
        ++failures;
    }
    const qint64 points = qint64(kept) * PlotView::BYTES_PER_POINT;
    const qint64 start = qint64(roomMiB) << 20;
    std::printf("\n%d of %d points kept (%.1f MiB for them); lowest room %.1f MiB; beyond the points the plot "
                "took %.1f MiB\n",
                kept, rows, mib(points), mib(lowest), mib(start - lowest - points));
    if (all)
        std::printf("%s\n", failures == 0 ? "all went through" : "fails");
    for (const QString &box : boxes)
        if (!box.startsWith(QLatin1String("A box")))
            std::printf("box: %s\n", qPrintable(box));
    return 0;
}
