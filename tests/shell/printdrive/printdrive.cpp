// Linked into a copy of the program beside its own main(): once the window is
// on screen, puts a long table into the report as a paste would, prints the
// report to a PDF file as Print does with that file chosen in its dialog,
// and holds the print at the stage asked for, where the test ends the run.
// QVN_DRIVE="<stage> <depth> <rows> <end>": the stage is "copy" (the text
// before the table and its first rows copied), "layout" (within Qt's layout of the table)
// or "page" (the first page painted); the table of `rows` rows of three
// cells stands `depth` tables deep; `end` is "outside" (the test ends the
// display, or kills the run) or "exit" (exit(1) called here on the window's
// thread, as any library may). QVN_DRIVE_PDF names the file printed to.
// Says on standard error "driver: window <id>" once the window is on screen,
// and "driver: held <stage>" once the print is held, just after "driver: log"
// and the log's text in base 64; just before that the graph board changes (a
// search's last graph), which no autosave has kept, and its text goes to
// standard output ("graph=" and base 64).
#include "analysis/report.h"
#include "common/dialogseam.h"
#include "common/textlayout.h"
#include "common/textprinter.h"
#include "graph/graph.h"
#include "shell/console.h"
#include "shell/limitwatch.h"
#include "shell/mainwidget.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextTable>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
QString stage;
int depth = 0;
int rows = 0;
bool exitHere = false;
// The layout is held at its question this far into the table (some 16 a
// cell).
constexpr qint64 heldAt = 15000;
std::atomic<bool> held{false};

void tell(const QByteArray &line)
{
    std::fputs("driver: " + line + "\n", stderr);
    std::fflush(stderr);
}

MainWindow *shownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(w))
            if (window->isVisible() && !LimitWatch::startUnderWay())
                return window;
    return nullptr;
}

// On the window's thread: the board changes, says so, and the run ends here
// when asked to.
void heldNow()
{
    MainWindow *window = shownWindow();
    if (window) {
        // The Petersen graph.
        Graph *g = window->workspace()->graph();
        g->clear();
        for (int i = 0; i < 10; ++i)
            g->addNode();
        for (int i = 0; i < 5; ++i) {
            g->addEdge(i, (i + 1) % 5);
            g->addEdge(i, i + 5);
            g->addEdge(5 + i, 5 + (i + 2) % 5);
        }
        g->best_backup();
        std::fputs("graph=" + g->graphData().toUtf8().toBase64() + "\n", stdout);
        std::fflush(stdout);
    }
    if (window)
        tell("log " + window->workspace()->console()->textArea()->toPlainText().toUtf8().toBase64());
    tell("held " + stage.toLatin1());
    if (exitHere)
        QTimer::singleShot(0, qApp, [] { std::exit(1); });
}

// A piece on the window's thread: the first pieces of the stage asked for
// go (the text before the table and its first rows; the first page), then
// the print waits there.
bool piece(TextPrinter::Piece what)
{
    static int seen = 0;
    const bool asked = (what == TextPrinter::Piece::Copy && stage == QLatin1String("copy"))
                       || (what == TextPrinter::Piece::Page && stage == QLatin1String("page"));
    if (!asked || seen++ < (what == TextPrinter::Piece::Copy ? 3 : 1))
        return true;
    if (!held.exchange(true))
        heldNow();
    return false;
}

// A question of the layout, on its thread: deep enough into the table, it
// waits there until the print is halted.
void question(qint64 asked, const std::atomic<bool> &halt)
{
    if (stage != QLatin1String("layout") || asked < heldAt || held.exchange(true))
        return;
    QMetaObject::invokeMethod(qApp, heldNow, Qt::QueuedConnection);
    QDeadlineTimer hang(600000);
    while (!halt.load() && !hang.hasExpired())
        QThread::msleep(1);
}

void putTable(Report *report)
{
    QTextDocument built;
    QTextCursor c(&built);
    c.insertText(QStringLiteral("Before the table"));
    QTextCursor in = c;
    for (int d = 0; d < depth; ++d)
        in = in.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    QTextTable *table = in.insertTable(rows, 3);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < 3; ++k)
            table->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(k));
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(QStringLiteral("After the table"));
    report->textView()->clear();
    report->textView()->textCursor().insertFragment(QTextDocumentFragment(&built));
}

void begin()
{
    const QList<QByteArray> asked = qgetenv("QVN_DRIVE").split(' ');
    if (asked.size() != 4)
        return;
    stage = QString::fromLatin1(asked.at(0));
    depth = asked.at(1).toInt();
    rows = asked.at(2).toInt();
    exitHere = asked.at(3) == "exit";
    const QString pdf = QString::fromLocal8Bit(qgetenv("QVN_DRIVE_PDF"));
    DialogSeam::setHandler([pdf](const DialogSeam::Request &request) {
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        if (request.kind == DialogSeam::Print)
            answer.fileName = pdf;
        return answer;
    });
    TextPrinter::setPieceGate(piece);
    TextLayout::setGate(question);
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer] {
        MainWindow *window = shownWindow();
        if (!window)
            return;
        timer->stop();
        tell("window " + QByteArray::number(qulonglong(window->winId())));
        Report *report = window->workspace()->reportDialog();
        putTable(report);
        report->printButton()->click();
    });
    timer->start(20);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(begin)
