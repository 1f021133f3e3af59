// Linked into a copy of the program beside its own main(): once the window is
// on screen, sets a search up as the researcher would on the Optimization
// page and presses Run; says on standard error when the search starts and
// ends, and the text of every box the program opens meanwhile. The search is
// read from the environment: QVN_SEARCH="n-min n-max threads seconds", and
// QVN_SEARCH_PROBLEM, a problem text, when the session's is not to be used.
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/console.h"
#include "shell/limitwatch.h"
#include "shell/mainwidget.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {
bool searchBegan = false;

void tell(const QString &line)
{
    std::fputs(("driver: " + line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void watchBoxes()
{
    static QSet<QMessageBox *> told;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w))
            if (box->isVisible() && !told.contains(box)) {
                told.insert(box);
                tell(QStringLiteral("box \"") + box->windowTitle() + QStringLiteral("\": ") + box->text());
            }
}

bool pressRun(const QList<int> &search)
{
    MainWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<MainWindow *>(w))
            window = found;
    if (!window || !window->isVisible() || LimitWatch::startUnderWay())
        return false;
    // A problem of the environment's, else the session's.
    const QByteArray problem = qgetenv("QVN_SEARCH_PROBLEM");
    if (!problem.isEmpty())
        window->workspace()->problem()->openString(QString::fromLatin1(problem));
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
            if (line.startsWith(QLatin1String("Search ")) || line.startsWith(QLatin1String("Memory ran out")))
                tell(QStringLiteral("log: ") + line);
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
    tell(QStringLiteral("search starts"));
    window->runAction()->trigger();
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
        static bool pressed = false;
        if (!pressed)
            pressed = pressRun(search);
        watchBoxes();
    });
    timer->start(50);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(begin)
