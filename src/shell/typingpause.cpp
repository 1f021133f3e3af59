#include "shell/typingpause.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>

TypingPause::TypingPause(QDoubleSpinBox *box, int pauseMs) : QObject(box), box(box), meant(box->value())
{
    pause.setSingleShot(true);
    pause.setInterval(pauseMs);
    connect(&pause, &QTimer::timeout, this, &TypingPause::finish);
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TypingPause::changed);
    connect(box, &QDoubleSpinBox::editingFinished, this, &TypingPause::finish);
    // Keys reach the box's line edit or the box; either way they are seen
    // before the value they change.
    box->installEventFilter(this);
    if (auto *edit = box->findChild<QLineEdit *>()) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, &TypingPause::typed);
    }
}

bool TypingPause::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A step is meant at once, and so is what was typed before it.
        typing = false;
        pause.stop();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        break;
    default:
        typed();
        break;
    }
    return false;
}

void TypingPause::typed()
{
    typing = true;
    pause.start();
}

void TypingPause::changed()
{
    if (!typing)
        settle();
}

void TypingPause::finish()
{
    typing = false;
    pause.stop();
    settle();
}

// Digits typed on the way to the value it had ("2" of "20") change nothing.
void TypingPause::settle()
{
    if (box->value() == meant)
        return;
    meant = box->value();
    emit settled();
}
