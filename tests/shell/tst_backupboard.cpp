#include "shell/mainwidget.h"

#include "boardmeasure.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/layoutrun.h"
#include "graph/node.h"
#include "items/buildcalculus.h"
#include "hanglimit.h"
#include "shellsandbox.h"

#include <QToolBox>
#include <QtTest>

#include <memory>

// The backup board of the "Graph backup" page as a user sees it: measured in
// the board's own viewport pixels, through the view's transform.
class TestBackupBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void verticesApartOnScreen_data();
    void verticesApartOnScreen();

private:
    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<MainWidget> w;
};

void TestBackupBoard::initTestCase()
{
    sandbox.reset(new ShellSandbox(QStringLiteral("tst_backupboard")));
    calculus.reset(new BuildCalculus);
    w.reset(new MainWidget(calculus.get()));
    // About the main window a 1600 x 1000 screen opens, less its menu and tool bars.
    w->resize(1060, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QToolBox *box = w->toolBox();
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == QLatin1String("Graph backup"))
            box->setCurrentIndex(i);
    QVERIFY(w->backupBoard()->isVisible());
}

void TestBackupBoard::cleanupTestCase()
{
    w.reset();
    calculus.reset();
    sandbox.reset();
}

// Rows run in order on one workspace; the first sees the board as it starts.
void TestBackupBoard::verticesApartOnScreen_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("mainOrder");  // 0: the main board keeps its graph
    QTest::newRow("at start") << "" << 0;
    QTest::newRow("Backup of the start graph") << "Backup" << 0;
    QTest::newRow("Backup of a larger graph") << "Backup" << 16;
    QTest::newRow("Exchange with a smaller graph") << "Exchange" << 6;
    QTest::newRow("Exchange with 32 vertices") << "Exchange" << 32;
    // Loaded, every vertex is on one point; Place spreads them.
    QTest::newRow("Place 32 vertices without an edge") << "Place 32 " + QString(496, QLatin1Char('0')) << 0;
}

void TestBackupBoard::verticesApartOnScreen()
{
    QFETCH(QString, command);
    QFETCH(int, mainOrder);
    if (mainOrder > 0) {
        w->graph()->randomGraph(mainOrder);
        w->graph()->best_backup();
        w->slot_place_graph_circle();
    }
    int expectedOrder = command == QLatin1String("Exchange") ? mainOrder : w->graph()->getBestNbNodes();
    if (command == QLatin1String("Backup")) {
        w->slot_backup_graph();
    } else if (command == QLatin1String("Exchange")) {
        w->slot_exchange_graph();
    } else if (command.startsWith(QLatin1String("Place "))) {
        QVERIFY(w->backupGraph()->loadqvn(command.mid(6), true));
        w->backupGraph()->update_display();
        expectedOrder = 32;
        w->slot_place_graphbak();
        // The layout runs in slices while the window answers.
        QTRY_VERIFY_WITH_TIMEOUT(!w->backupPlacement()->isRunning(), HangLimit::ms);
    }
    if (!command.isEmpty())
        QCOMPARE(w->backupGraph()->getBestNbNodes(), expectedOrder);
    // The scene's bounds and the scroll bars follow on the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    const GraphBoard *board = w->backupBoard();
    const int n = w->backupGraph()->getBestNbNodes();
    QVERIFY(n > 0);
    const QVector<QPointF> at = BoardMeasure::onScreen(*board, n);
    const double r = board->nodeItem(0)->getRadius();
    const double radius = board->viewportTransform().mapRect(QRectF(0, 0, r, r)).width();
    const QRectF screen = board->viewport()->rect();
    for (int i = 0; i < n; ++i) {
        QVERIFY(board->nodeItem(i)->isVisible());
        const QRectF disc(at[i] - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        QVERIFY2(screen.contains(disc), qPrintable(QStringLiteral("vertex %1 drawn at %2, %3 (radius %4) in a %5 x %6 view")
                                                       .arg(i).arg(at[i].x()).arg(at[i].y()).arg(radius)
                                                       .arg(screen.width()).arg(screen.height())));
    }
    const double closest = BoardMeasure::closestPair(at);
    QVERIFY2(closest > 2 * radius, qPrintable(QStringLiteral("closest vertices %1 pixels apart, radius %2")
                                                  .arg(closest).arg(radius)));
}

QTEST_MAIN(TestBackupBoard)
#include "tst_backupboard.moc"
