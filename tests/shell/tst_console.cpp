/*
 * Feeds lines to a Console through append(), sets its filter boxes, and checks the text, colours
 * and scroll position its text area ends up with. The first tests read the document back through
 * paragraphs() and colourOf(), with no window shown. The later ones show the page at a small fixed
 * size, where lines wrap, and check that the view follows the end or stays put while lines arrive,
 * the width changes or the oldest lines are dropped. There settle() has to run after each change
 * and before the scroll bar is read, as layout and range catch up in the event loop. Each test
 * makes its own Console, so no filter setting carries over.
 */
#include "shell/console.h"
#include "stderrcapture.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void startFilters_data();
    void startFilters();
    void verbosityAndDebug();
    void optimizerFilter_data();
    void optimizerFilter();
    void colours();
    void deprecatedForm();
    void markupStaysPlain();
    void print();
    void follow_data();
    void follow();
    void fullLog();
    void heldSelection_data();
    void heldSelection();
};

namespace {
QStringList paragraphs(const Console &c)
{
    // Splitting an empty string would give a list of one empty string, so a log with nothing in it
    // is turned into an empty list by hand.
    const QString all = c.textArea()->toPlainText();
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

QColor colourOf(const Console &c, int paragraph)
{
    // Reads the first fragment of the block only, so the paragraph must exist and hold some text;
    // an empty block has no fragment to take a format from.
    const QTextBlock b = c.textArea()->document()->findBlockByNumber(paragraph);
    return b.begin().fragment().charFormat().foreground().color();
}

// A line as long as a search's new-best notice, so that it wraps on a narrow page.
QString searchLine(int k)
{
    return QStringLiteral("StoQuad [3] : 0 0 -12.3456789\t time = 12.3456/600 nb evals = %1 #sol = 4").arg(k);
}

void appendLines(Console &c, int count)
{
    // The count runs on over batches and over data rows, so no two search lines carry the same
    // number.
    static int k = 0;
    for (int i = 0; i < count; ++i)
        c.append(searchLine(k++), false, 0, Qt::gray);
}

// Lets the text area finish laying its document out and its scroll bar take the new range.
void settle(Console &c)
{
    QTextEdit *t = c.textArea();
    QScrollBar *bar = t->verticalScrollBar();
    // At most 500 rounds of 10 ms, about five seconds. Running out is not reported here: the
    // caller's own comparison then fails.
    for (int i = 0; i < 500; ++i) {
        QCoreApplication::processEvents();
        const int height = t->document()->documentLayout()->documentSize().toSize().height();
        // The bar has caught up once its maximum is the document height less the viewport height:
        // 1000 pixels of text in a 200 pixel view give 800. Text shorter than the view gives 0. A
        // hidden text area is not waited for.
        if (!t->isVisible() || bar->maximum() == qMax(0, height - t->viewport()->height()))
            break;
        QTest::qWait(10);
    }
    // One more pass, for whatever the last change of range has queued.
    QCoreApplication::processEvents();
}
} // namespace

void TestConsole::startFilters_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    QTest::newRow("level 0") << false << 0 << true;
    QTest::newRow("level 1") << false << 1 << false;
    QTest::newRow("level 6") << false << 6 << false;
    // A level is held against the box's value as an upper bound, so -3 passes at verbosity 0 just
    // as 0 does.
    QTest::newRow("negative level") << false << -3 << true;
    QTest::newRow("debug") << true << 0 << false;
}

void TestConsole::startFilters()
{
    QFETCH(bool, debug);
    QFETCH(int, level);
    QFETCH(bool, shown);
    Console c;
    // The rows' expectations rest on these starting values: verbosity 0, no optimizer chosen (-1),
    // debug lines off.
    QCOMPARE(c.verbosityBox()->value(), 0);
    QCOMPARE(c.optimizerBox()->value(), -1);
    QVERIFY(!c.debugBox()->isChecked());
    c.append("m", debug, level, Qt::black);
    QCOMPARE(paragraphs(c), shown ? QStringList({"m"}) : QStringList());
    // The same line again, now from optimizer 3. With the optimizer box at -1 the number makes no
    // difference: both lines are shown or neither is.
    c.append("m", debug, level, Qt::black, 3);
    QCOMPARE(paragraphs(c).size(), shown ? 2 : 0);
}

void TestConsole::verbosityAndDebug()
{
    Console c;
    // The bound is inclusive: level 3 passes and level 4 does not. The debug line passes because
    // its box is checked before it is appended.
    c.verbosityBox()->setValue(3);
    c.append("three", false, 3, Qt::black);
    c.append("four", false, 4, Qt::black);
    c.debugBox()->setChecked(true);
    c.append("debug", true, 0, Qt::black);
    QCOMPARE(paragraphs(c), QStringList({"three", "debug"}));
}

void TestConsole::optimizerFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("0") << 0;
    QTest::newRow("7") << 7;
    // The lines below are numbered 0 to 15, so 16 leaves only the line that has no optimizer
    // number.
    QTest::newRow("16 matches none") << 16;
}

void TestConsole::optimizerFilter()
{
    QFETCH(int, filter);
    Console c;
    c.optimizerBox()->setValue(filter);
    for (int i = 0; i < 16; ++i)
        c.append(QString::number(i), false, 0, Qt::black, i);
    // Without an optimizer number a line passes whatever the optimizer box says.
    c.append("four", false, 0, Qt::black);
    QStringList expected;
    if (filter < 16)
        expected << QString::number(filter);
    expected << "four";
    QCOMPARE(paragraphs(c), expected);
}

void TestConsole::colours()
{
    Console c;
    c.append("red", false, 0, Qt::red);
    c.append("green", false, 0, Qt::green);
    QCOMPARE(colourOf(c, 0), QColor(Qt::red));
    QCOMPARE(colourOf(c, 1), QColor(Qt::green));
}

void TestConsole::deprecatedForm()
{
    Console c;
    c.verbosityBox()->setValue(0);
    // The one-argument form has no number to match against 5, yet its line must appear, in red and
    // with the notice added.
    c.optimizerBox()->setValue(5);
    c.append(QString("old"));
    QCOMPARE(paragraphs(c), QStringList({"[old](deprecated use of Console::append())"}));
    QCOMPARE(colourOf(c, 0), QColor(Qt::red));
}

void TestConsole::markupStaysPlain()
{
    Console c;
    // Were the text taken as HTML, the tags would be gone from the plain text read back.
    c.append("<b>bold</b> & <i>x</i>", false, 0, Qt::black);
    QCOMPARE(paragraphs(c), QStringList({"<b>bold</b> & <i>x</i>"}));
}

void TestConsole::print()
{
    Console c;
    QCOMPARE(captureStderr([&] { c.slot_print(); }), QByteArray("Console::slot_print() not implemented yet\n"));
}

// Steps: "show", "hide", "lines" (a batch of search lines), "narrower" and
// "wider" (the page changes width), "up" (the researcher scrolls up a page),
// "end" (they scroll back to the end). Then the view is either at the end, or
// where the last "up" left it; one more line keeps it so.
void TestConsole::follow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("follows");
    QTest::newRow("first show") << QStringList{"lines", "show"} << true;
    QTest::newRow("narrower") << QStringList{"show", "lines", "narrower"} << true;
    QTest::newRow("wider") << QStringList{"show", "lines", "wider"} << true;
    QTest::newRow("narrower, then lines") << QStringList{"show", "lines", "narrower", "lines"} << true;
    QTest::newRow("hidden while lines arrive") << QStringList{"show", "lines", "hide", "lines", "show"} << true;
    QTest::newRow("hidden, narrower, lines") << QStringList{"show", "lines", "hide", "narrower", "lines", "show"} << true;
    QTest::newRow("scrolled up") << QStringList{"show", "lines", "up", "lines"} << false;
    QTest::newRow("scrolled up, narrower") << QStringList{"show", "lines", "up", "narrower", "lines"} << false;
    QTest::newRow("scrolled up, hidden") << QStringList{"show", "lines", "up", "hide", "lines", "show"} << false;
    // Scrolling back to the end takes up following again, and a change of width afterwards must
    // not lose it.
    QTest::newRow("back at the end") << QStringList{"show", "lines", "up", "lines", "end", "lines", "narrower"} << true;
}

void TestConsole::follow()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, follows);
    Console c;
    // From 420 pixels, "narrower" leaves 220 and "wider" gives 720. The search lines then wrap
    // into more or fewer rows, which moves the bar's maximum without any new line.
    c.resize(420, 220);
    QScrollBar *bar = c.textArea()->verticalScrollBar();
    int left = -1;
    for (const QString &step : qAsConst(steps)) {
        if (step == QLatin1String("show")) {
            c.show();
            QVERIFY(QTest::qWaitForWindowExposed(&c));
        } else if (step == QLatin1String("hide")) {
            c.hide();
        } else if (step == QLatin1String("lines")) {
            appendLines(c, 60);
        } else if (step == QLatin1String("narrower")) {
            c.resize(c.width() - 200, c.height());
        } else if (step == QLatin1String("wider")) {
            c.resize(c.width() + 300, c.height());
        } else if (step == QLatin1String("up")) {
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            // Where the view must still be after all later steps of a row that does not follow.
            left = bar->value();
        } else if (step == QLatin1String("end")) {
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
        }
        // Each step starts from a finished layout; otherwise "up" could page from a stale range.
        settle(c);
    }
    // The first round checks the state the steps left, the second the state after one more line.
    for (int round = 0; round < 2; ++round) {
        // With nothing to scroll, value and maximum would both be 0 and the comparison below would
        // hold for no reason.
        QVERIFY(bar->maximum() > 0);
        if (follows) {
            QCOMPARE(bar->value(), bar->maximum());
        } else {
            QCOMPARE(bar->value(), left);
            QVERIFY(bar->value() < bar->maximum());
        }
        appendLines(c, 1);
        settle(c);
    }
}

// A full log keeps its newest lines (lines the filters hold back take no
// room), and the view stays at the end, or on the line the researcher scrolled
// to, while the oldest lines go.
void TestConsole::fullLog()
{
    Console c;
    c.resize(420, 220);
    QTextEdit *t = c.textArea();
    QScrollBar *bar = t->verticalScrollBar();
    int total = 0;
    const auto write = [&](int count) {
        for (int i = 0; i < count; ++i, ++total) {
            c.append(QString::number(total), false, 0, total % 2 ? Qt::red : Qt::blue);
            // Every tenth line is trailed by two that the default filters hold back. They are not
            // counted in total, so any room they took in the log would upset the counts below.
            if (total % 10 == 0) {
                c.append(QStringLiteral("detail"), false, 1, Qt::black);
                c.append(QStringLiteral("debug"), true, 0, Qt::black);
            }
        }
        settle(c);
    };
    // The largest log that still drops nothing: every line written so far is in the document.
    write(Console::keptLines + Console::droppedTogether);
    QCOMPARE(t->document()->blockCount(), total);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    settle(c);
    QCOMPARE(bar->value(), bar->maximum());

    // Goes past the limit, so the oldest lines leave in one batch.
    write(30);
    const QStringList kept = paragraphs(c);
    QVERIFY(kept.size() >= Console::keptLines);
    QVERIFY(kept.size() < total);
    // Lines are numbered from 0, so the count of lines gone is also the number of the oldest one
    // kept. Its parity gives the colour it was written in.
    const int first = total - kept.size();
    QCOMPARE(kept.first(), QString::number(first));
    QCOMPARE(kept.last(), QString::number(total - 1));
    QCOMPARE(colourOf(c, 0), QColor(first % 2 ? Qt::red : Qt::blue));
    QCOMPARE(colourOf(c, kept.size() - 1), QColor((total - 1) % 2 ? Qt::red : Qt::blue));
    QCOMPARE(bar->value(), bar->maximum());

    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    settle(c);
    // The line at the top of the view is remembered by its text, since the bar's value has to
    // change when lines above it are removed.
    const QString top = t->cursorForPosition(QPoint(0, 0)).block().text();
    // The log already holds more than keptLines, so this many more must set off a second drop.
    write(Console::droppedTogether);
    QVERIFY(paragraphs(c).first().toInt() > first);
    QVERIFY(paragraphs(c).size() <= Console::keptLines + Console::droppedTogether);
    QVERIFY(bar->value() < bar->maximum());
    QCOMPARE(t->cursorForPosition(QPoint(0, 0)).block().text(), top);
}

void TestConsole::heldSelection_data()
{
    // first and last are the lines where the selection begins and ends, so last below first means
    // it was made upwards. A first of -1 selects nothing, and 0 with -1 presses Ctrl+A. A
    // copiedFirst of -1 means the copy finds nothing to take.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("copiedFirst");
    QTest::addColumn<int>("copiedLast");
    const int full = Console::keptLines + Console::droppedTogether;
    // The line that overfills a full log takes droppedTogether + 1 old ones with it, which makes
    // this the number of the oldest line left. The rows with fixed numbers need it above 900 and
    // at most 1100, so they must change along with droppedTogether.
    const int dropped = Console::droppedTogether + 1;
    QTest::newRow("none") << 40 << -1 << -1 << 10 << -1 << -1;
    QTest::newRow("all, Ctrl+A") << 40 << 0 << -1 << 10 << 0 << 39;
    QTest::newRow("a part") << 40 << 10 << 19 << 10 << 10 << 19;
    QTest::newRow("the last line") << 40 << 39 << 39 << 10 << 39 << 39;
    QTest::newRow("the last lines, selected upwards") << 40 << 39 << 30 << 10 << 30 << 39;
    // The 200 later lines are not part of the copy: the selection ends at the last line that was
    // there when it was made.
    QTest::newRow("all of a full log") << full << 0 << -1 << 200 << dropped << full - 1;
    QTest::newRow("a part dropped with the oldest lines") << full << 10 << 500 << 200 << -1 << -1;
    QTest::newRow("a part partly dropped") << full << 900 << 1100 << 200 << dropped << 1100;
}

// A selection the researcher holds (to copy it) stays on the lines it covered
// while new lines arrive and the oldest go: a copy gives those of its lines
// that are still kept, every line keeps its own colour, and a view at the end
// stays there. A selection from a later line to an earlier one has its anchor
// at the end.
void TestConsole::heldSelection()
{
    QFETCH(int, before);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, after);
    QFETCH(int, copiedFirst);
    QFETCH(int, copiedLast);
    Console c;
    c.resize(420, 220);
    QTextEdit *t = c.textArea();
    // Three colours in turn, so a format that slips by one or two lines shows up.
    const auto colour = [](int k) { return QColor(k % 3 == 0 ? Qt::red : k % 3 == 1 ? Qt::blue : Qt::darkGreen); };
    int total = 0;
    const auto write = [&](int count) {
        for (int i = 0; i < count; ++i, ++total)
            c.append(QStringLiteral("line ") + QString::number(total), false, 0, colour(total));
    };
    write(before);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    settle(c);
    if (first == 0 && last < 0) {
        t->setFocus();
        QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    } else if (first >= 0) {
        QTextDocument *doc = t->document();
        const QTextBlock from = doc->findBlockByNumber(qMin(first, last));
        const QTextBlock to = doc->findBlockByNumber(qMax(first, last));
        const int start = from.position(), end = to.position() + to.length() - 1;
        QTextCursor s(doc);
        s.setPosition(first <= last ? start : end);
        s.setPosition(first <= last ? end : start, QTextCursor::KeepAnchor);
        t->setTextCursor(s);
    }
    QVERIFY(t->textCursor().hasSelection() == (first >= 0));
    settle(c);
    QScrollBar *bar = t->verticalScrollBar();
    // Making the selection may have scrolled the view, so following is asked for only if the view
    // is at the end now.
    const bool atEnd = bar->value() == bar->maximum();
    write(after);
    settle(c);
    if (atEnd)
        QCOMPARE(bar->value(), bar->maximum());

    const QStringList kept = paragraphs(c);
    const int oldest = total - kept.size();
    QCOMPARE(kept.last(), QStringLiteral("line ") + QString::number(total - 1));
    for (int k = 0; k < kept.size(); ++k) {
        QCOMPARE(kept.at(k), QStringLiteral("line ") + QString::number(oldest + k));
        QCOMPARE(colourOf(c, k), colour(oldest + k));
    }
    // A copy without a selection leaves the clipboard alone, so this text must survive when every
    // selected line has been dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    t->copy();
    QStringList expected;
    // The test on k is for rows with -1 in both columns: -1 <= -1 holds, and "line -1" would be
    // expected without it.
    for (int k = copiedFirst; k <= copiedLast && k >= 0; ++k)
        expected << QStringLiteral("line ") + QString::number(k);
    const QString copied = expected.isEmpty() ? QStringLiteral("held before") : expected.join(QLatin1Char('\n'));
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
