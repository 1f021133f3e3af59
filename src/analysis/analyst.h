#ifndef QVN_ANALYST_H
#define QVN_ANALYST_H

#include "common/backgroundsave.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

// The results table of one analyst stack: rows of reported values, each with
// its graph number and graph6 string, shown one page of 1000 rows at a time
// under the minimum, maximum and mean of every column over all rows.
// Only the GUI thread uses it; its rows may be built elsewhere (Rows,
// Statistics) and handed over whole.
class Analyst : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PAGE_ROWS = 1000;

    // Rows in table order: their values, graph numbers and graph6 strings.
    struct Rows {
        QVector<QVector<double> > values;
        QVector<int> graphs;
        QVector<QString> g6s;
        int size() const { return values.size(); }
        void append(QVector<double> row, int graph, const QString &g6);
        // Moves every row of `more` to the end, leaving `more` empty.
        void take(Rows &more);
    };

    // Minimum, maximum and sum of every column over rows taken in order; the
    // first row's length fixes the columns. A value that is not a number never
    // becomes an extremum (both comparisons fail) but makes its column's sum nan.
    struct Statistics {
        QVector<double> minima;
        QVector<double> maxima;
        QVector<double> sums;
        int count = 0;
        void add(const QVector<double> &row);
    };

    explicit Analyst(QWidget *parent);
    ~Analyst() override;

    void clear();
    void setHeader(QStringList names);
    void push_back(QVector<double> values, int graph, QString g6);
    void buildTable();

    // Rows built elsewhere with the statistics of the whole table (rows held
    // and new ones, in order): they take the place of the rows held, which
    // come back so they can be freed where it costs the window nothing, or
    // follow them. Either shows the first page, as buildTable does.
    Rows replaceRows(Rows rows, const Statistics &whole);
    void appendRows(Rows rows, const Statistics &whole);
    // Drops the rows of the graphs numbered first to first + count - 1; the
    // later graph numbers go down by count. Then buildTable.
    void removeGraphs(int first, int count);
    const Statistics &statistics() const { return stats; }
    const Rows &rows() const { return data; }

    int nbRows() const { return data.size(); }
    double value(int row, int col) const;
    int graphNo(int row) const;
    QVector<double> getLine(int row) const { return data.values.at(row); }
    QStringList getHeader() const { return names; }
    QVector<int> getGraphsRef() const { return data.graphs; }
    int vertex(int row) const { return row >= 0 && row < data.graphs.size() ? data.graphs.at(row) : 0; }
    int currentRow() const;
    int nextRow(int graph) const;
    void load(int graph) { emit signal_load_graph(graph); }
    // False when the file was not replaced; then `why` says why.
    bool save(QString fileName, QString *why = nullptr) const;
    // The results file of `names` and `rows` (see save) to `out`, saying how
    // many rows are written; false when a write fell short or it was stopped.
    // It reads the rows only, so a copy of them can be written on another thread.
    static bool write(QIODevice &out, const QStringList &names, const Rows &rows, BackgroundSave::Progress &progress);

    // The rows of the page that hold a selected cell, in the columns that
    // hold one: a line of names ("Graph", then the columns), then per row its
    // label and its cells as shown, TAB-separated; empty without a selection.
    QString selectedText() const;

    // What the tests read of the screen.
    QTableWidget *pageTable() const { return table; }
    QTableWidget *statisticsTable() const { return statsTable; }
    int getPageStart() const { return pageStart; }

signals:
    void signal_load_graph(int graph);
    void signal_next_data_available(bool);
    void signal_prev_data_available(bool);
    void signal_total_data(int rows);
    void signal_cur_pos(int pageStart);

public slots:
    void slot_cell_double_clicked(int row, int column);
    void slot_build_next_table();
    void slot_build_prev_table();
    void slot_item_double_clicked(QTableWidgetItem *item);
    void slot_hilight(int graph);

protected:
    // Ctrl+C on the page copies selectedText().
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(Analyst)

    // The page's rows change: a selection would stay on screen rows that show other graphs.
    void endSelection();
    void showTable();
    void showPage();
    void emptyPage();

    QTableWidget *table;
    QTableWidget *statsTable;
    Rows data;
    Statistics stats;
    QStringList names;
    int pageStart = 0;
};

#endif
