// Puts long lists of relations in the Relations window the way the
// Conjectures panel does (stage every kept conjecture, then list them in
// ranked order), with the window open, and prints for each length: the time
// to list, to hide and show the window, to replace the list by another as
// long, to clear it (until every row is gone) and to destroy the window with
// a list in it, and the resident memory before, with and after the list.
// The formulas are those the engine writes for ORDER, SIZE, DEGMAX and ENERGY
// with squares and products (14 variables).
// Usage: bench_conjecturesdisplay [relations ...], default 60000 240000
#include "analysis/conjecture.h"
#include "analysis/conjectureformula.h"
#include "analysis/conjecturesdisplay.h"
#include "processfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
QStringList variables()
{
    const QStringList base {"ORDER", "SIZE", "DEGMAX", "ENERGY"};
    QStringList names = base;
    for (const QString &name : base)
        names << name + QStringLiteral("^2");
    const int d = names.size();
    for (int k = 1; k < d; ++k)
        for (int i = 0; i < k && names.size() < 14; ++i)
            names << QLatin1Char('[') + names.at(i) + QLatin1Char('*') + names.at(k) + QLatin1Char(']');
    return names;
}

// Relations as the engine reports them: a few non-zero coefficients among
// 14, up to 15 touching graphs of 112, the error of the fit.
QVector<Conjecture> relations(int n, unsigned seed)
{
    const QStringList names = variables();
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    QVector<Conjecture> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        QVector<double> coefs(names.size(), 0.0);
        const int terms = 2 + int(gen() % 5);
        for (int t = 0; t < terms; ++t)
            coefs[int(gen() % unsigned(names.size()))] = u(gen);
        const double offset = u(gen);
        const int touching = 1 + int(gen() % 15);
        QVector<int> support;
        for (int g = 0; g < touching; ++g)
            support.append(int(gen() % 112));
        list.append(Conjecture(ConjectureFormula::text(coefs, offset, names), coefs, offset, touching,
                               std::abs(u(gen)) * 100, support));
    }
    return list;
}

// Resident bytes as the system sees them, and what stays once freed heap is
// handed back.
struct Resident {
    double now = 0;
    double trimmed = 0;
};

Resident resident()
{
    Resident r;
    r.now = residentBytesNow();
    r.trimmed = residentBytes();
    return r;
}

double seconds(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// Lets the event loop run until the window has no more work: its
// signal_listed when a list is being put in place, then one more turn of the
// loop.
void settle(ConjecturesDisplay &display)
{
    if (display.isListing()) {
        QEventLoop loop;
        QObject::connect(&display, &ConjecturesDisplay::signal_listed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QApplication::processEvents();
}

// Stages every conjecture, as the panel does while its engines run, then
// lists them; returns the seconds taken by the staging and by the listing.
QPair<double, double> list(ConjecturesDisplay &display, const QVector<Conjecture> &kept, unsigned seed)
{
    QVector<int> order(kept.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    QElapsedTimer clock;
    clock.start();
    for (const Conjecture &c : kept)
        display.stage(c);
    const double staging = seconds(clock);
    clock.restart();
    display.showStaged(order);
    settle(display);
    return {staging, seconds(clock)};
}

double showOrHide(ConjecturesDisplay &display, bool show)
{
    QElapsedTimer clock;
    clock.start();
    display.setVisible(show);
    QApplication::processEvents();
    if (show)
        display.repaint();
    QApplication::processEvents();
    return seconds(clock);
}

void run(int n)
{
    const double mib = 1024.0 * 1024.0;
    const Resident start = resident();
    const QVector<Conjecture> kept = relations(n, 7u);
    const QVector<Conjecture> other = relations(n, 8u);
    const Resident values = resident();
    auto *display = new ConjecturesDisplay;
    display->resize(700, 600);
    display->show();
    QApplication::processEvents();
    const Resident empty = resident();

    const QPair<double, double> listing = list(*display, kept, 1u);
    const Resident listed = resident();
    const bool complete = display->getConjectures().count(QLatin1Char('\n')) == n;
    const double hide1 = showOrHide(*display, false);
    const double show1 = showOrHide(*display, true);
    const double hide2 = showOrHide(*display, false);
    const double show2 = showOrHide(*display, true);

    const QPair<double, double> replacing = list(*display, other, 2u);

    QElapsedTimer clock;
    clock.start();
    display->clear();
    const double clearCall = seconds(clock);
    settle(*display);
    const double clearing = seconds(clock);
    const Resident cleared = resident();

    list(*display, kept, 3u);
    clock.restart();
    delete display;
    const double destroying = seconds(clock);
    const Resident destroyed = resident();

    std::printf("%d relations (%s)\n", n, complete ? "all listed" : "LIST INCOMPLETE");
    std::printf("  stage %.2f s, list %.2f s; hide %.3f s, show %.3f s, hide %.3f s, show %.3f s\n", listing.first,
                listing.second, hide1, show1, hide2, show2);
    std::printf("  replace by another list %.2f s (its staging %.2f s); clear %.3f s (the call %.3f s); destroy with "
                "a list %.3f s\n",
                replacing.second, replacing.first, clearing, clearCall, destroying);
    std::printf("  resident MiB (after handing freed heap back): start %.0f (%.0f), values %.0f (%.0f), empty window "
                "%.0f (%.0f), listed %.0f (%.0f), cleared %.0f (%.0f), destroyed %.0f (%.0f)\n",
                start.now / mib, start.trimmed / mib, values.now / mib, values.trimmed / mib, empty.now / mib,
                empty.trimmed / mib, listed.now / mib, listed.trimmed / mib, cleared.now / mib, cleared.trimmed / mib,
                destroyed.now / mib, destroyed.trimmed / mib);
    std::printf("  the window's bytes per relation: %.0f listed, %.0f kept after clear (values %.0f per relation)\n",
                (listed.trimmed - empty.trimmed) / n, (cleared.trimmed - empty.trimmed) / n,
                (values.trimmed - start.trimmed) / (2.0 * n));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QVector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(qMax(1, std::atoi(argv[i])));
    if (sizes.isEmpty())
        sizes = {60000, 240000};
    for (int n : qAsConst(sizes))
        run(n);
    return 0;
}
