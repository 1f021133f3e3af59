#ifndef QVN_PROBLEM_H
#define QVN_PROBLEM_H

#include <QColor>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

class Calculus;
class Eval;
class Graph;
class QGraphicsItem;
class QGraphicsScene;
class QWidget;
class constraintgroupOR;
class infoEDGE;
class infoNODE;

// The researcher's problem: white-board items in six typed lists plus the four
// information items, joined by argument links and computed on one graph.
// A plain model that any thread may own: the GUI board (gui true) keeps its
// items in a scene that the white-board view shows, search copies are
// headless. Item placement, stacking levels and selection live in the items.
class Problem : public QObject
{
    Q_OBJECT
public:
    Problem(Graph *graph, QString name, bool gui);
    ~Problem() override;

    // Adding items; the board takes ownership.
    void addInvariantItem(Calculus *item);
    void addInvariantItemLoadMode(Calculus *item);
    void addOperatorItem(Calculus *item);
    void addFamilyItem(Calculus *item);
    void addConstraintItem(Calculus *item);
    void addZItem(Calculus *item);
    void addReportItem(Calculus *item);
    void addORItem(constraintgroupOR *item);

    // Linking `from` as argument 1 to 4 of `to`; linking the same pair twice unlinks.
    void link1(Calculus *from, Calculus *to);
    void link2(Calculus *from, Calculus *to);
    void link3(Calculus *from, Calculus *to);
    void link4(Calculus *from, Calculus *to);

    void setGraph(Graph *g);
    Graph *getGraph() const { return graph; }
    void clear();
    int getNbNod() const { return nbNod; }

    // Evaluation.
    void compute(bool full);
    void eval(Eval *e);
    void resetNbEvals() { evalCount.store(0); }
    int nbEvals() const { return evalCount.load(); }
    int maxEvals() const { return evalLimit.load(); }
    bool isMaxEvalsReached() const;
    bool needOptimization() const { return !zItems.isEmpty(); }
    QVector<int> getOptimizationPattern() const;
    void setOptFactors(QVector<double> f);
    void best_backup();
    void update_display();

    // Report columns of the result tables.
    QStringList getReportNames(bool vertexRows) const;
    QVector<double> getReportValues() const;
    QVector<double> getReportValues(int vertex) const;

    // Problem text and files.
    QString saveString();
    bool openString(QString text);
    // A file's bytes as problem text: Latin-1, up to the first NUL byte; a
    // UTF-8 byte order mark before it and a line end after it are no part of it.
    bool openBytes(const QByteArray &bytes);
    // False when the file was not replaced; then `why` says why.
    bool save(QString fileName, QString *why = nullptr);
    // False, with a box that names the file and says why, when the file
    // cannot be read or does not read as a problem.
    bool open(QString fileName);
    // Why the last openString failed, in the reader's words; empty after one
    // that succeeded.
    QString readFailure() const { return lastReadFailure; }
    // The folder the file dialogs start in.
    void setWD(QString dir) { wd = dir; }
    QString getWD() const { return wd; }
    // Where autosave() writes and autoload() reads (the current directory
    // while empty); a failed write leaves it as it is.
    void setAutosaveDir(QString dir) { autosaveDir = dir; }
    QString getAutosaveDir() const { return autosaveDir; }
    // A failure is reported on the console.
    void autosave();
    // A file larger than maxAutosaveSize is damaged: refused, read no further.
    bool autoload();
    static constexpr qint64 maxAutosaveSize = 16 * 1024 * 1024;
    // The problem text into the autosave file of dir, saying nothing; false
    // when it cannot be written.
    bool writeAutosave(const QString &dir);
    static QString autosavePath(const QString &dir);
    Problem *clone();

    QString userTitle() const { return title; }
    QString userDescription() const { return description; }
    // The problem as a mathematical program: objectives, then the active constraints and the OR groups.
    QString algDefinition();

    // Board items: the six lists in order, then "Colors", "Labels", "E_Labels" and "E_Hilights".
    QVector<Calculus *> allItems() const;

    // What the white-board view and the tests read and set.
    bool isGui() const { return gui; }
    QGraphicsScene *getScene() const { return scene; }
    QString getName() const { return name; }
    QString getFileName() const { return fileName; }
    QString getBaseName() const { return baseName; }
    const QVector<Calculus *> &getInvariants() const { return invariants; }
    const QVector<Calculus *> &getFamilies() const { return families; }
    const QVector<Calculus *> &getConstraints() const { return constraints; }
    const QVector<Calculus *> &getZItems() const { return zItems; }
    const QVector<constraintgroupOR *> &getORItems() const { return orItems; }
    const QVector<Calculus *> &getReports() const { return reports; }
    infoNODE *getColors() const { return colors; }
    infoNODE *getLabels() const { return labels; }
    infoEDGE *getELabels() const { return eLabels; }
    infoEDGE *getEHilights() const { return eHilights; }
    void setAltPressed(bool on) { altPressed = on; }
    void setCtrlPressed(bool on) { ctrlPressed = on; }
    bool isAltPressed() const { return altPressed; }
    bool isCtrlPressed() const { return ctrlPressed; }
    // Parent of the board's message boxes and file dialogs.
    void setDialogParent(QWidget *parent) { dialogParent = parent; }

    // Replaces TAB, CR, LF and "<NEW>" by a blank so the text fits in one record field.
    static QString cleanField(QString text);

signals:
    void signal_start_vns();
    void signal_stop_vns();
    void signal_console(QString text, bool debug, int level, QColor colour);
    void signal_solution(QString);
    void signal_problem_description(QString);
    void signal_problem_title(QString);
    void signal_max_eval_reached();

public slots:
    void setNbNod(int n) { nbNod = n; }
    void slot_set_max_eval(int n) { evalLimit.store(n); }
    void slot_new();
    void slot_save();
    void slot_open();
    void slot_best_backup() { best_backup(); }
    void slot_refresh();
    void slot_set_description(QString text);
    void slot_set_title(QString text);

    // Keys 1 to 4 of the white board: link the selected items pair by pair.
    void slot_link1();
    void slot_link2();
    void slot_link3();
    void slot_link4();
    void slot_delete_items();

    // Arrangement of the selected (or all) items; none of them refreshes.
    void slot_alignX();
    void slot_alignY();
    void slot_spaceX();
    void slot_spaceY();
    void slot_move_all(double dx, double dy);
    void slot_move_selected(double dx, double dy);
    void slot_select_all();
    void slot_unselect_all();
    void slot_invert_selection();

private:
    Q_DISABLE_COPY(Problem)

    struct Decorations;
    struct PendingLink;

    Problem(Graph *graph, QString name, bool gui, QGraphicsScene *sharedScene);
    void createInfoItems();
    void place(Calculus *item);
    void show(Calculus *item, double level, bool selectIt);
    void append(QVector<Calculus *> &list, Calculus *item, int level);
    void renumberInvariants();
    void link(int slot, Calculus *from, Calculus *to);
    void linkMember(Calculus *constraint, Calculus *group);
    void addLinkToScene(QGraphicsItem *l);
    void linkSlot(int slot, Calculus *from, Calculus *to);
    void linkSelected(int slot, const QVector<Calculus *> &consumers, bool whileSelected);
    void pushSelectedInfoItems();
    void finishLinking();
    // The Delete question, naming the items it would delete (their number when many).
    QString deletionQuestion() const;
    QVector<Calculus *> arrangeable(bool listsBackwards) const;
    void alignAlong(bool alongX);
    void spaceAlong(bool alongX);
    void selectAll(bool on);

    const QVector<Calculus *> &dependencyOrder();
    bool evaluate(Eval *e);
    void backupItems();
    Decorations decorations(bool violated) const;
    static void pushDecorations(Graph *g, const Decorations &d);
    // The edge labels or highlights to hand the graph, and whether they cover its n x n pairs.
    static QVector<QVector<double> > edgeMatrix(const Calculus *item, int n, bool *full);

    bool readText(Problem *target, const QString &text, bool *hasDescription);
    void rememberFile(const QString &chosen);
    void adopt(Problem *other);
    void takeOver(Calculus *mine, Calculus *read);
    void deselectAfterRead(bool withReports);
    void computeAfterRead();
    void showComputed();
    void readError(const QString &console, const QString &stderrText);

    QGraphicsScene *scene = nullptr;
    Graph *graph;
    QString name;
    QString fileName;
    QString baseName;
    bool gui;
    QString wd;
    QString autosaveDir;
    QMutex backupMutex;
    bool altPressed = false;
    bool ctrlPressed = false;
    int nbNod = 10;
    QVector<Calculus *> invariants;
    QVector<Calculus *> families;
    QVector<Calculus *> constraints;
    QVector<Calculus *> zItems;
    QVector<constraintgroupOR *> orItems;
    QVector<Calculus *> reports;
    infoNODE *labels = nullptr;
    infoNODE *colors = nullptr;
    infoEDGE *eLabels = nullptr;
    infoEDGE *eHilights = nullptr;
    QString description;
    QString title;
    QString lastReadFailure;
    std::atomic<int> evalCount{0};
    std::atomic<int> evalLimit{0};

    // The invariant and operator list sorted so every item comes after its
    // arguments; rebuilt after any change of the list or of a link.
    QVector<Calculus *> order;
    bool orderDirty = true;
    // A copy made by clone() computes on a graph of its own until moved.
    Graph *ownGraph = nullptr;
    QWidget *dialogParent = nullptr;
};

#endif
