#include "shell/console.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>

Console::Console()
    : text(new QTextEdit(this)), debug(new QCheckBox(tr("Debug"), this)), verbosity(new QSpinBox(this)), optimizer(new QSpinBox(this))
{
    text->setReadOnly(true);
    text->setAcceptRichText(false);
    // A log has nothing to undo; the history would hold every line ever written.
    text->document()->setUndoRedoEnabled(false);
    QScrollBar *bar = text->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &Console::keepPlace);
    connect(bar, &QScrollBar::valueChanged, this, &Console::noteScroll);
    verbosity->setRange(0, 6);
    verbosity->setValue(0);
    optimizer->setRange(-1, 16);
    optimizer->setValue(-1);
    for (QWidget *w : {static_cast<QWidget *>(debug), static_cast<QWidget *>(verbosity), static_cast<QWidget *>(optimizer)})
        w->hide();
    auto *grid = new QGridLayout(this);
    grid->addWidget(text, 0, 0);
}

Console::~Console() = default;

void Console::append(QString message)
{
    showLine(QStringLiteral("[") + message + QStringLiteral("](deprecated use of Console::append())"), Qt::red);
}

void Console::append(QString message, bool isDebug, int level, QColor colour)
{
    if (passes(isDebug, level))
        showLine(message, colour);
}

void Console::append(QString message, bool isDebug, int level, QColor colour, int index)
{
    const int filter = optimizer->value();
    if ((filter < 0 || filter == index) && passes(isDebug, level))
        showLine(message, colour);
}

void Console::slot_print()
{
    std::fputs("Console::slot_print() not implemented yet\n", stderr);
}

bool Console::passes(bool isDebug, int level) const
{
    return (!isDebug || debug->isChecked()) && verbosity->value() >= level;
}

// A new paragraph at the end, in its own format: the text area's current
// format is left alone, since with a selection held it would recolour (and lay
// out again) every selected line.
void Console::showLine(const QString &message, const QColor &colour)
{
    QTextDocument *doc = text->document();
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    const QTextCursor held = text->textCursor();
    const int anchor = held.anchor(), position = held.position();
    const bool reachesEnd = held.hasSelection() && held.selectionEnd() == c.position();
    if (!doc->isEmpty())
        c.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    c.insertText(message, format);
    if (reachesEnd)
        keepSelection(anchor, position);
    if (doc->blockCount() > keptLines + droppedTogether)
        dropOldest();
    keepPlace();
}

// A selection that reached the end would take in each new line there: it is
// put back on the text it covered, so a copy gives what was selected. The
// text area may scroll to the cursor meanwhile; keepPlace puts the view back.
void Console::keepSelection(int anchor, int position)
{
    QTextCursor kept(text->document());
    kept.setPosition(anchor);
    kept.setPosition(position, QTextCursor::KeepAnchor);
    placing = true;
    text->setTextCursor(kept);
    placing = false;
}

// The oldest lines go together: the text area lays out everything below a
// removal again, so dropping one line per new line would cost a full layout
// each time. A view the researcher scrolled up moves with its text.
void Console::dropOldest()
{
    QTextDocument *doc = text->document();
    const QTextBlock firstKept = doc->findBlockByNumber(doc->blockCount() - keptLines);
    if (!following) {
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        const qreal dropped = layout->blockBoundingRect(firstKept).top() - layout->blockBoundingRect(doc->firstBlock()).top();
        place = qMax(0, place - qRound(dropped));
    }
    QTextCursor c(doc);
    c.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

// Every move of the scroll bar that is not ours is the researcher's: at the
// end it follows, elsewhere it stays. The end is where the document ends: on
// the first show the text area scrolls to its end before the range of the new
// layout is set.
void Console::noteScroll(int value)
{
    if (placing)
        return;
    const int end = text->document()->documentLayout()->documentSize().toSize().height() - text->viewport()->height();
    following = value >= qMin(text->verticalScrollBar()->maximum(), end);
    place = value;
}

// A relayout (a new width, the first show, lines written while hidden) changes
// the range without the researcher scrolling: put the view back where they want it.
void Console::keepPlace()
{
    QScrollBar *bar = text->verticalScrollBar();
    placing = true;
    bar->setValue(following ? bar->maximum() : qMin(place, bar->maximum()));
    placing = false;
}
