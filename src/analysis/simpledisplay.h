#ifndef QVN_SIMPLEDISPLAY_H
#define QVN_SIMPLEDISPLAY_H

#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;

// One row of the conjecture list: the number (from 1) of a graph on which the
// inequality is tight, the inequality as a flat button that steps through
// those graphs and requests each in turn, and the error with the touching
// count. A row without touching graphs shows "-" and requests nothing.
class SimpleDisplay : public QWidget
{
    Q_OBJECT
public:
    SimpleDisplay(QString formula, QVector<int> graphs, int touching, double sumErr);
    ~SimpleDisplay() override;

    QString getFormula() const { return formula; }

    // What the tests read of the row.
    QString numberText() const;
    QString figuresText() const;
    QPushButton *button() const { return formulaButton; }

signals:
    void signal_load_graph(int graph);

public slots:
    void slot_clicked();

private:
    Q_DISABLE_COPY(SimpleDisplay)

    void showNumber();

    int position = 0;
    QVector<int> graphs;
    QString formula;
    QPushButton *formulaButton;
    int touching;
    double sumErr;
    QLabel *numberLabel;
    QLabel *figuresLabel;
};

#endif
