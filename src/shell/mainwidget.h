#ifndef QVN_MAINWIDGET_H
#define QVN_MAINWIDGET_H

#include "shell/sessionstore.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QPointF>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class Analyst;
class AnalystWidget;
class BuildCalculus;
class ConjectureSettings;
class ConjecturesDisplay;
class ConjectureWidget;
class Console;
class DataLoader;
class FilterWidget;
class Graph;
class GraphBoard;
class LayoutRun;
class LoadMonitor;
class OPTManager;
class PlotWidget;
class PreferenceWindow;
class Problem;
class ProgressBar;
class TableProgress;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QNetworkAccessManager;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTimerEvent;
class QToolBar;
class QToolBox;
class Report;
class SessionCopies;
class SessionFolder;
class UpdatePrompt;
class VersionChecker;
class WhiteBoard;

// The workspace: creates every long-lived object once, lays out the tool box
// and the graph, white-board and explorer windows, wires them together, and
// carries the user's work from one run to the next (settings and autosaves).
class MainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainWidget(BuildCalculus *calculus);
    ~MainWidget() override;

    // True while the job manager's thread runs.
    bool isRunning() const;
    // Halts the search, waits for it, ends the conjecture searches, then
    // stores the problem, the graph and the reload preference (settings and
    // autosave files); says so when the settings could not be written, in a
    // box, or on standard error when not `interactive` (a quit asked by a
    // signal, which nobody may be there to answer). Always true.
    bool quit(bool interactive = true);

    // Long-lived objects, for the main window and tests.
    Graph *graph() const { return graph_; }
    Graph *backupGraph() const { return graphBak; }
    GraphBoard *graphBoard() const { return graphView; }
    GraphBoard *backupBoard() const { return graphBakView; }
    Problem *problem() const { return problem_; }
    WhiteBoard *whiteBoard() const { return problemView; }
    OPTManager *jobManager() const { return optManager; }
    DataLoader *loader() const { return dataLoader; }
    AnalystWidget *graphFront() const { return analystWidget; }
    AnalystWidget *vertexFront() const { return vanalystWidget; }
    Analyst *graphTable() const { return analyst; }
    Analyst *vertexTable() const { return vanalyst; }
    FilterWidget *graphFilter() const { return filter; }
    PlotWidget *graphPlot() const { return plot; }
    PlotWidget *vertexPlot() const { return vplot; }
    Report *reportDialog() const { return report; }
    Console *console() const { return console_; }
    PreferenceWindow *preferences() const { return preferenceWindow; }
    QToolBox *toolBox() const { return toolBox_; }
    QSplitter *outerSplitter() const { return splitter; }
    QSplitter *innerSplitter() const { return splitter2; }
    QMainWindow *graphWindow() const { return graphMainWindow; }
    QMainWindow *problemWindow() const { return problemMainWindow; }
    QWidget *explorerWindow() const { return analystWindow; }
    QMenu *addComponentMenu() const { return problemContextMenu; }
    QMenu *graphContextMenu() const { return graphMenu; }
    QLabel *jobsLabel() const { return jobsRemaining; }
    // The progress window of loads and of the tables' rebuilds.
    ProgressBar *progressWindow() const { return progressBar; }
    const QList<LoadMonitor *> &loadMonitors() const { return monitors; }
    QString workingDirectory() const { return session.workingDirectory(); }
    bool reloadFlag() const { return session.reloadFlag(); }
    // Where the session is kept, and its rules.
    SessionStore &sessionStore() { return session; }
    int startCount() const { return runs; }
    int threadCount() const { return nbThreads; }
    int placementDimension() const { return mdsDimension; }
    // Place's layout of the main board (and of the backup board): it runs in
    // slices while the window answers, and rescales its board at the end.
    LayoutRun *placement() const { return placer; }
    LayoutRun *backupPlacement() const { return bakPlacer; }
    bool edgeEditFlag() const { return edgeEdit; }
    QPointF insertionPoint() const { return problemMenuPos; }

    // The thread count for a platform that reports `ideal` hardware threads.
    static int threadCountFor(int ideal);
    // The text of the jobs label for n remaining jobs.
    static QString jobsText(int n);

signals:
    void signal_opt_running(bool running);
    void signal_adde();
    void signal_addv();
    void signal_reme();
    void signal_remv();
    void signal_reload(bool on);
    void signal_halt();
    void signal_start_vns();
    void signal_clear_analyst();
    void signal_refresh_analyst();
    void signal_qvn_running();

public slots:
    // Start-up, preferences and the update answer.
    void slot_init_qvn();
    void slot_set_reload(bool on);
    void slot_set_ask_update(bool ignore);
    void slot_set_qvn_wd();
    void slot_new_version_available(QString fileName);

    // Views.
    void slot_show_graph();
    void slot_show_problem();
    void slot_show_analyst();
    void slot_toggle_params();

    // Graph placement and the backup board.
    void slot_place_graph();
    void slot_place_graph_circle();
    void slot_place_graphbak();
    void slot_place_graphbak_circle();
    void slot_set_mds3d(bool on);
    void slot_set_edge_width(int width);
    void slot_backup_graph();
    void slot_restore_graph();
    void slot_exchange_graph();
    void slot_refresh();
    void slot_edge_edit_mode();
    void slot_save_graph_analyst();
    void slot_addv();
    void slot_adde();
    void slot_remv();
    void slot_reme();

    // Search control.
    void slot_start_vns();
    void slot_halt_optimization();
    void slot_optimization_starts();
    void slot_optimization_complete();
    void slot_opt_stats(int i, int value);
    void slot_jobs_remaining(int n);
    // Jobs of the search that could not run, and why.
    void slot_jobs_not_run(const QString &text);
    void slot_jobs_failed(const QString &text);
    void slot_set_sb_p1_min(int v);
    void slot_set_sb_p1_max(int v);
    void slot_set_nb_threads(int v);

    // Database, documentation and notes.
    void slot_clear_analyst();
    void slot_refresh_analyst();
    // The Explorer's Delete: the graph of the row chosen last, in either
    // table, leaves both stacks after one question.
    void slot_delete_graph();
    void slot_write_documentation();
    void slot_set_problem_title(QString title);
    void slot_set_problem_description(QString description);
    void slot_problem_description_changed();

    // Plots of the two stacks.
    void slot_clear_plot();
    void slot_clear_vplot();
    void slot_update_plot();
    void slot_update_vplot();

    // Context menus.
    void slot_graph_context_menu(QPoint pos);
    void slot_problem_context_menu(QPoint pos);
    void slot_problem_context_menu(QAction *entry);

protected:
    // The autosave timer.
    void timerEvent(QTimerEvent *event) override;

private:
    Q_DISABLE_COPY(MainWidget)

    void createActions();
    void createMenus();
    void createToolBars();
    void buildAnalystWindow();
    void makeConnections();
    void connectOwnSignals();
    void connectControls();
    void connectBoards();
    void connectJobManager();
    void connectExplorer();
    void buildWindows();
    void layOut();
    void showPanes(int left, int right, int top, int bottom, int page);
    void placeVertices(Graph *g, bool circle);
    QAction *makeAction(const QString &text, const QString &icon, const QString &tip);
    QWidget *buildOptimizationPage();
    QWidget *buildMonitorPage();
    QWidget *buildProblemPage();
    QWidget *buildGraphPage();
    QWidget *buildExplorerPage();
    QWidget *buildBackupPage();
    QWidget *buildNotesPage();
    QWidget *buildPreferencesPage();
    void passWorkingDirectory();
    // The session on the boards, as a save writes it.
    SessionStore::Board boardNow() const;
    // settingsWritable: the keys the start found are written over.
    QString restoreSession(const SessionCopies &copies, bool &problemBack, bool &graphBack, bool &graphLaidOut,
                           bool settingsWritable);
    QString restoreFromKeys(const SessionCopies &copies, bool &problemBack, bool &graphBack, bool &graphLaidOut);
    QString restoreUnchecked(const SessionCopies &copies, bool &problemBack, bool &graphBack, bool &graphLaidOut);
    QString restoreFromFolder(const SessionCopies &copies, int index, bool &problemBack, bool &graphBack,
                              bool &graphLaidOut);
    QString restoreNote(const QStringList &faults, const QString &source,
                        const QString &header = QStringLiteral("These copies of the last session could not be used:"));
    // Keeps aside each newest whole copy this build cannot load and leaves
    // it out of `left`; gives a line for the box for each.
    QStringList setAsideUnloadable(SessionCopies &left);
    // Saves the board where SessionStore says, unless the stored copies are held.
    SessionStore::SaveResult autosave(SessionStore::SaveKind kind = SessionStore::SaveKind::Tick);
    // The autosave tick, tried again a moment later while another run holds the lock.
    void tick();
    // A start that finds the guard of a restore cut short: asks whether to
    // bring the session back now; true for yes. Otherwise keeps the copies
    // aside first, or, when that fails, holds them for the whole run.
    bool askAfterStoppedRestore(const SessionCopies &copies);
    // A start that brings nothing back, Reload environment unticked: the last
    // session is kept aside before the first save writes over it; while it
    // cannot be, every save tries again and none writes over it. False
    // while it is not kept.
    bool keepLastSessionAside(const SessionCopies &copies);
    // Puts the session a folder's files hold on the boards; false when its
    // problem does not read. graphBack: the graph file read too.
    bool openFolderSession(const SessionFolder &folder, bool &graphBack);
    void keepPreferenceChange();

    QSettings settings;
    BuildCalculus *calculus;
    QFont sectionFont;
    int runs = 0;
    int nbThreads = 1;
    int mdsDimension = 2;
    bool edgeEdit = false;
    QPointF problemMenuPos;
    QPointF graphMenuPos;
    int autosaveTimer = 0;
    // A tick waits to be tried again.
    bool tickAgain = false;
    SessionStore session{settings};
    // The session's stored copies (keys and files) are held: no save of any
    // kind writes over them. Set while a restore runs and while a start asks
    // what becomes of copies a stopped restore skipped, and kept when a
    // signal ends the run before a restored problem is on the board; every
    // save of the session (tick, quit, signal quit, preference change) goes
    // through autosave(), which honours it.
    bool sessionCopiesHeld = false;
    // A copy the restore could not load, or left out (the last session too,
    // with Reload environment unticked), could not be kept aside: the stored
    // copies are held for the whole run.
    bool unloadableHeld = false;
    // The copies of the last session a start left out and could not keep
    // aside yet (Reload environment unticked).
    QSharedPointer<SessionCopies> lastSessionToKeep;

    // Graph-values (G) and vertex-values (V) stacks.
    Analyst *analyst = nullptr;
    ConjectureSettings *conjectureSettings = nullptr;
    ConjecturesDisplay *conjecturesDisplay = nullptr;
    ConjectureWidget *conjectureWidget = nullptr;
    Analyst *vanalyst = nullptr;
    ConjectureSettings *vconjectureSettings = nullptr;
    ConjecturesDisplay *vconjecturesDisplay = nullptr;
    ConjectureWidget *vconjectureWidget = nullptr;
    FilterWidget *filter = nullptr;
    FilterWidget *vfilter = nullptr;
    AnalystWidget *analystWidget = nullptr;
    AnalystWidget *vanalystWidget = nullptr;
    // The stack whose table had a row chosen last.
    AnalystWidget *chosenFront = nullptr;
    PlotWidget *plot = nullptr;
    PlotWidget *vplot = nullptr;

    Graph *graph_ = nullptr;
    Graph *graphBak = nullptr;
    LayoutRun *placer = nullptr;
    LayoutRun *bakPlacer = nullptr;
    GraphBoard *graphView = nullptr;
    GraphBoard *graphBakView = nullptr;
    Problem *problem_ = nullptr;
    WhiteBoard *problemView = nullptr;
    ProgressBar *progressBar = nullptr;
    DataLoader *dataLoader = nullptr;
    TableProgress *tableProgress = nullptr;
    OPTManager *optManager = nullptr;
    Report *report = nullptr;
    Console *console_ = nullptr;
    PreferenceWindow *preferenceWindow = nullptr;
    QList<LoadMonitor *> monitors;
    QNetworkAccessManager *network = nullptr;
    VersionChecker *versionChecker = nullptr;
    UpdatePrompt *updatePrompt = nullptr;

    // Layout.
    QToolBox *toolBox_ = nullptr;
    QPushButton *toolBoxToggle = nullptr;
    QMainWindow *graphMainWindow = nullptr;
    QMainWindow *problemMainWindow = nullptr;
    QWidget *analystWindow = nullptr;
    QSplitter *splitter = nullptr;
    QSplitter *splitter2 = nullptr;
    QSlider *zoomSlider = nullptr;
    QSlider *bakZoomSlider = nullptr;
    // Page buttons disabled while a search runs.
    QList<QWidget *> lockedWhileRunning;

    // Optimization and monitor pages.
    QSpinBox *sbP1Min = nullptr;
    QSpinBox *sbP1Max = nullptr;
    QCheckBox *cbAutoAdd = nullptr;
    QLabel *nbGraphsLabel = nullptr;
    QPushButton *pbAddGraphs = nullptr;
    QSpinBox *sbAgressivity = nullptr;
    QCheckBox *cbExhaustive = nullptr;
    QCheckBox *cbEarlyExit = nullptr;
    QCheckBox *cbResetStats = nullptr;
    QCheckBox *cbStartRandom = nullptr;
    QCheckBox *cbFamilyOpt = nullptr;
    QCheckBox *cbAmnesy = nullptr;
    QSpinBox *sbMaxTime = nullptr;
    QSpinBox *sbMaxEvals = nullptr;
    QSpinBox *sbThreads = nullptr;
    QSpinBox *sbThreadsPerJob = nullptr;
    QLabel *jobsRemaining = nullptr;

    // Notes page.
    QLineEdit *notesTitle = nullptr;
    QTextEdit *notesComments = nullptr;

    // Explorer plot controls, G then V.
    QComboBox *xColumn = nullptr;
    QComboBox *yColumn = nullptr;
    QDoubleSpinBox *pointSize = nullptr;
    QDoubleSpinBox *xScale = nullptr;
    QDoubleSpinBox *yScale = nullptr;
    QSlider *hStretch = nullptr;
    QSlider *vStretch = nullptr;
    QTabWidget *tabs = nullptr;
    QComboBox *vxColumn = nullptr;
    QComboBox *vyColumn = nullptr;
    QDoubleSpinBox *vpointSize = nullptr;
    QDoubleSpinBox *vxScale = nullptr;
    QDoubleSpinBox *vyScale = nullptr;
    QSlider *vhStretch = nullptr;
    QSlider *vvStretch = nullptr;
    QTabWidget *vtabs = nullptr;

    // White-board actions.
    QAction *newProblemAct = nullptr;
    QAction *openProblemAct = nullptr;
    QAction *saveProblemAct = nullptr;
    QAction *refreshProblemAct = nullptr;
    QAction *deleteItemsAct = nullptr;
    QAction *printProblemAct = nullptr;
    QAction *alignXAct = nullptr;
    QAction *alignYAct = nullptr;
    QAction *spaceXAct = nullptr;
    QAction *spaceYAct = nullptr;
    QAction *link1Act = nullptr;
    QAction *link2Act = nullptr;
    QAction *link3Act = nullptr;
    QAction *link4Act = nullptr;
    QAction *unselectProblemAct = nullptr;
    // Graph-board actions.
    QAction *openGraphAct = nullptr;
    QAction *saveGraphAct = nullptr;
    QAction *printGraphAct = nullptr;
    QAction *placeAct = nullptr;
    QAction *placeCircleAct = nullptr;
    QAction *refreshGraphAct = nullptr;
    QAction *unselectGraphAct = nullptr;
    QAction *toggleSelectionAct = nullptr;
    QAction *selectAllAct = nullptr;
    QAction *addvAct = nullptr;
    QAction *addeAct = nullptr;
    QAction *remvAct = nullptr;
    QAction *remeAct = nullptr;
    QAction *undoAct = nullptr;
    QAction *redoAct = nullptr;
    QAction *duplicateAct = nullptr;
    QAction *duplicateLinkAct = nullptr;
    QAction *edgeEditAct = nullptr;

    QMenu *problemContextMenu = nullptr;
    QMenu *graphMenu = nullptr;
    QToolBar *graphToolBar = nullptr;
};

#endif
