#ifndef QVN_ANALYSTWIDGET_H
#define QVN_ANALYSTWIDGET_H

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class Analyst;
class ConjectureSettings;
class DataLoader;
class FilterWidget;
class Graph;
class Problem;
class QProgressBar;
class QPushButton;

// One analyst stack: the stored graphs (graph strings; a graph's number is
// its index here) and their results table, one row per graph (graph stack)
// or per vertex (vertex stack). Every change of the stored graphs rebuilds
// the table on a private headless copy of the board problem, so neither the
// board graph nor the board problem moves; only loading a stored graph puts
// it on the board. After a rebuild the stored graphs go back to the loader list.
// When memory runs out during a rebuild, the graphs a delivery was adding are
// dropped from both stacks and the tables are rebuilt as they were; any other
// rebuild leaves its table without rows. Either way a box says so.
class AnalystWidget : public QWidget
{
    Q_OBJECT
public:
    AnalystWidget(Problem *problem, Graph *graph, Analyst *analyst, DataLoader *loader, FilterWidget *filter,
                  ConjectureSettings *settings, bool vertexMode);
    ~AnalystWidget() override;

    bool deleteGraph(int row);
    bool replaceGraph(QString graph, int row);
    QStringList getGraphs() const;
    void setWD(QString dir) { wd = dir; }
    QString getWD() const { return wd; }

    // The stored graphs that have a row, each once, in stored order.
    QVector<QString> usedGraphs() const;

    Analyst *getAnalyst() const { return analyst; }
    QVector<int> rowGraphs() const { return rowList; }
    int loadedGraph() const { return loaded; }
    bool isVertexMode() const { return vertexMode; }
    QPushButton *nextButton() const { return next; }
    QPushButton *prevButton() const { return prev; }
    QProgressBar *pageBar() const { return bar; }

signals:
    void signal_pb_save();
    void signal_data_loaded();
    void signal_aw_cleared();
    void signal_console(QString text, bool debug, int level, QColor colour);
    void signal_place_graph();

public slots:
    void slot_save_data();
    void slot_update_table();
    void slot_save_graphs();
    void slot_save_graphs_g6();
    void slot_save_used_graphs();
    void slot_save_graphs_pdf();
    void slot_save_used_graphs_pdf();
    void slot_load_data();
    void slot_load_graph(int graph);
    // The search's graphs that wait in the loader ("Add graphs", or at the
    // end of a search that adds them itself).
    void slot_data_loaded();
    // The graphs of the load that has just ended.
    void slot_list_loaded();
    void slot_update();
    void slot_set_type_qvn();
    void slot_set_type_g6();
    void slot_clear();
    void slot_clear_only();
    void slot_delete();
    void slot_set_filter_mode(bool on);
    void addGraph(QString graph);
    void slot_console(QString text);
    void slot_next_graph();
    void slot_load_failed(QString message);
    void slot_batch_dropped(QVector<QString> graphs);

private:
    Q_DISABLE_COPY(AnalystWidget)

    void rebuild();
    void tellRows(int from);
    bool deliver(bool load);
    bool rebuildTable();
    void fillTable();
    void addRows(Problem *copy, int number, const QString &g6);
    void saveList(const QString &caption, const QString &filter, const QVector<QString> &graphs, bool g6);
    void printList(const QVector<QString> &graphs, bool circleSmall);

    Problem *problem;
    Graph *graph;
    Analyst *analyst;
    ConjectureSettings *settings;
    DataLoader *loader;
    FilterWidget *filter;
    QVector<QString> stored;
    QVector<int> rowList;
    QPushButton *next;
    QPushButton *prev;
    QProgressBar *bar;
    bool filterMode = true;
    QString wd;
    // The graph string that sizes the per-vertex columns: the last graph a
    // load read, kept for every rebuild until the next delivery or a clear;
    // empty for the board graph.
    QString sizedBy;
    // sizedBy before the last delivery, for giving that delivery back.
    QString sizedBeforeDelivery;
    int loaded = 0;
    bool vertexMode;
};

#endif
