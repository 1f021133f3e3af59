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
    // Memory a plot leaves to painting and to what the program does next: this,
    // and an eighth of what is available.
    static constexpr qint64 RESERVE = qint64(64) << 20;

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

    // How many of `rows` points fit in `room` bytes (negative: room unknown,
    // all of them), keeping the reserve.
    static int pointsThatFit(int rows, qint64 room);

    PlotView *getView() const { return view; }
    const QVector<PlotItem> &getPoints() const;

public slots:
    void slot_hilight(int n);

private:
    Q_DISABLE_COPY(PlotWidget)

    PlotView *view;
};

#endif
