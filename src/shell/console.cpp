#include "shell/console.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>

Console::Console()
    : text(new QTextEdit(this)), debug(new QCheckBox(tr("Debug"), this)), verbosity(new QSpinBox(this)), optimizer(new QSpinBox(this))
{
    text->setReadOnly(true);
    text->setAcceptRichText(false);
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
    show(QStringLiteral("[") + message + QStringLiteral("](deprecated use of Console::append())"), Qt::red);
}

void Console::append(QString message, bool isDebug, int level, QColor colour)
{
    if (passes(isDebug, level))
        show(message, colour);
}

void Console::append(QString message, bool isDebug, int level, QColor colour, int index)
{
    const int filter = optimizer->value();
    if ((filter < 0 || filter == index) && passes(isDebug, level))
        show(message, colour);
}

void Console::slot_print()
{
    std::fputs("Console::slot_print() not implemented yet\n", stderr);
}

bool Console::passes(bool isDebug, int level) const
{
    return (!isDebug || debug->isChecked()) && verbosity->value() >= level;
}

// A new paragraph at the end; the view follows only when it was at the bottom.
void Console::show(const QString &message, const QColor &colour)
{
    QScrollBar *bar = text->verticalScrollBar();
    const bool atBottom = bar->value() == bar->maximum();
    QTextCursor c(text->document());
    c.movePosition(QTextCursor::End);
    if (!text->document()->isEmpty())
        c.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    c.insertText(message, format);
    text->setTextColor(colour);
    if (atBottom)
        bar->setValue(bar->maximum());
}
