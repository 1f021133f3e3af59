#ifndef QVN_TEST_SHELLSANDBOX_H
#define QVN_TEST_SHELLSANDBOX_H

#include <QString>
#include <QTemporaryDir>

class MainWidget;

// A private settings store, a temporary current directory and a private
// per-user data folder for tests of the workspace and the main window: the
// autosave files of an empty working directory land in `data`, never in the
// user's real folders.
class ShellSandbox
{
public:
    explicit ShellSandbox(const QString &applicationName);
    ~ShellSandbox();

    // Empties the store.
    static void clearSettings();
    // Loads a one-objective problem and starts a search (one job, order 10);
    // true once the job manager's thread runs.
    static bool startSearch(MainWidget *workspace);
    // Where the workspace autosaves while no working directory is set.
    static QString dataFolder();
    // Removes both autosave files from the data folder and the current directory.
    void removeAutosaves() const;

    QTemporaryDir store;
    QTemporaryDir cwd;
    QTemporaryDir data;

private:
    QString previousDir;
    QByteArray previousDataHome;
};

#endif
