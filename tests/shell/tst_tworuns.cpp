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
#include "shell/sessionfolder.h"
#include "shellsandbox.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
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
//   "wd DIR"                     DIR chosen as working directory (a
//                                question about the files found there
//                                answered Yes: open that session)
//   "wdno DIR"                   the same, the question answered No (keep
//                                the current session there)
//   "reload 0|1"                 the "Reload environment" box clicked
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
                               + field("graphfile", QString::fromLatin1(w->graph()->autosaveText()))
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
            const QByteArray line = pending.left(end);
            const QList<QByteArray> words = line.split(' ');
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
            } else if ((command == "wd" || command == "wdno") && words.size() >= 2) {
                if (command == "wdno")
                    dialogs.queueButton(QMessageBox::No);
                dialogs.queueFileName(QString::fromLocal8Bit(line.mid(command.size() + 1)));
                w->preferences()->changeWdButton()->click();
                say("chosen");
            } else if (command == "reload" && words.size() == 2) {
                QCheckBox *box = w->preferences()->reloadBox();
                if (box->isChecked() != (words[1] == "1"))
                    box->click();
                say("clicked");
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

// Every folder kept aside below root, at any depth.
QStringList keptBelow(const QString &root)
{
    QStringList folders;
    QDirIterator it(root, {QStringLiteral("Quelvan session kept *")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    folders.sort();
    return folders;
}

// The files of a folder with their bytes, for "as it was named".
QMap<QString, QByteArray> contentOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : FileKit::tree(folder))
        files.insert(name, FileKit::read(folder + QLatin1Char('/') + name));
    return files;
}

// A start in this process, as a later run's: what it brought back and the
// text of its warnings. It ends without a save.
QString startHere(BuildCalculus *calculus, Session &back)
{
    DialogRecorder dialogs;
    MainWidget w(calculus);
    back = Session(w.problem()->saveString(), w.graph()->graphData());
    QStringList boxes;
    for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
        boxes << box.text;
    return boxes.join("\n");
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
    void namedFolderStays();
    void workingDirectoryOfAnotherRun();
    void lastChoiceStands_data();
    void lastChoiceStands();
    void choiceWhileSettingsLockHeld_data();
    void choiceWhileSettingsLockHeld();
    void keptOnce_data();
    void keptOnce();
    void keptFolderChosenKeepsItsFiles();
    void lockHeldByStoppedRun_data();
    void lockHeldByStoppedRun();

private:
    QString runApart(Run &a, Run &b, const QString &w1);
    static void startShared(const QString &w1);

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
    // Each act: "a put", "b tick", "a quit", "b term" (SIGTERM), "b int"
    // (SIGINT), "b kill" (SIGKILL), "b start" (started only then, beside the
    // other), "a wd W2" (a folder of its own chosen), "both N" (N ticks of
    // a and b, at the same time); runs a, b (and c, when an act names it)
    // with no "start" act are started first, in this order, with Reload environment ticked and W1 as working
    // directory ("in a kept folder" first: W1 is a folder kept aside, as a
    // researcher reopens one). "last": the run whose session the next start
    // brings back: the last save where the session is kept, made by the run
    // that held it last.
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
    // b's quit while a writes where the session is kept leaves b's session
    // in its own folder, named by the next start.
    QTest::newRow("a chooses a folder of its own, b quits, a killed")
        << QStringList{"a put", "b put", "a wd W2", "a tick", "b tick", "b quit", "a kill"} << "a";
    QTest::newRow("a chooses a folder of its own and quits, b quits into the first")
        << QStringList{"a put", "b put", "a wd W2", "a quit", "b tick", "b quit"} << "b";
    QTest::newRow("both save at once, many times, a quits, b killed")
        << QStringList{"a put", "b put", "both 40", "a quit", "b tick", "b kill"} << "a";
    QTest::newRow("b quits into the first, then a quits from a folder of its own")
        << QStringList{"a put", "b put", "a wd W2", "b quit", "a tick", "a quit"} << "a";
    QTest::newRow("in a kept folder: a quits, b quits")
        << QStringList{"in a kept folder", "a put", "b put", "a tick", "b tick", "a quit", "b quit"} << "b";
    QTest::newRow("in a kept folder: a by SIGINT, b by SIGTERM")
        << QStringList{"in a kept folder", "a put", "b put", "a tick", "b tick", "a int", "b term"} << "b";
    QTest::newRow("in a kept folder: both tick, b quits, a quits")
        << QStringList{"in a kept folder", "a put", "b put", "both 3", "b quit", "a quit"} << "a";
    QTest::newRow("in a kept folder, three runs: b quits, a quits, c quits")
        << QStringList{"in a kept folder", "a put", "b put", "c put", "a tick", "b tick", "c tick", "b quit",
                       "a quit", "c tick", "c quit"}
        << "c";
    QTest::newRow("in a kept folder, three runs: a killed, b quits, c killed")
        << QStringList{"in a kept folder", "a put", "b put", "c put", "a tick", "b tick", "c tick", "a kill",
                       "b quit", "c kill"}
        << "b";
    // b brings back what a saved, then changes it; a's later save stays.
    QTest::newRow("b starts from a's save, a quits, b ticks, b killed")
        << QStringList{"a put", "a tick", "b start", "b put", "b tick", "a quit", "b tick", "b kill"} << "a";
    QTest::newRow("b starts from a's save, a quits, b ticks, b quits")
        << QStringList{"a put", "a tick", "b start", "b put", "b tick", "a quit", "b tick", "b quit"} << "b";
    // a starts while b is open: b's copies stay b's.
    QTest::newRow("a starts beside b, ticks, b killed, a killed")
        << QStringList{"b put", "b tick", "a start", "a put", "a tick", "b kill", "a kill"} << "b";
    QTest::newRow("a starts beside b, ticks, b killed, a quits")
        << QStringList{"b put", "b tick", "a start", "a put", "a tick", "b kill", "a tick", "a quit"} << "a";
}

void TestTwoRuns::lastQuitComesBack()
{
    QFETCH(QStringList, acts);
    QFETCH(QString, last);
    const bool inKept = acts.first() == "in a kept folder";
    if (inKept)
        acts.removeFirst();
    const QString w1 = inKept ? SessionFolder::keptName(workDir->path()) : workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    {
        QSettings settings;
        settings.setValue("wd", w1);
        settings.setValue("reload", true);
    }
    QMap<QString, std::shared_ptr<Run>> runs;
    QStringList names{QStringLiteral("a"), QStringLiteral("b")};
    for (const QString &act : acts)
        if (act.startsWith("c "))
            names = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (const QString &name : names)
        if (!acts.contains(name + " start")) {
            runs[name].reset(new Run(sandbox->store.path()));
            QVERIFY(runs[name]->started);
        }
    // Every session a run held when it saved, quit or ended.
    QList<Session> saved;
    QMap<QString, Session> held;
    const QMap<QString, QString> putOf{{"a", "ORDER Petersen 0"}, {"b", "SIZE paw 3"}, {"c", "SIZE Petersen 5"}};
    for (const QString &act : acts) {
        const QStringList words = act.split(' ');
        if (words[0] == "both") {
            Run &a = *runs["a"];
            Run &b = *runs["b"];
            // Sent to both before either answers: their saves overlap.
            a.write("ticks " + words[1].toLatin1());
            b.write("ticks " + words[1].toLatin1());
            QVERIFY(a.awaited("ticked") && b.awaited("ticked"));
            saved << a.board() << b.board();
            continue;
        }
        const QString &what = words[1];
        if (what == "start") {
            runs[words[0]].reset(new Run(sandbox->store.path()));
            QVERIFY2(runs[words[0]]->started, qPrintable(act));
            held[words[0]] = runs[words[0]]->board();
            continue;
        }
        Run &run = *runs[words[0]];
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
        } else if (what == "term" || what == "int") {
            saved << held.value(words[0]);
            done = run.end(what == "term" ? SIGTERM : SIGINT);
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


// Two runs on W1, each with its session on the board; a saves first, so
// b's tick goes to a folder of its own. Gives that folder.
QString TestTwoRuns::runApart(Run &a, Run &b, const QString &w1)
{
    if (!a.send("put ORDER Petersen 0", "put") || !b.send("put SIZE paw 3", "put") || !a.send("tick", "ticked")
        || !b.send("tick", "ticked"))
        return QString();
    const QStringList kept = keptBelow(w1);
    if (kept.size() != 1 || !holdsSession(kept.first(), b.board()))
        return QString();
    return kept.first();
}

void TestTwoRuns::startShared(const QString &w1)
{
    QSettings settings;
    settings.setValue("wd", w1);
    settings.setValue("reload", true);
}

// A start beside a run that autosaves into a folder of its own names no
// folder the program later removes or writes into: every folder its box
// names holds, once both runs have ended, what it held when named.
void TestTwoRuns::namedFolderStays()
{
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    Run a(sandbox->store.path());
    Run b(sandbox->store.path());
    QVERIFY(a.started && b.started);
    const QString apart = runApart(a, b, w1);
    QVERIFY(!apart.isEmpty());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QMap<QString, QMap<QString, QByteArray>> named;
    for (const QString &folder : foldersNamed(told))
        named.insert(folder, contentOf(folder));
    QVERIFY(b.send("tick", "ticked"));
    QVERIFY(b.quit());
    QVERIFY(a.quit());
    for (auto it = named.constBegin(); it != named.constEnd(); ++it)
        QVERIFY2(contentOf(it.key()) == it.value(), qPrintable("changed since named: " + it.key() + "\n" + told));
}

// A folder another run autosaves into, chosen as working directory (opening
// the session found there): from then on it is the chooser's. The first run
// neither writes there again nor removes anything there; the save numbers
// there only rise; nothing is kept aside inside it.
void TestTwoRuns::workingDirectoryOfAnotherRun()
{
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    Run a(sandbox->store.path());
    Run b(sandbox->store.path());
    QVERIFY(a.started && b.started);
    const QString apart = runApart(a, b, w1);
    QVERIFY(!apart.isEmpty());
    Run c(sandbox->store.path());
    QVERIFY(c.started);
    QVERIFY(c.send("wd " + QFile::encodeName(apart), "chosen"));
    QCOMPARE(c.board(), b.board());
    QVERIFY(c.send("put SIZE Petersen 7", "put"));
    QVERIFY(c.send("tick", "ticked"));
    const Session ours = c.board();
    QVERIFY(holdsSession(apart, ours));
    const auto counter = [&apart] {
        SessionFolder side(apart);
        return side.newestCounter();
    };
    qint64 seen = counter();
    for (const QByteArray &act : {QByteArray("b tick"), QByteArray("c tick"), QByteArray("b tick"),
                                  QByteArray("b quit"), QByteArray("c tick")}) {
        Run &run = act.startsWith('b') ? b : c;
        QVERIFY2(act.endsWith("quit") ? run.quit() : run.send("tick", "ticked"), act.constData());
        QVERIFY2(holdsSession(apart, ours), act.constData());
        QVERIFY2(counter() >= seen, act.constData());
        seen = counter();
        QVERIFY2(keptBelow(apart).isEmpty(), qPrintable(keptBelow(apart).join('\n')));
    }
    // The chooser's quit keeps a's session aside beside the folder, not in it.
    QVERIFY(a.send("tick", "ticked"));
    QVERIFY(c.quit());
    QVERIFY2(keptBelow(apart).isEmpty(), qPrintable(keptBelow(apart).join('\n')));
    QVERIFY(holdsSession(apart, ours));
    QVERIFY(a.quit());
}

void TestTwoRuns::lastChoiceStands_data()
{
    // Both runs open with Reload environment ticked; "b 0": b unticks it.
    QTest::addColumn<QStringList>("acts");
    QTest::addColumn<bool>("reload");
    QTest::newRow("b unticks and quits, a quits") << QStringList{"b 0", "b quit", "a quit"} << false;
    QTest::newRow("b unticks, a quits, b quits") << QStringList{"b 0", "a quit", "b quit"} << false;
    QTest::newRow("b unticks, a ticks, both quit") << QStringList{"b 0", "a tick", "a quit", "b quit"} << false;
    QTest::newRow("b unticks, a ticks it again, b quits, a quits")
        << QStringList{"b 0", "a 0", "a 1", "b quit", "a quit"} << true;
    QTest::newRow("b unticks and is ended by SIGTERM, a quits") << QStringList{"b 0", "b term", "a quit"} << false;
}

// A preference changed in one run stands when the other, which never
// touched it, saves or quits afterwards.
void TestTwoRuns::lastChoiceStands()
{
    QFETCH(QStringList, acts);
    QFETCH(bool, reload);
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    Run a(sandbox->store.path());
    Run b(sandbox->store.path());
    QVERIFY(a.started && b.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put") && b.send("put SIZE paw 3", "put"));
    for (const QString &act : acts) {
        const QStringList words = act.split(' ');
        Run &run = words[0] == "a" ? a : b;
        bool done = false;
        if (words[1] == "quit")
            done = run.quit();
        else if (words[1] == "term")
            done = run.end(SIGTERM);
        else if (words[1] == "tick")
            done = run.send("tick", "ticked");
        else
            done = run.send("reload " + words[1].toLatin1(), "clicked");
        QVERIFY2(done, qPrintable(act));
    }
    QCOMPARE(QSettings().value("reload").toBool(), reload);
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.reloadFlag(), reload);
    const QString back = w.problem()->saveString();
    QCOMPARE(back == a.board().first || back == b.board().first, reload);
}

void TestTwoRuns::choiceWhileSettingsLockHeld_data()
{
    // After the choice, with the settings' lock still held: "free" (the
    // holder is gone), "a tick", "c tick", "a quit", "c quit" (c is a run in
    // this process). "reload": the preference the settings hold at the end;
    // "said": what c's quit says, when not empty.
    QTest::addColumn<QStringList>("acts");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<QString>("said");
    QTest::newRow("freed, a ticks, c ticks, a quits, c quits")
        << QStringList{"free", "a tick", "c tick", "a quit", "c quit"} << true << "";
    QTest::newRow("freed, a quits, c quits") << QStringList{"free", "a quit", "c quit"} << true << "";
    QTest::newRow("freed, c ticks, a ticks, a quits, c quits")
        << QStringList{"free", "c tick", "a tick", "a quit", "c quit"} << true << "";
    QTest::newRow("freed, a quits, c ticks, c quits")
        << QStringList{"free", "a quit", "c tick", "c quit"} << true << "";
    QTest::newRow("a quits, c quits while it is held")
        << QStringList{"a quit", "c quit"} << false
        << "Reload environment (ticked) could not be saved in the settings: another run of the program holds "
           "their lock";
}

// "Reload environment" ticked in a run that does not write where the session
// is kept, while a third run is stopped holding the settings' lock: the log
// says once that it waits; the first save of either run that finds the lock
// free writes it, and no save of the run that never touched it writes the
// old value back over it; a quit that cannot write it says so.
void TestTwoRuns::choiceWhileSettingsLockHeld()
{
    QFETCH(QStringList, acts);
    QFETCH(bool, reload);
    QFETCH(QString, said);
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    QSettings().setValue("reload", false);
    Run a(sandbox->store.path());
    QVERIFY(a.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    DialogRecorder dialogs;
    auto c = std::unique_ptr<MainWidget>(new MainWidget(calculus.get()));
    QVERIFY(putSession(*c, "SIZE", "paw", 3));
    tick(*c);
    QProcess holder;
    const QString settingsLock = QSettings().fileName() + ".lock";
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start("sh", {"-c", "exec 9>>\"$0\"; flock -x 9; printf '%s\\nsleep\\n%s\\n' $$ \"$(hostname)\" > \"$0\"; "
                              "echo held; exec sleep 600",
                        settingsLock});
    QVERIFY(holder.waitForReadyRead(hangMs));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));
    QCOMPARE(::kill(pid_t(holder.processId()), SIGSTOP), 0);
    const auto release = [&holder, &settingsLock] {
        ::kill(pid_t(holder.processId()), SIGCONT);
        holder.kill();
        holder.waitForFinished(hangMs);
        QFile::remove(settingsLock);
    };
    c->preferences()->reloadBox()->click();
    QVERIFY(c->reloadFlag());
    tick(*c);
    QVERIFY(a.send("tick", "ticked"));
    tick(*c);
    QCOMPARE(QSettings().value("reload").toBool(), false);
    const QString waits = "Reload environment (ticked) is not saved in the settings yet";
    const int saidWaiting = c->console()->textArea()->toPlainText().count(waits);
    for (const QString &act : acts) {
        bool done = true;
        if (act == "free")
            release();
        else if (act == "a tick")
            done = a.send("tick", "ticked");
        else if (act == "a quit")
            done = a.quit();
        else if (act == "c tick")
            tick(*c);
        else if (act == "c quit")
            done = c->quit(true);
        QVERIFY2(done, qPrintable(act));
    }
    QStringList boxes;
    for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
        boxes << box.text;
    c.reset();
    release();
    QCOMPARE(QSettings().value("reload").toBool(), reload);
    const QString told = boxes.join("\n");
    if (said.isEmpty())
        QVERIFY2(told.isEmpty(), qPrintable(told));
    else
        QVERIFY2(told.contains(said), qPrintable(told));
    QCOMPARE(saidWaiting, 1);
}

void TestTwoRuns::keptOnce_data()
{
    // Rounds of two runs on W1: "a put", "b tick", "a quit", "b kill",
    // "a start" (a new run in a's place), "c wd KEPT" (the newest folder
    // kept aside chosen as working directory). Every run is started with
    // Reload environment ticked.
    QTest::addColumn<QStringList>("acts");
    QTest::newRow("b's quit keeps a's session aside, a quits unchanged")
        << QStringList{"a put", "b put", "a tick", "b quit", "a quit"};
    QTest::newRow("rounds of starts and quits")
        << QStringList{"a put", "b put", "a tick", "b quit", "a quit", "a start", "b start", "b put", "a tick",
                       "b tick", "a tick", "a quit", "b quit", "a start", "b start", "a put", "b tick", "a tick",
                       "b quit", "a kill", "a start", "b start", "a tick", "b quit", "a quit"};
    QTest::newRow("a kept folder chosen as working directory, then kept aside again")
        << QStringList{"a put", "b put", "a tick", "b quit", "a quit", "a start", "b start", "a wd KEPT", "b put",
                       "b tick", "a tick", "a quit", "b quit"};
}

// However runs start, save, quit and end beside each other, a session is
// kept aside once: no two folders kept aside hold the same session, and no
// folder is kept aside inside another.
void TestTwoRuns::keptOnce()
{
    QFETCH(QStringList, acts);
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    std::unique_ptr<Run> runs[2];
    const QMap<QString, QByteArray> putOf{{"a", "ORDER Petersen"}, {"b", "SIZE paw"}};
    int round = 0;
    for (const QString &act : acts) {
        const QStringList words = act.split(' ');
        std::unique_ptr<Run> &run = runs[words[0] == "a" ? 0 : 1];
        if (!run || words[1] == "start") {
            run.reset(new Run(sandbox->store.path()));
            QVERIFY2(run->started, qPrintable(act));
            if (words[1] == "start")
                continue;
        }
        bool done = false;
        if (words[1] == "put") {
            ++round;
            done = run->send("put " + putOf.value(words[0]) + ' ' + QByteArray::number(round), "put");
        } else if (words[1] == "tick") {
            done = run->send("tick", "ticked");
        } else if (words[1] == "quit") {
            done = run->quit();
        } else if (words[1] == "kill") {
            done = run->end(SIGKILL);
        } else if (words[1] == "wd") {
            const QStringList kept = keptBelow(w1);
            done = !kept.isEmpty() && run->send("wd " + QFile::encodeName(kept.last()), "chosen");
        }
        QVERIFY2(done, qPrintable(act));
    }
    const QStringList kept = keptBelow(w1);
    QMap<QByteArray, QString> sessions;
    // The session kept where the next start reads it is kept aside only in
    // a folder of a run that quit beside the one that kept it there, which
    // the next start names as a copy of the session in use.
    Session back;
    const QString told = startHere(calculus.get(), back);
    const auto printOf = [](const QString &folder) {
        return FileKit::read(Problem::autosavePath(folder)) + '\n'
               + SessionFolder::graphString(FileKit::read(Graph::autosavePath(folder))).toLatin1();
    };
    for (const QString &folder : kept) {
        QVERIFY2(QFileInfo(folder).path() == w1, qPrintable("kept inside another: " + folder));
        const QByteArray print = printOf(folder);
        if (print == printOf(w1)) {
            QVERIFY2(told.contains(folder + ": ") && told.contains("only a copy of the session now in use"),
                     qPrintable(folder + "\n" + told));
            continue;
        }
        QVERIFY2(!sessions.contains(print), qPrintable("kept twice: " + folder + " and " + sessions.value(print)));
        sessions.insert(print, folder);
    }
    qInfo("%d folders kept aside", int(kept.size()));
}

// A folder kept aside, reopened as working directory by one run and later
// chosen by another whose board holds another session, answered No: the
// files found there are kept aside first, as the question says, in a new
// folder beside it, and the folder then keeps the chooser's session.
void TestTwoRuns::keptFolderChosenKeepsItsFiles()
{
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    const QString kept = SessionFolder::keptName(w1);
    QVERIFY(QDir().mkpath(kept));
    Session first;
    {
        Run r(sandbox->store.path());
        QVERIFY(r.started);
        QVERIFY(r.send("wd " + QFile::encodeName(kept), "chosen"));
        QVERIFY(r.send("put SIZE Petersen 4", "put"));
        first = r.board();
        QVERIFY(r.quit());
    }
    QVERIFY(holdsSession(kept, first));
    // Not brought back: the session found there is not this run's.
    QSettings().setValue("reload", false);
    Run a(sandbox->store.path());
    QVERIFY(a.started);
    QVERIFY(a.send("wd " + QFile::encodeName(w1), "chosen"));
    QVERIFY(a.send("put ORDER paw 2", "put"));
    QVERIFY(a.send("tick", "ticked"));
    const QStringList before = keptBelow(w1);
    QVERIFY(a.send("wdno " + QFile::encodeName(kept), "chosen"));
    QVERIFY(a.send("tick", "ticked"));
    QVERIFY(holdsSession(kept, a.board()));
    QStringList made = keptBelow(w1);
    for (const QString &folder : before)
        made.removeAll(folder);
    QCOMPARE(made.size(), 1);
    QVERIFY2(holdsSession(made.first(), first), qPrintable(made.first()));
    QVERIFY(QFileInfo::exists(SessionFolder::sidePath(made.first())));
    QVERIFY(a.quit());
}

void TestTwoRuns::lockHeldByStoppedRun_data()
{
    QTest::addColumn<QString>("lock");
    QTest::newRow("the settings' lock") << "settings";
    QTest::newRow("the lock on the copies") << "copies";
}

// Another run stopped (SIGSTOP, a debugger) while it holds a lock: a tick and
// a working directory chosen are answered, and keep the session in the files;
// a start is answered after one bounded wait; once the lock is free, the
// next tick writes the settings too.
void TestTwoRuns::lockHeldByStoppedRun()
{
    QFETCH(QString, lock);
    const QString w1 = workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    startShared(w1);
    Run a(sandbox->store.path());
    QVERIFY(a.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put"));
    QVERIFY(a.send("tick", "ticked"));
    // A holder as a run of the program leaves it: the settings' lock names
    // it (process, name, host) and is locked by it.
    QProcess holder;
    const QString settingsLock = QSettings().fileName() + ".lock";
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // One process holds it from start to end (the shell becomes the sleep).
    if (lock == "settings")
        holder.start("sh", {"-c", "exec 9>>\"$0\"; flock -x 9; printf '%s\\nsleep\\n%s\\n' $$ \"$(hostname)\" > \"$0\"; "
                                  "echo held; exec sleep 600",
                            settingsLock});
    else
        holder.start("sh", {"-c", "exec 9<\"$0\"; flock -x 9; echo held; exec sleep 600", ShellSandbox::dataFolder()});
    QVERIFY(holder.waitForReadyRead(hangMs));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));
    QCOMPARE(::kill(pid_t(holder.processId()), SIGSTOP), 0);
    QVERIFY(a.send("put SIZE paw 1", "put"));
    QVERIFY(a.send("tick", "ticked"));
    // The copies' lock makes a tick try again a moment later.
    if (lock == "settings")
        QVERIFY(holdsSession(w1, a.board()));
    QVERIFY(a.send("wd " + QFile::encodeName(w2), "chosen"));
    QVERIFY(holdsSession(w2, a.board()));
    // Said once while it waits for the settings.
    QCOMPARE(a.told.value("log").count("The working directory " + w2 + " is not saved in the settings yet"),
             lock == "settings" ? 1 : 0);
    {
        Run b(sandbox->store.path());
        QVERIFY(b.started);
        QVERIFY(b.send("tick", "ticked"));
        QVERIFY(b.end(SIGKILL));
    }
    ::kill(pid_t(holder.processId()), SIGCONT);
    holder.kill();
    QVERIFY(holder.waitForFinished(hangMs));
    QFile::remove(settingsLock);
    QVERIFY(a.send("tick", "ticked"));
    QCOMPARE(QSettings().value("problem").toString(), a.board().first);
    QCOMPARE(QSettings().value("wd").toString(), w2);
    QCOMPARE(a.told.value("log").count("The working directory " + w2 + " is saved in the settings now"),
             lock == "settings" ? 1 : 0);
    QVERIFY(a.quit());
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
