// Feeds the log at the rate of a busy search, fast-forwarded: 90 new-best
// lines ("StoQuad ...", about 84 characters each) per simulated second, the
// event loop run once per second. Prints the process memory (resident set, as
// it stands and after handing freed heap back) after 5 and 30 minutes of lines,
// with the lines and characters written and the time the log took.
// "--hidden" keeps the log's page hidden, as while the researcher watches the
// boards; by default it is shown.
// "--selection" instead fills a shown log with 21,000 lines, selects none, all,
// a part, or a part among the oldest lines (which the next lines drop), and
// prints the CPU time of 200 more lines, each followed by a pass of the event
// loop, as when a search writes while the researcher holds a selection.
#include "processfigures.h"
#include "shell/console.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <cstring>
#include <random>

namespace {
// A line as a search thread writes it on a new best graph.
QString searchLine(std::mt19937 &rng, long evals, double seconds)
{
    std::uniform_int_distribution<int> thread(0, 15);
    std::uniform_real_distribution<double> value(-200.0, 200.0);
    return QStringLiteral("StoQuad [") + QString::number(thread(rng)) + QStringLiteral("] : <")
           + QString::number(value(rng), 'g', 6) + QStringLiteral(" >[0][0]\t time = ")
           + QString::number(seconds, 'g', 6) + QStringLiteral("/1800 nb evals = ") + QString::number(evals)
           + QStringLiteral(" #sol = ") + QString::number(1 + evals % 40);
}
// Selects the paragraphs first .. last (all of them when first is negative).
void select(Console &console, int first, int last)
{
    QTextEdit *text = console.textArea();
    if (first < 0) {
        text->selectAll();
        return;
    }
    QTextDocument *doc = text->document();
    QTextCursor c(doc);
    c.setPosition(doc->findBlockByNumber(first).position());
    const QTextBlock end = doc->findBlockByNumber(last);
    c.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
    text->setTextCursor(c);
}

int selectionCases(QApplication &app)
{
    struct Case {
        const char *name;
        int first, last;
    };
    const Case cases[] = {{"no selection", -2, -2}, {"all selected", -1, -1}, {"a part selected", 9000, 12000},
                          {"a part among the oldest lines", 10, 500}};
    std::mt19937 rng(54);
    long evals = 0;
    for (const Case &k : cases) {
        Console console;
        console.resize(700, 400);
        console.show();
        for (int i = 0; i < 21000; ++i)
            console.append(searchLine(rng, evals += 9000, i / 90.0), false, 0, Qt::gray);
        app.processEvents();
        if (k.first != -2)
            select(console, k.first, k.last);
        app.processEvents();
        const int selected = console.textArea()->textCursor().selectedText().size();
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < 200; ++i) {
            console.append(searchLine(rng, evals += 9000, 300 + i / 90.0), false, 0, Qt::gray);
            app.processEvents();
        }
        std::printf("%-30s %8d characters selected: 200 new lines took %.2f s CPU, %.2f s wall; "
                    "%d characters selected after\n",
                    k.name, selected, cpuSeconds() - cpu0, wall.elapsed() / 1000.0,
                    int(console.textArea()->textCursor().selectedText().size()));
        std::fflush(stdout);
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--selection") == 0)
        return selectionCases(app);
    const double mebibyte = 1024.0 * 1024.0;
    const bool hidden = argc > 1 && std::strcmp(argv[1], "--hidden") == 0;
    Console console;
    console.resize(700, 400);
    if (!hidden)
        console.show();
    app.processEvents();
    std::printf("log page %s; at start: %.1f MiB resident\n", hidden ? "hidden" : "shown", residentBytesNow() / mebibyte);

    std::mt19937 rng(54);
    const int perSecond = 90;
    long lines = 0, chars = 0, evals = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    for (int second = 1; second <= 1800; ++second) {
        for (int i = 0; i < perSecond; ++i) {
            evals += 9000;
            const QString line = searchLine(rng, evals, second + i / double(perSecond));
            console.append(line, false, 0, Qt::gray);
            ++lines;
            chars += line.size();
        }
        app.processEvents();
        if (second == 300 || second == 1800) {
            const double now = residentBytesNow() / mebibyte;
            std::printf("after %2d min of lines: %6ld lines, %5.1f M characters; %.1f MiB resident (%.1f after trim); "
                        "paragraphs kept %d; %.1f s wall, %.1f s CPU so far\n",
                        second / 60, lines, chars / 1e6, now, residentBytes() / mebibyte,
                        console.textArea()->document()->blockCount(), wall.elapsed() / 1000.0, cpuSeconds() - cpu0);
            std::fflush(stdout);
        }
    }
    return 0;
}
