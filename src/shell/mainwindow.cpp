#include "mainwindow.h"

#include "graph/graph.h"
#include "graph/graphboard.h"

#include <QSplitter>

MainWindow::MainWindow()
{
    setMinimumSize(500, 600);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowTitleText());

    // The graphs are children of the window; the destructor deletes the boards first.
    graph = new Graph(QStringLiteral("graph"), true);
    graph->setParent(this);
    graphBak = new Graph(QStringLiteral("Graph_bak"), true);
    graphBak->setParent(this);

    QSplitter *splitter = new QSplitter(Qt::Vertical);
    mainBoard = new GraphBoard(graph, splitter);
    bakBoard = new GraphBoard(graphBak, splitter);
    graphBak->slot_set_node_radius(10);
    splitter->addWidget(mainBoard);
    splitter->addWidget(bakBoard);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    mainBoard->setFocus();
}

MainWindow::~MainWindow()
{
    delete takeCentralWidget();
}

QString MainWindow::versionText()
{
    return QStringLiteral("3.2.10");
}

QString MainWindow::buildDate()
{
    return QStringLiteral(__DATE__);
}

QString MainWindow::windowTitleText()
{
    return QStringLiteral("Quelvan ") + versionText() + QStringLiteral(" (") + buildDate() + QStringLiteral(")");
}
