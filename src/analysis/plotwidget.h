#ifndef QVN_PLOTWIDGET_H
#define QVN_PLOTWIDGET_H

#include "analysis/plotitem.h"

#include <QVector>
#include <QWidget>

class Analyst;
class PlotView;

// The "X-Y Plot" page of one analyst stack: one point per table row, placed
// by the values of two columns, and the highlight of the points of one graph.
// A plot never takes the memory the program needs to go on: it leaves rows out
// rather than outgrow the memory available, and a failed allocation leaves it
// empty; a box says which. GUI thread only.
class PlotWidget : public QWidget
{
    Q_OBJECT
public:
    // The column choice "NONE" of fill().
    static constexpr int NO_COLUMN = -1;
    // Memory a plot leaves to the rest of the window: as much as a thread
    // start leaves it.
    static constexpr qint64 WINDOW_ROOM = qint64(16) << 20;

    PlotWidget();
    ~PlotWidget() override;

    void addItem(const PlotItem &item);
    void clear();

    // Empties the plot, then, unless a column is NO_COLUMN, adds one point per
    // row of the table (all pages) at its two values times the scale factors,
    // its tool tip giving the unscaled values. When the points would not fit
    // in the memory available, only as many rows as fit are plotted, spread
    // evenly over the table, and a box says how many were left out; when
    // memory runs out on the way, the plot is left empty and a box says so.
    void fill(Analyst *analyst, int xColumn, int yColumn, double xScale, double yScale, double radius);

    // Memory the plot keeps free beyond its points: two images the size of
    // its window (the view's cached background and a repaint; the view is
    // never larger) and the window's room.
    qint64 reserve() const;
    // How many of `rows` points fit in `room` bytes (negative: room unknown,
    // all of them), keeping `reserve` free.
    static int pointsThatFit(int rows, qint64 room, qint64 reserve);

    PlotView *getView() const { return view; }
    const QVector<PlotItem> &getPoints() const;

public slots:
    void slot_hilight(int n);

private:
    Q_DISABLE_COPY(PlotWidget)

    PlotView *view;
};

#endif
