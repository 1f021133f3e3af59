/*
 * Gives tests of the shell their own data folder, settings store and working directory, and puts
 * the previous directory and data variable back at the end. The constructor redirects the store
 * before it clears the settings, so the clearing acts on the sandbox. Settings writes pass through
 * a function that can refuse them or kill the process on demand. Further helpers write a saved
 * session and start a search in a workspace.
 */
#include "shellsandbox.h"

#include "common/settingsformat.h"
#include "graph/graph.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/mainwidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <csignal>

ShellSandbox::ShellSandbox(const QString &applicationName)
    : previousDir(QDir::currentPath())
    , previousDataHome(qgetenv("XDG_DATA_HOME"))
{
    // On Linux, QStandardPaths derives the folder that dataFolder() returns from this variable.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    joinStore(applicationName, store.path());
    QDir::setCurrent(cwd.path());
    // A test closes windows on purpose; the test program goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    clearSettings();
}

ShellSandbox::~ShellSandbox()
{
    // Runs before the members are destroyed, so the process has already left the folder by then.
    QDir::setCurrent(previousDir);
    qputenv("XDG_DATA_HOME", previousDataHome);
}

QString ShellSandbox::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void ShellSandbox::removeAutosaves() const
{
    for (const QString &dir : {dataFolder(), cwd.path()}) {
        QFile::remove(dir + QStringLiteral("/.qvnpb"));
        QFile::remove(dir + QStringLiteral("/.qvngr"));
        QFile::remove(dir + QStringLiteral("/.qvnsave"));
    }
}

namespace {
// QSettings takes a plain function as writer, which cannot carry state, so these switches are
// shared by the whole process.
std::atomic<bool> settingsRefused{false};
std::atomic<int> writesBeforeKill{0};

bool writeUnlessRefused(QIODevice &device, const QSettings::SettingsMap &map)
{
    // With 3, two writes pass and the third kills the process before anything is written; 0 turns
    // this off. SIGKILL cannot be caught, so no cleanup runs.
    if (writesBeforeKill > 0 && --writesBeforeKill == 0)
        ::raise(SIGKILL);
    return !settingsRefused && SettingsFormat::write(device, map);
}
} // namespace

void ShellSandbox::killAtSettingsWrite(int n)
{
    writesBeforeKill = n;
}

void ShellSandbox::refuseSettingsWrites(bool refuse)
{
    settingsRefused = refuse;
}

void ShellSandbox::joinStore(const QString &applicationName, const QString &storePath)
{
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvanTest"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("test.invalid"));
    QCoreApplication::setApplicationName(applicationName);
    // The program's own store format, as main() installs it, behind a writer
    // that a test can make refuse.
    QSettings::setPath(SettingsFormat::install(), QSettings::UserScope, storePath);
    // Static, because each registration takes one of the few custom formats QSettings has; the
    // paths below are set again on every call.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), SettingsFormat::read, writeUnlessRefused);
    QSettings::setDefaultFormat(format);
    QSettings::setPath(format, QSettings::UserScope, storePath);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, storePath);
}

bool ShellSandbox::writeSession(const QString &dir, const QString &invariant, int order, QString &problemText,
                                QString &graphText)
{
    Graph g(QStringLiteral("saved"), false);
    g.randomGraph(order);
    for (int i = 0; i < order; ++i)
        g.setNodePosition(i, 10.0 * i, 5.0 * i);
    // Backed up only after the positions are set, so the backup is taken from the finished layout.
    g.best_backup();
    Problem p(&g, QStringLiteral("saved"), false);
    if (!p.openString(ProblemTexts::single(invariant, QStringLiteral("max"))))
        return false;
    graphText = g.graphData();
    problemText = p.saveString();
    // The problem's autosave is tried only when the graph's has succeeded.
    return g.writeAutosave(dir) && p.writeAutosave(dir);
}

void ShellSandbox::clearSettings()
{
    // Opens the store chosen by the names and default format in force, so joinStore() must have
    // run before.
    QSettings settings;
    settings.clear();
    settings.sync();
}

bool ShellSandbox::startSearch(MainWidget *workspace)
{
    if (!workspace->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))))
        return false;
    workspace->jobManager()->slot_startVNS();
    // Keeps handling events while it waits, for at most 5 seconds; false means the search was not
    // seen running.
    return QTest::qWaitFor([workspace] { return workspace->isRunning(); }, 5000);
}
