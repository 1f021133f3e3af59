#include "common/droppablewriter.h"

#include <QPaintEngine>
#include <QPainter>

void DroppableWriter::drop(QPainter &painter)
{
    // An inactive engine is not ended by its painter.
    painter.paintEngine()->setActive(false);
    painter.end();
    // The painter skipped its release of the device too.
    painters = 0;
}
