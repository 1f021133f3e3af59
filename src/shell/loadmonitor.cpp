/*
 * Keeps a sliding window of activity figures, stored as y coordinates, and paints them as a line
 * chart. slot_addValue drops the oldest sample for each new one, so the length stays SAMPLES,
 * which paintEvent relies on when it indexes values.
 */
#include "shell/loadmonitor.h"

#include "optimizer/optimizer.h"

#include <QMouseEvent>
#include <QPainter>

LoadMonitor::LoadMonitor(Optimizer *opt) : values(SAMPLES, BOTTOM), optimizer(opt)
{
    setMinimumSize(62, 30);
}

LoadMonitor::~LoadMonitor() = default;

// A negative figure marks an idle thread and draws on the bottom line.
void LoadMonitor::slot_addValue(int value)
{
    idle = value < 0;
    // Stored upside down because y grows downwards: 7 becomes 18, and 30 is capped at the top, 0.
    const int sample = idle ? BOTTOM : (value <= BOTTOM ? BOTTOM - value : 0);
    values.removeFirst();
    values.append(sample);
}

void LoadMonitor::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (!idle)
        emit signal_clicked();
}

void LoadMonitor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool running = optimizer && optimizer->isRunning();
    p.fillRect(QRect(0, 0, 60, 25), running ? QColor(Qt::white) : QColor(230, 230, 230));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(1, 1, 59, 1);
    p.drawLine(1, 1, 1, 24);
    p.setPen(QPen(Qt::gray, 1));
    p.drawLine(0, 0, 59, 0);
    p.drawLine(0, 0, 0, 24);
    p.drawLine(60, 0, 60, 25);
    p.setPen(QPen(Qt::blue, 2));
    for (int i = 0; i + 1 < SAMPLES; ++i)
        p.drawLine(i, values.at(i), i + 1, values.at(i + 1));
}
