#ifndef QVN_MAINWINDOW_H
#define QVN_MAINWINDOW_H

#include <QMainWindow>

class Graph;
class GraphBoard;

// The program's one main window.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    static QString versionText();
    static QString buildDate();
    static QString windowTitleText();

    Graph *boardGraph() const { return graph; }
    Graph *backupGraph() const { return graphBak; }
    GraphBoard *board() const { return mainBoard; }
    GraphBoard *backupBoard() const { return bakBoard; }

private:
    Graph *graph = nullptr;
    Graph *graphBak = nullptr;
    GraphBoard *mainBoard = nullptr;
    GraphBoard *bakBoard = nullptr;
};

#endif
