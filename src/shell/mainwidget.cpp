#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/plotwidget.h"
#include "analysis/report.h"
#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/mds.h"
#include "graph/node.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "optimizer/optimizer.h"
#include "optimizer/optmanager.h"
#include "problem/constraintgroupor.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"
#include "shell/console.h"
#include "shell/dialogseam.h"
#include "shell/loadmonitor.h"
#include "shell/preferencewindow.h"
#include "shell/progressbar.h"
#include "shell/updateprompt.h"
#include "shell/versionchecker.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>

#include <cstdio>

// ---- Construction, layout and wiring ----

namespace {

const auto consoleLine = static_cast<void (Console::*)(QString, bool, int, QColor)>(&Console::append);
const auto consoleThreadLine = static_cast<void (Console::*)(QString, bool, int, QColor, int)>(&Console::append);
const auto spinChanged = QOverload<int>::of(&QSpinBox::valueChanged);
const auto realChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);

QString section(const QString &title)
{
    return QStringLiteral("<font color='darkblue'>") + title + QStringLiteral("</font>");
}

QLabel *sectionLabel(const QString &title, const QFont &font, Qt::Alignment align = Qt::AlignLeft)
{
    auto *label = new QLabel(section(title));
    label->setFont(font);
    label->setAlignment(align);
    return label;
}

QSpinBox *intBox(int low, int high, int value)
{
    auto *box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

QDoubleSpinBox *realBox(double low, double high, double value)
{
    auto *box = new QDoubleSpinBox;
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

QSlider *zoomSliderAt(int value)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(5, 1000);
    slider->setValue(value);
    return slider;
}

QScrollArea *scrolled(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

void fillColumns(QComboBox *box, const QStringList &names)
{
    box->clear();
    box->addItem(QStringLiteral("NONE"));
    box->addItems(names);
}

// The plot controls of one explorer stack, created by the panel builder.
struct PlotControls {
    QComboBox *&x;
    QComboBox *&y;
    QDoubleSpinBox *&size;
    QDoubleSpinBox *&xScale;
    QDoubleSpinBox *&yScale;
    QSlider *&h;
    QSlider *&v;
};

QSlider *stretchSlider(Qt::Orientation orientation)
{
    auto *slider = new QSlider(orientation);
    slider->setRange(1, 100);
    slider->setValue(100);
    return slider;
}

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
    fillColumns(c.x, table->getHeader());
    fillColumns(c.y, table->getHeader());
    c.h = stretchSlider(Qt::Horizontal);
    c.v = stretchSlider(Qt::Vertical);
    plot->setMinimumHeight(320);
    grid->addWidget(c.size, 0, 0);
    grid->addWidget(c.xScale, 0, 1);
    grid->addWidget(c.x, 0, 2);
    grid->addWidget(c.yScale, 0, 3);
    grid->addWidget(c.y, 0, 4);
    grid->addWidget(plot, 1, 0, 1, 5);
    grid->addWidget(c.v, 1, 5);
    grid->addWidget(c.h, 2, 0, 1, 5);
    return panel;
}

QTabWidget *stackTabs(QWidget *front, QWidget *plotPage, QWidget *conjectures, QWidget *filter)
{
    auto *tabs = new QTabWidget;
    tabs->addTab(front, QStringLiteral("Table view"));
    tabs->addTab(scrolled(plotPage), QStringLiteral("X-Y Plot"));
    tabs->addTab(conjectures, QStringLiteral("Conjectures"));
    tabs->addTab(scrolled(filter), QStringLiteral("Filter"));
    return tabs;
}

QWidget *holding(QWidget *content)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(content, 0, 0);
    return page;
}

// Empties the plot, then draws one point per table row unless a box shows "NONE".
void drawPlot(PlotWidget *plot, Analyst *table, const QComboBox *x, const QComboBox *y, const QDoubleSpinBox *size,
              const QDoubleSpinBox *xScale, const QDoubleSpinBox *yScale, const QSlider *h, const QSlider *v)
{
    const int ix = x->currentIndex();
    const int iy = y->currentIndex();
    if (ix <= 0 || iy <= 0) {
        plot->clear();
        return;
    }
    plot->fill(table, ix - 1, iy - 1, xScale->value() * (h->value() / 100.0), yScale->value() * (v->value() / 100.0),
               size->value());
}

} // namespace

MainWidget::MainWidget(BuildCalculus *calculus)
    : QWidget(nullptr), calculus(calculus), sectionFont(QStringLiteral("Times"), 16, 75)
{
    sectionFont.setBold(true);
    Node::initColors();

    analyst = new Analyst(nullptr);
    conjectureSettings = new ConjectureSettings;
    conjecturesDisplay = new ConjecturesDisplay;
    conjectureWidget = new ConjectureWidget(analyst, conjectureSettings, conjecturesDisplay);
    vanalyst = new Analyst(nullptr);
    vconjectureSettings = new ConjectureSettings;
    vconjecturesDisplay = new ConjecturesDisplay;
    vconjectureWidget = new ConjectureWidget(vanalyst, vconjectureSettings, vconjecturesDisplay);

    graph_ = new Graph(QStringLiteral("graph"), true);
    graphView = new GraphBoard(graph_);
    graphBak = new Graph(QStringLiteral("Graph_bak"), true);
    graphBakView = new GraphBoard(graphBak);
    problem_ = new Problem(graph_, QStringLiteral("problem"), true);
    problemView = new WhiteBoard(problem_);
    problem_->setDialogParent(problemView);

    progressBar = new ProgressBar;
    progressBar->set_nb_bars(1);
    progressBar->setName(QStringLiteral("Loading graphs..."));
    dataLoader = new DataLoader(problem_, graph_, progressBar);
    vfilter = new FilterWidget;
    filter = new FilterWidget;
    analystWidget = new AnalystWidget(problem_, graph_, analyst, dataLoader, filter, conjectureSettings, false);
    vanalystWidget = new AnalystWidget(problem_, graph_, vanalyst, dataLoader, vfilter, vconjectureSettings, true);
    optManager = new OPTManager(problem_, graph_, analystWidget, vanalystWidget, dataLoader);
    plot = new PlotWidget;
    vplot = new PlotWidget;
    report = new Report(problem_, calculus, conjectureWidget, vconjectureWidget);

    mdsDimension = 2;
    runs = settings.value(QStringLiteral("runs"), 0).toInt() + 1;
    settings.setValue(QStringLiteral("runs"), runs);
    nbThreads = threadCountFor(QThread::idealThreadCount());

    for (int i = 0; i < 16; ++i) {
        Optimizer *opt = optManager->getVns(i);
        auto *monitor = new LoadMonitor(opt);
        monitors.append(monitor);
        connect(monitor, &LoadMonitor::signal_clicked, opt, &Optimizer::slot_terminate);
    }

    toolBox_ = new QToolBox(this);
    toolBox_->setMinimumWidth(300);
    toolBox_->setMaximumWidth(300);
    QWidget *optimizationPage = buildOptimizationPage();
    QWidget *monitorPage = buildMonitorPage();
    QWidget *problemPage = buildProblemPage();
    QWidget *graphPage = buildGraphPage();
    QWidget *explorerPage = buildExplorerPage();
    QWidget *backupPage = buildBackupPage();
    QWidget *notesPage = buildNotesPage();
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
    toolBox_->setCurrentIndex(1);

    buildWindows();
    buildAnalystWindow();
    layOut();

    createActions();
    createMenus();
    createToolBars();
    makeConnections();

    preferenceWindow->slot_ask_update(settings.value(QStringLiteral("noAskUpdate"), false).toBool());

    connect(this, &MainWidget::signal_qvn_running, this, &MainWidget::slot_init_qvn);
    emit signal_qvn_running();
    std::fputs("QVN running\n", stderr);
    std::fflush(stderr);
}

MainWidget::~MainWidget()
{
    // The search threads read the boards: they go first.
    delete optManager;
    optManager = nullptr;
    delete report;
    delete problemContextMenu;
    delete graphMenu;
    // The windows and pages hold the views, fronts and monitors; the models follow them.
    delete splitter;
    delete toolBox_;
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

int MainWidget::threadCountFor(int ideal)
{
    return ideal < 1 ? 1 : qMin(ideal, 16);
}

QString MainWidget::jobsText(int n)
{
    return QString::number(n) + (n >= 2 ? QStringLiteral(" jobs remaining") : QStringLiteral(" job remaining"));
}

QWidget *MainWidget::buildOptimizationPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The search's orders are 2 to 32: the largest order stops at 32.
    sbP1Min = intBox(5, 10, 10);
    sbP1Max = intBox(10, QVN_MAX_NODES, 10);
    cbAutoAdd = checkBox(QStringLiteral("Auto add Graphs"), true,
                         QStringLiteral("Automatically adds graphs to the explorer after optimization."));
    nbGraphsLabel = new QLabel(QStringLiteral("0 graphs"));
    pbAddGraphs = button(QStringLiteral("Add graphs"));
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
    sbMaxTime = intBox(0, 86400, 600);
    sbMaxEvals = intBox(0, 10000000, 0);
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
    grid->setRowStretch(12, 1);
    return page;
}

QWidget *MainWidget::buildMonitorPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    jobsRemaining = new QLabel(QStringLiteral("0 jobs remaining"));
    jobsRemaining->hide();
    grid->addWidget(jobsRemaining, 0, 0, 1, 2);
    for (int j = 0; j < monitors.size(); ++j)
        grid->addWidget(monitors.at(j), 1 + j / 2, j % 2);
    grid->setRowStretch(9, 1);
    return page;
}

QWidget *MainWidget::buildProblemPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(sectionLabel(QStringLiteral("Edition"), sectionFont), 0, 0, 1, 4);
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
    lockedWhileRunning.append(remove);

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
    connect(print, &QPushButton::clicked, problemView, &WhiteBoard::slot_print);
    // A search runs on copies of the board problem: no new, loaded or relinked problem meanwhile.
    lockedWhileRunning.append(fresh);
    lockedWhileRunning.append(load);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget *MainWidget::buildGraphPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(sectionLabel(QStringLiteral("Edition"), sectionFont), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Vertex add. mode")), 1, 0, 1, 2, Qt::AlignLeft);
    auto *clique = new QRadioButton(QStringLiteral("Cliq."));
    clique->setToolTip(QStringLiteral("Connects the new vertex to selected vertices and selects it."));
    clique->setChecked(true);
    auto *bipartite = new QRadioButton(QStringLiteral("Bipart."));
    bipartite->setToolTip(QStringLiteral("Connects the new vertex to selected vertices but don't' select it."));
    auto *tail = new QRadioButton(QStringLiteral("Tail."));
    tail->setToolTip(QStringLiteral(
        "Connects the new vertex to selected vertices, unselects them andselect teh last added vertex."));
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

    QDoubleSpinBox *nodeSize = realBox(0.5, 200, 20);
    QSpinBox *edgeWidth = intBox(0, 20, 2);
    grid->addWidget(new QLabel(QStringLiteral("Node size")), 8, 0);
    grid->addWidget(nodeSize, 8, 1);
    grid->addWidget(new QLabel(QStringLiteral("Edge width")), 9, 0);
    grid->addWidget(edgeWidth, 9, 1);
    connect(nodeSize, realChanged, graph_, &Graph::slot_set_node_radius);
    connect(edgeWidth, spinChanged, this, &MainWidget::slot_set_edge_width);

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
    grid->setRowStretch(16, 1);
    return page;
}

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
    for (AnalystWidget *front : {analystWidget, vanalystWidget})
        connect(filtered, &QCheckBox::clicked, front, &AnalystWidget::slot_set_filter_mode);

    // Buttons for both stacks, then one per stack or for the graph-values stack only.
    const struct {
        const char *text;
        void (AnalystWidget::*slot)();
        int row, column;
        AnalystWidget *first;
        AnalystWidget *second;
    } commands[11] = {
        {"Update", &AnalystWidget::slot_update_table, 2, 1, analystWidget, vanalystWidget},
        {"Clear", &AnalystWidget::slot_clear_only, 3, 0, analystWidget, vanalystWidget},
        {"Delete", &AnalystWidget::slot_delete, 3, 1, analystWidget, vanalystWidget},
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
        connect(b, &QPushButton::clicked, c.first, c.slot);
        if (c.second)
            connect(b, &QPushButton::clicked, c.second, c.slot);
    }
    QPushButton *pdfAll = button(QStringLiteral("Save all (pdf)"));
    grid->addWidget(pdfAll, 8, 0, 1, 2);
    connect(pdfAll, &QPushButton::clicked, analystWidget, &AnalystWidget::slot_save_graphs_pdf);
    grid->setRowStretch(9, 1);
    return page;
}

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
    connect(nodeSize, realChanged, graphBak, &Graph::slot_set_node_radius);
    graphBak->slot_set_node_radius(radius);
    return page;
}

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

QWidget *MainWidget::buildPreferencesPage()
{
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);
    box->addWidget(console_);
    box->addWidget(preferenceWindow);
    return page;
}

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
    graph_->slot_scale_graph(zoomSlider->value(), false);

    problemMainWindow = new QMainWindow;
    auto *problemCentre = new QWidget;
    auto *problemGrid = new QGridLayout(problemCentre);
    problemGrid->addWidget(sectionLabel(QStringLiteral("White board"), sectionFont, Qt::AlignCenter), 0, 0);
    problemGrid->addWidget(problemView, 1, 0);
    problemMainWindow->setCentralWidget(problemCentre);
}

void MainWidget::layOut()
{
    toolBoxToggle = new QPushButton(this);
    toolBoxToggle->setIcon(QIcon(QStringLiteral(":/src/images/cross.png")));
    toolBoxToggle->setFlat(true);
    toolBoxToggle->setIconSize(QSize(15, 15));
    toolBoxToggle->setMaximumSize(15, 15);
    splitter2 = new QSplitter(Qt::Vertical);
    splitter2->addWidget(problemMainWindow);
    splitter2->addWidget(analystWindow);
    splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(graphMainWindow);
    splitter->addWidget(splitter2);
    auto *grid = new QGridLayout(this);
    grid->addWidget(toolBoxToggle, 0, 0, Qt::AlignRight);
    // The whole height below the toggle: an alignment would cut the pages at their size hint.
    grid->addWidget(toolBox_, 1, 0);
    grid->addWidget(splitter, 0, 1, 2, 1);
    splitter->setSizes({100, 0});
    splitter2->setSizes({100, 0});
}

void MainWidget::buildAnalystWindow()
{
    analystWindow = new QWidget;
    auto *grid = new QGridLayout(analystWindow);
    grid->addWidget(sectionLabel(QStringLiteral("Explorer"), sectionFont, Qt::AlignCenter), 0, 0);
    QWidget *gPanel = plotPanel(plot, analyst, QString(),
                                {xColumn, yColumn, pointSize, xScale, yScale, hStretch, vStretch});
    QWidget *vPanel = plotPanel(vplot, vanalyst, QStringLiteral("v"),
                                {vxColumn, vyColumn, vpointSize, vxScale, vyScale, vhStretch, vvStretch});
    tabs = stackTabs(analystWidget, gPanel, conjectureWidget, filter);
    vtabs = stackTabs(vanalystWidget, vPanel, vconjectureWidget, vfilter);
    auto *stacks = new QTabWidget;
    stacks->addTab(holding(tabs), QStringLiteral("Graph-values"));
    stacks->addTab(holding(vtabs), QStringLiteral("Vertex-values"));
    grid->addWidget(stacks, 1, 0);
}

void MainWidget::slot_show_graph()
{
    showPanes(100, 0, 0, 100, 1);
}

void MainWidget::slot_show_problem()
{
    showPanes(0, 100, 100, 0, 2);
}

void MainWidget::slot_show_analyst()
{
    showPanes(0, 100, 0, 100, 3);
}

void MainWidget::showPanes(int left, int right, int top, int bottom, int page)
{
    if (!splitter || !splitter2)
        return;
    splitter->setSizes({left, right});
    splitter2->setSizes({top, bottom});
    toolBox_->setCurrentIndex(page);
}

void MainWidget::slot_toggle_params()
{
    const bool shown = toolBox_->isVisible();
    toolBox_->setVisible(!shown);
    toolBoxToggle->setIcon(QIcon(shown ? QStringLiteral(":/src/images/right_arrow.png")
                                       : QStringLiteral(":/src/images/cross.png")));
}

namespace {
// Lays a board's graph out (on a circle, or by multidimensional scaling, whose
// constructor places the vertices), scales it to the zoom and redraws it.
void placeVertices(Graph *g, const QSlider *zoom, bool circle, int dimension)
{
    if (circle) {
        g->place_circle(100.0);
    } else {
        MDS layout(g, 100.0, dimension);
    }
    g->slot_scale_graph(zoom->value(), !circle && dimension == 3);
    g->update_display();
}

void copyAndShow(Graph *target, Graph *source)
{
    target->copy(source);
    target->best_backup();
    target->update_display();
}
} // namespace

void MainWidget::slot_place_graph()
{
    if (graph_->getNbNodes() <= 2)
        return;
    placeVertices(graph_, zoomSlider, graph_->getNbEdges() < 2, mdsDimension);
}

void MainWidget::slot_place_graph_circle()
{
    if (graph_->getNbNodes() <= 2)
        return;
    placeVertices(graph_, zoomSlider, true, mdsDimension);
}

void MainWidget::slot_place_graphbak()
{
    placeVertices(graphBak, bakZoomSlider, false, mdsDimension);
}

void MainWidget::slot_place_graphbak_circle()
{
    placeVertices(graphBak, bakZoomSlider, true, mdsDimension);
}

void MainWidget::slot_set_mds3d(bool on)
{
    mdsDimension = on ? 3 : 2;
}

void MainWidget::slot_set_edge_width(int width)
{
    Edge::setEdgeWidth(width);
}


// The copy keeps the backup board's old positions, and a larger graph's new
// vertices have none there: the backup board is laid out afresh at its size.
void MainWidget::slot_backup_graph()
{
    copyAndShow(graphBak, graph_);
    slot_place_graphbak_circle();
}

void MainWidget::slot_restore_graph()
{
    copyAndShow(graph_, graphBak);
}

void MainWidget::slot_exchange_graph()
{
    Graph *held = graph_->clone();
    copyAndShow(graph_, graphBak);
    copyAndShow(graphBak, held);
    delete held;
    slot_place_graphbak_circle();
}

void MainWidget::slot_refresh()
{
    graph_->best_backup();
    problem_->best_backup();
    problem_->update_display();
    graph_->update_display();
}

void MainWidget::slot_edge_edit_mode()
{
    edgeEdit = !edgeEdit;
    edgeEditAct->setIcon(QIcon(edgeEdit ? QStringLiteral(":/src/images/edgeEditOn.png")
                                        : QStringLiteral(":/src/images/edgeEditOff.png")));
    graphView->setEdgeEditMode(edgeEdit);
}

void MainWidget::slot_save_graph_analyst()
{
    analystWidget->addGraph(graph_->graphData());
    vanalystWidget->addGraph(graph_->graphData());
}

void MainWidget::slot_addv()
{
    emit signal_addv();
}

void MainWidget::slot_adde()
{
    emit signal_adde();
}

void MainWidget::slot_remv()
{
    emit signal_remv();
}

void MainWidget::slot_reme()
{
    emit signal_reme();
}

void MainWidget::slot_start_vns()
{
    if (problem_->needOptimization())
        emit signal_start_vns();
    else
        DialogSeam::warning(this, QStringLiteral("Optimization"), QStringLiteral("No problem to optimize."));
}

void MainWidget::slot_halt_optimization()
{
    emit signal_halt();
}

void MainWidget::slot_optimization_starts()
{
    toolBox_->setCurrentIndex(7);
    emit signal_opt_running(true);
}

void MainWidget::slot_optimization_complete()
{
    emit signal_opt_running(false);
}

void MainWidget::slot_opt_stats(int i, int value)
{
    if (i < 0 || i >= monitors.size())
        return;
    monitors.at(i)->slot_addValue(value);
    monitors.at(i)->update();
}

void MainWidget::slot_jobs_remaining(int n)
{
    jobsRemaining->setText(jobsText(n));
    jobsRemaining->setVisible(n >= 1);
}

void MainWidget::slot_set_sb_p1_min(int v)
{
    sbP1Max->setMinimum(v);
}

void MainWidget::slot_set_sb_p1_max(int v)
{
    sbP1Min->setMaximum(v);
}

void MainWidget::slot_set_nb_threads(int v)
{
    sbThreadsPerJob->setMaximum(v);
}

void MainWidget::slot_clear_analyst()
{
    emit signal_clear_analyst();
}

void MainWidget::slot_refresh_analyst()
{
    emit signal_refresh_analyst();
}

void MainWidget::slot_write_documentation()
{
    report->setVisible(!report->isVisible());
}

void MainWidget::slot_set_problem_title(QString title)
{
    notesTitle->setText(title);
}

void MainWidget::slot_set_problem_description(QString description)
{
    notesComments->setPlainText(description);
}

void MainWidget::slot_problem_description_changed()
{
    problem_->slot_set_description(notesComments->toPlainText());
}

void MainWidget::slot_clear_plot()
{
    const QStringList names = analyst->getHeader();
    filter->setVariables(names);
    fillColumns(xColumn, names);
    fillColumns(yColumn, names);
    plot->clear();
}

void MainWidget::slot_clear_vplot()
{
    const QStringList names = problem_->getReportNames(true);
    vfilter->setVariables(names);
    vanalyst->setHeader(names);
    fillColumns(vxColumn, names);
    fillColumns(vyColumn, names);
    vplot->clear();
}

void MainWidget::slot_update_plot()
{
    drawPlot(plot, analyst, xColumn, yColumn, pointSize, xScale, yScale, hStretch, vStretch);
}

void MainWidget::slot_update_vplot()
{
    drawPlot(vplot, vanalyst, vxColumn, vyColumn, vpointSize, vxScale, vyScale, vhStretch, vvStretch);
}

void MainWidget::slot_graph_context_menu(QPoint pos)
{
    graphMenuPos = graphView->mapToScene(pos);
    graphMenu->popup(graphView->mapToGlobal(pos));
}

void MainWidget::slot_problem_context_menu(QPoint pos)
{
    problemMenuPos = problemView->mapToScene(pos);
    problemContextMenu->popup(problemView->mapToGlobal(pos));
}

void MainWidget::slot_problem_context_menu(QAction *entry)
{
    const QString text = entry->text();
    if (text == QLatin1String("OR")) {
        problem_->addORItem(BuildCalculus::makeOR(true));
        return;
    }
    const int kind = calculus->type(text);
    if (kind == 0)
        return;
    Calculus *item = BuildCalculus::makeCalculus(text, true);
    if (!item)
        return;
    item->setPos(problemMenuPos);
    switch (kind) {
    case 1: problem_->addInvariantItem(item); break;
    // Families join the family list, as when a problem text is read.
    case 2: problem_->addFamilyItem(item); break;
    case 3: problem_->addOperatorItem(item); break;
    case 4: problem_->addConstraintItem(item); break;
    case 5: problem_->addZItem(item); break;
    case 7: problem_->addReportItem(item); break;
    default: delete item; break;
    }
}

QAction *MainWidget::makeAction(const QString &text, const QString &icon, const QString &tip)
{
    auto *action = new QAction(text, this);
    if (!icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/src/images/") + icon + QStringLiteral(".png")));
    if (!tip.isEmpty())
        action->setStatusTip(tip);
    return action;
}

void MainWidget::createActions()
{
    newProblemAct = makeAction(QStringLiteral("&New Problem"), QStringLiteral("new_problem"), QStringLiteral("New problem"));
    openProblemAct = makeAction(QStringLiteral("&Open Problem"), QStringLiteral("load"), QStringLiteral("Open Data"));
    saveProblemAct = makeAction(QStringLiteral("&Save Problem"), QStringLiteral("record"), QStringLiteral("Save"));
    refreshProblemAct = makeAction(QStringLiteral("Refresh"), QStringLiteral("refresh"), QStringLiteral("Refresh"));
    deleteItemsAct = makeAction(QStringLiteral("Delete components"), QString(), QStringLiteral("Delete problem components"));
    printProblemAct = makeAction(QStringLiteral("&Print Problem"), QStringLiteral("print"), QStringLiteral("Print Problem"));
    alignXAct = makeAction(QStringLiteral("Align Left"), QStringLiteral("alignx"), QStringLiteral("Align Left"));
    alignYAct = makeAction(QStringLiteral("Align Top"), QStringLiteral("aligny"), QStringLiteral("Align Top"));
    spaceXAct = makeAction(QStringLiteral("Space Horiz."), QStringLiteral("hspace"), QStringLiteral("Space Horiz."));
    spaceYAct = makeAction(QStringLiteral("Space Vert."), QStringLiteral("vspace"), QStringLiteral("Space Vert."));
    link1Act = makeAction(QStringLiteral("Argument 1"), QStringLiteral("link1"), QString());
    link2Act = makeAction(QStringLiteral("Argument 2"), QStringLiteral("link2"), QString());
    link3Act = makeAction(QStringLiteral("Argument 3"), QStringLiteral("link3"), QString());
    link4Act = makeAction(QStringLiteral("Argument 4"), QStringLiteral("link4"), QString());
    unselectProblemAct = makeAction(QStringLiteral("Unselect all"), QString(), QString());

    openGraphAct = makeAction(QStringLiteral("&Open graph"), QStringLiteral("load_graph"), QStringLiteral("Open Graph"));
    saveGraphAct = makeAction(QStringLiteral("&Save graph"), QStringLiteral("save_graph"), QStringLiteral("Save Graph"));
    printGraphAct = makeAction(QStringLiteral("Save graph (pdf)"), QStringLiteral("print_graph"),
                               QStringLiteral("Save graph (pdf)"));
    placeAct = makeAction(QStringLiteral("Place vertices"), QStringLiteral("place"), QStringLiteral("Place Vertices"));
    placeCircleAct = makeAction(QStringLiteral("Place vertices on a circle"), QStringLiteral("place_circle"),
                                QStringLiteral("Place vertices on a circle"));
    refreshGraphAct = makeAction(QStringLiteral("Refresh"), QStringLiteral("refresh"), QStringLiteral("Refresh"));
    unselectGraphAct = makeAction(QStringLiteral("Unselect all"), QStringLiteral("unselect"), QString());
    toggleSelectionAct = makeAction(QStringLiteral("Toggle selection"), QStringLiteral("toggleselect"), QString());
    selectAllAct = makeAction(QStringLiteral("Select all"), QStringLiteral("select"), QString());
    addvAct = makeAction(QStringLiteral("Add vertex"), QStringLiteral("addv"), QStringLiteral("Add Vertex"));
    addeAct = makeAction(QStringLiteral("Add edge"), QStringLiteral("adde"), QStringLiteral("Add Edge"));
    remvAct = makeAction(QStringLiteral("Rem. vertex"), QStringLiteral("remv"), QStringLiteral("Rem. Vertex"));
    remeAct = makeAction(QStringLiteral("Rem. edge"), QStringLiteral("reme"), QStringLiteral("Rem. Edge"));
    undoAct = makeAction(QStringLiteral("Undo"), QStringLiteral("undo"), QStringLiteral("Undo"));
    redoAct = makeAction(QStringLiteral("Redo"), QStringLiteral("redo"), QStringLiteral("Redo"));
    duplicateAct = makeAction(QStringLiteral("Duplicate"), QStringLiteral("duplicate"), QStringLiteral("Duplicate"));
    duplicateLinkAct = makeAction(QStringLiteral("Duplicate/link"), QStringLiteral("duplicate_link"),
                                  QStringLiteral("Duplicate/link"));
    edgeEditAct = makeAction(QStringLiteral("Edit edge"), QStringLiteral("edgeEditOff"), QStringLiteral("Edit Edge"));
}

namespace {
void addKeywords(QMenu *menu, const QList<QString> &keywords)
{
    for (const QString &k : keywords)
        menu->addAction(k);
}
} // namespace

void MainWidget::createMenus()
{
    problemContextMenu = new QMenu(QStringLiteral("Add Component"));
    problemContextMenu->addAction(new QAction(QStringLiteral("Add component..."), this));
    QMenu *invariants = problemContextMenu->addMenu(QStringLiteral("Invariants"));
    addKeywords(invariants->addMenu(QStringLiteral("Value")), calculus->invariantsVal);
    addKeywords(invariants->addMenu(QStringLiteral("Vector")), calculus->invariantsVec);
    addKeywords(invariants->addMenu(QStringLiteral("Matrix")), calculus->invariantsMat);
    addKeywords(invariants->addMenu(QStringLiteral("Family")), calculus->invariantsFam);
    addKeywords(problemContextMenu->addMenu(QStringLiteral("Operators")), calculus->operators);
    addKeywords(problemContextMenu->addMenu(QStringLiteral("Constraints")), calculus->constraints);
    addKeywords(problemContextMenu, {QStringLiteral("MAXIMIZE"), QStringLiteral("MINIMIZE"), QStringLiteral("MAXMIN"),
                                     QStringLiteral("OR"), QStringLiteral("REPORT")});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({deleteItemsAct, unselectProblemAct});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({printProblemAct, newProblemAct, openProblemAct, saveProblemAct, refreshProblemAct});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({alignXAct, alignYAct, spaceYAct, spaceXAct});
    problemContextMenu->addSeparator();
    problemContextMenu->addActions({link1Act, link2Act, link3Act, link4Act});

    graphMenu = new QMenu(QStringLiteral("Graph context menu"));
    graphMenu->addActions({placeAct, placeCircleAct, openGraphAct, saveGraphAct, printGraphAct});
    graphMenu->addSeparator();
    graphMenu->addActions({selectAllAct, unselectGraphAct, toggleSelectionAct});
    graphMenu->addSeparator();
    graphMenu->addActions({addvAct, remvAct, addeAct, remeAct});
    graphMenu->addSeparator();
    graphMenu->addActions({redoAct, undoAct});
    graphMenu->addSeparator();
    graphMenu->addAction(refreshGraphAct);
}

void MainWidget::createToolBars()
{
    graphToolBar = new QToolBar;
    graphToolBar->addActions({addvAct, remvAct, addeAct, remeAct, duplicateAct, duplicateLinkAct});
    graphToolBar->addSeparator();
    graphToolBar->addAction(edgeEditAct);
    graphToolBar->addSeparator();
    graphToolBar->addActions({placeAct, placeCircleAct});
    graphToolBar->addSeparator();
    graphToolBar->addActions({undoAct, redoAct});
    graphMainWindow->addToolBar(Qt::LeftToolBarArea, graphToolBar);
}

void MainWidget::makeConnections()
{
    connectOwnSignals();
    connectControls();
    connectBoards();
    connectJobManager();
    connectExplorer();
    connect(preferenceWindow, &PreferenceWindow::signal_change_wd, this, &MainWidget::slot_set_qvn_wd);
    connect(preferenceWindow, &PreferenceWindow::signal_set_ask_update, this, &MainWidget::slot_set_ask_update);
    connect(preferenceWindow, &PreferenceWindow::signal_set_reload, this, &MainWidget::slot_set_reload);
}

void MainWidget::connectOwnSignals()
{
    QList<QObject *> locked = {newProblemAct, openProblemAct, saveProblemAct, printProblemAct, refreshProblemAct,
                               problemView, graphView, tabs, openGraphAct, saveGraphAct};
    for (QWidget *w : qAsConst(lockedWhileRunning))
        locked.append(w);
    for (QObject *o : qAsConst(locked)) {
        if (auto *action = qobject_cast<QAction *>(o))
            connect(this, &MainWidget::signal_opt_running, action, &QAction::setDisabled);
        else
            connect(this, &MainWidget::signal_opt_running, static_cast<QWidget *>(o), &QWidget::setDisabled);
    }
    connect(this, &MainWidget::signal_adde, graph_, &Graph::slot_adde);
    connect(this, &MainWidget::signal_addv, graph_, &Graph::slot_addv);
    connect(this, &MainWidget::signal_reme, graph_, &Graph::slot_reme);
    connect(this, &MainWidget::signal_remv, graph_, &Graph::slot_remv);
    connect(this, &MainWidget::signal_reload, preferenceWindow, &PreferenceWindow::slot_reload);
    connect(this, &MainWidget::signal_halt, optManager, &OPTManager::slot_stopVNS);
    connect(this, &MainWidget::signal_start_vns, optManager, &OPTManager::slot_startVNS);
    connect(this, &MainWidget::signal_clear_analyst, analystWidget, &AnalystWidget::slot_clear_only);
    connect(this, &MainWidget::signal_clear_analyst, vanalystWidget, &AnalystWidget::slot_clear_only);
    connect(this, &MainWidget::signal_clear_analyst, conjecturesDisplay, &ConjecturesDisplay::clear);
    connect(this, &MainWidget::signal_clear_analyst, vconjecturesDisplay, &ConjecturesDisplay::clear);
    connect(this, &MainWidget::signal_clear_analyst, dataLoader, &DataLoader::clear);
    connect(this, &MainWidget::signal_refresh_analyst, analystWidget, &AnalystWidget::slot_update_table);
    connect(this, &MainWidget::signal_refresh_analyst, vanalystWidget, &AnalystWidget::slot_update_table);
    connect(this, &MainWidget::signal_print_plot, plot, &PlotWidget::slot_print);
    connect(this, &MainWidget::signal_print_vplot, vplot, &PlotWidget::slot_print);
}

void MainWidget::connectControls()
{
    connect(toolBoxToggle, &QPushButton::clicked, this, &MainWidget::slot_toggle_params);
    for (QComboBox *box : {vxColumn, vyColumn})
        connect(box, indexChanged, this, &MainWidget::slot_update_vplot);
    for (QComboBox *box : {xColumn, yColumn})
        connect(box, indexChanged, this, &MainWidget::slot_update_plot);
    connect(sbP1Max, spinChanged, this, &MainWidget::slot_set_sb_p1_max);
    connect(sbP1Min, spinChanged, this, &MainWidget::slot_set_sb_p1_min);
    for (QDoubleSpinBox *box : {pointSize, xScale, yScale})
        connect(box, realChanged, this, &MainWidget::slot_update_plot);
    for (QDoubleSpinBox *box : {vpointSize, vxScale, vyScale})
        connect(box, realChanged, this, &MainWidget::slot_update_vplot);
    for (QSlider *slider : {hStretch, vStretch})
        connect(slider, &QSlider::sliderReleased, this, &MainWidget::slot_update_plot);
    for (QSlider *slider : {vhStretch, vvStretch})
        connect(slider, &QSlider::sliderReleased, this, &MainWidget::slot_update_vplot);
    connect(notesComments, &QTextEdit::textChanged, this, &MainWidget::slot_problem_description_changed);
    connect(notesTitle, &QLineEdit::textChanged, problem_, &Problem::slot_set_title);
    connect(tabs, &QTabWidget::currentChanged, this, &MainWidget::slot_update_plot);
    connect(vtabs, &QTabWidget::currentChanged, this, &MainWidget::slot_update_vplot);

    connect(refreshProblemAct, &QAction::triggered, this, &MainWidget::slot_refresh);
    connect(placeAct, &QAction::triggered, this, &MainWidget::slot_place_graph);
    connect(placeCircleAct, &QAction::triggered, this, &MainWidget::slot_place_graph_circle);
    connect(addvAct, &QAction::triggered, this, &MainWidget::slot_addv);
    connect(addeAct, &QAction::triggered, this, &MainWidget::slot_adde);
    connect(remvAct, &QAction::triggered, this, &MainWidget::slot_remv);
    connect(remeAct, &QAction::triggered, this, &MainWidget::slot_reme);
    connect(edgeEditAct, &QAction::triggered, this, &MainWidget::slot_edge_edit_mode);
    connect(problemContextMenu, &QMenu::triggered, this,
            static_cast<void (MainWidget::*)(QAction *)>(&MainWidget::slot_problem_context_menu));

    connect(printProblemAct, &QAction::triggered, problemView, &WhiteBoard::slot_print);
    const QList<QPair<QAction *, void (Problem::*)()> > problemActions = {
        {deleteItemsAct, &Problem::slot_delete_items}, {newProblemAct, &Problem::slot_new},
        {openProblemAct, &Problem::slot_open},         {saveProblemAct, &Problem::slot_save},
        {alignXAct, &Problem::slot_alignX},            {alignYAct, &Problem::slot_alignY},
        {spaceXAct, &Problem::slot_spaceX},            {spaceYAct, &Problem::slot_spaceY},
        {link1Act, &Problem::slot_link1},              {link2Act, &Problem::slot_link2},
        {link3Act, &Problem::slot_link3},              {link4Act, &Problem::slot_link4},
        {unselectProblemAct, &Problem::slot_unselect_all}};
    for (const auto &a : problemActions)
        connect(a.first, &QAction::triggered, problem_, a.second);

    connect(zoomSlider, &QSlider::valueChanged, graph_, &Graph::slot_rescale_graph);
    connect(printGraphAct, &QAction::triggered, graphView, &GraphBoard::slot_print);
    const QList<QPair<QAction *, void (Graph::*)()> > graphActions = {
        {refreshGraphAct, &Graph::slot_update},   {openGraphAct, &Graph::slot_open},
        {saveGraphAct, &Graph::slot_save},        {undoAct, &Graph::slot_undo},
        {redoAct, &Graph::slot_redo},             {duplicateLinkAct, &Graph::slot_duplicate_link},
        {duplicateAct, &Graph::slot_duplicate},   {selectAllAct, &Graph::slot_select_all},
        {toggleSelectionAct, &Graph::slot_invert_selection}, {unselectGraphAct, &Graph::slot_unselect_all}};
    for (const auto &a : graphActions)
        connect(a.first, &QAction::triggered, graph_, a.second);
}

void MainWidget::connectBoards()
{
    connect(graphView, &GraphBoard::customContextMenuRequested, this, &MainWidget::slot_graph_context_menu);
    connect(graph_, &Graph::signal_interactive_graph_changed, this, &MainWidget::slot_refresh);
    connect(graph_, &Graph::signal_best_graph_changed, problem_, &Problem::slot_best_backup);
    connect(graph_, &Graph::signal_console, console_, consoleLine);
    connect(graph_, &Graph::signal_load_next, analystWidget, &AnalystWidget::slot_next_graph);
    connect(graph_, &Graph::signal_start_vns, this, &MainWidget::slot_start_vns);
    connect(graph_, &Graph::signal_place_graph, this, &MainWidget::slot_place_graph);

    connect(problemView, &WhiteBoard::customContextMenuRequested, this,
            static_cast<void (MainWidget::*)(QPoint)>(&MainWidget::slot_problem_context_menu));
    connect(problem_, &Problem::signal_problem_description, this, &MainWidget::slot_set_problem_description);
    connect(problem_, &Problem::signal_problem_title, this, &MainWidget::slot_set_problem_title);
    connect(problem_, &Problem::signal_console, console_, consoleLine);
    // The key R checks for an objective like Run: an empty board never empties the database.
    connect(problem_, &Problem::signal_start_vns, this, &MainWidget::slot_start_vns);
    connect(problem_, &Problem::signal_solution, analystWidget, &AnalystWidget::addGraph);
}

void MainWidget::connectJobManager()
{
    OPTManager *m = optManager;
    connect(m, &OPTManager::signal_clear_database, analystWidget, &AnalystWidget::slot_clear_only);
    connect(m, &OPTManager::signal_clear_database, vanalystWidget, &AnalystWidget::slot_clear_only);
    connect(m, &OPTManager::signal_clear_database, conjecturesDisplay, &ConjecturesDisplay::clear);
    connect(m, &OPTManager::signal_clear_database, vconjecturesDisplay, &ConjecturesDisplay::clear);
    connect(m, &OPTManager::signal_opt_stats, this, &MainWidget::slot_opt_stats);
    connect(m, &OPTManager::signal_jobs_remaining, this, &MainWidget::slot_jobs_remaining);
    connect(m, &OPTManager::signal_graphs_ready, analystWidget, &AnalystWidget::slot_data_loaded);
    connect(m, &OPTManager::signal_graphs_ready, vanalystWidget, &AnalystWidget::slot_data_loaded);
    connect(m, &OPTManager::signal_enable_add_graphs, pbAddGraphs, &QPushButton::setEnabled);
    connect(m, &OPTManager::signal_optimization_complete, this, &MainWidget::slot_optimization_complete);
    connect(m, &OPTManager::signal_optimization_starts, this, &MainWidget::slot_optimization_starts);
    connect(m, static_cast<void (OPTManager::*)(QString, bool, int, QColor, int)>(&OPTManager::signal_console),
            console_, consoleThreadLine);
    connect(m, static_cast<void (OPTManager::*)(QString, bool, int, QColor)>(&OPTManager::signal_console), console_,
            consoleLine);
    connect(m, &OPTManager::signal_nb_graphs, nbGraphsLabel, &QLabel::setText);

    connect(cbAutoAdd, &QCheckBox::clicked, m, &OPTManager::slot_auto_add_graphs);
    connect(cbAmnesy, &QCheckBox::clicked, m, &OPTManager::slot_set_amnesy_mode);
    connect(cbFamilyOpt, &QCheckBox::clicked, m, &OPTManager::slot_optimize_family_in_ls);
    connect(cbStartRandom, &QCheckBox::clicked, m, &OPTManager::slot_set_start_random);
    connect(cbResetStats, &QCheckBox::clicked, m, &OPTManager::slot_reset_stats);
    connect(cbExhaustive, &QCheckBox::clicked, m, &OPTManager::slot_exhaustive);
    connect(cbEarlyExit, &QCheckBox::clicked, m, &OPTManager::slot_early_exit);
    connect(sbThreads, spinChanged, m, &OPTManager::slot_set_nb_threads);
    connect(sbThreads, spinChanged, this, &MainWidget::slot_set_nb_threads);
    connect(sbThreadsPerJob, spinChanged, m, &OPTManager::slot_set_nb_threads_per_job);
    connect(sbMaxEvals, spinChanged, m, &OPTManager::slot_set_max_evals);
    connect(pbAddGraphs, &QPushButton::clicked, m, &OPTManager::slot_add_graphs_analyst);
    connect(sbAgressivity, spinChanged, m, &OPTManager::slot_set_agressivity);
    connect(sbMaxTime, spinChanged, m, &OPTManager::slot_set_max_time);
    connect(sbP1Min, spinChanged, m, &OPTManager::slot_set_p1min);
    connect(sbP1Max, spinChanged, m, &OPTManager::slot_set_p1max);
}

void MainWidget::connectExplorer()
{
    connect(progressBar, &ProgressBar::signal_cancel, dataLoader, &DataLoader::slot_cancel);
    const QList<QPair<Analyst *, QPair<AnalystWidget *, PlotWidget *> > > stacks = {
        {analyst, {analystWidget, plot}}, {vanalyst, {vanalystWidget, vplot}}};
    for (const auto &s : stacks) {
        connect(s.first, &Analyst::signal_load_graph, s.second.first, &AnalystWidget::slot_load_graph);
        connect(s.first, &Analyst::signal_load_graph, s.second.second, &PlotWidget::slot_hilight);
        connect(s.first, &Analyst::signal_load_graph, s.first, &Analyst::slot_hilight);
    }
    connect(analystWidget, &AnalystWidget::signal_data_loaded, this, &MainWidget::slot_clear_plot);
    connect(analystWidget, &AnalystWidget::signal_data_loaded, this, &MainWidget::slot_clear_vplot);
    connect(vanalystWidget, &AnalystWidget::signal_place_graph, this, &MainWidget::slot_place_graph);
    connect(analystWidget, &AnalystWidget::signal_place_graph, this, &MainWidget::slot_place_graph);
    connect(conjectureWidget, &ConjectureWidget::signal_console, console_, consoleLine);
    connect(vconjectureWidget, &ConjectureWidget::signal_console, console_, consoleLine);
    connect(analystWidget, &AnalystWidget::signal_console, console_, consoleLine);
    connect(vanalystWidget, &AnalystWidget::signal_console, console_, consoleLine);
    for (FilterWidget *f : {filter, vfilter}) {
        connect(f, &FilterWidget::signal_clear, analystWidget, &AnalystWidget::slot_clear_only);
        connect(f, &FilterWidget::signal_clear, vanalystWidget, &AnalystWidget::slot_clear_only);
    }
    connect(filter, &FilterWidget::signal_update, analystWidget, &AnalystWidget::slot_update_table);
    connect(vfilter, &FilterWidget::signal_update, vanalystWidget, &AnalystWidget::slot_update_table);
}

// ---- Restore, autosave and quit ----



namespace {
// Every read passes an empty default: an absent key reads as 0, "" or false.
QString readText(QSettings &store, const char *key)
{
    return store.value(QLatin1String(key), QString()).toString();
}
} // namespace

bool MainWidget::isRunning() const
{
    return optManager && optManager->isRunning();
}

bool MainWidget::quit()
{
    emit signal_halt();
    // A blocking wait: the manager and its optimizers end on their stop flags.
    if (optManager)
        optManager->join();
    autosave();
    settings.setValue(QStringLiteral("reload"), reload);
    return true;
}

void MainWidget::slot_init_qvn()
{
    QVN_ASSERT_GUI_THREAD();
    wd = readText(settings, "wd");
    passWorkingDirectory();

    const QString storedProblem = readText(settings, "problem");
    settings.setValue(QStringLiteral("problem"), QString());
    bool graphRestored = false;
    if (!storedProblem.isEmpty()) {
        reload = settings.value(QStringLiteral("reload"), false).toBool();
        emit signal_reload(reload);
        if (reload) {
            settings.setValue(QStringLiteral("reload"), false);
            if (problem_->autoload()) {
                const QString storedGraph = readText(settings, "graph");
                settings.setValue(QStringLiteral("graph"), QString());
                if (!storedGraph.isEmpty()) {
                    graphRestored = graph_->autoload();
                    graph_->changeBest();
                    graph_->best_backup();
                } else {
                    DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load graph "));
                }
            } else {
                DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load problem "));
            }
            settings.setValue(QStringLiteral("reload"), true);
        }
    }
    // A graph not read from the autosave file has all its vertices on one
    // point: a circle shows every vertex apart, whatever the random graph.
    if (!graphRestored)
        slot_place_graph_circle();
    slot_place_graphbak_circle();
    graph_->update_display();

    autosaveTimer = startTimer(60000, Qt::CoarseTimer);

    // Made without a parent, then adopted after the checker: children die in
    // order, so the checker drops its request while the manager still lives.
    network = new QNetworkAccessManager;
    versionChecker = new VersionChecker(network);
    versionChecker->setParent(this);
    network->setParent(this);
    updatePrompt = new UpdatePrompt(network, this);
    updatePrompt->setParent(this);
    connect(versionChecker, &VersionChecker::signal_new_version_available, this,
            &MainWidget::slot_new_version_available);
    QTimer::singleShot(0, versionChecker, &VersionChecker::slot_start);
}

void MainWidget::slot_set_reload(bool on)
{
    reload = on;
    settings.setValue(QStringLiteral("reload"), on);
}

// The prompt holds the switch and stores it under "noAskUpdate".
void MainWidget::slot_set_ask_update(bool ignore)
{
    updatePrompt->slot_set_ask_update(ignore);
}

void MainWidget::slot_set_qvn_wd()
{
    QVN_ASSERT_GUI_THREAD();
    // The directory the user selected, not the one the dialog was browsing.
    const QString chosen = DialogSeam::getExistingDirectory(
        this, QStringLiteral("Choose qvn default working directory"), QDir::currentPath());
    if (chosen.isEmpty())
        return;
    settings.setValue(QStringLiteral("wd"), chosen);
    wd = chosen;
    passWorkingDirectory();
}

void MainWidget::slot_new_version_available(QString fileName)
{
    QVN_ASSERT_GUI_THREAD();
    updatePrompt->slot_new_version_available(fileName);
}

void MainWidget::timerEvent(QTimerEvent *)
{
    // The autosave timer is the workspace's only timer.
    autosave();
}

void MainWidget::passWorkingDirectory()
{
    problem_->setWD(wd);
    graph_->setWD(wd);
    analystWidget->setWD(wd);
    vanalystWidget->setWD(wd);
}

// The keys mark that something was saved; the files hold it. A failed write
// is reported on the console by the board and leaves wd and "wd" as they are.
void MainWidget::autosave()
{
    settings.setValue(QStringLiteral("problem"), problem_->saveString());
    settings.setValue(QStringLiteral("graph"), graph_->graphData());
    problem_->autosave();
    graph_->autosave();
}
