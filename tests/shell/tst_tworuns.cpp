#include "shell/mainwidget.h"

#include "childreport.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/console.h"
#include "shell/endsignals.h"
#include "shell/mainwindow.h"
#include "shell/preferencewindow.h"
#include "shellsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTextEdit>
#include <QTimerEvent>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
using ChildReport::field;
using ChildReport::fields;
const char *const storeVariable = "QVN_TWORUNS_STORE";
const char *const applicationName = "tst_tworuns";
// Set for a start killed as its first warning box opens.
const char *const killAtBoxVariable = "QVN_TWORUNS_KILL_AT_BOX";
// Long enough for any machine: a child that has not answered by then never will.
const int hangMs = 120000;

using Session = QPair<QString, QString>;

// A one-objective problem and a named graph, vertex i at (10 i, 5 i + shift).
bool putSession(MainWidget &w, const QString &invariant, const QString &graphName, int shift)
{
    if (!w.problem()->openString(ProblemTexts::single(invariant, QStringLiteral("min")))
        || !GraphFixtures::load(*w.graph(), graphName))
        return false;
    for (int i = 0; i < w.graph()->getBestNbNodes(); ++i)
        w.graph()->setNodePosition(i, 10.0 * i, 5.0 * i + shift);
    return true;
}

void tick(MainWidget &w)
{
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&w, &event);
}

// A run as the program makes it (its window, the end signals), on the
// test's store and folders, that takes one command a line on its standard
// input and answers each with what its boards hold:
//   "put INVARIANT GRAPH SHIFT"  a session on the boards
//   "tick"                       the autosave timer's tick
//   "ticks N"                    N ticks, a vertex moved before each
//   "wd DIR"                     DIR chosen as working directory
//   "quit"                       Exit, answered Ok
int childRun(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    DialogRecorder dialogs;
    EndSignals endSignals;
    auto *window = new MainWindow;
    QObject::connect(&endSignals, &EndSignals::signal_end, window, &MainWindow::endBySignal);
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    endSignals.start();
    window->show();
    MainWidget *w = window->workspace();
    const auto say = [w](const QByteArray &what) {
        const QByteArray out = field("problem", w->problem()->saveString()) + field("graph", w->graph()->graphData())
                               + field("log", w->console()->textArea()->toPlainText()) + what + '\n';
        std::fputs(out.constData(), stdout);
        std::fflush(stdout);
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, int(n));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            const QByteArray &command = words.first();
            if (command == "put" && words.size() == 4) {
                say(putSession(*w, QString::fromLatin1(words[1]), QString::fromLatin1(words[2]), words[3].toInt())
                        ? "put"
                        : "refused");
            } else if (command == "tick") {
                tick(*w);
                say("ticked");
            } else if (command == "ticks" && words.size() == 2) {
                // A vertex moved before each: every save writes new files.
                for (int i = 0; i < words[1].toInt(); ++i) {
                    w->graph()->setNodePosition(0, 1.0 * i, 2.0 * i);
                    tick(*w);
                }
                say("ticked");
            } else if (command == "wd" && words.size() == 2) {
                dialogs.queueFileName(QString::fromLocal8Bit(words[1]));
                w->preferences()->changeWdButton()->click();
                say("chosen");
            } else if (command == "quit") {
                say("quitting");
                dialogs.queueButton(QMessageBox::Ok);
                window->quitQVN();
            }
        }
    });
    say("started");
    return QCoreApplication::exec();
}

// A start killed as its first warning opens, before anyone could read it.
int childKilledAtBox(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    DialogSeam::setHandler([](const DialogSeam::Request &request) {
        if (request.kind == DialogSeam::Warning)
            ::raise(SIGKILL);
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    });
    BuildCalculus calculus;
    MainWidget w(&calculus);
    return 0;
}

// One child run, from its start to its end.
class Run
{
public:
    explicit Run(const QString &store)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(storeVariable), store);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        started = awaited("started");
    }
    ~Run()
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(-1);
        }
    }

    // Sends a command; false unless the run answered it.
    bool send(const QByteArray &command, const QByteArray &answer)
    {
        write(command);
        return awaited(answer);
    }
    void write(const QByteArray &command) { child.write(command + '\n'); }
    // Ends the run with a signal (SIGKILL: nothing of it runs any more).
    bool end(int signalNumber)
    {
        if (::kill(pid_t(child.processId()), signalNumber) != 0 || !child.waitForFinished(hangMs))
            return false;
        return signalNumber == SIGKILL ? child.exitStatus() == QProcess::CrashExit
                                       : child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }
    bool quit()
    {
        return send("quit", "quitting") && child.waitForFinished(hangMs) && child.exitStatus() == QProcess::NormalExit
               && child.exitCode() == 0;
    }
    Session board() const { return Session(told.value("problem"), told.value("graph")); }
    qint64 pid() const { return child.processId(); }

    bool started = false;
    QMap<QByteArray, QString> told;

    // Waits for the answer to a command sent; false when none comes.
    bool awaited(const QByteArray &answer)
    {
        const QByteArray line = '\n' + answer + '\n';
        while (!('\n' + out).contains(line) && child.waitForReadyRead(hangMs))
            out += child.readAllStandardOutput();
        const int at = ('\n' + out).indexOf(line);
        if (at < 0)
            return false;
        told = fields(out.left(at));
        out.remove(0, at + answer.size() + 1);
        return true;
    }

private:
    QProcess child;
    QByteArray out;
};

// Whether dir holds the session whole: the problem text byte for byte and the graph.
bool holdsSession(const QString &dir, const Session &session)
{
    if (FileKit::read(Problem::autosavePath(dir)) != session.first.toLatin1())
        return false;
    Graph saved(QStringLiteral("saved"), false);
    return saved.loadAutosaveText(FileKit::read(Graph::autosavePath(dir))) && saved.graphData() == session.second;
}

// The folders a text names that hold a session kept aside.
QStringList foldersNamed(const QString &text)
{
    QStringList folders;
    for (const QString &line : text.split(QLatin1Char('\n')))
        for (int at = line.indexOf(QLatin1Char('/')); at >= 0; at = line.indexOf(QLatin1Char('/'), at + 1)) {
            const int end = line.indexOf(QStringLiteral(": "), at);
            const QString path = line.mid(at, end < 0 ? -1 : end - at);
            if (QFileInfo(path).isDir() && path.contains(QStringLiteral("Quelvan session kept ")))
                folders << path;
            if (end >= 0)
                break;
        }
    return folders;
}
} // namespace

// Two runs of the program open at once on one settings file and one data
// folder, each a process of its own: whatever the order of their saves,
// quits and ends, the next start brings back the session of the last quit,
// and names where every other session they saved is kept.
class TestTwoRuns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lastQuitComesBack_data();
    void lastQuitComesBack();
    void startBesideRestoringRun_data();
    void startBesideRestoringRun();

private:
    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<QTemporaryDir> workDir;
};

void TestTwoRuns::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(applicationName)));
    calculus.reset(new BuildCalculus);
}

void TestTwoRuns::init()
{
    ShellSandbox::clearSettings();
    workDir.reset(new QTemporaryDir);
    QDir(ShellSandbox::dataFolder()).removeRecursively();
    QDir().mkpath(ShellSandbox::dataFolder());
}

void TestTwoRuns::lastQuitComesBack_data()
{
    // Each act: "a put", "b tick", "a quit", "b term" (SIGTERM), "b kill"
    // (SIGKILL), "a wd W2" (a folder of its own chosen), "both N" (N ticks
    // of each run, at the same time); the runs are started
    // first, in this order, with Reload environment ticked and W1 as working
    // directory. "last": the run whose session the next start brings back.
    QTest::addColumn<QStringList>("acts");
    QTest::addColumn<QString>("last");
    QTest::newRow("a quits, b ticks, b killed") << QStringList{"a put", "b put", "a quit", "b tick", "b kill"} << "a";
    QTest::newRow("a ends by SIGTERM, b ticks, b killed")
        << QStringList{"a put", "b put", "a term", "b tick", "b kill"} << "a";
    QTest::newRow("a quits, b ticks, b quits") << QStringList{"a put", "b put", "a quit", "b tick", "b quit"} << "b";
    QTest::newRow("both tick in turn, a quits, b ticks, b killed")
        << QStringList{"a put", "b put", "a tick", "b tick", "a tick", "b tick", "a quit", "b tick", "b kill"}
        << "a";
    QTest::newRow("both tick in turn, b quits, a ticks, a quits")
        << QStringList{"a put", "b put", "a tick", "b tick", "b quit", "a tick", "a quit"} << "a";
    QTest::newRow("a chooses a folder of its own, b quits into the first")
        << QStringList{"a put", "b put", "a wd W2", "a tick", "b tick", "b quit", "a kill"} << "b";
    QTest::newRow("a chooses a folder of its own and quits, b quits into the first")
        << QStringList{"a put", "b put", "a wd W2", "a quit", "b tick", "b quit"} << "b";
    QTest::newRow("both save at once, many times, a quits, b killed")
        << QStringList{"a put", "b put", "both 40", "a quit", "b tick", "b kill"} << "a";
    QTest::newRow("b quits into the first, then a quits from a folder of its own")
        << QStringList{"a put", "b put", "a wd W2", "b quit", "a tick", "a quit"} << "a";
}

void TestTwoRuns::lastQuitComesBack()
{
    QFETCH(QStringList, acts);
    QFETCH(QString, last);
    const QString w1 = workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    {
        QSettings settings;
        settings.setValue("wd", w1);
        settings.setValue("reload", true);
    }
    Run a(sandbox->store.path());
    QVERIFY(a.started);
    Run b(sandbox->store.path());
    QVERIFY(b.started);
    // Every session a run held when it saved, quit or ended.
    QList<Session> saved;
    QMap<QString, Session> held;
    const QMap<QString, QString> putOf{{"a", "ORDER Petersen 0"}, {"b", "SIZE paw 3"}};
    for (const QString &act : acts) {
        const QStringList words = act.split(' ');
        if (words[0] == "both") {
            // Sent to both before either answers: their saves overlap.
            a.write("ticks " + words[1].toLatin1());
            b.write("ticks " + words[1].toLatin1());
            QVERIFY(a.awaited("ticked") && b.awaited("ticked"));
            saved << a.board() << b.board();
            continue;
        }
        Run &run = words[0] == "a" ? a : b;
        const QString &what = words[1];
        bool done = false;
        if (what == "put") {
            done = run.send("put " + putOf.value(words[0]).toLatin1(), "put");
            held[words[0]] = run.board();
        } else if (what == "tick") {
            done = run.send("tick", "ticked");
            saved << run.board();
        } else if (what == "wd") {
            done = run.send("wd " + QFile::encodeName(w2), "chosen");
            saved << run.board();
        } else if (what == "quit") {
            saved << held.value(words[0]);
            done = run.quit();
        } else if (what == "term") {
            saved << held.value(words[0]);
            done = run.end(SIGTERM);
        } else if (what == "kill") {
            done = run.end(SIGKILL);
        }
        QVERIFY2(done, qPrintable(act));
    }
    QVERIFY(held.value("a") != held.value("b"));

    // A start killed before its warning could be read leaves the folders to
    // be named by the next.
    {
        QProcess killed;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(storeVariable), sandbox->store.path());
        environment.insert(QLatin1String(killAtBoxVariable), QStringLiteral("1"));
        killed.setProcessEnvironment(environment);
        killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        killed.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(killed.waitForFinished(hangMs));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    }
    DialogRecorder dialogs;
    auto w = std::unique_ptr<MainWidget>(new MainWidget(calculus.get()));
    const Session back(w->problem()->saveString(), w->graph()->graphData());
    QCOMPARE(back, held.value(last));
    QStringList boxes;
    for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
        boxes << box.text;
    const QString told = boxes.join("\n");
    QVERIFY2(!told.contains("damaged"), qPrintable(told));
    QVERIFY(dialogs.of(DialogSeam::Question).isEmpty());
    // Every other session saved is whole in a folder the box names.
    const QStringList named = foldersNamed(told);
    for (const Session &session : saved) {
        if (session == back)
            continue;
        bool found = false;
        for (const QString &folder : named)
            found = found || holdsSession(folder, session);
        QVERIFY2(found, qPrintable("not kept where named: " + session.first + "\n" + told));
    }
    // Named once: a start after a run that ended without a save says nothing more.
    w.reset();
    dialogs.requests.clear();
    w.reset(new MainWidget(calculus.get()));
    QCOMPARE(Session(w->problem()->saveString(), w->graph()->graphData()), back);
    QVERIFY(dialogs.requests.isEmpty());
}

void TestTwoRuns::startBesideRestoringRun_data()
{
    QTest::addColumn<bool>("markerAlive");
    QTest::newRow("the run that left the mark is open") << true;
    QTest::newRow("the run that left the mark is gone") << false;
}

// A start finds the mark a restore leaves on disk while it runs. It asks
// "Last session" only when the run that left it is gone, not while that run
// is open and may still be bringing the session back.
void TestTwoRuns::startBesideRestoringRun()
{
    QFETCH(bool, markerAlive);
    {
        DialogRecorder dialogs;
        MainWidget first(calculus.get());
        first.slot_set_reload(true);
        QVERIFY(putSession(first, "ORDER", "Petersen", 0));
        QVERIFY(first.quit());
    }
    Run open(sandbox->store.path());
    QVERIFY(open.started);
    qint64 marker = open.pid();
    if (!markerAlive) {
        QProcess gone;
        gone.start(QStringLiteral("true"), QStringList());
        QVERIFY(gone.waitForFinished(hangMs));
        marker = gone.processId();
    }
    {
        QSettings settings;
        settings.setValue("reload", false);
        settings.setValue("restoring", QString::number(marker) + "@" + QSysInfo::machineHostName());
    }
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(dialogs.of(DialogSeam::Question).size(), markerAlive ? 0 : 1);
    QCOMPARE(w.problem()->saveString(), open.board().first);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString store = qEnvironmentVariable(storeVariable);
    if (!store.isEmpty() && qEnvironmentVariableIsSet(killAtBoxVariable))
        return childKilledAtBox(store);
    if (!store.isEmpty())
        return childRun(store);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTwoRuns test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tworuns.moc"
