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

    // Names the application and points the settings at `storePath`: what the
    // sandbox does, for a child process that works on the same store.
    static void joinStore(const QString &applicationName, const QString &storePath);
    // Empties the store.
    static void clearSettings();
    // Stands in for a settings folder that takes no file (read-only, or on a
    // full disk): while refused, every write of the store fails, as one to
    // such a folder fails, and the store's file stays as it was.
    static void refuseSettingsWrites(bool refuse);
    // For a child run: the n-th write of the store from now on (1 for the
    // next) ends the process with SIGKILL before a byte of it is written, as
    // a kill or a power cut at that point would. 0 lets every write through.
    static void killAtSettingsWrite(int n);
    // Writes both autosave files of a session into dir, as a run leaves them:
    // a one-objective problem on `invariant` and a random graph of `order`
    // vertices, vertex i at (10 i, 5 i). Gives the problem text and graph
    // string written (what the keys hold after that save).
    static bool writeSession(const QString &dir, const QString &invariant, int order, QString &problemText,
                             QString &graphText);
    // Loads a one-objective problem and starts a search (one job, order 10);
    // true once the job manager's thread runs.
    static bool startSearch(MainWidget *workspace);
    // Where the workspace autosaves while no working directory is set.
    static QString dataFolder();
    // Removes both autosave files and their side file from the data folder
    // and the current directory.
    void removeAutosaves() const;

    QTemporaryDir store;
    QTemporaryDir cwd;
    QTemporaryDir data;

private:
    QString previousDir;
    QByteArray previousDataHome;
};

#endif
