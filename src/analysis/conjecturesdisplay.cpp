#include "conjecturesdisplay.h"

#include "simpledisplay.h"
#include "graph/utils.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

ConjecturesDisplay::ConjecturesDisplay()
    : QWidget(nullptr), layout(new QGridLayout(this))
{
    QVN_ASSERT_GUI_THREAD();
    layout->setVerticalSpacing(0);
    layout->addWidget(new QLabel(QStringLiteral("Relations"), this), 0, 0);
    setMinimumWidth(400);
}

ConjecturesDisplay::~ConjecturesDisplay()
{
    clear();
}

void ConjecturesDisplay::addConjecture(const Conjecture &conjecture)
{
    auto *row = new SimpleDisplay(conjecture.getFormula(), conjecture.getSupport(), conjecture.getTouching(),
                                  conjecture.getSumErr());
    row->setMaximumHeight(40);
    connect(row, &SimpleDisplay::signal_load_graph, this, &ConjecturesDisplay::slot_load_graph);
    rows.append(row);
}

void ConjecturesDisplay::rebuild()
{
    dropScrollArea();
    scrollArea = new QScrollArea(this);
    rowsFrame = new QFrame;
    auto *column = new QVBoxLayout(rowsFrame);
    for (SimpleDisplay *row : qAsConst(rows))
        column->addWidget(row);
    scrollArea->setWidget(rowsFrame);
    scrollArea->setWidgetResizable(false);
    layout->addWidget(scrollArea, 1, 0, 1, 2);
}

void ConjecturesDisplay::dropScrollArea()
{
    // The rows stay ours: take them out of the frame before it goes.
    for (SimpleDisplay *row : qAsConst(rows))
        if (rowsFrame && row->parentWidget() == rowsFrame)
            row->setParent(nullptr);
    delete scrollArea; // owns the frame
    scrollArea = nullptr;
    rowsFrame = nullptr;
}

void ConjecturesDisplay::clear()
{
    for (SimpleDisplay *row : qAsConst(rows)) {
        disconnect(row, &SimpleDisplay::signal_load_graph, this, &ConjecturesDisplay::slot_load_graph);
        delete row;
    }
    rows.clear();
    dropScrollArea();
}

QString ConjecturesDisplay::getConjectures() const
{
    QString text;
    for (const SimpleDisplay *row : rows)
        text += row->getFormula() + QLatin1Char('\n');
    return text;
}
