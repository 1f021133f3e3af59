#include "simpledisplay.h"

#include "graph/utils.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

SimpleDisplay::SimpleDisplay(QString formula, QVector<int> graphs, int touching, double sumErr)
    : QWidget(nullptr), graphs(graphs), formula(formula), formulaButton(new QPushButton(this)), touching(touching),
      sumErr(sumErr), numberLabel(new QLabel(this)), figuresLabel(new QLabel(this))
{
    QVN_ASSERT_GUI_THREAD();
    formulaButton->setText(formula);
    formulaButton->setFlat(true);
    formulaButton->setMaximumHeight(30);
    numberLabel->setTextFormat(Qt::PlainText);
    numberLabel->setMaximumHeight(30);
    QPalette palette = numberLabel->palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        palette.setBrush(QPalette::ColorGroup(g), QPalette::WindowText, QBrush(Qt::red));
    numberLabel->setPalette(palette);
    figuresLabel->setTextFormat(Qt::PlainText);
    figuresLabel->setText(QString::number(sumErr, 'g', 6) + QLatin1Char('\t') + QString::number(touching));
    auto *grid = new QGridLayout(this);
    grid->addWidget(numberLabel, 0, 0);
    grid->addWidget(formulaButton, 0, 1);
    grid->addWidget(figuresLabel, 0, 2);
    showNumber();
    connect(formulaButton, &QPushButton::clicked, this, &SimpleDisplay::slot_clicked);
}

SimpleDisplay::~SimpleDisplay()
{
    disconnect(formulaButton, &QPushButton::clicked, this, &SimpleDisplay::slot_clicked);
}

QString SimpleDisplay::numberText() const
{
    return numberLabel->text();
}

QString SimpleDisplay::figuresText() const
{
    return figuresLabel->text();
}

void SimpleDisplay::showNumber()
{
    numberLabel->setText(graphs.isEmpty() ? QStringLiteral("-") : QString::number(graphs.at(position) + 1));
}

void SimpleDisplay::slot_clicked()
{
    if (graphs.isEmpty())
        return;
    position = (position + 1) % graphs.size();
    showNumber();
    emit signal_load_graph(graphs.at(position));
}
