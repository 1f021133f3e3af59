// Prints how long the report dialog takes to write its "Graph conjectures"
// section for long conjecture lists (60,000, 142,000 and 240,000 relations by
// default, the counts given, or the lines of the files given, one relation a
// line), with the dialog shown as a researcher has it: the time the click
// holds the window, then the time until the view has laid the whole document
// out and the longest stall of the event loop meanwhile, whether the view
// draws the document's end, and how many relations the report kept of a
// list too tall for it. Runs offscreen
// unless QT_QPA_PLATFORM says otherwise.
// Usage: bench_report [relations | file ...]
#include "analysis/analyst.h"
#include "analysis/conjecture.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "analysis/report.h"
#include "loopstall.h"
#include "widerelation.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Per run, the relations' count and the formulas read from a file, if any.
    QVector<QPair<int, QStringList> > runs;
    for (int a = 1; a < argc; ++a) {
        QFile file(QString::fromLocal8Bit(argv[a]));
        if (file.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            runs.append({int(lines.size()), lines});
        } else {
            runs.append({std::atoi(argv[a]), QStringList()});
        }
    }
    if (runs.isEmpty())
        runs = {{60000, {}}, {142000, {}}, {240000, {}}};
    for (const auto &run : qAsConst(runs)) {
        const int count = run.first;
        const QStringList &given = run.second;
        Analyst analyst(nullptr);
        ConjectureSettings settings;
        ConjecturesDisplay display;
        ConjectureWidget widget(&analyst, &settings, &display);
        std::mt19937 gen(1);
        QVector<int> order;
        for (int i = 0; i < count; ++i) {
            display.stage(given.isEmpty() ? wideRelation(gen, i)
                                          : Conjecture(given.at(i % given.size()), {1.0}, 0.0, 1, 0.0, {0}));
            order.append(i);
        }
        // The list as the report reads it; its rows are left unmade.
        display.showStaged(order);
        Report report(nullptr, nullptr, &widget, nullptr);
        report.show();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        report.box(Report::GraphConjectures)->click();
        const double written = clock.nsecsElapsed() / 1e9;
        // Should the view lay the document out in idle time, run the event
        // loop, keeping its longest stall, until the last paragraph has its lines.
        QTextDocument *document = report.textView()->document();
        const auto laidOut = [document] {
            const QTextLayout *layout = document->lastBlock().layout();
            return layout && layout->lineCount() > 0;
        };
        const double longestStallMs = longestStallUntil(laidOut);
        const double done = clock.nsecsElapsed() / 1e9;
        const QRectF last = document->documentLayout()->blockBoundingRect(document->lastBlock());
        const QString plain = report.textView()->toPlainText();
        const int cut = plain.indexOf(QStringLiteral("The report lists the first"));
        report.textView()->viewport()->repaint();
        // The view's last screen: Qt draws no text more than 2^23 pixels down.
        QScrollBar *bar = report.textView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        const QImage end = report.textView()->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < end.height(); ++y)
            for (int x = 0; x < end.width(); ++x)
                dark += qGray(end.pixel(x, y)) < 128;
        std::printf("%7d relations: the click took %.2f s; laid out to its end after %.2f s, the longest stall after "
                    "the click %.0f ms (%d paragraphs, %.0f pixels high, its end %s)%s%s\n",
                    count, written, done, longestStallMs, document->blockCount(), last.bottom(),
                    dark > 0 ? "drawn" : "not drawn",
                    cut < 0 ? "" : "; ", cut < 0 ? "" : qPrintable(plain.mid(cut).section(QLatin1Char(';'), 0, 0)));
        std::fflush(stdout);
        display.dropStaged();
    }
    return 0;
}
