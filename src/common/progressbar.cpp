#include "common/progressbar.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

ProgressBar::ProgressBar()
    : cancel(new QPushButton(tr("Cancel"), this)), label(new QLabel(QStringLiteral("Progress"), this)), layout(new QGridLayout(this))
{
    setMinimumWidth(300);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, 0);
    layout->addWidget(cancel, 1, 0);
    connect(cancel, &QPushButton::clicked, this, &ProgressBar::slot_cancel);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::setName(QString name)
{
    label->setText(name);
}

void ProgressBar::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        QWidget *over = anchor ? anchor->window() : QApplication::activeWindow();
        if (over && over != this && over->isVisible()) {
            ensurePolished();
            if (!testAttribute(Qt::WA_Resized))
                adjustSize();
            // Not yet shown, it has no frame: it will get one like that of
            // the window it opens over.
            QRect place(QPoint(), size() + over->frameGeometry().size() - over->size());
            place.moveCenter(over->frameGeometry().center());
            move(place.topLeft());
        }
    }
    QWidget::setVisible(visible);
}

QString ProgressBar::name() const
{
    return label->text();
}

// The value goes first: a value beyond the old maximum is ignored by the bar,
// the new maximum holds from the next report on.
void ProgressBar::slot_progress(int index, qint64 value, qint64 maximum)
{
    if (index < 0 || index >= bars.size())
        return;
    bars[index]->setValue(int(value));
    bars[index]->setMaximum(int(maximum));
}

void ProgressBar::set_nb_bars(int n)
{
    for (QProgressBar *b : qAsConst(bars)) {
        layout->removeWidget(b);
        delete b;
    }
    bars.clear();
    layout->removeWidget(cancel);
    for (int i = 0; i < n; ++i) {
        auto *b = new QProgressBar(this);
        b->setRange(0, 100);
        b->setValue(0);
        bars.append(b);
        layout->addWidget(b, i + 1, 0);
    }
    layout->addWidget(cancel, n + 1, 0);
}
