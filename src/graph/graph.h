#ifndef QVN_GRAPH_H
#define QVN_GRAPH_H

#include <QColor>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <iosfwd>

// Every graph has at most this many vertices; all storage is sized for it.
constexpr int QVN_MAX_NODES = 32;

// The order and the neighbour sets of the current (or best) graph, taken
// under one lock: bit j of rows[i] is set when i and j are adjacent (a cell
// set in either direction), for i, j < n, i != j; every other bit is clear.
// The way to read a graph in a computation: take one snapshot at its start,
// `const GraphSnapshot s = graph->snapshot();`, then work on the bit rows
// (s.rows[i], or s.neighbours(i), the same plain read): popcount for degrees,
// AND for common neighbours, whole-level bit-set breadth-first search.
struct GraphSnapshot {
    int n = 0;
    quint32 rows[QVN_MAX_NODES] = {};

    bool edge(int i, int j) const
    {
        if (i < 0 || j < 0 || i >= n || j >= n || i == j)
            return false;
        return (rows[i] >> j) & 1u;
    }
    quint32 neighbours(int i) const { return i >= 0 && i < n ? rows[i] : 0u; }
    int degree(int i) const { return __builtin_popcount(neighbours(i)); }

    // The snapshot of a stored matrix: order n, cells read in both directions.
    static GraphSnapshot fromCells(int n, const quint32 *cells);
};

// What the board shows of one vertex; kept in the model so headless graphs,
// clones and history entries need no graphics items.
struct VertexData {
    QString name;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool exists = false;
    bool visible = false;
    int colorIndex = 0;
    QString label;
    bool hilighted = false;
    // Board selection; kept here so it follows the vertex through renumbering.
    bool selected = false;
};

// What the board shows of one vertex pair besides its presence.
struct EdgeData {
    QString label;
    bool hilighted = false;
};

// A simple undirected graph of at most 32 vertices: the current graph (read by
// every item, changed by edits and the search) and the best graph (drawn and
// saved), with a change counter that moves on every edit of the current graph.
// A plain model: any thread may create and use one; the board is a separate view.
class Graph : public QObject
{
    Q_OBJECT
public:
    Graph(QString name, bool display);
    ~Graph() override;

    // Queries of the current graph.
    int getNbNodes() const { return nbNodes.load(std::memory_order_relaxed); }
    int getID() const { return ID.load(std::memory_order_relaxed); }
    bool edge(int i, int j) const;
    int getNbEdges() const;
    GraphSnapshot snapshot() const;

    // Queries of the best graph.
    int getBestNbNodes() const { return bestNbNodes.load(std::memory_order_relaxed); }
    int getBestID() const { return bestID.load(std::memory_order_relaxed); }
    int getShownID() const { return shownID.load(std::memory_order_relaxed); }
    bool bestEdge(int i, int j) const;
    GraphSnapshot bestSnapshot() const;

    // Edits of the current graph.
    bool addEdge(int i, int j);
    bool remEdge(int i, int j);
    void toggleEdge(int i, int j);
    void invert();
    bool addNode();
    bool remNode();
    bool remNode(int i);
    void clear();
    void randomGraph(int k);
    void perturb(int k);
    void copy(Graph *other);
    Graph *clone();

    // Publishing the current graph as the best graph and taking it back.
    void best_backup();
    void best_restore();
    void changeBest();
    void lock();
    void unlock();

    // Graph strings, graph6, edge lists and graph files (graphio.cpp).
    // Readers validate first: a refused text or file returns false and leaves
    // the graph unchanged. graph6 readers take a string with or without the
    // header ">>graph6<<" in front.
    QString graphData() const;
    QString currentGraphData() const;
    bool loadCurrentGraph(const QString &s);
    bool loadqvn(const QString &s, bool rebuild);
    QString g6currentGraphData() const;
    bool loadg6(const QString &s, bool rebuild);
    bool loadg6(std::istream &in);
    // False when the file was not replaced; then `why` says why.
    bool export_graph(const QString &path, QString *why = nullptr);
    bool save(const QString &path, QString *why = nullptr);
    // False when the file does not read as a graph file; then `why` says why.
    bool open(const QString &path, QString *why = nullptr);
    // A failure is reported on the console.
    void autosave();
    bool autoload();
    // The best graph into the autosave file of dir, saying nothing; false
    // when it cannot be written.
    bool writeAutosave(const QString &dir) const;
    // What writeAutosave writes: the graph file with the change counter.
    QByteArray autosaveText() const { return graphFileText(true); }
    // An autosave file's bytes, already read, as autoload() takes them.
    bool loadAutosaveText(const QByteArray &bytes);
    // The same for a check of a copy found on disk: a copy that does not
    // read is no news on standard error.
    bool checkAutosaveText(const QByteArray &bytes);
    static QString autosavePath(const QString &dir);
    // A larger graph file is not read: it is damaged.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;
    QStringList buildInitGraphs(int n);
public slots:
    void slot_open();
    void slot_save();
    void slot_export_graph();
private:
    void loadPairs(int order, const quint32 *rows);
    QByteArray graphFileText(bool withCounter) const;
    bool readGraphFile(const QString &path, bool autosaveLayout, QString *why);
    bool readGraphBytes(const QByteArray &bytes, bool autosaveLayout, QString *why);
public:

    QString getName() const { return name; }
    bool isDisplayed() const { return display; }
    // The folder the file dialogs start in; it follows the last file chosen.
    void setWD(QString dir) { WD = dir; }
    QString getWD() const { return WD; }
    // Where autosave() writes and autoload() reads (the current directory
    // while empty); set by the workspace only, never moved by a dialog.
    void setAutosaveDir(QString dir) { autosaveDir = dir; }
    QString getAutosaveDir() const { return autosaveDir; }

    // Vertex data (names, positions, decorations); read by the board.
    const VertexData &node(int i) const { return nodes[i]; }
    void setNodePosition(int i, double x, double y, double z = 0.0);
    void setNodeName(int i, const QString &text);
    QString getNodeName(int i) const { return nodes[i].name; }
    const EdgeData &edgeData(int i, int j) const { return edgeDecorations[i][j]; }
    // Scene point under the mouse; addNode places the new vertex there.
    void setLastMousePos(QPointF scenePos) { lastMousePos = scenePos; }
    QPointF getLastMousePos() const { return lastMousePos; }

    // Vertex placement, on the vertex data (definitions in placement.cpp).
    // relabel and reorganize permute the current matrix while the positions stay.
    void place_circle(double d);
    void setPos(int i, QPointF p);
    void setPos(int i, double x, double y, double z);
    void scaleCoords(double w, double h);
    void scaleCoords(double s);
    void scaleCoords(double w, double h, double d);
    void center();
    void rotate(double a, double b, double c);
    void relabel();
    double sum_edges_length() const;
    double reorganize();
    double getScale() const { return scale; }
    double getNodeRadius() const { return nodeRadius; }
public slots:
    void slot_randomPosition();
    void slot_set_node_radius(double r);
    void slot_scale_graph(int size, bool);
    void slot_rescale_graph(int size);
    void slot_rescale(bool);
    void slot_relabel();
    void slot_reorganize();
private:
    void exchangeLabels(int i, int j);
    double edgesLength() const;
    void centerPositions();
    double scale = 300.0;      // size the drawing is stretched to
    double nodeRadius = 20.0;  // radius the board draws every vertex with
public:

    // Display and decorations: values only; a view redraws on signal_display_changed.
    void update_display();
    void setViolated(bool v);
    bool isViolated() const { return violated; }
    void setColors(QVector<double> v);
    void setLabels(QVector<double> v);
    void resetColors();
    void resetLabels();
    void setELabels(QVector<QVector<double> > m, bool on);
    void setEHilight(QVector<QVector<double> > m, bool on);

    // Board editing, selection and undo history (graphediting.cpp, graphhistory.cpp).
    // The commands work on the current graph and end by publishing it (changeBest),
    // showing it and recording it for undo. History entries hold order and adjacency only.
public:
    enum AddMode { AddClique = 0, AddBipartite = 1, AddTail = 2 };
    bool isSelected(int i) const { return i >= 0 && i < QVN_MAX_NODES && nodes[i].selected; }
    void setSelected(int i, bool on);
    int getAddMode() const { return addMode; }
    int getLastClickedNode() const { return lastClickedNode; }
    void setLastClickedNode(int i) { lastClickedNode = i; }
    void hilight(int i);
    void addK() { addJoined(AddClique); }
    void addBip() { addJoined(AddBipartite); }
    void addTail() { addJoined(AddTail); }
    void commit();
    void backup();
    int getHistorySize() const { return history.size(); }
    int getHistoryPos() const { return historyPos; }
public slots:
    void slot_duplicate() { duplicateSelection(false); }
    void slot_duplicate_link() { duplicateSelection(true); }
    void slot_undo();
    void slot_redo();
    void slot_set_add_k() { addMode = AddClique; }
    void slot_set_add_bip() { addMode = AddBipartite; }
    void slot_set_add_tail() { addMode = AddTail; }
    void slot_invert_selection();
    void slot_select_all();
    void slot_unselect_all();
    void slot_complement();
    void slot_adde();
    void slot_reme();
    void slot_remcut();
    void slot_addv();
    void slot_remv();
    void slot_update();
private:
    void addJoined(int mode);
    void duplicateSelection(bool link);
    void selectionChanged();
    void loadHistoryEntry();
    void copySnapshot(const GraphSnapshot &src);
    int addMode = AddClique;
    int lastClickedNode = 0;
    QVector<GraphSnapshot> history;
    int historyPos = -1;

signals:
    void signal_start_vns();
    void signal_stop_vns();
    void coordschanged();
    void signal_best_graph_changed();
    void signal_set_edit_mode(bool);
    void signal_console(QString text, bool debug, int level, QColor colour);
    void signal_hilight_node(int);
    void signal_place_graph();
    void signal_load_next();
    void signal_interactive_graph_changed();
    // The shown state changed (best graph, vertex flags, violated flag); views redraw.
    void signal_display_changed();

private:
    Q_DISABLE_COPY(Graph)

    void setExistence(int order);
    static quint32 lowMask(int n) { return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u); }

    QVector<VertexData> nodes;
    EdgeData edgeDecorations[QVN_MAX_NODES][QVN_MAX_NODES];
    quint32 adjacency[QVN_MAX_NODES];      // current graph, guarded by currentMutex
    quint32 bestAdjacency[QVN_MAX_NODES];  // best graph, guarded by bestMutex
    QString name;
    std::atomic<int> ID{0};
    std::atomic<int> bestID{0};
    std::atomic<int> shownID{0};
    bool display;
    bool violated = false;
    mutable QMutex bestMutex;
    mutable QMutex currentMutex;
    std::atomic<int> nbNodes{0};
    std::atomic<int> bestNbNodes{0};
    QPointF lastMousePos;
    QString WD;
    QString autosaveDir;
};

#endif
