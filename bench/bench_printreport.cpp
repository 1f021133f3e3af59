// Prints the report dialog's document to a PDF file as "Print" does, and
// gives the time and memory the print takes and the pages written:
//   relations <n>  - the report of a "Graph conjectures" list of n relations
//                    (wide ones, as a search with squares and products writes
//                    them);
//   lines <n>      - a report text of n short lines ("Line 1" ... "Line n");
//   table <n>      - a line, a table of n rows of three cells pasted into the
//                    report's text, and a line;
//   list <n>, bullets <n> - an ordered or bulleted list of n items;
//   listtext <n>   - an ordered list of n items, then n paragraphs of text
//                    (more than a run of pages holds past the list);
//   listtable <n>  - an ordered list of n items, then a table of 50 rows;
//   cellists <n>   - a table of n rows whose middle cells hold a list;
//   spans <n>      - a table of n rows of three cells whose 2-row spans are
//                    staggered (every row boundary lies within one);
//   merged <n>     - the same made with QTextTable::mergeCells;
//   tall <n>       - a table of n rows, a 40-word cell every third row;
//   wide <n>       - a table of 300 columns and n rows;
//   twopara <n>    - a line, then a table of n rows whose second cell holds
//                    two paragraphs;
//   listbig <n>    - an ordered list of n items, then a table of 3,000 rows
//                    of three cells;
//   listcells <n>  - a table of n rows whose second cells are the items of
//                    one numbered list;
//   header <n>     - a table of n rows under a header row taller than a
//                    page;
//   nested <n>     - a table of n rows of three cells (a header row) in
//                    the one cell of another table;
//   deep <n>       - the same two tables deep;
//   framed <n>     - the same in a frame (not a table) of the text.
// Qt's own print of the same text (QTextDocument::print on a printer set as
// the report's) goes beside it as bench_printreport_qt.pdf, for the pages
// it holds where it holds them.
// The file stays in the folder given (/tmp by default) as
// bench_printreport.pdf, to be read back with pdftotext, beside the report's
// text as bench_printreport.txt.
// Also gives the longest stall of the event loop from the click on "Print"
// to the end of the print, and how long after the click the progress window
// was first seen at a turn of the event loop.
// Settings of the print dialog, comma-separated: "copies=<n>", "uncollated",
// "reverse", "pages=<a>-<b>", "dpi=<n>".
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
// Usage: bench_printreport relations|lines|table|list|bullets|listtext|listtable|cellists|spans|merged|tall|wide|twopara|listbig|listcells|header|nested|deep|framed <n> [folder [settings]]
// (QVN_BENCH_QT_PRINT=1: also Qt's own print)
// QVN_BENCH_END=cancel|close|quit|exit with QVN_BENCH_END_MS=<ms>: the
// print is cancelled, its progress window closed, the program quits (the
// event loop's quit, as every end of the program comes to) or exit() runs
// the stops it runs before Qt's globals go (ExitStops), that long after the
// click; gives how long after that the print's threads had all ended, and
// the window's longest block until then.
#include "analysis/analyst.h"
#include "analysis/conjecture.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "analysis/report.h"
#include "common/dialogseam.h"
#include "common/exitstops.h"
#include "common/printrun.h"
#include "common/progressbar.h"
#include "loopstall.h"
#include "widerelation.h"
#include "processfigures.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
int pdfPages(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count("/Type /Page\n") : -1;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("relations");
    const int count = argc > 2 ? std::atoi(argv[2]) : 40000;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp");
    const QString path = folder + QStringLiteral("/bench_printreport.pdf");
    const QStringList asked = argc > 4 ? QString::fromLatin1(argv[4]).split(QLatin1Char(',')) : QStringList();
    QFile::remove(path);
    int boxes = 0;
    DialogSeam::setHandler([&](const DialogSeam::Request &r) {
        DialogSeam::Answer a;
        if (r.kind == DialogSeam::Print) {
            a.fileName = path;
            a.printSettings = [asked](QPrinter &printer) {
                for (const QString &s : asked) {
                    const QString value = s.section(QLatin1Char('='), 1);
                    if (s.startsWith(QLatin1String("copies=")))
                        printer.setCopyCount(value.toInt());
                    else if (s == QLatin1String("uncollated"))
                        printer.setCollateCopies(false);
                    else if (s.startsWith(QLatin1String("dpi=")))
                        printer.setResolution(value.toInt());
                    else if (s == QLatin1String("reverse"))
                        printer.setPageOrder(QPrinter::LastPageFirst);
                    else if (s.startsWith(QLatin1String("pages="))) {
                        printer.setPrintRange(QPrinter::PageRange);
                        printer.setFromTo(value.section(QLatin1Char('-'), 0, 0).toInt(), value.section(QLatin1Char('-'), 1).toInt());
                    }
                }
            };
        } else {
            ++boxes;
            std::printf("box: %s\n", qPrintable(r.text));
            a.button = QMessageBox::Ok;
        }
        return a;
    });

    Analyst analyst(nullptr);
    ConjectureSettings settings;
    ConjecturesDisplay display;
    ConjectureWidget widget(&analyst, &settings, &display);
    if (mode == QLatin1String("relations")) {
        std::mt19937 gen(1);
        QVector<int> order;
        for (int i = 0; i < count; ++i) {
            display.stage(wideRelation(gen, i));
            order.append(i);
        }
        display.showStaged(order);
    }
    Report report(nullptr, nullptr, &widget, nullptr);
    report.show();
    if (mode == QLatin1String("relations")) {
        report.box(Report::GraphConjectures)->click();
    } else if (mode == QLatin1String("cellists")) {
        QString html = QStringLiteral("<p>Before the table</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (int i = 1; i <= count; ++i)
            html += QStringLiteral("<tr><td>%1</td><td><ul><li>point %1</li></ul></td><td>%2</td></tr>").arg(i).arg(i * 0.5);
        html += QStringLiteral("</table><p>After the table</p>");
        report.textView()->clear();
        report.textView()->insertHtml(html);
    } else if (mode == QLatin1String("twopara") || mode == QLatin1String("header")) {
        QString html = QStringLiteral("<p>One line before the table.</p><table border=\"1\" cellspacing=\"0\">");
        if (mode == QLatin1String("header")) {
            html += QStringLiteral("<thead><tr><th>");
            for (int i = 0; i < 400; ++i)
                html += QStringLiteral("<p>head line %1</p>").arg(i);
            html += QStringLiteral("</th><th>h2</th></tr></thead>");
        }
        for (int i = 0; i < count; ++i)
            html += QStringLiteral("<tr><td>X%1</td><td><p>Y%1a</p><p>Y%1b</p></td></tr>").arg(i, 5, 10, QLatin1Char('0'));
        html += QStringLiteral("</table><p>After.</p>");
        report.textView()->clear();
        report.textView()->insertHtml(html);
    } else if (mode == QLatin1String("listcells")) {
        QTextDocument built;
        QTextCursor c(&built);
        c.insertText(QStringLiteral("Before the table"));
        QTextTable *t = c.insertTable(count, 2);
        QTextList *numbers = nullptr;
        for (int r = 0; r < count; ++r) {
            t->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("row%1").arg(r));
            QTextCursor in = t->cellAt(r, 1).firstCursorPosition();
            in.insertText(QStringLiteral("item%1 relation text here").arg(r));
            if (numbers)
                numbers->add(in.block());
            else
                numbers = in.createList(QTextListFormat::ListDecimal);
        }
        report.textView()->clear();
        report.textView()->textCursor().insertFragment(QTextDocumentFragment(&built));
    } else if (mode == QLatin1String("nested")) {
        QString html = QStringLiteral("<p>Before</p><table border=\"1\"><tr><td><table border=\"1\" cellspacing=\"0\">"
                                      "<thead><tr><th>Graph</th><th>Invariant</th><th>Value</th></tr></thead>");
        for (int i = 1; i <= count; ++i)
            html += QStringLiteral("<tr><td>G%1</td><td>Independence number</td><td>%2</td></tr>").arg(i).arg(i * 0.5);
        html += QStringLiteral("</table></td></tr></table><p>After the table</p>");
        report.textView()->clear();
        report.textView()->insertHtml(html);
    } else if (mode == QLatin1String("framed") || mode == QLatin1String("deep")) {
        QTextDocument built;
        QTextCursor c(&built);
        c.insertText(QStringLiteral("Before"));
        QTextCursor in = c;
        if (mode == QLatin1String("framed")) {
            QTextFrameFormat format;
            format.setBorder(1);
            format.setPadding(4);
            in = c.insertFrame(format)->firstCursorPosition();
        } else {
            for (int depth = 0; depth < 2; ++depth)
                in = in.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
        }
        in.insertText(QStringLiteral("First within"));
        in.insertBlock();
        QTextTableFormat format;
        format.setBorder(1);
        format.setCellSpacing(0);
        format.setHeaderRowCount(1);
        QTextTable *table = in.insertTable(count + 1, 3, format);
        for (int r = 0; r <= count; ++r)
            for (int k = 0; k < 3; ++k)
                table->cellAt(r, k).firstCursorPosition().insertText(
                    r == 0 ? QStringLiteral("Head %1").arg(k) : QStringLiteral("G%1 cell %2").arg(r).arg(k));
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        c.insertText(QStringLiteral("After"));
        report.textView()->clear();
        report.textView()->textCursor().insertFragment(QTextDocumentFragment(&built));
    } else if (mode == QLatin1String("table")) {
        QString html = QStringLiteral("<p>Before the table</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (int i = 1; i <= count; ++i)
            html += QStringLiteral("<tr><td>%1</td><td>row %1 of the table</td><td>%2</td></tr>").arg(i).arg(i * 0.5);
        html += QStringLiteral("</table><p>After the table</p>");
        report.textView()->clear();
        report.textView()->insertHtml(html);
    } else if (mode == QLatin1String("list") || mode == QLatin1String("bullets") || mode == QLatin1String("listtext")
               || mode == QLatin1String("listtable") || mode == QLatin1String("listbig")) {
        const bool ordered = mode != QLatin1String("bullets");
        QString html = QStringLiteral("<p>Before the list</p>") + (ordered ? "<ol>" : "<ul>");
        for (int i = 1; i <= count; ++i)
            html += QStringLiteral("<li>item%1 relation text here SIZE &lt;= ORDER</li>").arg(i, 5, 10, QLatin1Char('0'));
        html += (ordered ? "</ol>" : "</ul>") + QStringLiteral("<p>After the list</p>");
        for (int i = 1; mode == QLatin1String("listtext") && i <= count; ++i)
            html += QStringLiteral("<p>paragraph%1 of the text after the list</p>").arg(i, 5, 10, QLatin1Char('0'));
        if (mode == QLatin1String("listtable") || mode == QLatin1String("listbig")) {
            html += QStringLiteral("<table border=\"1\">");
            for (int i = 1; i <= (mode == QLatin1String("listbig") ? 3000 : 50); ++i)
                html += QStringLiteral("<tr><td>%1</td><td>row %1 of the table</td></tr>").arg(i);
            html += QStringLiteral("</table><p>After the table</p>");
        }
        report.textView()->clear();
        report.textView()->insertHtml(html);
    } else if (mode == QLatin1String("spans") || mode == QLatin1String("merged")) {
        // Built apart: each merge in the view would lay the table out again.
        QTextDocument built;
        QTextCursor c(&built);
        c.insertText(QStringLiteral("Before the table"));
        QTextTableFormat format;
        format.setBorder(1);
        format.setCellSpacing(0);
        format.setCellPadding(2);
        QTextTable *t = c.insertTable(count, 3, format);
        for (int r = 0; r + 1 < count; ++r)
            t->mergeCells(r, 1 + r % 2, 2, 1);
        for (int r = 0; r < count; ++r)
            for (int k = 0; k < 3; ++k) {
                const QTextTableCell cell = t->cellAt(r, k);
                if (cell.row() == r && cell.column() == k)
                    cell.firstCursorPosition().insertText(k == 0 ? QStringLiteral("row%1").arg(r)
                                                                 : QStringLiteral("span%1c%2").arg(r).arg(k));
            }
        report.textView()->clear();
        if (mode == QLatin1String("spans")) // as pasted: HTML with rowspan
            report.textView()->insertHtml(built.toHtml());
        else
            report.textView()->textCursor().insertFragment(QTextDocumentFragment(&built));
    } else if (mode == QLatin1String("tall") || mode == QLatin1String("wide")) {
        const bool wide = mode == QLatin1String("wide");
        QString html = QStringLiteral("<p>Before the table</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (int r = 1; r <= count; ++r) {
            html += QStringLiteral("<tr>");
            for (int k = 0; k < (wide ? 300 : 3); ++k) {
                QString text = wide ? QString::number(k % 10) : QStringLiteral("t%1x%2").arg(r).arg(k);
                if (!wide && k == 1 && r % 3 == 1)
                    for (int w = 0; w < 40; ++w)
                        text += QStringLiteral(" t%1x%2").arg(r).arg(w);
                html += QStringLiteral("<td>%1</td>").arg(text);
            }
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table><p>After the table</p>");
        report.textView()->clear();
        report.textView()->insertHtml(html);
    } else {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("Line %1\n").arg(i);
        text.chop(1);
        report.textView()->setPlainText(text);
    }
    QApplication::processEvents();
    QFile expected(folder + QStringLiteral("/bench_printreport.txt"));
    if (expected.open(QIODevice::WriteOnly))
        expected.write(report.textView()->toPlainText().toUtf8());
    expected.close();
    QString line;
    QObject::connect(&report, &Report::signal_console, [&](const QString &text) { line = text; });
    const double before = residentBytes();
    QElapsedTimer clock;
    const double cpu0 = cpuSeconds();
    double shown = -1;
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const int threadsBefore = threads();
    const QByteArray end = qgetenv("QVN_BENCH_END");
    if (!end.isEmpty()) {
        QTimer::singleShot(0, [&] {
            clock.start();
            report.slot_print();
        });
        QElapsedTimer ending;
        double at = 0;
        const auto ended = [&] {
            const double returned = ending.nsecsElapsed() / 1e6;
            while (threads() > threadsBefore && ending.elapsed() < 120000)
                QThread::msleep(1);
            std::printf("%s at %.0f ms after the click (%s): returned in %.0f ms, the print's threads ended %.0f ms "
                        "after it\n",
                        end.constData(), at, qPrintable(line), returned, ending.nsecsElapsed() / 1e6);
            std::fflush(stdout);
            std::_Exit(0);
        };
        // The window's longest block until then, the copy of the text
        // included.
        const int endMs = qEnvironmentVariableIntValue("QVN_BENCH_END_MS");
        const double stall = longestStallUntil([&] { return clock.isValid() && clock.elapsed() >= endMs; });
        std::printf("longest stall %.0f ms in the first %d ms\n", stall, endMs);
        at = clock.nsecsElapsed() / 1e6;
        ending.start();
        if (end == "cancel" || end == "close" || end == "exit") {
            if (end == "exit")
                ExitStops::runAll();
            else if (report.printRun() && end == "close")
                report.printRun()->progressWindow()->close();
            else if (report.printRun())
                report.printRun()->cancel();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ended();
        }
        QTimer::singleShot(0, &QCoreApplication::quit);
        app.exec();
        ended();
        return 0;
    }
    QTimer::singleShot(0, [&] {
        clock.start();
        report.slot_print();
    });
    // A print in slices ends with its log line.
    const double stall = longestStallUntil([&] {
        if (shown < 0 && clock.isValid())
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<ProgressBar *>(w) && w->isVisible())
                    shown = clock.nsecsElapsed() / 1e6;
        return !line.isEmpty() || boxes > 0;
    });
    const double wall = clock.nsecsElapsed() / 1e9;
    // The run and its copy go once the print has ended: a block of its own.
    QElapsedTimer gone;
    gone.start();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("the print's run deleted in %.0f ms\n", gone.nsecsElapsed() / 1e6);
    if (!qEnvironmentVariableIsEmpty("QVN_BENCH_QT_PRINT")) {
        const QString qtPath = folder + QStringLiteral("/bench_printreport_qt.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(qtPath);
        report.textView()->document()->print(&printer);
        std::printf("Qt's own print: %d pages\n", pdfPages(qtPath));
    }
    std::printf("progress window first seen %.0f ms after the click\n", shown);
    std::printf("%s %d: %.2f s (%.2f s CPU), longest stall %.0f ms, peak resident %.0f MiB (%.0f MiB before the "
                "print), %d pages, %.1f MB; log: %s\n",
                qPrintable(mode), count, wall, cpuSeconds() - cpu0, stall, peakMiB(), before / 1048576.0,
                pdfPages(path), QFileInfo(path).size() / 1e6, qPrintable(line));
    return 0;
}
