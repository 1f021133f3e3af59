#ifndef QVN_LOADMONITOR_H
#define QVN_LOADMONITOR_H

#include <QVector>
#include <QWidget>

class Optimizer;

// A strip chart of one search thread: the last 61 activity figures, one per
// second, one pixel of height per unit (capped at 25). A double click on a
// busy monitor asks to stop its thread.
class LoadMonitor : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SAMPLES = 61;
    static constexpr int BOTTOM = 25;

    explicit LoadMonitor(Optimizer *optimizer);
    ~LoadMonitor() override;

    QVector<int> samples() const { return values; }
    bool isIdle() const { return idle; }

signals:
    void signal_clicked();

public slots:
    void slot_addValue(int value);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY(LoadMonitor)

    QVector<int> values;
    bool idle = true;
    Optimizer *optimizer;
};

#endif
