#ifndef QVN_PLOTWIDGET_H
#define QVN_PLOTWIDGET_H

#include <QVector>
#include <QWidget>

class Analyst;
class PlotItem;
class PlotView;

// The "X-Y Plot" page of one analyst stack: one point per table row, placed
// by the values of two columns, and the highlight of the points of one graph.
// GUI thread only.
class PlotWidget : public QWidget
{
    Q_OBJECT
public:
    // The column choice "NONE" of fill().
    static constexpr int NO_COLUMN = -1;

    PlotWidget();
    ~PlotWidget() override;

    // The view owns the point; a null pointer is ignored.
    void addItem(PlotItem *item);
    void clear();

    // Empties the plot, then, unless a column is NO_COLUMN, adds one point per
    // row of the table (all pages) at its two values times the scale factors,
    // its tool tip giving the unscaled values.
    void fill(Analyst *analyst, int xColumn, int yColumn, double xScale, double yScale, double radius);

    PlotView *getView() const { return view; }
    const QVector<PlotItem *> &getPoints() const { return points; }

public slots:
    void slot_hilight(int n);
    void slot_print();

private:
    Q_DISABLE_COPY(PlotWidget)

    PlotView *view;
    QVector<PlotItem *> points;
};

#endif
