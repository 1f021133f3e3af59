/*
 * Runs the save, load, export and print dialogs of a graph and its board with scripted answers,
 * then checks the disk and the graph. A data row carries a Dialog value as an int, and Board::run
 * turns it into the matching slot call. The DialogRecorder has to exist before that call, since it
 * supplies the answer and records what was asked. Cancelled rows compare the graph before and
 * after; typed rows look for one file.
 */
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graphfixtures.h"
#include "graphstate.h"
#include "requestlist.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The file dialogs of the graph and its board, as the user meets them: a
// cancel is silent, a typed name gets the format's suffix.
class TestGraphDialogs : public QObject
{
    Q_OBJECT
private slots:
    void cancelled_data();
    void cancelled();
    void typedName_data();
    void typedName();
};

namespace {
enum Dialog { Save, Open, Export, Print };

struct Board {
    Graph g{QStringLiteral("graph"), true};
    // Takes the address of g, so g must stay declared first: it is built before the board and
    // destroyed after it.
    GraphBoard b{&g};
    Board() { GraphFixtures::load(g, "paw"); }
    void run(int dialog)
    {
        switch (dialog) {
        case Save:
            g.slot_save();
            break;
        case Open:
            g.slot_open();
            break;
        case Export:
            g.slot_export_graph();
            break;
        case Print:
            b.slot_print();
            break;
        }
    }
};

QStringList filesUnder(const QString &path)
{
    // Hidden is needed for the ".k4" row, whose file would otherwise not be listed on Unix.
    // Folders are left out, so "sub.d" does not show up.
    return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

void TestGraphDialogs::cancelled_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::newRow("save") << int(Save) << "Save graph as" << "*.gqvn3";
    QTest::newRow("load") << int(Open) << "Choose graph to load" << "*.gqvn3";
    QTest::newRow("export") << int(Export) << "Export graph as" << "*.edgelist";
    QTest::newRow("print") << int(Print) << "Save  graphs as " << "*.pdf";
}

// No box, no file, no redraw, and the remembered folder stays.
void TestGraphDialogs::cancelled()
{
    QFETCH(int, dialog);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QTemporaryDir dir;
    Board w;
    w.g.setWD(dir.path());
    // Taken after setWD, so a difference can only come from the dialog run.
    const GraphState before = GraphState::of(w.g);
    QSignalSpy redraws(&w.g, &Graph::signal_display_changed);
    QSignalSpy console(&w.g, &Graph::signal_console);
    // With no file name queued, the recorder answers as a user who cancels.
    DialogRecorder answers;
    w.run(dialog);
    QCOMPARE(requestList(answers), QStringList("file " + title + " | " + dir.path() + " | " + filter));
    QVERIFY(GraphState::of(w.g) == before);
    QCOMPARE(w.g.getWD(), dir.path());
    QCOMPARE(redraws.count(), 0);
    QCOMPARE(console.count(), 0);
    QCOMPARE(filesUnder(dir.path()), QStringList());
}

void TestGraphDialogs::typedName_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("save bare") << int(Save) << "k4" << "k4.gqvn3";
    QTest::newRow("save with suffix") << int(Save) << "k4.txt" << "k4.txt";
    QTest::newRow("save other suffix") << int(Save) << "my.graphs" << "my.graphs";
    // A leading dot already counts as a suffix, and so does the trailing dot in the next row.
    QTest::newRow("save hidden name") << int(Save) << ".k4" << ".k4";
    QTest::newRow("save trailing dot") << int(Save) << "k4." << "k4.";
    // Only the last part of the path decides: the dot in "sub.d" does not stop "k4" from getting
    // ".gqvn3".
    QTest::newRow("save in dotted folder") << int(Save) << "sub.d/k4" << "sub.d/k4.gqvn3";
    QTest::newRow("export bare") << int(Export) << "p3" << "p3.edgelist";
    QTest::newRow("export with suffix") << int(Export) << "p3.txt" << "p3.txt";
    QTest::newRow("print bare") << int(Print) << "c5" << "c5.pdf";
    QTest::newRow("print with suffix") << int(Print) << "c5.txt" << "c5.txt";
}

// Exactly the expected file is written, and the dialog remembers its folder.
void TestGraphDialogs::typedName()
{
    QFETCH(int, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub.d"));
    Board w;
    w.g.setWD(dir.path());
    DialogRecorder answers;
    answers.queueFileName(dir.filePath(typed));
    w.run(dialog);
    QCOMPARE(answers.of(DialogSeam::Warning).size(), 0);
    const QFileInfo file(dir.filePath(written));
    // Comparing the whole listing also catches a second file left beside the expected one.
    QCOMPARE(filesUnder(file.absolutePath()), QStringList(file.fileName()));
    QCOMPARE(w.g.getWD(), file.absolutePath());
}

QTEST_MAIN(TestGraphDialogs)
#include "tst_graphdialogs.moc"
