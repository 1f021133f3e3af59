#ifndef QVN_CONJECTURESDISPLAY_H
#define QVN_CONJECTURESDISPLAY_H

#include "conjecture.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QFrame;
class QGridLayout;
class QScrollArea;
class SimpleDisplay;

// The window listing the conjectures of the last search of one analyst stack,
// best first, one SimpleDisplay row each under the label "Relations". Rows are
// added, then shown together by rebuild(). GUI thread only.
class ConjecturesDisplay : public QWidget
{
    Q_OBJECT
public:
    ConjecturesDisplay();
    ~ConjecturesDisplay() override;

    void addConjecture(const Conjecture &conjecture);
    void rebuild();
    // Every formula followed by a line feed, in list order.
    QString getConjectures() const;

    // What the tests read of the window.
    QVector<SimpleDisplay *> getRows() const { return rows; }
    QScrollArea *getScrollArea() const { return scrollArea; }

signals:
    void signal_load_graph(int graph);

public slots:
    void slot_load_graph(int graph) { emit signal_load_graph(graph); }
    void clear();

private:
    Q_DISABLE_COPY(ConjecturesDisplay)

    void dropScrollArea();

    QGridLayout *layout;
    QScrollArea *scrollArea = nullptr;
    QFrame *rowsFrame = nullptr;
    QVector<SimpleDisplay *> rows;
};

#endif
