#ifndef QVN_CONJECTURESDISPLAY_H
#define QVN_CONJECTURESDISPLAY_H

#include "conjecture.h"
#include "conjecturelistmodel.h"
#include "simpledisplay.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;
class QListView;

// The window listing the conjectures of the last search of one analyst stack,
// best first, one row each under the label "Relations". The rows are values
// in a list model; the view draws and lays out only those it shows, so a list
// of any length is made, shown, hidden and dropped in time in proportion to
// its rows or less. A search stages each kept conjecture as it comes (its row
// measured then, so the columns are known), and showStaged() lists them in
// ranked order. Each list widens the window to its rows, counts included, as
// far as the screen allows. Once the table the list was found on changes
// (replaced, filtered, rebuilt), the list stays until the next one or a
// clear, but the label says on which table it was found, and its graph
// numbers, which name graphs of that table, load nothing. GUI thread only.
class ConjecturesDisplay : public QWidget
{
    Q_OBJECT
public:
    ConjecturesDisplay();

    void addConjecture(const Conjecture &conjecture);
    void rebuild();

    // A row for the next list; the rows shown stay as they are.
    void stage(const Conjecture &conjecture);
    // What clear(), addConjecture() for each staged conjecture in the given
    // order (indices in staging order) and rebuild() give. signal_listed()
    // follows on the next turn of the event loop, or at once from a clear()
    // or dropStaged() before it.
    void showStaged(const QVector<int> &order);
    // Forgets the staged conjectures.
    void dropStaged();
    bool isListing() const { return listing; }
    // Every formula followed by a line feed, in list order.
    QString getConjectures() const;

    // The table the list shown was found on: its rows, and when the search
    // took them.
    void setFoundOn(int rows, const QDateTime &when);
    // The table has changed: the list shown, if any, is of an earlier one.
    void tableChanged();
    // The line that names the table the list was found on, once that is no
    // longer the table shown ("Relations found on an earlier table (5 rows,
    // searched 2026-12-17 00:12:41), not on the one shown now."); empty
    // while it is, and without a list.
    QString earlierTable() const { return earlier; }

    // What the tests read of the window.
    QListView *getView() const { return view; }
    const ConjectureListModel *getModel() const { return model; }
    // Where the row's formula is drawn in the view's viewport, once the view
    // has scrolled to the row.
    QRect formulaRect(int row);

signals:
    void signal_load_graph(int graph);
    void signal_listed();
    // clear() emptied the list: a search under way lists nothing after it.
    void signal_cleared();

public slots:
    void slot_load_graph(int graph) { emit signal_load_graph(graph); }
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    Q_DISABLE_COPY(ConjecturesDisplay)

    void showList();
    void fitWidth();
    // clear() without its signal.
    void empty();
    void endListing();
    int formulaAt(const QPoint &pos) const;
    void press(int row);
    void click(int row);

    QGridLayout *layout;
    QLabel *relations;
    QListView *view;
    ConjectureListModel *model;
    SimpleDisplay *rowPainter;

    void setEarlier(const QString &line);

    int foundRows = -1; // unknown
    QDateTime foundWhen;
    QString earlier;

    QVector<ConjectureListModel::Row> staging;
    SimpleDisplay::Columns stagingColumns;
    bool listing = false;
    int listedTimer = 0;
};

#endif
