// The workspace's construction: the long-lived objects, the tool box pages, the windows and their
// layout.
#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/plotwidget.h"
#include "analysis/tableprogress.h"
#include "analysis/report.h"
#include "common/cappedread.h"
#include "common/decimalspinbox.h"
#include "common/progressbar.h"
#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/layoutrun.h"
#include "graph/node.h"
#include "items/buildcalculus.h"
#include "optimizer/optimizer.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"
#include "shell/console.h"
#include "shell/loadmonitor.h"
#include "shell/preferencewindow.h"
#include "shell/runmark.h"
#include "shell/workspacekit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QToolBox>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The title goes into the rich text as it stands, so a < or & in it would be read as markup, not
// shown.
QString section(const QString &title)
{
    return QStringLiteral("<font color='darkblue'>") + title + QStringLiteral("</font>");
}

// The label has no parent here; the layout it is added to hands it to its page, which then owns
// it. The other small makers below leave ownership to the caller in the same way.
QLabel *sectionLabel(const QString &title, const QFont &font, Qt::Alignment align = Qt::AlignLeft)
{
    auto *label = new QLabel(section(title));
    label->setFont(font);
    label->setAlignment(align);
    return label;
}

// The range is set before the value because a new spin box accepts only 0 to 99: the optimization
// time of 600 would be cut to 99 if the two calls changed places.
QSpinBox *intBox(int low, int high, int value)
{
    auto *box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// Returned as a plain QDoubleSpinBox, so callers need not know the derived class. The range comes
// first here too, or the value would be clamped to the default one.
QDoubleSpinBox *realBox(double low, double high, double value)
{
    auto *box = new DecimalSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

QCheckBox *checkBox(const QString &text, bool ticked, const QString &tip = QString())
{
    auto *box = new QCheckBox(text);
    box->setChecked(ticked);
    box->setToolTip(tip);
    return box;
}

QPushButton *button(const QString &text, const QString &tip = QString())
{
    auto *b = new QPushButton(text);
    b->setToolTip(tip);
    return b;
}

// The white-board page's flat icon buttons.
QPushButton *iconButton(const QString &icon, const QString &tip)
{
    auto *b = new QPushButton;
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(30, 30));
    b->setFlat(true);
    b->setMaximumWidth(40);
    b->setToolTip(tip);
    return b;
}

// A new slider runs from 0 to 99, so the range has to come first: a start of 300 would otherwise
// stay at 99. Nothing is connected yet, so the starting value reaches no slot, and a caller that
// needs it applied has to pass it on.
QSlider *zoomSliderAt(int value)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(5, 1000);
    slider->setValue(value);
    return slider;
}

// The content grows with the area and scroll bars appear only when the area is smaller than the
// content's minimum size. The area takes ownership of the content.
QScrollArea *scrolled(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

// The plot controls of one explorer stack, created by the panel builder.
struct PlotControls {
    // References to the workspace's own pointers: plotPanel assigns the new widgets through them.
    // The struct is filled from a brace list, so the order of these members is the order the
    // callers must keep.
    QComboBox *&x;
    QComboBox *&y;
    QDoubleSpinBox *&size;
    QDoubleSpinBox *&xScale;
    QDoubleSpinBox *&yScale;
    QSlider *&h;
    QSlider *&v;
};

// The slider starts at its top value, 100, and the low end is 1, so a value read from it is never
// zero.
QSlider *stretchSlider(Qt::Orientation orientation)
{
    auto *slider = new QSlider(orientation);
    slider->setRange(1, 100);
    slider->setValue(100);
    return slider;
}

// Builds the controls, stores them through the references in c, and lays them out around the plot.
// The table must exist already, since both column boxes are filled from its header. The prefix
// keeps the object names of the two stacks apart: an empty one gives xColumn, "v" gives vxColumn.
QWidget *plotPanel(PlotWidget *plot, Analyst *table, const QString &prefix, PlotControls c)
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    c.size = realBox(1.0, 100.0, 20.0);
    c.xScale = realBox(0.1, 5000.0, 10.0);
    c.yScale = realBox(0.1, 5000.0, 10.0);
    c.x = new QComboBox;
    c.y = new QComboBox;
    c.x->setObjectName(prefix + QStringLiteral("xColumn"));
    c.y->setObjectName(prefix + QStringLiteral("yColumn"));
    WorkspaceKit::fillColumns(c.x, table->getHeader());
    WorkspaceKit::fillColumns(c.y, table->getHeader());
    c.h = stretchSlider(Qt::Horizontal);
    c.v = stretchSlider(Qt::Vertical);
    // The panel is later put in a scroll area that resizes it. This minimum makes a low window
    // scroll the panel instead of squashing the plot.
    plot->setMinimumHeight(320);
    grid->addWidget(c.size, 0, 0);
    grid->addWidget(c.xScale, 0, 1);
    grid->addWidget(c.x, 0, 2);
    grid->addWidget(c.yScale, 0, 3);
    grid->addWidget(c.y, 0, 4);
    // The plot spans the five columns of the control row; the sixth column holds the vertical
    // slider and the row below the horizontal one, so each slider runs along the side it belongs
    // to.
    grid->addWidget(plot, 1, 0, 1, 5);
    grid->addWidget(c.v, 1, 5);
    grid->addWidget(c.h, 2, 0, 1, 5);
    return panel;
}

// Both stacks are built here, so their tabs have the same order: 0 table, 1 plot, 2 conjectures, 3
// filter. Only the plot and filter pages are wrapped for scrolling. The tab widget becomes the
// owner of all four pages.
QTabWidget *stackTabs(QWidget *front, QWidget *plotPage, QWidget *conjectures, QWidget *filter)
{
    auto *tabs = new QTabWidget;
    tabs->addTab(front, QStringLiteral("Table view"));
    tabs->addTab(scrolled(plotPage), QStringLiteral("X-Y Plot"));
    tabs->addTab(conjectures, QStringLiteral("Conjectures"));
    tabs->addTab(scrolled(filter), QStringLiteral("Filter"));
    return tabs;
}

// Wraps the content in a page with a layout, which keeps it filling the page and adds the layout's
// margins around it.
QWidget *holding(QWidget *content)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(content, 0, 0);
    return page;
}

} // namespace

// Builds from the inside out: tables and models first, then the views and fronts that take them as
// arguments, then the tool box pages, the windows and the splitters, and last the actions, menus
// and connections. Most steps use members set by an earlier one, so a step can move up only if
// everything it reads is made before it. The start-up slot runs at the very end, still within the
// constructor.
MainWidget::MainWidget(BuildCalculus *calculus)
    : QWidget(nullptr), calculus(calculus), sectionFont(QStringLiteral("Times"), 16, 75)
{
    sectionFont.setBold(true);
    Node::initColors();

    // From here on, members come in pairs: the plain name serves the graph-values stack and the
    // name with a leading v the vertex-values stack. The two have their own table, settings,
    // display and filter, so a change to one does not carry over to the other by itself.
    analyst = new Analyst(nullptr);
    conjectureSettings = new ConjectureSettings;
    conjecturesDisplay = new ConjecturesDisplay;
    conjectureWidget = new ConjectureWidget(analyst, conjectureSettings, conjecturesDisplay);
    vanalyst = new Analyst(nullptr);
    vconjectureSettings = new ConjectureSettings;
    vconjecturesDisplay = new ConjecturesDisplay;
    vconjectureWidget = new ConjectureWidget(vanalyst, vconjectureSettings, vconjecturesDisplay);

    // Two separate boards, the working graph and its backup, each with a view and a placer of its
    // own. The backup page's Backup, Restore and Exchange buttons work between them.
    graph_ = new Graph(QStringLiteral("graph"), true);
    graphView = new GraphBoard(graph_);
    graphBak = new Graph(QStringLiteral("Graph_bak"), true);
    graphBakView = new GraphBoard(graphBak);
    placer = new LayoutRun(graph_);
    bakPlacer = new LayoutRun(graphBak);
    problem_ = new Problem(graph_, QStringLiteral("problem"), true);
    problemView = new WhiteBoard(problem_);
    // The problem and its view need each other: the view takes the problem in its constructor, so
    // the problem can learn its dialog parent only afterwards.
    problem_->setDialogParent(problemView);

    progressBar = new ProgressBar;
    progressBar->set_nb_bars(1);
    progressBar->setName(QStringLiteral("Loading graphs..."));
    progressBar->setAnchor(this);
    // The loader takes the progress bar, and both fronts below take the loader, so the three are
    // made in this order. One loader and one bar serve both stacks.
    dataLoader = new DataLoader(problem_, graph_, progressBar);
    vfilter = new FilterWidget;
    filter = new FilterWidget;
    // The same class makes both fronts; the last argument tells them apart, false for graph values
    // and true for vertex values. Each gets the table, filter and conjecture settings of its own
    // stack.
    analystWidget = new AnalystWidget(problem_, graph_, analyst, dataLoader, filter, conjectureSettings, false);
    vanalystWidget = new AnalystWidget(problem_, graph_, vanalyst, dataLoader, vfilter, vconjectureSettings, true);
    tableProgress = new TableProgress(progressBar, dataLoader, {analystWidget, vanalystWidget});
    // Takes both fronts and the loader, so it can be made only now, and the destructor deletes it
    // before any of them.
    optManager = new OPTManager(problem_, graph_, analystWidget, vanalystWidget, dataLoader);
    plot = new PlotWidget;
    vplot = new PlotWidget;
    report = new Report(problem_, calculus, conjectureWidget, vconjectureWidget);

    // Agrees with the "3D pos." box of the graph page, which starts unticked and sends nothing
    // until it is clicked.
    mdsDimension = 2;
    // As found, for a session kept aside from the settings: before this run's first write.
    if (CappedRead::read(settings.fileName(), Problem::maxAutosaveSize + Graph::maxFileSize, session.settingsAtStart)
        != CappedRead::Read)
        session.settingsAtStart.clear();
    // A missing or unreadable count reads as 0, so the first run is number 1. The value is kept in
    // the member even when it cannot be stored below.
    runs = settings.value(QStringLiteral("runs"), 0).toInt() + 1;
    // The start waits once, shown and bounded, for another run's lock; a
    // write left pending under it would hold every later read of the settings.
    session.beginBoundedWait();
    // Without the right to write, the stored count stays as it was: with 4 in the store this run
    // is 5, and a later run that reads the same 4 is 5 as well. The number is therefore not a
    // unique key.
    if (session.mayWriteSettings())
        settings.setValue(QStringLiteral("runs"), runs);
    // Has to be set before buildOptimizationPage, which uses it as the starting thread count and
    // as the upper limit of threads per job.
    nbThreads = threadCountFor(QThread::idealThreadCount());

    // One monitor for each of the 16 optimizers, however many threads the machine has, because the
    // thread box lets the user go up to 16. The monitors have no parent until buildMonitorPage
    // places them, so this loop must run before it.
    for (int i = 0; i < 16; ++i) {
        Optimizer *opt = optManager->getVns(i);
        auto *monitor = new LoadMonitor(opt);
        monitors.append(monitor);
        connect(monitor, &LoadMonitor::signal_clicked, opt, &Optimizer::slot_terminate);
    }

    toolBox_ = new QToolBox(this);
    // Equal minimum and maximum fix the width, so resizing the window gives or takes room only at
    // the splitter beside the tool box.
    toolBox_->setMinimumWidth(300);
    toolBox_->setMaximumWidth(300);
    // The pages are kept in locals and added further down, so the order of building follows what
    // each page needs, while the order of the addItem calls alone decides what the user sees.
    QWidget *optimizationPage = buildOptimizationPage();
    QWidget *monitorPage = buildMonitorPage();
    QWidget *problemPage = buildProblemPage();
    QWidget *graphPage = buildGraphPage();
    QWidget *explorerPage = buildExplorerPage();
    QWidget *backupPage = buildBackupPage();
    QWidget *notesPage = buildNotesPage();
    // Made before buildPreferencesPage, which puts both of these widgets on its page.
    console_ = new Console;
    preferenceWindow = new PreferenceWindow;
    QWidget *preferencesPage = buildPreferencesPage();
    toolBox_->addItem(optimizationPage, QIcon(), QStringLiteral("Optimization"));
    toolBox_->addItem(graphPage, QIcon(), QStringLiteral("Graph"));
    toolBox_->addItem(problemPage, QIcon(), QStringLiteral("White board"));
    toolBox_->addItem(explorerPage, QIcon(), QStringLiteral("Explorer"));
    toolBox_->addItem(backupPage, QIcon(), QStringLiteral("Graph backup"));
    toolBox_->addItem(notesPage, QIcon(), QStringLiteral("Notes"));
    toolBox_->addItem(preferencesPage, QIcon(), QStringLiteral("Preferences/Log"));
    toolBox_->addItem(monitorPage, QIcon(), QStringLiteral("Opt. monitor"));
    // Opens on the graph page. The index counts the addItem calls from 0, so an item put in front
    // of "Graph" would change which page this selects.
    toolBox_->setCurrentIndex(1);

    // The first two make the windows that layOut puts into its splitters, so layOut has to come
    // third.
    buildWindows();
    buildAnalystWindow();
    layOut();

    createActions();
    createMenus();
    createToolBars();
    // Runs once the builders have filled the widget members, because a connection needs both of
    // its ends to exist.
    makeConnections();

    // A store without this key reads as false.
    preferenceWindow->slot_ask_update(settings.value(QStringLiteral("noAskUpdate"), false).toBool());

    // Sender and receiver are the same object in the same thread, so the slot runs directly inside
    // the emit, before the line is printed and before the constructor returns. Whatever
    // slot_init_qvn uses must therefore be ready above this point.
    connect(this, &MainWidget::signal_qvn_running, this, &MainWidget::slot_init_qvn);
    emit signal_qvn_running();
    std::fputs("QVN running\n", stderr);
    std::fflush(stderr);
}

// Takes things down against the direction of building: first what uses the widgets, then the
// widgets, then the models they show. The order is written out because the base class would delete
// the remaining children only after this body, when the models are already gone.
MainWidget::~MainWidget()
{
    // The search threads read the boards: they go first.
    delete optManager;
    // While the rest is taken down, the member reads as null instead of pointing at a deleted
    // object.
    optManager = nullptr;
    // This and the report were given pointers to widgets that the splitter deletes, so both go
    // before it.
    delete tableProgress;
    delete report;
    delete problemContextMenu;
    delete graphMenu;
    // The windows and pages hold the views, fronts and monitors; the models follow them.
    delete splitter;
    // A child of this widget, as the splitter is once laid out. Deleting a child early also takes
    // it off its parent's list, so it is not deleted a second time.
    delete toolBox_;
    // Goes before the graph it was constructed with.
    delete problem_;
    delete graph_;
    delete graphBak;
    delete dataLoader;
    delete progressBar;
    delete conjectureSettings;
    delete conjecturesDisplay;
    delete vconjectureSettings;
    delete vconjecturesDisplay;
}

// Keeps the result within 1 to 16, the number of optimizers and monitors: 0 or a negative figure
// gives 1, 6 stays 6, and 64 becomes 16.
int MainWidget::threadCountFor(int ideal)
{
    return ideal < 1 ? 1 : qMin(ideal, 16);
}

// The plural starts at two, so 1 gives "1 job remaining" and 2 gives "2 jobs remaining".
QString MainWidget::jobsText(int n)
{
    return QString::number(n) + (n >= 2 ? QStringLiteral(" jobs remaining") : QStringLiteral(" job remaining"));
}

// Creates the search options with their starting values and lays them out in two columns. Nothing
// is connected here; the controls are kept in members so that other methods can reach them.
QWidget *MainWidget::buildOptimizationPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The search's orders are 2 to 32: the largest order stops at 32.
    sbP1Min = intBox(5, 10, 10);
    // The lower box ends at 10 and this one begins there, so the smallest order can never exceed
    // the largest, whatever the user enters, and no check between the two boxes is needed.
    sbP1Max = intBox(10, QVN_MAX_NODES, 10);
    cbAutoAdd = checkBox(QStringLiteral("Auto add Graphs"), true,
                         QStringLiteral("Automatically adds graphs to the explorer after optimization."));
    nbGraphsLabel = new QLabel(QStringLiteral("0 graphs"));
    pbAddGraphs = button(QStringLiteral("Add graphs"));
    // Starts disabled to match the label, which begins at 0 graphs.
    pbAddGraphs->setEnabled(false);
    sbAgressivity = intBox(2, 5, 4);
    sbAgressivity->setToolTip(
        QStringLiteral("Higher agressivity implies a more systematic search, but requires more time."));
    cbExhaustive = checkBox(QStringLiteral("Exhaustive"), false);
    cbEarlyExit = checkBox(QStringLiteral("Early exit"), true);
    cbResetStats = checkBox(QStringLiteral("Reset stats"), true, QStringLiteral("Forget previous learning by clearing stats."));
    cbStartRandom = checkBox(QStringLiteral("Add graphs"), false,
                             QStringLiteral("Checked : add graphs to the database with a random graph start.\n")
                                 + QStringLiteral("Not checked : improve the current solution starting from existing graphs.\n"));
    cbFamilyOpt = checkBox(QStringLiteral("Family opt."), true,
                           QStringLiteral("Optimize on the whole current pareto front instead of just one graph at a "
                                          "time.\nIt is better to keep this option checked."));
    cbAmnesy = checkBox(QStringLiteral("Amnesy mode"), true, QStringLiteral("Do not learn during the optimization."));
    // Zero stands for no limit in this box and in the next. At the start the time limit of 600
    // seconds applies and the number of evaluations is unlimited.
    sbMaxTime = intBox(0, 86400, 600);
    sbMaxEvals = intBox(0, 10000000, 0);
    // The two limits differ: on a machine with 4 threads this box starts at 4 but still goes up to
    // 16, while threads per job stops at 4.
    sbThreads = intBox(1, 16, nbThreads);
    sbThreadsPerJob = intBox(1, nbThreads, 1);

    auto *timeLabel = new QLabel(QStringLiteral("Opt. time"));
    const QString timeTip = QStringLiteral("Optimization time (sec 0:infty)");
    timeLabel->setToolTip(timeTip);
    sbMaxTime->setToolTip(timeTip);
    auto *evalsLabel = new QLabel(QStringLiteral("Max evals."));
    evalsLabel->setToolTip(QStringLiteral("Max evaluations (0:infty)"));

    grid->addWidget(new QLabel(QStringLiteral("n min")), 0, 0);
    grid->addWidget(sbP1Min, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("n max")), 1, 0);
    grid->addWidget(sbP1Max, 1, 1);
    grid->addWidget(cbAutoAdd, 2, 0);
    grid->addWidget(nbGraphsLabel, 3, 0);
    grid->addWidget(pbAddGraphs, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Agressivity")), 4, 0, 1, 2);
    grid->addWidget(sbAgressivity, 4, 1);
    grid->addWidget(cbExhaustive, 5, 0);
    grid->addWidget(cbEarlyExit, 5, 1);
    grid->addWidget(cbResetStats, 6, 0);
    grid->addWidget(cbStartRandom, 6, 1);
    grid->addWidget(cbFamilyOpt, 7, 0);
    grid->addWidget(cbAmnesy, 7, 1);
    grid->addWidget(timeLabel, 8, 0);
    grid->addWidget(sbMaxTime, 8, 1);
    grid->addWidget(evalsLabel, 9, 0);
    grid->addWidget(sbMaxEvals, 9, 1);
    grid->addWidget(new QLabel(QStringLiteral("# threads ")), 10, 0);
    grid->addWidget(sbThreads, 10, 1);
    grid->addWidget(new QLabel(QStringLiteral("Threads / job")), 11, 0);
    grid->addWidget(sbThreadsPerJob, 11, 1);
    // Row 12 is the first one below the controls. As the only row with a stretch, it takes the
    // spare height and keeps the others together at the top; a control added below row 11 has to
    // move it down. The other grid pages with a stretch row use it in the same way.
    grid->setRowStretch(12, 1);
    return page;
}

QWidget *MainWidget::buildMonitorPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    jobsRemaining = new QLabel(QStringLiteral("0 jobs remaining"));
    // An explicit hide outlasts the showing of the page, so the label stays out of sight until it
    // is shown by a call of its own.
    jobsRemaining->hide();
    grid->addWidget(jobsRemaining, 0, 0, 1, 2);
    // Two monitors to a row, below the label in row 0: monitor 0 lands in row 1 on the left, and
    // monitor 5 in row 3 on the right.
    for (int j = 0; j < monitors.size(); ++j)
        grid->addWidget(monitors.at(j), 1 + j / 2, j % 2);
    // Sixteen monitors fill rows 1 to 8, which makes 9 the first free row. More monitors would
    // need a higher number here.
    grid->setRowStretch(9, 1);
    return page;
}

// Most buttons are wired straight to slots of the problem. Those that must not be used during a
// search are also put into lockedWhileRunning; a new button that changes what a search depends on
// belongs there too.
QWidget *MainWidget::buildProblemPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(sectionLabel(QStringLiteral("Edition"), sectionFont), 0, 0, 1, 4);
    // The slots stand in the order of the buttons, so one index serves for everything: k = 0 gives
    // the picture link1.png, the tip "Arg-1" and slot_link1.
    void (Problem::*links[4])() = {&Problem::slot_link1, &Problem::slot_link2, &Problem::slot_link3,
                                   &Problem::slot_link4};
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        QPushButton *b = iconButton(QStringLiteral(":/src/images/link") + n + QStringLiteral(".png"),
                                    QStringLiteral("Arg-") + n);
        grid->addWidget(b, 1, k);
        connect(b, &QPushButton::clicked, problem_, links[k]);
        lockedWhileRunning.append(b);
    }
    grid->addWidget(sectionLabel(QStringLiteral("Display"), sectionFont), 2, 0, 1, 3);
    QPushButton *remove = iconButton(QStringLiteral(":/src/images/remElt.png"), QStringLiteral("Delete"));
    QPushButton *refresh = iconButton(QStringLiteral(":/src/images/refresh.png"), QStringLiteral("Refresh"));
    grid->addWidget(remove, 2, 2);
    grid->addWidget(refresh, 2, 3);
    connect(remove, &QPushButton::clicked, problem_, &Problem::slot_delete_items);
    connect(refresh, &QPushButton::clicked, this, &MainWidget::slot_refresh);
    // Deleting items changes the problem just as linking does, so this button joins the list,
    // while Refresh beside it does not.
    lockedWhileRunning.append(remove);

    // One entry per button, from left to right. The icon is a bare name that the loop turns into a
    // resource path, so "alignx" becomes ":/src/images/alignx.png"; a misspelt name would give a
    // button without a picture, not an error.
    const struct {
        const char *icon;
        const char *tip;
        void (Problem::*slot)();
    } arrange[4] = {{"alignx", "Align-X", &Problem::slot_alignX},
                    {"hspace", "Space-X", &Problem::slot_spaceX},
                    {"aligny", "Align-Y", &Problem::slot_alignY},
                    {"vspace", "Space-Y", &Problem::slot_spaceY}};
    for (int k = 0; k < 4; ++k) {
        QPushButton *b = iconButton(QStringLiteral(":/src/images/") + QLatin1String(arrange[k].icon)
                                        + QStringLiteral(".png"),
                                    QLatin1String(arrange[k].tip));
        grid->addWidget(b, 3, k);
        connect(b, &QPushButton::clicked, problem_, arrange[k].slot);
    }

    grid->addWidget(sectionLabel(QStringLiteral("Save/Load"), sectionFont), 4, 0, 1, 4);
    QPushButton *fresh = iconButton(QStringLiteral(":/src/images/new_problem.png"), QStringLiteral("New problem"));
    QPushButton *load = iconButton(QStringLiteral(":/src/images/load.png"), QStringLiteral("Load problem"));
    QPushButton *save = iconButton(QStringLiteral(":/src/images/record.png"), QStringLiteral("Save problem"));
    QPushButton *print = iconButton(QStringLiteral(":/src/images/print.png"), QStringLiteral("Print Problem"));
    grid->addWidget(fresh, 5, 0);
    grid->addWidget(load, 5, 1);
    grid->addWidget(save, 5, 2);
    grid->addWidget(print, 5, 3);
    connect(fresh, &QPushButton::clicked, problem_, &Problem::slot_new);
    connect(load, &QPushButton::clicked, problem_, &Problem::slot_open);
    connect(save, &QPushButton::clicked, problem_, &Problem::slot_save);
    // Printing goes to the view, unlike the three buttons before it, which go to the problem.
    connect(print, &QPushButton::clicked, problemView, &WhiteBoard::slot_print);
    // A search runs on copies of the board problem: no new, loaded or relinked problem meanwhile.
    lockedWhileRunning.append(fresh);
    lockedWhileRunning.append(load);
    grid->setRowStretch(6, 1);
    return page;
}

// Commands on the graph itself go directly to graph_, while placing, edge width, the 3D switch and
// the transfer to the explorer go through slots of this widget.
QWidget *MainWidget::buildGraphPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(sectionLabel(QStringLiteral("Edition"), sectionFont), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Vertex add. mode")), 1, 0, 1, 2, Qt::AlignLeft);
    auto *clique = new QRadioButton(QStringLiteral("Cliq."));
    clique->setToolTip(QStringLiteral("Connects the new vertex to selected vertices and selects it."));
    // Ticking a button in code emits no clicked signal, and the connections follow later in any
    // case. The graph is not told of this mode, so its own starting mode has to be the same one.
    clique->setChecked(true);
    auto *bipartite = new QRadioButton(QStringLiteral("Bipart."));
    bipartite->setToolTip(QStringLiteral("Connects the new vertex to selected vertices but don't' select it."));
    auto *tail = new QRadioButton(QStringLiteral("Tail."));
    tail->setToolTip(QStringLiteral(
        "Connects the new vertex to selected vertices, unselects them andselect teh last added vertex."));
    // The group lets only one mode be ticked at a time. It has no place in the layout and belongs
    // to the page, which deletes it.
    auto *modes = new QButtonGroup(page);
    modes->addButton(clique);
    modes->addButton(bipartite);
    modes->addButton(tail);
    grid->addWidget(clique, 2, 0);
    grid->addWidget(bipartite, 2, 1);
    grid->addWidget(tail, 3, 0);
    connect(clique, &QRadioButton::clicked, graph_, &Graph::slot_set_add_k);
    connect(bipartite, &QRadioButton::clicked, graph_, &Graph::slot_set_add_bip);
    connect(tail, &QRadioButton::clicked, graph_, &Graph::slot_set_add_tail);

    grid->addWidget(new QLabel(QStringLiteral("Vertex selection/graph manipulation")), 4, 0, 1, 2, Qt::AlignLeft);
    // Each entry carries its own grid cell because the last one breaks the pattern: Refresh sits
    // in row 7 on the right, next to the "Display" heading that is added after the loop.
    const struct {
        const char *text;
        const char *tip;
        void (Graph::*slot)();
        int row, column;
    } commands[5] = {{"Inv. sel.", "Invert the vertex selection", &Graph::slot_invert_selection, 5, 0},
                     {"Compl.", "Complement the subgraph induced by selected vertices", &Graph::slot_complement, 5, 1},
                     {"Unselect", "Unselect all vertices", &Graph::slot_unselect_all, 6, 0},
                     {"Select", "Select all vertices", &Graph::slot_select_all, 6, 1},
                     {"Refresh", "", &Graph::slot_update, 7, 1}};
    for (const auto &c : commands) {
        QPushButton *b = button(QLatin1String(c.text), QLatin1String(c.tip));
        grid->addWidget(b, c.row, c.column);
        connect(b, &QPushButton::clicked, graph_, c.slot);
    }
    grid->addWidget(sectionLabel(QStringLiteral("Display"), sectionFont), 7, 0);

    // This value and the next are set before the connections are made, so the starting 20 and 2
    // are only displayed; the graph hears of a size or width when the user changes it.
    QDoubleSpinBox *nodeSize = realBox(0.5, 200, 20);
    QSpinBox *edgeWidth = intBox(0, 20, 2);
    grid->addWidget(new QLabel(QStringLiteral("Node size")), 8, 0);
    grid->addWidget(nodeSize, 8, 1);
    grid->addWidget(new QLabel(QStringLiteral("Edge width")), 9, 0);
    grid->addWidget(edgeWidth, 9, 1);
    connect(nodeSize, WorkspaceKit::realChanged, graph_, &Graph::slot_set_node_radius);
    connect(edgeWidth, WorkspaceKit::spinChanged, this, &MainWidget::slot_set_edge_width);

    QPushButton *place = button(QStringLiteral("Place"));
    QPushButton *placeCircle = button(QStringLiteral("Place circle"));
    grid->addWidget(place, 10, 0);
    grid->addWidget(placeCircle, 10, 1);
    connect(place, &QPushButton::clicked, this, &MainWidget::slot_place_graph);
    connect(placeCircle, &QPushButton::clicked, this, &MainWidget::slot_place_graph_circle);
    QCheckBox *mds3d = checkBox(QStringLiteral("3D pos."), false);
    grid->addWidget(mds3d, 11, 0);
    connect(mds3d, &QCheckBox::clicked, this, &MainWidget::slot_set_mds3d);

    grid->addWidget(sectionLabel(QStringLiteral("Save/Load"), sectionFont), 12, 0);
    QPushButton *load = button(QStringLiteral("Load (.gqvn)"));
    QPushButton *save = button(QStringLiteral("Save (.gqvn)"));
    QPushButton *exportList = button(QStringLiteral("Export (el)"));
    QPushButton *toExplorer = button(QStringLiteral("Add to Explorer"));
    QPushButton *print = button(QStringLiteral("Print"));
    grid->addWidget(load, 13, 0);
    grid->addWidget(save, 13, 1);
    grid->addWidget(exportList, 14, 0);
    grid->addWidget(toExplorer, 14, 1);
    grid->addWidget(print, 15, 0);
    connect(load, &QPushButton::clicked, graph_, &Graph::slot_open);
    connect(save, &QPushButton::clicked, graph_, &Graph::slot_save);
    connect(exportList, &QPushButton::clicked, graph_, &Graph::slot_export_graph);
    connect(toExplorer, &QPushButton::clicked, this, &MainWidget::slot_save_graph_analyst);
    connect(print, &QPushButton::clicked, graphView, &GraphBoard::slot_print);
    // While a search runs the board shows what it finds: no graph opened into it, none saved from it.
    for (QPushButton *b : {load, save, exportList, print})
        lockedWhileRunning.append(b);
    grid->setRowStretch(16, 1);
    return page;
}

// Wires the explorer's buttons to the two fronts. Loading and the choice of file type go to the
// graph-values front alone, while the filter switch goes to both.
QWidget *MainWidget::buildExplorerPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    QPushButton *load = button(QStringLiteral("Load"));
    auto *g6 = new QRadioButton(QStringLiteral("g6"));
    auto *qvn = new QRadioButton(QStringLiteral("qvn"));
    g6->setChecked(true);
    auto *types = new QButtonGroup(page);
    types->addButton(g6);
    types->addButton(qvn);
    QCheckBox *filtered = checkBox(QStringLiteral("Filter"), true);
    grid->addWidget(load, 0, 0);
    grid->addWidget(g6, 1, 0);
    grid->addWidget(qvn, 1, 1);
    grid->addWidget(filtered, 2, 0);
    connect(load, &QPushButton::clicked, analystWidget, &AnalystWidget::slot_load_data);
    connect(g6, &QRadioButton::clicked, analystWidget, &AnalystWidget::slot_set_type_g6);
    connect(qvn, &QRadioButton::clicked, analystWidget, &AnalystWidget::slot_set_type_qvn);
    // One box drives both fronts with the same state, so the filter cannot be on for one stack and
    // off for the other through this page.
    for (AnalystWidget *front : {analystWidget, vanalystWidget})
        connect(filtered, &QCheckBox::clicked, front, &AnalystWidget::slot_set_filter_mode);

    // Buttons for both stacks, then one per stack or for the graph-values stack only.
    const struct {
        // A null second means that the button serves one front only. The slot is a member pointer
        // of the common class, so the same entry works for either front.
        const char *text;
        void (AnalystWidget::*slot)();
        int row, column;
        AnalystWidget *first;
        AnalystWidget *second;
    } commands[10] = {
        {"Update", &AnalystWidget::slot_update_table, 2, 1, analystWidget, vanalystWidget},
        {"Clear", &AnalystWidget::slot_clear_only, 3, 0, analystWidget, vanalystWidget},
        {"Save data (G)", &AnalystWidget::slot_save_data, 4, 0, analystWidget, nullptr},
        {"Save data (V)", &AnalystWidget::slot_save_data, 4, 1, vanalystWidget, nullptr},
        {"Save graphs (G)", &AnalystWidget::slot_save_used_graphs, 5, 0, analystWidget, nullptr},
        {"Save graphs (V)", &AnalystWidget::slot_save_used_graphs, 5, 1, vanalystWidget, nullptr},
        {"Save all graphs", &AnalystWidget::slot_save_graphs, 6, 0, analystWidget, nullptr},
        {"Export all (g6)", &AnalystWidget::slot_save_graphs_g6, 6, 1, analystWidget, nullptr},
        {"Save pdf (G)", &AnalystWidget::slot_save_used_graphs_pdf, 7, 0, analystWidget, nullptr},
        {"Save pdf (V)", &AnalystWidget::slot_save_used_graphs_pdf, 7, 1, vanalystWidget, nullptr}};
    for (const auto &c : commands) {
        QPushButton *b = button(QLatin1String(c.text));
        grid->addWidget(b, c.row, c.column);
        // Slots run in the order they were connected, so for a button with two fronts the
        // graph-values stack finishes its work before the vertex-values stack starts.
        connect(b, &QPushButton::clicked, c.first, c.slot);
        if (c.second)
            connect(b, &QPushButton::clicked, c.second, c.slot);
    }
    QPushButton *remove = button(QStringLiteral("Delete"));
    grid->addWidget(remove, 3, 1);
    connect(remove, &QPushButton::clicked, this, &MainWidget::slot_delete_graph);
    // Kept out of the table because it spans both columns, and the entries there have no field for
    // a span.
    QPushButton *pdfAll = button(QStringLiteral("Save all (pdf)"));
    grid->addWidget(pdfAll, 8, 0, 1, 2);
    connect(pdfAll, &QPushButton::clicked, analystWidget, &AnalystWidget::slot_save_graphs_pdf);
    grid->setRowStretch(9, 1);
    return page;
}

// Lays out the backup board with its zoom, placing and vertex size controls, and below them the
// three buttons that copy between the boards. All of these act on graphBak or go through this
// widget.
QWidget *MainWidget::buildBackupPage()
{
    // The backup board is a square of its own in the tool box column; its
    // drawing fills that square less a vertex radius and a margin on each side,
    // which leaves even 32 vertices on a circle more than two radii apart.
    const int boardSide = 250;
    const int radius = 10;
    const int margin = 10;
    graphBakView->setFrameSide(boardSide);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // With the numbers above this is 250 - 2 * (10 + 10) = 210. On a circle 210 across, 32
    // vertices stand about 20.6 apart, just over the 20 that two radii take, so a larger radius or
    // margin would make them touch.
    bakZoomSlider = zoomSliderAt(boardSide - 2 * (radius + margin));
    grid->addWidget(graphBakView, 0, 0, 1, 3);
    grid->addWidget(bakZoomSlider, 1, 0, 1, 3);
    QPushButton *place = button(QStringLiteral("Place"));
    QPushButton *placeCircle = button(QStringLiteral("Pl. Circle"));
    QDoubleSpinBox *nodeSize = realBox(0.5, 200, radius);
    grid->addWidget(place, 2, 0);
    grid->addWidget(placeCircle, 2, 1);
    grid->addWidget(nodeSize, 2, 2);
    const struct {
        const char *text;
        void (MainWidget::*slot)();
    } commands[3] = {{"Backup", &MainWidget::slot_backup_graph},
                     {"Restore", &MainWidget::slot_restore_graph},
                     {"Exchange", &MainWidget::slot_exchange_graph}};
    for (int k = 0; k < 3; ++k) {
        QPushButton *b = button(QLatin1String(commands[k].text));
        grid->addWidget(b, 3, k);
        connect(b, &QPushButton::clicked, this, commands[k].slot);
    }
    connect(place, &QPushButton::clicked, this, &MainWidget::slot_place_graphbak);
    connect(placeCircle, &QPushButton::clicked, this, &MainWidget::slot_place_graphbak_circle);
    connect(bakZoomSlider, &QSlider::valueChanged, graphBak, &Graph::slot_rescale_graph);
    connect(nodeSize, WorkspaceKit::realChanged, graphBak, &Graph::slot_set_node_radius);
    // The size box got its value before it was connected, so the graph has not heard of it yet.
    // This call gives it the radius on which the spacing above depends.
    graphBak->slot_set_node_radius(radius);
    return page;
}

// The two fields are kept in members, since the page itself does nothing with their text. The
// comments field spans both columns below its label.
QWidget *MainWidget::buildNotesPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    notesTitle = new QLineEdit;
    notesComments = new QTextEdit;
    grid->addWidget(new QLabel(QStringLiteral("Title :")), 0, 0);
    grid->addWidget(notesTitle, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comments :")), 1, 0, 1, 2);
    grid->addWidget(notesComments, 2, 0, 1, 2);
    return page;
}

// Only arranges the console and the preference window, which the constructor has to create
// beforehand; the page then becomes their parent.
QWidget *MainWidget::buildPreferencesPage()
{
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);
    box->addWidget(console_);
    box->addWidget(preferenceWindow);
    return page;
}

// Makes the graph and white-board windows, each with a heading above its view. They have no parent
// until layOut puts them into the splitters.
void MainWidget::buildWindows()
{
    graphMainWindow = new QMainWindow;
    auto *graphCentre = new QWidget;
    auto *graphGrid = new QGridLayout(graphCentre);
    zoomSlider = zoomSliderAt(300);
    graphGrid->addWidget(sectionLabel(QStringLiteral("Graph"), sectionFont, Qt::AlignCenter), 0, 0);
    graphGrid->addWidget(graphView, 1, 0);
    graphGrid->addWidget(zoomSlider, 2, 0);
    graphMainWindow->setCentralWidget(graphCentre);
    // The slider was set to 300 before anything listened to it, so the value is passed on by hand;
    // otherwise the graph would keep its own scale until the slider was first moved.
    graph_->slot_scale_graph(zoomSlider->value(), false);

    problemMainWindow = new QMainWindow;
    auto *problemCentre = new QWidget;
    auto *problemGrid = new QGridLayout(problemCentre);
    problemGrid->addWidget(sectionLabel(QStringLiteral("White board"), sectionFont, Qt::AlignCenter), 0, 0);
    problemGrid->addWidget(problemView, 1, 0);
    problemMainWindow->setCentralWidget(problemCentre);
}

// Puts the tool box on the left and the splitters on the right. It needs the windows of
// buildWindows and buildAnalystWindow, and installing the grid makes this widget the parent of
// everything placed in it.
void MainWidget::layOut()
{
    toolBoxToggle = new QPushButton(this);
    toolBoxToggle->setIcon(QIcon(QStringLiteral(":/src/images/cross.png")));
    toolBoxToggle->setFlat(true);
    toolBoxToggle->setIconSize(QSize(15, 15));
    toolBoxToggle->setMaximumSize(15, 15);
    splitter2 = new QSplitter(Qt::Vertical);
    // Adding a main window to a splitter gives it a parent and takes away its top-level status, so
    // it appears as a pane and not as a window of its own.
    splitter2->addWidget(problemMainWindow);
    splitter2->addWidget(analystWindow);
    splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(graphMainWindow);
    splitter->addWidget(splitter2);
    auto *grid = new QGridLayout(this);
    grid->addWidget(toolBoxToggle, 0, 0, Qt::AlignRight);
    // The whole height below the toggle: an alignment would cut the pages at their size hint.
    grid->addWidget(toolBox_, 1, 0);
    // Spans both rows, so the splitter has the full height, beside the toggle as well as the tool
    // box.
    grid->addWidget(splitter, 0, 1, 2, 1);
    // The sizes count as proportions and a zero folds a pane away: at first the graph has all the
    // width. When the right-hand column is pulled open, the white board fills it and the explorer
    // is still folded below.
    splitter->setSizes({100, 0});
    splitter2->setSizes({100, 0});
}

// Builds the explorer: an outer tab widget with one tab per stack, and in each the four tabs made
// by stackTabs. The fronts, conjecture widgets and filters come from the constructor; only the
// plot panels are made here.
void MainWidget::buildAnalystWindow()
{
    analystWindow = new QWidget;
    auto *grid = new QGridLayout(analystWindow);
    grid->addWidget(sectionLabel(QStringLiteral("Explorer"), sectionFont, Qt::AlignCenter), 0, 0);
    // The braces follow the member order of PlotControls. Two entries of the same type, such as
    // xScale and yScale, would compile if swapped and leave each member pointing at the other's
    // control.
    QWidget *gPanel = plotPanel(plot, analyst, QString(),
                                {xColumn, yColumn, pointSize, xScale, yScale, hStretch, vStretch});
    QWidget *vPanel = plotPanel(vplot, vanalyst, QStringLiteral("v"),
                                {vxColumn, vyColumn, vpointSize, vxScale, vyScale, vhStretch, vvStretch});
    // The filter shown here is the same object that was given to the front of this stack, and the
    // same holds for vfilter, so what the user sets on the tab is what the front was built with.
    // Crossing the two would filter the wrong table.
    tabs = stackTabs(analystWidget, gPanel, conjectureWidget, filter);
    vtabs = stackTabs(vanalystWidget, vPanel, vconjectureWidget, vfilter);
    auto *stacks = new QTabWidget;
    // The members tabs and vtabs keep pointing at the inner tab widgets, not at the wrapping
    // pages, so an index set on them selects table, plot, conjectures or filter.
    stacks->addTab(holding(tabs), QStringLiteral("Graph-values"));
    stacks->addTab(holding(vtabs), QStringLiteral("Vertex-values"));
    grid->addWidget(stacks, 1, 0);
}
