#ifndef QVN_ANALYST_H
#define QVN_ANALYST_H

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

// The results table of one analyst stack: rows of reported values, each with
// its graph number and graph6 string, shown one page of 1000 rows at a time
// under the minimum, maximum and mean of every column over all rows.
// Only the GUI thread uses it.
class Analyst : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PAGE_ROWS = 1000;

    explicit Analyst(QWidget *parent);
    ~Analyst() override;

    void clear();
    void setHeader(QStringList names);
    void push_back(QVector<double> values, int graph, QString g6);
    void buildTable();

    int nbRows() const { return rows.size(); }
    double value(int row, int col) const;
    int graphNo(int row) const;
    QVector<double> getLine(int row) const { return rows.at(row); }
    QStringList getHeader() const { return names; }
    QVector<int> getGraphsRef() const { return graphs; }
    int vertex(int row) const { return row >= 0 && row < graphs.size() ? graphs.at(row) : 0; }
    int currentRow() const;
    int nextRow(int graph) const;
    void load(int graph) { emit signal_load_graph(graph); }
    bool save(QString fileName) const;

    // What the tests read of the screen.
    QTableWidget *pageTable() const { return table; }
    QTableWidget *statisticsTable() const { return stats; }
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

private:
    Q_DISABLE_COPY(Analyst)

    void showPage();
    void emptyPage();
    void computeStatistics();

    QTableWidget *table;
    QTableWidget *stats;
    QVector<QVector<double> > rows;
    QVector<double> means;
    QVector<double> minima;
    QVector<double> maxima;
    QVector<int> graphs;
    QVector<QString> g6s;
    QStringList names;
    int pageStart = 0;
};

#endif
