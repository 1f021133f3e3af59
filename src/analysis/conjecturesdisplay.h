#ifndef QVN_CONJECTURESDISPLAY_H
#define QVN_CONJECTURESDISPLAY_H

#include "conjecture.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QFrame;
class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SimpleDisplay;

// The window listing the conjectures of the last search of one analyst stack,
// best first, one SimpleDisplay row each under the label "Relations". Rows are
// added, then shown together by rebuild(). A search, which may keep tens of
// thousands of conjectures, stages each kept one instead: its row is made in
// the idle time of the event loop while the engines run, and showStaged()
// puts the rows in place in ranked order a slice at a time, so the window
// keeps answering. Rows sit in blocks of BLOCK_ROWS spaced as the rows are,
// since Qt's cost of showing or repainting a widget grows with its number of
// siblings. GUI thread only.
class ConjecturesDisplay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BLOCK_ROWS = 256;

    ConjecturesDisplay();
    ~ConjecturesDisplay() override;

    void addConjecture(const Conjecture &conjecture);
    void rebuild();

    // A row for the next list, made later; the rows shown stay as they are.
    void stage(const Conjecture &conjecture);
    // What clear(), addConjecture() for each staged conjecture in the given
    // order (indices in staging order) and rebuild() give, done about 20 ms at
    // a time on later turns of the event loop; the first rows show at once.
    // signal_listed() follows the last row, or a clear() that drops the rest.
    void showStaged(const QVector<int> &order);
    // Forgets the staged conjectures and their rows.
    void dropStaged();
    bool isListing() const { return listing; }
    // Staged rows made so far in idle time.
    int stagedRowsMade() const { return nextToMake; }
    // Every formula followed by a line feed, in list order, those of a list
    // still being put in place included.
    QString getConjectures() const;

    // What the tests read of the window.
    QVector<SimpleDisplay *> getRows() const { return rows; }
    QScrollArea *getScrollArea() const { return scrollArea; }

signals:
    void signal_load_graph(int graph);
    void signal_listed();

public slots:
    void slot_load_graph(int graph) { emit signal_load_graph(graph); }
    void clear();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    Q_DISABLE_COPY(ConjecturesDisplay)

    SimpleDisplay *makeRow(const Conjecture &conjecture);
    SimpleDisplay *stagedRow(int index);
    void makeFrame();
    void place(SimpleDisplay *row);
    void showBlock();
    void widen();
    void showFrame();
    void dropScrollArea();
    void slice();
    void forgetStaging();
    void updateTimer();

    QGridLayout *layout;
    QLabel *relations;
    QScrollArea *scrollArea = nullptr;
    QFrame *rowsFrame = nullptr;
    QVBoxLayout *column = nullptr;
    QWidget *block = nullptr; // the block that takes the next row
    QVector<SimpleDisplay *> rows;

    QVector<Conjecture> staging;
    QVector<SimpleDisplay *> staged; // the row of each staged conjecture once made, else null
    int nextToMake = 0;              // staged rows before it are made
    int widest = 0;                  // the widest staged row as a layout sees it
    bool listing = false;
    QVector<int> order; // while listing: staged indices in list order, placed up to nextToPlace
    int nextToPlace = 0;
    int listedBottom = 0; // the lower edge of the blocks placed so far
    QVector<QWidget *> retiring; // blocks of cleared rows, deleted in idle time
    int sliceTimer = 0;
};

#endif
