#ifndef QVN_MAINWINDOW_H
#define QVN_MAINWINDOW_H

#include <QMainWindow>

class BuildCalculus;
class MainWidget;
class QAction;
class QCloseEvent;
class QMenu;
class QToolBar;

// The program's one main window: the workspace as central widget, and the
// program-level commands (quit, about, documentation, views, search control).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    static QString windowTitleText();
    // The about box's rich text; names the toolkit version the program runs with.
    static QString aboutText();

    MainWidget *workspace() const { return mainWidget; }
    QToolBar *toolBar() const { return toolbar; }
    QAction *runAction() const { return runAct; }
    QAction *haltAction() const { return haltAct; }

signals:
    void signal_quit();
    void signal_qvn_ready_to_quit();

public slots:
    void about();
    void quitQVN();
    // The end of a run asked by a signal (EndSignals): the session is kept
    // as a quit keeps it, without a question or a box, whatever box or
    // dialog was open, and every window closes.
    void endBySignal();

protected:
    // Closing through the window system halts a running search, waits for
    // it and saves, without a question.
    void closeEvent(QCloseEvent *event) override;

private:
    Q_DISABLE_COPY(MainWindow)

    void createActions();
    void createMenus();
    void createToolbars();
    void makeConnections();
    void haltAndWait();

    MainWidget *mainWidget = nullptr;
    QAction *docAct = nullptr;
    QAction *exitAct = nullptr;
    QAction *aboutAct = nullptr;
    QAction *graphAct = nullptr;
    QAction *problemAct = nullptr;
    QAction *analystAct = nullptr;
    QAction *runAct = nullptr;
    QAction *haltAct = nullptr;
    QAction *clearAct = nullptr;
    QAction *refreshAct = nullptr;
    QMenu *helpMenu = nullptr;
    QMenu *optMenu = nullptr;
    QMenu *windowsMenu = nullptr;
    QToolBar *toolbar = nullptr;
    BuildCalculus *calculus = nullptr;
    // Set once the work is saved, so the closing that follows a confirmed
    // quit does not save again.
    bool saved = false;
    // The workspace's quit runs; it may wait for a table's save to end.
    bool quitting = false;
};

#endif
