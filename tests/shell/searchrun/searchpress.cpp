// Linked into a copy of the program beside its own main(): once the window is
// on screen, sets a search up as the researcher would on the Optimization
// page and presses Run; says on standard error when the search starts and
// ends, and the text of every box the program opens meanwhile. The search is
// read from the environment: QVN_SEARCH="n-min n-max threads seconds", and
// QVN_SEARCH_PROBLEM, a problem text, when the session's is not to be used.
// With QVN_SEARCH_DIALOG set, the working-directory dialog is opened while
// the search runs, and left open; it says so once the dialog is on screen.
// With QVN_SEARCH_LOAD, graph6 lists separated by blanks, the lists are
// loaded first, one after the other, as Load on the Explorer page loads
// them, and Run is pressed once both tables hold them. With
// QVN_SEARCH_RANDOM set, the search starts from random graphs.
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysis/memorybudget.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/console.h"
#include "shell/limitwatch.h"
#include "shell/mainwidget.h"
#include "shell/mainwindow.h"
#include "shell/preferencewindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {
bool searchBegan = false;
// The load's end has reached the tables, which start their builds in their
// own receivers of it, made before this driver's.
bool loadDone = true;

void tell(const QString &line)
{
    std::fputs(("driver: " + line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// The lists still to load.
QStringList lists;

void loadNext(MainWidget *w)
{
    DataLoader *loader = w->loader();
    const QString list = lists.takeFirst();
    loadDone = false;
    QString why;
    if (!loader->setFilename(list, &why) || !loader->startLoad()) {
        tell(QStringLiteral("load refused: ") + why);
        loadDone = true;
    } else {
        tell(QStringLiteral("load starts: ") + list);
    }
}

void watchBoxes()
{
    static QSet<QMessageBox *> told;
    static bool dialogTold = false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            if (box->isVisible() && !told.contains(box)) {
                told.insert(box);
                tell(QStringLiteral("box \"") + box->windowTitle() + QStringLiteral("\": ") + box->text());
            }
        if (qobject_cast<QFileDialog *>(w) && w->isVisible() && !dialogTold) {
            dialogTold = true;
            tell(QStringLiteral("dialog open"));
        }
    }
}

MainWindow *shownWindow()
{
    MainWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<MainWindow *>(w))
            window = found;
    if (!window || !window->isVisible() || LimitWatch::startUnderWay())
        return nullptr;
    return window;
}

// The problem of the environment's, else the session's; the list loaded,
// when there is one. False until the window is up.
bool prepare()
{
    MainWindow *window = shownWindow();
    if (!window)
        return false;
    const QByteArray problem = qgetenv("QVN_SEARCH_PROBLEM");
    if (!problem.isEmpty())
        window->workspace()->problem()->openString(QString::fromLatin1(problem));
    lists = QString::fromLocal8Bit(qgetenv("QVN_SEARCH_LOAD")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (lists.isEmpty())
        return true;
    DataLoader *loader = window->workspace()->loader();
    loader->setDataType(QStringLiteral("g6"));
    QObject::connect(loader, &DataLoader::signal_load_complete, window, [] { loadDone = true; });
    QObject::connect(loader, &DataLoader::signal_load_failed, window, [] { loadDone = true; });
    loadNext(window->workspace());
    return true;
}

// Once the list is in both tables.
bool loaded()
{
    MainWindow *window = shownWindow();
    MainWidget *w = window ? window->workspace() : nullptr;
    if (!w || !loadDone || w->graphFront()->isBuilding() || w->vertexFront()->isBuilding())
        return false;
    if (!lists.isEmpty()) {
        loadNext(w);
        return false;
    }
    if (!qgetenv("QVN_SEARCH_LOAD").isEmpty())
        tell(QStringLiteral("loaded: %1 graphs, %2 MB of room left")
                 .arg(w->graphFront()->getGraphs().size())
                 .arg(MemoryBudget::roomUnderLimits() >> 20));
    return true;
}

bool pressRun(const QList<int> &search)
{
    MainWindow *window = shownWindow();
    if (!window)
        return false;
    OPTManager *manager = window->workspace()->jobManager();
    Console *log = window->workspace()->console();
    // The log's lines of the search's end, then the end itself; a search
    // that could not start ends with its box.
    const auto ended = [log] {
        static bool told = false;
        if (told)
            return;
        told = true;
        for (const QString &line : log->textArea()->toPlainText().split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Search ")) || line.startsWith(QLatin1String("Memory ran out"))
                || (line.startsWith(QLatin1String("Job ")) && line.contains(QLatin1String(" waits: "))))
                tell(QStringLiteral("log: ") + line);
        // The end's boxes open in turn, each in the loop of the one before,
        // and this end may come within the last one's loop before a tick
        // of the watch: they are told first.
        watchBoxes();
        tell("search ended");
    };
    QObject::connect(manager, &OPTManager::signal_optimization_complete, window, ended);
    QObject::connect(manager, &OPTManager::signal_optimization_starts, window, [] { searchBegan = true; });
    QObject::connect(manager, &OPTManager::signal_jobs_not_run, window, [ended] {
        if (!searchBegan)
            ended();
    });
    manager->slot_set_p1min(search.value(0));
    manager->slot_set_p1max(search.value(1));
    manager->slot_set_nb_threads(search.value(2));
    manager->slot_set_max_time(search.value(3));
    // From random graphs: the tables keep what they hold while the search runs.
    if (!qgetenv("QVN_SEARCH_RANDOM").isEmpty())
        manager->slot_set_start_random(true);
    tell(QStringLiteral("search starts"));
    window->runAction()->trigger();
    // Its thread and files while the search holds as many as it may: the
    // dialog runs its own loop, in which this driver goes on.
    if (!qgetenv("QVN_SEARCH_DIALOG").isEmpty()) {
        QPushButton *change = window->workspace()->preferences()->changeWdButton();
        QTimer::singleShot(300, change, [change] { change->click(); });
    }
    return true;
}

void begin()
{
    QList<int> search;
    for (const QByteArray &field : qgetenv("QVN_SEARCH").split(' '))
        search << field.toInt();
    if (search.size() != 4)
        return;
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [search] {
        static int step = 0;
        if (step == 0 && prepare())
            step = 1;
        // A tick apart: the load's end reaches the tables through the loop.
        else if (step == 1 && loaded())
            step = 2;
        else if (step == 2 && pressRun(search))
            step = 3;
        watchBoxes();
    });
    timer->start(50);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(begin)
