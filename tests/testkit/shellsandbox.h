#ifndef QVN_TEST_SHELLSANDBOX_H
#define QVN_TEST_SHELLSANDBOX_H

#include <QString>
#include <QTemporaryDir>

class MainWidget;

// A private settings store and a temporary current directory for tests of the
// workspace and the main window: the autosave files of an empty working
// directory land in `cwd`, never in the real current directory.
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

    QTemporaryDir store;
    QTemporaryDir cwd;

private:
    QString previousDir;
};

#endif
