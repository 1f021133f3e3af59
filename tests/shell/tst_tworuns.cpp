#include "shell/mainwidget.h"

#include "childreport.h"
#include "common/countedsavefile.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/console.h"
#include "shell/endsignals.h"
#include "shell/folderhold.h"
#include "shell/keptnotes.h"
#include "shell/mainwindow.h"
#include "shell/preferencewindow.h"
#include "shell/sessionfolder.h"
#include "shellsandbox.h"
#include "smalldisk.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QPushButton>
#include <QSettings>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTextEdit>
#include <QTimerEvent>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// Set in a child run that is to die as a save puts its graph file in place,
// the problem file being in place already.
std::atomic<bool> killAtGraphRename{false};
} // namespace

// Every rename of this program (the test and, in a child, the run it is)
// passes here: the save's own code stays as it ships.
extern "C" int rename(const char *from, const char *to)
{
    static const char graphPending[] = ".qvngr.pending";
    const size_t length = std::strlen(from);
    if (killAtGraphRename.load() && length >= sizeof graphPending - 1
        && std::strcmp(from + length - (sizeof graphPending - 1), graphPending) == 0)
        ::raise(SIGKILL);
#ifdef SYS_renameat2
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
#else
    return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
#endif
}

namespace {
using ChildReport::field;
using ChildReport::fields;
const char *const storeVariable = "QVN_TWORUNS_STORE";
const char *const applicationName = "tst_tworuns";
// Set for a start killed as its first warning box opens.
const char *const killAtBoxVariable = "QVN_TWORUNS_KILL_AT_BOX";
// Set when this process has a mount namespace of its own: the runs it
// starts then share the small disks it mounts.
bool smallDisks = false;
// Long enough for any machine: a child that has not answered by then never will.
const int hangMs = 120000;

using Session = QPair<QString, QString>;

// A named graph on the graph board alone, vertex i at (10 i, 5 i + shift).
bool putGraph(MainWidget &w, const QString &graphName, int shift)
{
    if (!GraphFixtures::load(*w.graph(), graphName))
        return false;
    for (int i = 0; i < w.graph()->getBestNbNodes(); ++i)
        w.graph()->setNodePosition(i, 10.0 * i, 5.0 * i + shift);
    return true;
}

// A one-objective problem and a named graph.
bool putSession(MainWidget &w, const QString &invariant, const QString &graphName, int shift)
{
    return w.problem()->openString(ProblemTexts::single(invariant, QStringLiteral("min")))
           && putGraph(w, graphName, shift);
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
//   "graph GRAPH SHIFT"          another graph on the graph board
//   "tick"                       the autosave timer's tick
//   "ticks N"                    N ticks, a vertex moved before each
//   "wd DIR"                     DIR chosen as working directory (a
//                                question about the files found there
//                                answered Yes: open that session)
//   "wdno DIR"                   the same, the question answered No (keep
//                                the current session there); both answer
//                                with the question's text ("asked") and
//                                the warnings the choice showed ("warned")
//   "reload 0|1"                 the "Reload environment" box clicked
//   "quit"                       Exit, answered Ok
//   "quitkill US"                the same, killed US microseconds into it
//   "killmid INVARIANT GRAPH SHIFT"  "put", then the autosave timer's
//                                tick, killed as the first file of its
//                                save is in place (answers "saving" first)
//   "killgraph GRAPH SHIFT"      the same with "graph": the problem file
//                                that is in place is the one it replaced
// A run that ends by itself (a quit, an end signal) says "ended" last, with
// every warning it showed ("boxes").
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
        if (n < 0 && errno == EINTR)
            return;
        if (n <= 0) {
            input.setEnabled(false);
            // Its test or bench has gone (a time-out, a crash): ended as by
            // SIGTERM, never left running with nothing to end it.
            window->endBySignal();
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
            } else if (command == "graph" && words.size() == 3) {
                say(putGraph(*w, QString::fromLatin1(words[1]), words[2].toInt()) ? "put" : "refused");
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
                const int asked = dialogs.of(DialogSeam::Question).size();
                const int warned = dialogs.of(DialogSeam::Warning).size();
                w->preferences()->changeWdButton()->click();
                dialogs.dropButtons();
                const QList<DialogSeam::Request> questions = dialogs.of(DialogSeam::Question);
                QStringList warnings;
                for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning).mid(warned))
                    warnings << box.text;
                say(field("asked", questions.size() > asked ? questions.last().text : QString())
                    + field("warned", warnings.join(QLatin1Char('\n'))) + "chosen");
            } else if (command == "reload" && words.size() == 2) {
                QCheckBox *box = w->preferences()->reloadBox();
                if (box->isChecked() != (words[1] == "1"))
                    box->click();
                say("clicked");
            } else if (command == "quitkill" && words.size() == 2) {
                // Killed by itself this long into its quit: never a signal
                // from outside to a process that may have ended. Answered
                // first: a kill that came before the answer would leave the
                // test nothing to read.
                say("quitting");
                const int us = words[1].toInt();
                std::thread([us] {
                    ::usleep(useconds_t(us));
                    ::kill(::getpid(), SIGKILL);
                }).detach();
                dialogs.queueButton(QMessageBox::Ok);
                window->quitQVN();
            } else if ((command == "killmid" && words.size() == 4) || (command == "killgraph" && words.size() == 3)) {
                const bool put = command == "killmid"
                                     ? putSession(*w, QString::fromLatin1(words[1]), QString::fromLatin1(words[2]),
                                                  words[3].toInt())
                                     : putGraph(*w, QString::fromLatin1(words[1]), words[2].toInt());
                say(put ? "saving" : "refused");
                killAtGraphRename.store(true);
                tick(*w);
                say("ticked");
            } else if (command == "quit") {
                say("quitting");
                dialogs.queueButton(QMessageBox::Ok);
                window->quitQVN();
            }
        }
    });
    // With the warnings of its start, for a bench to read what they name.
    const auto boxes = [&dialogs] {
        QStringList texts;
        for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
            texts << box.text;
        return field("boxes", texts.join(QLatin1Char('\n')));
    };
    say(boxes() + "started");
    const int code = QCoreApplication::exec();
    std::fputs((boxes() + "ended\n").constData(), stdout);
    std::fflush(stdout);
    return code;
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
    // Written through at once: a signal sent next finds it sent.
    void write(const QByteArray &command)
    {
        child.write(command + '\n');
        child.waitForBytesWritten(hangMs);
    }
    // Ends the run with a signal (SIGKILL: nothing of it runs any more).
    bool end(int signalNumber)
    {
        // Never pid 0: that would be the test's own group.
        if (child.processId() <= 0 || ::kill(pid_t(child.processId()), signalNumber) != 0
            || !child.waitForFinished(hangMs))
            return false;
        return signalNumber == SIGKILL ? child.exitStatus() == QProcess::CrashExit
                                       : child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }
    // Waits for an end the run brings about itself.
    bool ended() { return child.waitForFinished(hangMs); }
    // Waits for the run to end by a signal it raised.
    bool crashed() { return ended() && child.exitStatus() == QProcess::CrashExit; }
    // Exit answered Ok; `told` then holds every warning it showed ("boxes"),
    // beside what it said as it began to quit.
    bool quit()
    {
        if (!send("quit", "quitting"))
            return false;
        const QMap<QByteArray, QString> quitting = told;
        const bool said = awaited("ended");
        const QString boxes = told.value("boxes");
        told = quitting;
        told["boxes"] = boxes;
        return said && child.waitForFinished(hangMs) && child.exitStatus() == QProcess::NormalExit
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

// Starts a process that takes the settings' lock (as a run of the program
// leaves it: process, name, host) or the lock on the copies, and stops it
// there; false when it never took it.
bool holdStopped(QProcess &holder, bool settingsLock)
{
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // One process holds it from start to end (the shell becomes the sleep).
    if (settingsLock)
        holder.start("sh", {"-c", "exec 9>>\"$0\"; flock -x 9; printf '%s\\nsleep\\n%s\\n' $$ \"$(hostname)\" > \"$0\"; "
                                  "echo held; exec sleep 600",
                            QSettings().fileName() + ".lock"});
    else
        holder.start("sh", {"-c", "exec 9<\"$0\"; flock -x 9; echo held; exec sleep 600", ShellSandbox::dataFolder()});
    return holder.waitForReadyRead(hangMs) && holder.readAllStandardOutput() == "held\n"
           && ::kill(pid_t(holder.processId()), SIGSTOP) == 0;
}

// Ends a holder of a lock; the settings' lock file goes with it.
void release(QProcess &holder)
{
    ::kill(pid_t(holder.processId()), SIGCONT);
    holder.kill();
    holder.waitForFinished(hangMs);
    QFile::remove(QSettings().fileName() + ".lock");
}

// Whether dir holds the session whole, as a start reads it: the problem
// text byte for byte and the graph.
bool holdsSession(const QString &dir, const Session &session)
{
    const SessionFolder folder(dir);
    if (folder.problemRead != CappedRead::Read || folder.problem != session.first.toLatin1())
        return false;
    Graph saved(QStringLiteral("saved"), false);
    return folder.graphRead == CappedRead::Read && saved.loadAutosaveText(folder.graph)
           && saved.graphData() == session.second;
}

// The folders a text names that hold a session kept aside.
QStringList foldersNamed(const QString &text)
{
    QStringList folders;
    for (const QString &line : text.split(QLatin1Char('\n')))
        for (int at = line.indexOf(QLatin1Char('/')); at >= 0; at = line.indexOf(QLatin1Char('/'), at + 1)) {
            const int end = line.indexOf(QStringLiteral(": "), at);
            const QString path = line.mid(at, end < 0 ? -1 : end - at);
            // A folder kept aside, or any folder a line of the list begins with.
            if (QFileInfo(path).isDir()
                && (path.contains(QStringLiteral("Quelvan session kept ")) || line.startsWith(path + ": ")))
                folders << path;
            if (end >= 0)
                break;
        }
    return folders;
}

// Whether a folder the text names holds the files whose print is given.
bool namesFiles(const QString &text, const QByteArray &print)
{
    for (const QString &folder : foldersNamed(text))
        if (SessionFolder(folder).sessionPrint() == print)
            return true;
    return false;
}

// The folders a run's log or its quit says no start will name (the list
// of folders kept aside could not take them).
QStringList foldersUnnamed(const QString &text)
{
    QStringList folders;
    bool listing = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(QStringLiteral(" keeps "));
        if (line.contains(QStringLiteral("and no start will name it")) && at > 0)
            folders << line.left(at);
        else if (listing && line.startsWith(QLatin1Char('/')))
            folders << line.section(QStringLiteral(": "), 0, 0);
        listing = line.startsWith(QStringLiteral("No start will name these folders")) || (listing && line.startsWith('/'));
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
// A working directory on a small disk of its own, gone with the test.
struct SmallFolder {
    explicit SmallFolder(const QString &path)
        : path(path)
    {
        if (QDir().mkpath(path))
            fault = SmallDisk::mountHere(path, 512);
        else
            fault = QStringLiteral("cannot make ") + path;
    }
    ~SmallFolder() { SmallDisk::unmount(path); }
    // It takes no file more: full, or read-only (root's writes refused too).
    bool fail(bool readOnly) { return setState(readOnly ? 2 : 1); }
    // 0 takes files, 1 is full, 2 is read-only.
    bool setState(int next)
    {
        const QString filler = path + QStringLiteral("/filler");
        bool done = state != 2 || SmallDisk::setReadOnly(path, false);
        if (next != 1)
            QFile::remove(filler);
        if (next == 1 && state != 1)
            done = done && SmallDisk::fill(filler);
        if (next == 2)
            done = done && SmallDisk::setReadOnly(path, true);
        state = next;
        return done;
    }
    int state = 0;
    QString path;
    QString fault;
};

void diskFailures()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("full") << false;
    QTest::newRow("read-only") << true;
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
    void choiceKeepsCurrentSession();
    void sameSessionSaidOnce();
    void chosenWhereAnotherRunSaves_data();
    void chosenWhereAnotherRunSaves();
    void choiceBesidePlaceNotInSettings();
    void choiceAgainKeepsAnotherRunsSave();
    void placeRunChoosesAnotherRunsFolder_data();
    void placeRunChoosesAnotherRunsFolder();
    void seededThreeRuns_data();
    void seededThreeRuns();
    void killedBetweenItsFiles_data();
    void killedBetweenItsFiles();
    void graphOnlyCutBetweenItsFiles_data();
    void graphOnlyCutBetweenItsFiles();
    void sessionLeftStaysSavedOnFullDisk_data();
    void sessionLeftStaysSavedOnFullDisk();
    void runApartOnFullDisk_data();
    void runApartOnFullDisk();
    void placeChosenByHolderAfterRunApartChoseIt();
    void placeWithoutLock_data();
    void placeWithoutLock();
    void dataFolderIsThePlacesAlone();
    void keptFolderChosenThroughLink_data();
    void keptFolderChosenThroughLink();
    void unlistedFolderSaidAtQuit();
    void reloadUntickedKeepsLastSession();
    void leftFoldersSwept();
    void takeOverByChoiceKeepsThePlaceLeft_data();
    void takeOverByChoiceKeepsThePlaceLeft();
    void takeOverKeepsTheStandInCopy();
    void takeOverFromAKeptFolderNamesIt_data();
    void takeOverFromAKeptFolderNamesIt();
    void choiceThatTakesNoFile_data();
    void choiceThatTakesNoFile();
    void startBesideWhereNothingTakesItsSave();
    void lastSessionKeptOnceTheDiskTakesIt_data();
    void lastSessionKeptOnceTheDiskTakesIt();

private:
    QString runApart(std::unique_ptr<Run> &a, std::unique_ptr<Run> &b);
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
    // Same problem text, other graphs, save numbers in step: the second
    // quit keeps the first run's session aside all the same.
    QTest::newRow("same problem: both tick in turn, a by SIGTERM, b by SIGTERM")
        << QStringList{"same problem", "a put", "b put", "a tick", "b tick", "a tick", "b tick", "a term", "b term"}
        << "b";
    QTest::newRow("same problem: both tick in turn, a quits, b quits")
        << QStringList{"same problem", "a put", "b put", "a tick", "b tick", "a tick", "b tick", "a quit", "b quit"}
        << "b";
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
    const bool sameProblem = acts.first() == "same problem";
    if (sameProblem)
        acts.removeFirst();
    const QString w1 = inKept ? SessionFolder::keptName(workDir->path()) : workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    {
        QSettings settings;
        settings.setValue("wd", w1);
        settings.setValue("reload", true);
    }
    // Both runs bring back one session, then each changes only its graph.
    if (sameProblem) {
        Run first(sandbox->store.path());
        QVERIFY(first.started && first.send("put ORDER Petersen 9", "put") && first.quit());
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
    const QMap<QString, QString> putOf{
        {"a", sameProblem ? "graph C5 0" : "put ORDER Petersen 0"},
        {"b", sameProblem ? "graph K5 3" : "put SIZE paw 3"},
        {"c", "put SIZE Petersen 5"}};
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
            done = run.send(putOf.value(words[0]).toLatin1(), "put");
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
    QVERIFY2((held.value("a").first == held.value("b").first) == sameProblem, qPrintable(held.value("a").first + "\n" + held.value("b").first));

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


// Two runs started on W1, each with its session on the board; a saves
// first, so b's tick goes to a folder of its own. Gives that folder.
QString TestTwoRuns::runApart(std::unique_ptr<Run> &a, std::unique_ptr<Run> &b)
{
    const QString w1 = workDir->filePath("W1");
    if (!QDir().mkpath(w1))
        return QString();
    startShared(w1);
    a.reset(new Run(sandbox->store.path()));
    b.reset(new Run(sandbox->store.path()));
    if (!a->started || !b->started || !a->send("put ORDER Petersen 0", "put") || !b->send("put SIZE paw 3", "put")
        || !a->send("tick", "ticked") || !b->send("tick", "ticked"))
        return QString();
    const QStringList kept = keptBelow(w1);
    if (kept.size() != 1 || !holdsSession(kept.first(), b->board()))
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
    std::unique_ptr<Run> runA, runB;
    const QString apart = runApart(runA, runB);
    QVERIFY(!apart.isEmpty());
    Run &a = *runA;
    Run &b = *runB;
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
// neither writes there again nor removes anything there; no start names it
// while the chooser is open; the save numbers there only rise; nothing is
// kept aside inside it.
void TestTwoRuns::workingDirectoryOfAnotherRun()
{
    std::unique_ptr<Run> runA, runB;
    const QString apart = runApart(runA, runB);
    QVERIFY(!apart.isEmpty());
    Run &a = *runA;
    Run &b = *runB;
    Run c(sandbox->store.path());
    QVERIFY(c.started);
    QVERIFY(c.send("wd " + QFile::encodeName(apart), "chosen"));
    QCOMPARE(c.board(), b.board());
    // Live while c is open, though b has moved on: no start names it.
    QVERIFY(b.send("tick", "ticked"));
    Session back;
    const QString told = startHere(calculus.get(), back);
    QVERIFY2(!foldersNamed(told).contains(apart), qPrintable(told));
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
    // Only the folder keeps it: the run below starts with nothing stored.
    ShellSandbox::clearSettings();
    QVERIFY(QDir(ShellSandbox::dataFolder()).removeRecursively() && QDir().mkpath(ShellSandbox::dataFolder()));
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

// The text after `start` in `text`, up to the end of its sentence.
QString folderAfter(const QString &text, const QString &start)
{
    const int at = text.indexOf(start);
    if (at < 0)
        return QString();
    const int from = at + start.size();
    const int end = text.indexOf(QStringLiteral(".\n"), from);
    return text.mid(from, end < 0 ? -1 : end - from);
}

// Run c, beside run a that writes where the session is kept, chooses a
// folder that holds another session and opens it: the session it held stays
// in the folder the box names, which the next start names in turn.
void TestTwoRuns::choiceKeepsCurrentSession()
{
    const QString w1 = workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    startShared(w2);
    Session other;
    {
        Run r(sandbox->store.path());
        QVERIFY(r.started);
        QVERIFY(r.send("put SIZE Petersen 4", "put"));
        other = r.board();
        QVERIFY(r.quit());
    }
    QVERIFY(holdsSession(w2, other));
    // Only W2 keeps it: the runs below start on W1.
    ShellSandbox::clearSettings();
    QVERIFY(QDir(ShellSandbox::dataFolder()).removeRecursively() && QDir().mkpath(ShellSandbox::dataFolder()));
    startShared(w1);
    Run a(sandbox->store.path());
    Run c(sandbox->store.path());
    QVERIFY(a.started && c.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    QVERIFY(c.send("put SIZE paw 3", "put") && c.send("tick", "ticked"));
    const Session current = c.board();
    QVERIFY(c.send("wd " + QFile::encodeName(w2), "chosen"));
    QVERIFY2(c.board() == other, qPrintable(c.told.value("asked") + "\n" + c.told.value("log")));
    const QString stays = folderAfter(c.told.value("asked"), QStringLiteral("the current one stays saved in "));
    QVERIFY2(holdsSession(stays, current), qPrintable(c.told.value("asked")));
    QVERIFY(c.send("put SIZE K4 6", "put") && c.send("tick", "ticked"));
    QVERIFY2(holdsSession(stays, current), qPrintable(stays));
    QVERIFY(a.quit());
    QVERIFY(c.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, c.board());
    QVERIFY2(foldersNamed(told).contains(stays) && holdsSession(stays, current), qPrintable(told));
}

// Two folders kept aside with the same session: the start's warning says
// they hold one session.
void TestTwoRuns::sameSessionSaidOnce()
{
    Graph graph(QStringLiteral("kept"), false);
    QVERIFY(GraphFixtures::load(graph, QStringLiteral("Petersen")));
    const QByteArray problem = ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("min")).toLatin1();
    const QString parent = ShellSandbox::dataFolder();
    QStringList folders;
    for (int i = 0; i < 2; ++i) {
        folders << SessionFolder::keptName(parent);
        QVERIFY(SessionFolder::keepAside(folders.last(), problem, graph.autosaveText(), QByteArray()).isEmpty());
        QVERIFY(KeptNotes::add(parent, folders.last(), QStringLiteral("a session")));
    }
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(foldersNamed(told), folders);
    QVERIFY2(told.contains(folders.last() + ": a session (the same session as " + folders.first()), qPrintable(told));
}

void TestTwoRuns::chosenWhereAnotherRunSaves_data()
{
    // How c answers the question about the files it finds there.
    QTest::addColumn<QByteArray>("choice");
    QTest::newRow("No: the chooser keeps its session") << QByteArray("wdno");
    QTest::newRow("Yes: the chooser opens the other run's session") << QByteArray("wd");
}

// Run c chooses as working directory the folder run b autosaves into, then
// is killed before b saves again: a start names a folder that holds c's
// last save, and none that b still holds. Once b has left the folder (its
// quit), the folder chosen takes c's saves, what b left there kept aside.
void TestTwoRuns::chosenWhereAnotherRunSaves()
{
    QFETCH(QByteArray, choice);
    std::unique_ptr<Run> runA, runB;
    const QString apart = runApart(runA, runB);
    QVERIFY(!apart.isEmpty());
    Run &a = *runA;
    Run &b = *runB;
    const Session ofB = b.board();
    QStringList named;
    const auto namedNow = [&](Session &back) {
        const QString told = startHere(calculus.get(), back);
        for (const QString &folder : foldersNamed(told)) {
            if (FolderHold::heldByARun(folder))
                return QStringLiteral("a live folder named: ") + folder + QLatin1Char('\n') + told;
            named << folder;
        }
        return QString();
    };
    const auto keptIn = [&named](const Session &session) {
        for (const QString &folder : named)
            if (holdsSession(folder, session))
                return true;
        return false;
    };
    {
        Run c(sandbox->store.path());
        QVERIFY(c.started);
        QVERIFY(c.send("put SIZE Petersen 7", "put"));
        QVERIFY(c.send(choice + ' ' + QFile::encodeName(apart), "chosen"));
        QVERIFY(!c.told.value("asked").isEmpty());
        const Session ofC = c.board();
        QCOMPARE(ofC == ofB, choice == "wd");
        QVERIFY(c.end(SIGKILL));
        Session back;
        const QString fault = namedNow(back);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(back == ofC || keptIn(ofC), qPrintable(c.told.value("log") + "\n" + named.join('\n')));
    }
    // A run that chose the folder while b held it: it writes there only once b left it.
    Run d(sandbox->store.path());
    QVERIFY(d.started);
    QVERIFY(d.send("put ORDER C6 9", "put"));
    QVERIFY(d.send(choice + ' ' + QFile::encodeName(apart), "chosen"));
    const Session ofD = d.board();
    QVERIFY(b.send("graph K4 11", "put") && b.send("tick", "ticked"));
    QVERIFY2(!holdsSession(apart, b.board()), qPrintable(b.told.value("log")));
    QVERIFY(b.quit());
    QVERIFY(d.send("tick", "ticked"));
    QVERIFY2(holdsSession(apart, ofD), qPrintable(d.told.value("log")));
    QVERIFY(d.end(SIGKILL));
    QVERIFY(a.quit());
    Session back;
    const QString fault = namedNow(back);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Every session a run that ended saved last.
    for (const Session &session : {ofB, b.board(), ofD})
        QVERIFY2(back == session || keptIn(session), qPrintable(session.second + "\n" + named.join('\n')));
}

void TestTwoRuns::placeRunChoosesAnotherRunsFolder_data()
{
    chosenWhereAnotherRunSaves_data();
}

// The run that writes where the session is kept chooses as working
// directory the folder another run autosaves into, and that run is killed
// before it saves again: its last save, which the chooser writes over, is
// first kept aside in a folder the next start names.
void TestTwoRuns::placeRunChoosesAnotherRunsFolder()
{
    QFETCH(QByteArray, choice);
    std::unique_ptr<Run> runA, runB;
    const QString apart = runApart(runA, runB);
    QVERIFY(!apart.isEmpty());
    QVERIFY(runA->send(choice + ' ' + QFile::encodeName(apart), "chosen"));
    QVERIFY(!runA->told.value("asked").isEmpty());
    QVERIFY(runB->end(SIGKILL));
    QVERIFY(runA->send("graph K4 8", "put") && runA->send("tick", "ticked"));
    QVERIFY(holdsSession(apart, runA->board()));
    QVERIFY(runA->quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, runA->board());
    bool kept = false;
    for (const QString &folder : foldersNamed(told))
        kept = kept || holdsSession(folder, runB->board());
    QVERIFY2(kept, qPrintable(told));
}

// The run that writes where the session is kept chooses W2 while a stopped
// process holds the settings' lock, which still name W1; another run then
// chooses W2 too, keeps its session there (No), and is killed. The first
// run's quit writes W2 all the same: the other run's session is in a
// folder a start names.
void TestTwoRuns::choiceBesidePlaceNotInSettings()
{
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w2));
    std::unique_ptr<Run> runA, runB;
    QVERIFY(!runApart(runA, runB).isEmpty());
    Run &a = *runA;
    Run &b = *runB;
    QProcess holder;
    QVERIFY(holdStopped(holder, true));
    QVERIFY(a.send("wd " + QFile::encodeName(w2), "chosen"));
    QVERIFY(holdsSession(w2, a.board()));
    QCOMPARE(QSettings().value("wd").toString(), workDir->filePath("W1"));
    QVERIFY(b.send("wdno " + QFile::encodeName(w2), "chosen"));
    QVERIFY(!b.told.value("asked").isEmpty());
    release(holder);
    QVERIFY(b.end(SIGKILL));
    QVERIFY(a.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, a.board());
    bool kept = false;
    for (const QString &folder : foldersNamed(told))
        kept = kept || holdsSession(folder, b.board());
    QVERIFY2(kept, qPrintable(told + "\n" + b.told.value("log")));
}

// Run a, apart, chooses the folder where the session is kept, and so
// autosaves into a folder it makes; the run that holds the place moves on,
// run b chooses that folder, saves there and is killed. Run a chooses the
// folder once more (its working directory all along, so nothing is asked)
// and saves there: what b saved last is kept aside first, named by the next
// start.
void TestTwoRuns::choiceAgainKeepsAnotherRunsSave()
{
    const QString w1 = workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    startShared(w2);
    Run p(sandbox->store.path());
    QVERIFY(p.started && p.send("put ORDER Petersen 0", "put") && p.send("tick", "ticked"));
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("put SIZE paw 3", "put") && a.send("wdno " + QFile::encodeName(w2), "chosen"));
    QVERIFY(p.send("wd " + QFile::encodeName(w1), "chosen"));
    Run b(sandbox->store.path());
    QVERIFY(b.started && b.send("put SIZE C5 4", "put") && b.send("wdno " + QFile::encodeName(w2), "chosen"));
    const Session lastOfB = b.board();
    QVERIFY2(holdsSession(w2, lastOfB), qPrintable(b.told.value("log")));
    QVERIFY(b.end(SIGKILL));
    QVERIFY(a.send("wdno " + QFile::encodeName(w2), "chosen") && a.send("tick", "ticked"));
    QVERIFY(a.quit());
    QVERIFY(p.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    bool kept = back == lastOfB;
    for (const QString &folder : foldersNamed(told))
        kept = kept || holdsSession(folder, lastOfB);
    QVERIFY2(kept, qPrintable(told + "\n" + a.told.value("log")));
}

// Three runs on one settings file, data folder and working directories,
// through a seeded random sequence of ticks, edits, working directories
// chosen (answered Yes and No), ends of every kind and runs stopped inside
// each lock. After every end, a start brings back or names every session a
// run that ended saved last (or one it went on from), and names no folder a
// run still holds. QVN_TWORUNS_SEED repeats a sequence.
void TestTwoRuns::seededThreeRuns_data()
{
    QTest::addColumn<quint32>("seed");
    if (qEnvironmentVariableIsSet("QVN_TWORUNS_SEED")) {
        QTest::newRow("QVN_TWORUNS_SEED") << quint32(qEnvironmentVariableIntValue("QVN_TWORUNS_SEED"));
        return;
    }
    // "A-B": every seed from A to B; "A": seed A alone. Qt Test's time-out
    // (QTEST_FUNCTION_TIMEOUT, 300 s) counts all the rows together.
    if (qEnvironmentVariableIsSet("QVN_TWORUNS_SEEDS")) {
        const QStringList range = qEnvironmentVariable("QVN_TWORUNS_SEEDS").split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        const quint32 first = range.first().toUInt(&firstOk);
        const quint32 last = range.last().toUInt(&lastOk);
        // A value it cannot read runs no row: never other seeds than the ones asked.
        if (range.size() > 2 || !firstOk || !lastOk || first > last)
            qFatal("QVN_TWORUNS_SEEDS takes A-B or A, not %s", qPrintable(range.join(QLatin1Char('-'))));
        for (quint64 seed = first; seed <= last; ++seed)
            QTest::newRow(qPrintable(QString::number(seed))) << quint32(seed);
        return;
    }
    // Each but the first once lost a session: a run that ended had saved
    // it last into a working directory another run, still open, held or
    // wrote where the session is kept; the last, a run killed between the
    // two files of a save in a folder of its own.
    for (const quint32 seed : {4004u, 1167483426u, 662412486u, 218894409u, 948421849u, 32970764u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void TestTwoRuns::seededThreeRuns()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const QString seedText = QStringLiteral("seed %1: ").arg(seed);
#define SEEDED(cond, what) QVERIFY2(cond, qPrintable(seedText + (what)))
    QStringList wds;
    for (const char *name : {"W1", "W2", "W3"}) {
        wds << workDir->filePath(name);
        QVERIFY(QDir().mkpath(wds.last()));
    }
    // With a mount namespace of its own, each a small disk that fills up,
    // turns read-only and takes files again.
    std::vector<std::unique_ptr<SmallFolder>> disks;
    if (smallDisks)
        for (const QString &wd : wds) {
            disks.emplace_back(new SmallFolder(wd));
            QVERIFY2(disks.back()->fault.isEmpty(), qPrintable(disks.back()->fault));
        }
    // The acts added since the sequences above were drawn: from a stream of
    // their own, so that each seed's draws above stay as they were.
    QRandomGenerator extra(seed ^ 0x5eedu);
    startShared(wds.first());
    const QStringList invariants{"ORDER", "SIZE"};
    const QStringList graphs{"Petersen", "paw", "C5", "K4", "P5", "star5", "diamond", "C6"};
    struct Slot {
        std::unique_ptr<Run> run;
        // The boards its last save may have held: the last one it surely
        // saved, then those a later save may have taken.
        QList<Session> saved;
    };
    Slot runSlots[3];
    // Of each run that ended: the boards its last save may have held.
    QList<QList<Session>> ended;
    QStringList namedEver;
    QStringList log;
    const auto wentOn = [&ended](const Session &board) {
        for (int i = ended.size() - 1; i >= 0; --i)
            if (ended.at(i).contains(board))
                ended.removeAt(i);
    };
    const auto live = [&runSlots](int not_) {
        QList<int> out;
        for (int i = 0; i < 3; ++i)
            if (runSlots[i].run && i != not_)
                out << i;
        return out;
    };
    // An edit, a tick or a working directory chosen by run i; `sure`: no
    // lock is held by a stopped process, so a tick surely saves.
    int step = 0;
    const auto act = [&](int i, bool sure) {
        Slot &slot = runSlots[i];
        const int what = rng.bounded(7);
        bool done = false;
        if (what < 2 || what == 6) {
            // A new session, or only another graph: the same problem text
            // in runs that brought back one session.
            const QByteArray graph = graphs.at(rng.bounded(graphs.size())).toLatin1() + ' ' + QByteArray::number(step);
            const QByteArray put = what == 6 ? "graph " + graph
                                             : "put " + invariants.at(rng.bounded(2)).toLatin1() + ' ' + graph;
            log << QString::number(i) + QStringLiteral(" ") + QString::fromLatin1(put);
            done = slot.run->send(put, "put");
            // The autosave timer may save it.
            slot.saved << slot.run->board();
            log.last() += QStringLiteral(" > ") + slot.run->board().second.left(12);
        } else if (what < 4) {
            log << QString::number(i) + QStringLiteral(" tick");
            done = slot.run->send("tick", "ticked");
            if (sure)
                slot.saved.clear();
            slot.saved << slot.run->board();
        } else {
            const QString dir = wds.at(rng.bounded(wds.size()));
            const QByteArray command = what == 4 ? "wd " : "wdno ";
            log << QString::number(i) + QStringLiteral(" ") + QString::fromLatin1(command) + dir;
            const Session before = slot.run->board();
            done = slot.run->send(command + QFile::encodeName(dir), "chosen");
            // The question names where the files found are kept aside.
            const QString keptIn = folderAfter(slot.run->told.value("asked"),
                                               QStringLiteral("the files found are first kept aside in "));
            if (QFileInfo(keptIn).isDir() && !namedEver.contains(keptIn))
                namedEver << keptIn;
            if (slot.run->board() != before)
                wentOn(slot.run->board());
            slot.saved = {slot.run->board()};
            log.last() += QStringLiteral(" > ") + slot.run->board().second.left(12);
        }
        return done;
    };
    const auto check = [&](const QString &after) -> QString {
        Session back;
        const QString told = startHere(calculus.get(), back);
        const QStringList named = foldersNamed(told);
        for (const QString &folder : named) {
            if (FolderHold::heldByARun(folder))
                return after + QStringLiteral(": a live folder named: ") + folder + QLatin1Char('\n') + told;
            if (!namedEver.contains(folder))
                namedEver << folder;
        }
        for (const QList<Session> &boards : ended) {
            bool found = boards.isEmpty();
            for (const Session &board : boards) {
                if (board.first.isEmpty() || board == back)
                    found = true;
                for (const QString &folder : namedEver)
                    found = found || holdsSession(folder, board);
            }
            if (!found) {
                QString where;
                for (const QString &folder : namedEver)
                    where += QLatin1Char('\n') + folder + QStringLiteral(" holds ")
                             + SessionFolder::graphString(FileKit::read(Graph::autosavePath(folder)));
                return after + QStringLiteral(": lost ") + boards.last().first.left(60) + QStringLiteral(" / ")
                       + boards.last().second + QLatin1Char('\n') + told + QStringLiteral("\nback: ") + back.second
                       + where;
            }
        }
        return QString();
    };
    // A run has ended: every session it may have saved last is looked for.
    const auto afterEnd = [&](Slot &slot) {
        const QString lastLog = slot.run->told.value("log");
        slot.run.reset();
        ended << slot.saved;
        QString fault = check(log.join(", "));
        if (!fault.isEmpty()) {
            fault += QStringLiteral("\nthe log of the run that ended:\n") + lastLog;
            qWarning("%s%s", qPrintable(seedText), qPrintable(fault));
        }
        return fault;
    };
    for (step = 0; step < 48; ++step) {
        if (extra.bounded(6) == 0) {
            const int which = extra.bounded(3);
            const QList<int> open = live(-1);
            if (which == 0 && !disks.empty()) {
                // A working directory fills up, turns read-only or takes files again.
                SmallFolder &disk = *disks.at(size_t(extra.bounded(int(disks.size()))));
                const int state = extra.bounded(3);
                log << QStringLiteral("%1 %2").arg(disk.path, state == 0 ? "free" : state == 1 ? "full" : "read-only");
                SEEDED(disk.setState(state), log.join(", "));
            } else if (which == 1 && !open.isEmpty()) {
                // Killed between the two files of a save that changed only the graph.
                const int i = open.at(extra.bounded(open.size()));
                Slot &slot = runSlots[i];
                const QByteArray graph = graphs.at(extra.bounded(graphs.size())).toLatin1();
                log << QString::number(i) + QStringLiteral(" killgraph ") + QString::fromLatin1(graph);
                SEEDED(slot.run->send("killgraph " + graph + ' ' + QByteArray::number(step), "saving"),
                       log.join(", "));
                const Session later = slot.run->board();
                // A save that wrote no pair (no folder took one) leaves it alive.
                if (slot.run->awaited("ticked"))
                    SEEDED(slot.run->end(SIGKILL), log.join(", "));
                else
                    slot.saved << later;
                const QString fault = afterEnd(slot);
                SEEDED(fault.isEmpty(), fault);
            } else if (which == 2 && !open.isEmpty()) {
                // A folder kept aside reopened by any run, the one that
                // writes where the session is kept or not.
                QStringList kept;
                for (const QString &folder : namedEver)
                    if (QFileInfo(folder).isDir())
                        kept << folder;
                if (!kept.isEmpty()) {
                    const int i = open.at(extra.bounded(open.size()));
                    Slot &slot = runSlots[i];
                    const QString dir = kept.at(extra.bounded(kept.size()));
                    log << QString::number(i) + QStringLiteral(" wd ") + dir;
                    const Session before = slot.run->board();
                    SEEDED(slot.run->send("wd " + QFile::encodeName(dir), "chosen"), log.join(", "));
                    if (slot.run->board() != before)
                        wentOn(slot.run->board());
                    slot.saved = {slot.run->board()};
                }
            }
            continue;
        }
        const int i = rng.bounded(3);
        Slot &slot = runSlots[i];
        if (!slot.run) {
            log << QString::number(i) + QStringLiteral(" start");
            slot.run.reset(new Run(sandbox->store.path()));
            SEEDED(slot.run->started, log.join(", "));
            log.last() += QStringLiteral(" > ") + slot.run->board().second.left(12);
            // A run's start names folders as any start does.
            for (const QString &folder : foldersNamed(slot.run->told.value("boxes"))) {
                SEEDED(!FolderHold::heldByARun(folder), log.join(", ") + QStringLiteral(": a live folder named: ") + folder);
                if (!namedEver.contains(folder))
                    namedEver << folder;
            }
            wentOn(slot.run->board());
            // Until it surely saves, it may have saved nothing (an empty
            // session asks for nothing).
            slot.saved = {Session()};
            continue;
        }
        const int kind = rng.bounded(10);
        if (kind < 5) {
            SEEDED(act(i, true), log.join(", "));
        } else if (kind < 7) {
            // Stopped inside a lock: this run in the middle of a tick, or a
            // process that holds the settings' lock or the copies' lock.
            const int where = rng.bounded(3);
            QProcess holder;
            if (where == 0) {
                log << QString::number(i) + QStringLiteral(" stopped in a tick");
                slot.run->write("tick");
                QThread::usleep(rng.bounded(20000));
                ::kill(pid_t(slot.run->pid()), SIGSTOP);
            } else {
                log << (where == 1 ? QStringLiteral("settings' lock held") : QStringLiteral("copies' lock held"));
                SEEDED(holdStopped(holder, where == 1), "the holder never held the lock");
            }
            for (int n = 1 + rng.bounded(2); n > 0; --n)
                for (int other : live(where == 0 ? i : -1))
                    SEEDED(act(other, false), log.join(", "));
            if (where == 0) {
                ::kill(pid_t(slot.run->pid()), SIGCONT);
                SEEDED(slot.run->awaited("ticked"), log.join(", "));
                slot.saved << slot.run->board();
            } else {
                release(holder);
            }
        } else {
            static const char *const ends[] = {"quit", "term", "int", "hup", "kill", "kill inside a quit"};
            const int how = rng.bounded(6);
            log << QString::number(i) + QStringLiteral(" ") + QLatin1String(ends[how]);
            bool done = false;
            if (how == 0) {
                done = slot.run->quit();
                slot.saved = {slot.run->board()};
            } else if (how < 4) {
                done = slot.run->end(how == 1 ? SIGTERM : how == 2 ? SIGINT : SIGHUP);
                slot.saved = {slot.run->board()};
            } else if (how == 4) {
                done = slot.run->end(SIGKILL);
            } else {
                // Killed in its quit, or just after it: the quit's save is
                // its last, or the one before (none, when it never saved).
                done = slot.run->send("quitkill " + QByteArray::number(rng.bounded(30000)), "quitting")
                       && slot.run->ended();
                if (!slot.saved.isEmpty())
                    slot.saved << slot.run->board();
            }
            SEEDED(done, log.join(", "));
            const QString fault = afterEnd(slot);
            SEEDED(fault.isEmpty(), fault);
        }
    }
    for (Slot &slot : runSlots)
        if (slot.run) {
            SEEDED(slot.run->quit(), log.join(", "));
            ended << QList<Session>{slot.run->board()};
            slot.run.reset();
        }
    const QString fault = check(log.join(", ") + QStringLiteral(", all quit"));
    if (!fault.isEmpty())
        qWarning("%s%s", qPrintable(seedText), qPrintable(fault));
    SEEDED(fault.isEmpty(), fault);
#undef SEEDED
}

void TestTwoRuns::killedBetweenItsFiles_data()
{
    QTest::addColumn<bool>("apart");
    // Whether the run saved before: its folder of its own made then.
    QTest::addColumn<bool>("savedBefore");
    QTest::newRow("where the session is kept") << false << true;
    QTest::newRow("in a folder of the run's own") << true << true;
    QTest::newRow("in a folder of the run's own, its first save there") << true << false;
}

// A run killed between the two autosave files of a save leaves, in the
// folder it was writing, the save before whole or the new one whole, and
// the next start brings it back or names where it is.
void TestTwoRuns::killedBetweenItsFiles()
{
    QFETCH(bool, apart);
    QFETCH(bool, savedBefore);
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    std::unique_ptr<Run> b;
    Run *killed = &a;
    if (apart) {
        b.reset(new Run(sandbox->store.path()));
        QVERIFY(b->started && b->send("put SIZE paw 3", "put"));
        QVERIFY(!savedBefore || b->send("tick", "ticked"));
        killed = b.get();
    }
    const Session earlier = killed->board();
    QVERIFY(killed->send(apart ? "killmid ORDER C5 1" : "killmid SIZE C5 1", "saving"));
    const Session later = killed->board();
    QVERIFY(earlier.first != later.first && earlier.second != later.second);
    QVERIFY(killed->crashed());
    Session back;
    if (apart) {
        QVERIFY(a.quit());
        const Session quitWith = a.board();
        const QString told = startHere(calculus.get(), back);
        QCOMPARE(back, quitWith);
        QVERIFY2(!told.contains("damaged") && !told.contains("not the last save"), qPrintable(told));
        bool found = false;
        for (const QString &folder : foldersNamed(told))
            found = found || holdsSession(folder, earlier) || holdsSession(folder, later);
        QVERIFY2(found, qPrintable("not kept where named:\n" + told));
    } else {
        QVERIFY(holdsSession(w1, earlier) || holdsSession(w1, later));
        const QString told = startHere(calculus.get(), back);
        QVERIFY2(back == earlier || back == later, qPrintable(back.first + "\n" + told));
        QVERIFY2(told.isEmpty(), qPrintable(told));
    }
}

void TestTwoRuns::graphOnlyCutBetweenItsFiles_data()
{
    // Where the newer save is read back: a start, or the folder chosen as
    // working directory by a run that found nothing to bring back.
    QTest::addColumn<bool>("chosen");
    QTest::newRow("brought back by a start") << false;
    QTest::newRow("opened from the folder chosen") << true;
}

// Only the graph changed, and the run was killed once its problem file (the
// same bytes as before) was in place and before its graph file was, with the
// settings' lock held elsewhere so that the files alone hold the save: the
// newer save is read back, and the next save keeps it.
void TestTwoRuns::graphOnlyCutBetweenItsFiles()
{
    QFETCH(bool, chosen);
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    {
        Run a(sandbox->store.path());
        QVERIFY(a.started && a.send("put ORDER Petersen 0", "put") && a.quit());
    }
    Run a(sandbox->store.path());
    QVERIFY(a.started);
    const Session earlier = a.board();
    const QByteArray problemBefore = FileKit::read(Problem::autosavePath(w1));
    QProcess holder;
    QVERIFY(holdStopped(holder, true));
    QVERIFY(a.send("killgraph C6 3", "saving"));
    const Session later = a.board();
    QVERIFY(a.crashed());
    release(holder);
    QCOMPARE(later.first, earlier.first);
    QVERIFY(later.second != earlier.second);
    QCOMPARE(FileKit::read(Problem::autosavePath(w1)), problemBefore);
    QVERIFY(QFileInfo::exists(SessionFolder::pendingPath(Graph::autosavePath(w1))));
    if (chosen) {
        ShellSandbox::clearSettings();
        QDir(ShellSandbox::dataFolder()).removeRecursively();
        QDir().mkpath(ShellSandbox::dataFolder());
    }
    Run b(sandbox->store.path());
    QVERIFY(b.started);
    if (chosen)
        QVERIFY(b.send("wd " + QFile::encodeName(w1), "chosen"));
    QCOMPARE(b.board(), later);
    QVERIFY(b.send("tick", "ticked"));
    QVERIFY(b.quit());
    QVERIFY(holdsSession(w1, later));
}

void TestTwoRuns::sessionLeftStaysSavedOnFullDisk_data()
{
    diskFailures();
}

void TestTwoRuns::runApartOnFullDisk_data()
{
    diskFailures();
}

// The session the boards left for one opened from the working directory
// chosen stays where the question said it stays, when that directory fills
// or turns read-only and the saves go to the per-user folder instead: a
// start names it.
void TestTwoRuns::sessionLeftStaysSavedOnFullDisk()
{
    QFETCH(bool, readOnly);
    if (!smallDisks)
        QSKIP("a disk that fills needs a mount namespace of this test's own (root)");
    SmallFolder w1(workDir->filePath("W1"));
    QVERIFY2(w1.fault.isEmpty(), qPrintable(w1.fault));
    QString otherProblem, otherGraph;
    QVERIFY(ShellSandbox::writeSession(w1.path, QStringLiteral("SIZE"), 9, otherProblem, otherGraph));
    QSettings().setValue("reload", true);
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    const Session left = a.board();
    QVERIFY(a.send("wd " + QFile::encodeName(w1.path), "chosen"));
    QVERIFY(a.told.value("asked").contains("stays saved in " + ShellSandbox::dataFolder()));
    QCOMPARE(a.board().second, otherGraph);
    QVERIFY(w1.fail(readOnly));
    QVERIFY(a.send("graph C6 2", "put") && a.send("tick", "ticked"));
    const Session last = a.board();
    QVERIFY(a.quit());
    const QString log = a.told.value("log");
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, last);
    bool kept = false;
    for (const QString &folder : foldersNamed(told))
        kept = kept || holdsSession(folder, left);
    QVERIFY2(kept, qPrintable(told + "\n" + log));
}

// A run apart from the one that holds the place, whose own folder is in the
// working directory they share when that directory fills or turns
// read-only: its saves go to the per-user folder, and its last board is
// named at the next start.
void TestTwoRuns::runApartOnFullDisk()
{
    QFETCH(bool, readOnly);
    if (!smallDisks)
        QSKIP("a disk that fills needs a mount namespace of this test's own (root)");
    SmallFolder w1(workDir->filePath("W1"));
    QVERIFY2(w1.fault.isEmpty(), qPrintable(w1.fault));
    startShared(w1.path);
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    Run b(sandbox->store.path());
    QVERIFY(b.started && b.send("put SIZE paw 3", "put") && b.send("tick", "ticked"));
    QVERIFY(b.send("wd " + QFile::encodeName(w1.path), "chosen"));
    QVERIFY(b.send("graph diamond 4", "put") && b.send("tick", "ticked"));
    QVERIFY2(!keptBelow(w1.path).isEmpty(), qPrintable(b.told.value("log")));
    QVERIFY(w1.fail(readOnly));
    QVERIFY(b.send("graph K4 5", "put"));
    const Session last = b.board();
    QVERIFY(b.end(SIGTERM));
    QVERIFY(a.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, a.board());
    bool kept = false;
    for (const QString &folder : foldersNamed(told))
        kept = kept || holdsSession(folder, last);
    QVERIFY2(kept, qPrintable(told));
}

// Run b, apart, chooses an empty folder F; run a, which holds the place,
// chooses F too (No: b's save there kept aside) and ends by SIGTERM. b's
// next ticks leave F alone: F holds a's last board, the next start brings it
// back, and once b is killed no start names F, which is where the session
// is kept.
void TestTwoRuns::placeChosenByHolderAfterRunApartChoseIt()
{
    const QString f = workDir->filePath("F");
    QVERIFY(QDir().mkpath(f));
    startShared(workDir->filePath("W1"));
    QVERIFY(QDir().mkpath(workDir->filePath("W1")));
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("reload 1", "clicked") && a.send("put ORDER Petersen 0", "put"));
    QVERIFY(a.send("tick", "ticked"));
    Run b(sandbox->store.path());
    QVERIFY(b.started && b.send("put SIZE paw 3", "put") && b.send("wd " + QFile::encodeName(f), "chosen"));
    QVERIFY(b.send("tick", "ticked"));
    const Session firstOfB = b.board();
    QVERIFY2(holdsSession(f, firstOfB), qPrintable(b.told.value("log")));
    QVERIFY(a.send("wdno " + QFile::encodeName(f), "chosen"));
    QVERIFY(!a.told.value("asked").isEmpty());
    QVERIFY(a.send("graph C6 2", "put"));
    const Session lastOfA = a.board();
    QVERIFY(a.end(SIGTERM));
    QVERIFY(holdsSession(f, lastOfA));
    QCOMPARE(QSettings().value("wd").toString(), f);
    QVERIFY(b.send("graph K4 5", "put") && b.send("tick", "ticked"));
    const Session lastOfB = b.board();
    QVERIFY2(holdsSession(f, lastOfA), qPrintable(b.told.value("log")));
    QString namedByC;
    {
        Run c(sandbox->store.path());
        QVERIFY(c.started);
        QCOMPARE(c.board(), lastOfA);
        namedByC = c.told.value("boxes");
        QVERIFY2(!foldersNamed(namedByC).contains(f), qPrintable(namedByC));
        QVERIFY(c.end(SIGKILL));
    }
    QVERIFY(b.end(SIGKILL));
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, lastOfA);
    QVERIFY2(!foldersNamed(told).contains(f), qPrintable(told));
    bool keptB = false, keptFirst = false;
    for (const QString &folder : foldersNamed(told + '\n' + namedByC)) {
        keptB = keptB || holdsSession(folder, lastOfB);
        keptFirst = keptFirst || holdsSession(folder, firstOfB);
    }
    QVERIFY2(keptB && keptFirst, qPrintable(told + '\n' + namedByC));
}

void TestTwoRuns::placeWithoutLock_data()
{
    // "acts" as in lastQuitComesBack ("a put", "a tick", "b start", "a kill",
    // "b quit"...); "readOnly": the data folder is a small disk turned
    // read-only once a first run made its lock files, else .qvnplace is a
    // folder; "word": what each run's log says; "back": whose board the next
    // start brings back.
    QTest::addColumn<QStringList>("acts");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("wordOfA");
    QTest::addColumn<QString>("wordOfB");
    QTest::addColumn<QString>("back");
    const QString unlocked = "writes where the session is kept without the lock";
    const QString beside = "cannot tell";
    const QStringList firstKilled{"a put", "a tick", "b start", "b put", "b tick", "a put", "a tick", "a kill",
                                  "b quit"};
    const QStringList secondKilled{"a put", "a tick", "b start", "b put", "b tick", "b kill", "a put", "a quit"};
    QTest::newRow("alone: its quit comes back")
        << QStringList{"a put", "a tick", "a put", "a quit"} << false << unlocked << QString() << "a";
    QTest::newRow("a second run beside, the first killed") << firstKilled << false << unlocked << beside << "a";
    QTest::newRow("a second run beside, the second killed") << secondKilled << false << unlocked << beside << "a";
    const QString apart = "Another run of the program writes where the session is kept";
    QTest::newRow("read-only data folder, the first killed") << firstKilled << true << QString() << apart << "b";
    QTest::newRow("read-only data folder, the second killed") << secondKilled << true << QString() << apart << "a";
    // "x place": the lock file a holds goes, and a folder takes its name;
    // again: the folder goes, and the next run makes the file anew.
    QTest::newRow("the held lock file replaced by a folder, the first killed")
        << QStringList{"a put", "a tick", "x place", "b start", "b put", "b tick", "a put", "a tick", "a kill",
                       "b put", "b quit"}
        << false << QString() << beside << QString();
    QTest::newRow("the held lock file made anew by a second run, the first killed")
        << QStringList{"a put", "a tick", "x place", "x place", "b start", "b put", "b tick", "a put", "a tick",
                       "b put", "b tick", "a kill", "b quit"}
        << false << QString() << "the session brought back may be that run's" << QString();
}

// The lock on .qvnplace cannot be had (a folder of that name): a run that
// was alone at its start writes the place, over its own saves only; a run
// started beside it autosaves in a folder of its own and says why. A data
// folder turned read-only keeps the lock. Every board a run saved last is
// brought back or in a folder the next start names (a read-only data folder
// keeps no list: in one the log of the run that kept it there says no start
// names), and no start names a folder a run holds.
void TestTwoRuns::placeWithoutLock()
{
    QFETCH(QStringList, acts);
    QFETCH(bool, readOnly);
    QFETCH(QString, wordOfA);
    QFETCH(QString, wordOfB);
    QFETCH(QString, back);
    if (readOnly && !smallDisks)
        QSKIP("a read-only data folder needs a mount namespace of this test's own (root)");
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    std::unique_ptr<SmallFolder> data;
    if (readOnly) {
        data.reset(new SmallFolder(ShellSandbox::dataFolder()));
        QVERIFY2(data->fault.isEmpty(), qPrintable(data->fault));
        Run first(sandbox->store.path());
        QVERIFY(first.started && first.quit());
        QVERIFY(QFileInfo(ShellSandbox::dataFolder() + "/.qvnplace").isFile());
        QVERIFY(data->fail(true));
    } else if (!acts.contains("x place")) {
        QVERIFY(QDir().mkpath(ShellSandbox::dataFolder() + "/.qvnplace"));
    }
    std::map<QString, std::unique_ptr<Run>> runs;
    runs["a"].reset(new Run(sandbox->store.path()));
    QVERIFY(runs["a"]->started);
    std::map<QString, Session> last;
    std::map<QString, QString> logs;
    int shift = 0;
    for (const QString &act : acts) {
        const QString name = act.section(' ', 0, 0);
        const QString what = act.section(' ', 1);
        if (what == "start") {
            runs[name].reset(new Run(sandbox->store.path()));
            QVERIFY2(runs[name]->started, qPrintable(act));
            continue;
        }
        if (what == "place") {
            const QString lockFile = ShellSandbox::dataFolder() + "/.qvnplace";
            QVERIFY(QFileInfo(lockFile).isDir() ? QDir().rmdir(lockFile)
                                                : QFile::remove(lockFile) && QDir().mkpath(lockFile));
            continue;
        }
        Run &run = *runs[name];
        ++shift;
        if (what == "put")
            QVERIFY2(run.send((name == "a" ? "put ORDER C5 " : "put SIZE K4 ") + QByteArray::number(shift), "put"),
                     qPrintable(act));
        else if (what == "tick")
            QVERIFY2(run.send("tick", "ticked"), qPrintable(act));
        last[name] = run.board();
        logs[name] = run.told.value("log");
        if (what == "quit") {
            QVERIFY2(run.quit(), qPrintable(act));
            logs[name] += '\n' + run.told.value("boxes");
        } else if (what == "kill") {
            QVERIFY2(run.end(SIGKILL), qPrintable(act));
        }
    }
    Session restored;
    const QString told = startHere(calculus.get(), restored);
    if (!back.isEmpty())
        QCOMPARE(restored, last[back]);
    for (const QString &folder : foldersNamed(told))
        QVERIFY2(!FolderHold::heldByARun(folder), qPrintable(told));
    // Named by the start, or said on the log of the run that kept it there
    // to be named by none.
    QStringList keptIn = foldersNamed(told);
    for (const auto &log : logs)
        keptIn << foldersUnnamed(log.second);
    for (const auto &run : last) {
        bool kept = restored == run.second;
        for (const QString &folder : keptIn)
            kept = kept || holdsSession(folder, run.second);
        QVERIFY2(kept, qPrintable(run.first + " lost\n" + told + "\n" + logs[run.first]));
    }
    if (!wordOfA.isEmpty())
        QVERIFY2(logs["a"].contains(wordOfA), qPrintable(logs["a"]));
    if (!wordOfB.isEmpty())
        QVERIFY2(logs["b"].contains(wordOfB), qPrintable(logs["b"]));
}

// Run a holds the place and keeps the session in F, a folder it chose; run
// b, beside it, chooses the per-user data folder, which is the place's
// alone: refused, with why. Once a is killed, a start brings back a's last
// board from F, leaves the working directory F, and names the folder that
// holds b's last board once b has quit.
void TestTwoRuns::dataFolderIsThePlacesAlone()
{
    const QString f = workDir->filePath("F");
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(f) && QDir().mkpath(w1));
    startShared(w1);
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("reload 1", "clicked") && a.send("wd " + QFile::encodeName(f), "chosen"));
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    Run b(sandbox->store.path());
    QVERIFY(b.started && b.send("put SIZE paw 3", "put"));
    QVERIFY(b.send("wd " + QFile::encodeName(ShellSandbox::dataFolder()), "chosen"));
    QVERIFY2(b.told.value("warned").contains("per-user data folder"), qPrintable(b.told.value("warned")));
    QVERIFY(b.send("tick", "ticked"));
    QVERIFY(a.send("graph C6 2", "put") && a.send("tick", "ticked"));
    const Session lastOfA = a.board();
    QVERIFY(b.send("graph K4 4", "put") && b.send("tick", "ticked"));
    QVERIFY(a.end(SIGKILL));
    {
        Run c(sandbox->store.path());
        QVERIFY(c.started);
        QCOMPARE(c.board(), lastOfA);
        QCOMPARE(QSettings().value("wd").toString(), f);
        QVERIFY(c.send("tick", "ticked"));
        QVERIFY(holdsSession(f, lastOfA));
        QVERIFY(c.quit());
    }
    const Session lastOfB = b.board();
    QVERIFY(b.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    bool kept = back == lastOfB;
    for (const QString &folder : foldersNamed(told))
        kept = kept || holdsSession(folder, lastOfB);
    QVERIFY2(kept, qPrintable(told + "\n" + b.told.value("log")));
}

void TestTwoRuns::keptFolderChosenThroughLink_data()
{
    // How the folder kept aside is spelled when chosen: through a link to
    // its parent (a linked home or share), or a link to itself.
    QTest::addColumn<bool>("linkToParent");
    QTest::newRow("through a link to its parent") << true;
    QTest::newRow("through a link to itself") << false;
}

// The run that holds the place chooses a folder kept aside, not yet named,
// spelled through a symbolic link, and opens the session there: its saves go
// there from then on, and it never removes its own working directory.
void TestTwoRuns::keptFolderChosenThroughLink()
{
    QFETCH(bool, linkToParent);
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    const QString k = SessionFolder::keptName(w1);
    QVERIFY(QDir().mkpath(k));
    QString problemText, graphText;
    QVERIFY(ShellSandbox::writeSession(k, QStringLiteral("SIZE"), 6, problemText, graphText));
    const QString link = workDir->filePath("L");
    QVERIFY(QFile::link(linkToParent ? w1 : k, link));
    const QString chosen = linkToParent ? link + '/' + QFileInfo(k).fileName() : link;
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    // Listed while the run is open, as its take-over lists a folder: no start named it yet.
    QVERIFY(KeptNotes::add(ShellSandbox::dataFolder(), k, QStringLiteral("a session kept aside by a take-over")));
    QVERIFY(a.send("wd " + QFile::encodeName(chosen), "chosen"));
    QVERIFY(!a.told.value("asked").isEmpty());
    QCOMPARE(a.board().first, problemText);
    QVERIFY(a.send("graph C6 2", "put") && a.send("tick", "ticked") && a.send("tick", "ticked"));
    QVERIFY2(QFileInfo(k).isDir() && holdsSession(k, a.board()), qPrintable(a.told.value("log")));
    QVERIFY2(QFileInfo(QSettings().value("wd").toString()).isDir(), qPrintable(QSettings().value("wd").toString()));
    QVERIFY(a.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, a.board());
    QVERIFY2(!foldersNamed(told).contains(k), qPrintable(told));
}

// A read-only data folder takes no list of folders kept aside: a run beside
// the one that holds the place promises no start will name its folder, and
// says on its log and at its quit which folder holds its session.
void TestTwoRuns::unlistedFolderSaidAtQuit()
{
    if (!smallDisks)
        QSKIP("a read-only data folder needs a mount namespace of this test's own (root)");
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    SmallFolder data(ShellSandbox::dataFolder());
    QVERIFY2(data.fault.isEmpty(), qPrintable(data.fault));
    {
        Run first(sandbox->store.path());
        QVERIFY(first.started && first.quit());
    }
    QVERIFY(data.fail(true));
    Run a(sandbox->store.path());
    Run b(sandbox->store.path());
    QVERIFY(a.started && b.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    QVERIFY(b.send("put SIZE paw 3", "put") && b.send("tick", "ticked"));
    const QString log = b.told.value("log");
    QVERIFY2(!log.contains("the next start names"), qPrintable(log));
    const QStringList unnamed = foldersUnnamed(log);
    QCOMPARE(unnamed.size(), 1);
    QVERIFY(holdsSession(unnamed.first(), b.board()));
    QVERIFY(b.send("graph K4 4", "put"));
    const Session last = b.board();
    QVERIFY(b.quit());
    const QString quitSaid = b.told.value("boxes");
    QVERIFY2(foldersUnnamed(quitSaid) == unnamed && holdsSession(unnamed.first(), last), qPrintable(quitSaid));
    QVERIFY(a.quit());
}

// Reload environment unticked in two runs, the second with a working
// directory of its own; both quit. The next start brings nothing back,
// yet its first save writes over nothing that is nowhere else: the last
// session is in a folder its log names.
void TestTwoRuns::reloadUntickedKeepsLastSession()
{
    const QString w1 = workDir->filePath("W1");
    const QString wh = workDir->filePath("WH");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(wh));
    startShared(w1);
    Run e(sandbox->store.path());
    Run h(sandbox->store.path());
    QVERIFY(e.started && h.started);
    QVERIFY(e.send("put ORDER Petersen 0", "put") && e.send("tick", "ticked"));
    QVERIFY(h.send("put SIZE paw 3", "put") && h.send("wd " + QFile::encodeName(wh), "chosen"));
    QVERIFY(e.send("reload 0", "clicked") && h.send("reload 0", "clicked"));
    const Session lastOfH = h.board();
    QVERIFY(e.quit());
    QVERIFY(h.quit());
    QVERIFY(holdsSession(wh, lastOfH));
    Run s(sandbox->store.path());
    QVERIFY(s.started);
    QVERIFY(s.board() != lastOfH);
    QVERIFY(s.send("tick", "ticked"));
    const QString log = s.told.value("log");
    bool kept = false;
    for (const QString &folder : keptBelow(workDir->path()))
        kept = kept || (log.contains(folder) && holdsSession(folder, lastOfH));
    QVERIFY2(kept, qPrintable(log));
    QVERIFY(s.quit());
}

namespace {
// A temporary of the autosave's pending problem file in dir, as a kill in
// its write leaves it, untouched for ten minutes.
QString leftTemporary(const QString &dir)
{
    const QString path = dir + '/' + CountedSaveFile::temporaryName(".qvnpb.pending");
    const struct timeval old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
    if (!FileKit::write(path, "cut") || ::utimes(QFile::encodeName(path).constData(), old) != 0)
        return QString();
    return path;
}
} // namespace

// Temporaries a kill left in a folder no run writes any more go, though
// other runs are open: in the working directory the holder leaves for
// another, and in the folder of a run apart that ended, once a start names it.
void TestTwoRuns::leftFoldersSwept()
{
    const QString w1 = workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    startShared(w1);
    Run a(sandbox->store.path());
    Run b(sandbox->store.path());
    QVERIFY(a.started && b.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    QVERIFY(b.send("put SIZE paw 3", "put") && b.send("tick", "ticked"));
    const QStringList apart = keptBelow(w1);
    QCOMPARE(apart.size(), 1);
    const QString inW1 = leftTemporary(w1);
    const QString inApart = leftTemporary(apart.first());
    QVERIFY(!inW1.isEmpty() && !inApart.isEmpty());
    QVERIFY(a.send("wd " + QFile::encodeName(w2), "chosen"));
    QVERIFY2(!QFileInfo::exists(inW1), qPrintable(inW1));
    QVERIFY(b.end(SIGKILL));
    {
        Run c(sandbox->store.path());
        QVERIFY(c.started);
        QVERIFY2(foldersNamed(c.told.value("boxes")).contains(apart.first()), qPrintable(c.told.value("boxes")));
        QVERIFY2(!QFileInfo::exists(inApart), qPrintable(inApart));
        QVERIFY(c.end(SIGKILL));
    }
    QVERIFY(a.quit());
}

// The run that held the place saved last in the per-user folder, its
// working directory taking no file then, and is killed; a run beside it
// takes the place over at its quit. That last save, with its layout, is
// kept aside in a folder the next start names.
void TestTwoRuns::takeOverKeepsTheStandInCopy()
{
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    Run a(sandbox->store.path());
    Run b(sandbox->store.path());
    QVERIFY(a.started && b.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    // A folder in the pending file's stead: the working directory takes no save.
    const QString blocker = SessionFolder::pendingPath(Problem::autosavePath(w1));
    QVERIFY(QDir().mkpath(blocker));
    QVERIFY(a.send("graph C6 2", "put") && a.send("tick", "ticked"));
    QVERIFY2(a.told.value("log").contains("instead"), qPrintable(a.told.value("log")));
    const QByteArray lastOfA =
        SessionFolder::filesPrint(a.told.value("problem").toLatin1(), a.told.value("graphfile").toLatin1());
    QVERIFY(QDir().rmdir(blocker));
    QVERIFY(a.end(SIGKILL));
    QVERIFY(b.send("put SIZE paw 3", "put"));
    const Session lastOfB = b.board();
    QVERIFY(b.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, lastOfB);
    QVERIFY2(namesFiles(told, lastOfA), qPrintable(told + "\n" + b.told.value("log")));
}

void TestTwoRuns::takeOverFromAKeptFolderNamesIt_data()
{
    // How the run that held the place ended, and where both folders kept
    // aside are: in the per-user folder, or beside the working directory.
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("inData");
    QTest::newRow("quit, in the per-user folder") << false << true;
    QTest::newRow("killed, in the per-user folder") << true << true;
    QTest::newRow("quit, beside the working directory") << false << false;
}

// The run that holds the place reopened a folder kept aside K, where its
// last save stays; a run beside it reopened another one beside K and takes
// the place over at its quit. K, which holds that last save byte for byte,
// serves as the folder that keeps it, and the next start names it.
void TestTwoRuns::takeOverFromAKeptFolderNamesIt()
{
    QFETCH(bool, killed);
    QFETCH(bool, inData);
    const QString w1 = workDir->filePath("W1");
    QVERIFY(QDir().mkpath(w1));
    startShared(w1);
    const QString parent = inData ? ShellSandbox::dataFolder() : w1;
    const QString k = SessionFolder::keptName(parent);
    QVERIFY(QDir().mkpath(k));
    const QString k2 = SessionFolder::keptName(parent);
    QVERIFY(QDir().mkpath(k2));
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("wd " + QFile::encodeName(k), "chosen"));
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    Run b(sandbox->store.path());
    QVERIFY(b.started && b.send("wd " + QFile::encodeName(k2), "chosen"));
    QVERIFY(b.send("put SIZE paw 3", "put") && b.send("tick", "ticked"));
    QVERIFY(a.send("graph C6 2", "put") && a.send("tick", "ticked"));
    const QByteArray lastOfA =
        SessionFolder::filesPrint(a.told.value("problem").toLatin1(), a.told.value("graphfile").toLatin1());
    QVERIFY(killed ? a.end(SIGKILL) : a.quit());
    QVERIFY(holdsSession(k, Session(a.told.value("problem"), a.told.value("graph"))));
    const Session lastOfB = b.board();
    QVERIFY(b.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, lastOfB);
    QVERIFY2(namesFiles(told, lastOfA), qPrintable(told + "\n" + b.told.value("log")));
}

void TestTwoRuns::takeOverByChoiceKeepsThePlaceLeft_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("the folder the place was in takes files") << false;
    QTest::newRow("the folder the place was in is read-only") << true;
}

// The run that held the place is killed; a run beside it takes the place
// over by choosing another working directory. What the place held, the
// killed run's last save with its layout, is kept aside before anything is
// written over it, in a folder the next start names, also when the folder
// it is in takes no file any more.
void TestTwoRuns::takeOverByChoiceKeepsThePlaceLeft()
{
    QFETCH(bool, readOnly);
    if (readOnly && !smallDisks)
        QSKIP("a read-only disk needs a mount namespace of this test's own (root)");
    std::unique_ptr<SmallFolder> disk;
    const QString w1 = workDir->filePath("W1");
    const QString w2 = workDir->filePath("W2");
    QVERIFY(QDir().mkpath(w1) && QDir().mkpath(w2));
    if (readOnly) {
        disk.reset(new SmallFolder(w1));
        QVERIFY2(disk->fault.isEmpty(), qPrintable(disk->fault));
    }
    startShared(w1);
    Run a(sandbox->store.path());
    Run b(sandbox->store.path());
    QVERIFY(a.started && b.started);
    QVERIFY(a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    const QByteArray lastOfA =
        SessionFolder::filesPrint(a.told.value("problem").toLatin1(), a.told.value("graphfile").toLatin1());
    QVERIFY(b.send("put SIZE paw 3", "put"));
    QVERIFY(a.end(SIGKILL));
    if (readOnly)
        QVERIFY(disk->fail(true));
    QVERIFY(b.send("wd " + QFile::encodeName(w2), "chosen"));
    QVERIFY(b.send("graph C6 2", "put") && b.send("tick", "ticked"));
    const Session lastOfB = b.board();
    QVERIFY(b.quit());
    Session back;
    const QString told = startHere(calculus.get(), back);
    QCOMPARE(back, lastOfB);
    QVERIFY2(namesFiles(told, lastOfA), qPrintable(told + "\n" + b.told.value("log")));
}

void TestTwoRuns::choiceThatTakesNoFile_data()
{
    QTest::addColumn<bool>("dataReadOnly");
    QTest::newRow("the per-user folder takes the files") << false;
    QTest::newRow("the per-user folder read-only too") << true;
}

// A working directory chosen on a read-only disk: the box says where the
// work is autosaved, which is never a folder that took nothing.
void TestTwoRuns::choiceThatTakesNoFile()
{
    QFETCH(bool, dataReadOnly);
    if (!smallDisks)
        QSKIP("read-only disks need a mount namespace of this test's own (root)");
    SmallFolder w(workDir->filePath("W"));
    QVERIFY2(w.fault.isEmpty(), qPrintable(w.fault));
    QVERIFY(w.fail(true));
    std::unique_ptr<SmallFolder> data;
    if (dataReadOnly) {
        data.reset(new SmallFolder(ShellSandbox::dataFolder()));
        QVERIFY2(data->fault.isEmpty(), qPrintable(data->fault));
        Run first(sandbox->store.path());
        QVERIFY(first.started && first.quit());
        QVERIFY(data->fail(true));
    }
    QSettings().setValue("reload", true);
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("put ORDER Petersen 0", "put"));
    QVERIFY(a.send("wd " + QFile::encodeName(w.path), "chosen"));
    const QString warned = a.told.value("warned");
    QVERIFY2(warned.contains("Cannot write to " + w.path), qPrintable(warned));
    QVERIFY2(warned.contains("autosaved in " + ShellSandbox::dataFolder()) != dataReadOnly, qPrintable(warned));
    if (dataReadOnly)
        QVERIFY2(warned.contains("kept in the settings alone"), qPrintable(warned));
    const Session last = a.board();
    QVERIFY(a.quit());
    Session back;
    startHere(calculus.get(), back);
    QCOMPARE(back, last);
}

// A start beside the run that holds the place brings back that run's
// session; its first save finds no folder of its own that takes a file. Its
// log says that another run writes where the session is kept, not only
// that the files could not be written.
void TestTwoRuns::startBesideWhereNothingTakesItsSave()
{
    if (!smallDisks)
        QSKIP("read-only disks need a mount namespace of this test's own (root)");
    SmallFolder w1(workDir->filePath("W1"));
    SmallFolder data(ShellSandbox::dataFolder());
    QVERIFY2(w1.fault.isEmpty() && data.fault.isEmpty(), qPrintable(w1.fault + data.fault));
    startShared(w1.path);
    {
        Run first(sandbox->store.path());
        QVERIFY(first.started && first.quit());
    }
    QVERIFY(data.fail(true));
    Run a(sandbox->store.path());
    QVERIFY(a.started && a.send("put ORDER Petersen 0", "put") && a.send("tick", "ticked"));
    QVERIFY(w1.fail(true));
    Run b(sandbox->store.path());
    QVERIFY(b.started);
    QCOMPARE(b.board(), a.board());
    QVERIFY(b.send("tick", "ticked"));
    const QString log = b.told.value("log");
    QVERIFY2(log.contains("Cannot write ") && log.contains("Another run of the program writes where the session is kept"),
             qPrintable(log));
    QVERIFY(b.end(SIGKILL));
    QVERIFY(w1.setState(0) && data.setState(0));
    QVERIFY(a.quit());
}

void TestTwoRuns::lastSessionKeptOnceTheDiskTakesIt_data()
{
    QTest::addColumn<bool>("freed");
    QTest::newRow("the disk takes files again") << true;
    QTest::newRow("the disk stays full: the quit says so") << false;
}

// Reload environment unticked, and the working directory full at the start:
// the last session cannot be kept aside, so nothing of the run is saved
// over it. Once the disk takes files again, the next save keeps it aside
// first, then saves the run's own session; a quit before that says its
// session is not kept.
void TestTwoRuns::lastSessionKeptOnceTheDiskTakesIt()
{
    QFETCH(bool, freed);
    if (!smallDisks)
        QSKIP("a disk that fills needs a mount namespace of this test's own (root)");
    SmallFolder w1(workDir->filePath("W1"));
    QVERIFY2(w1.fault.isEmpty(), qPrintable(w1.fault));
    startShared(w1.path);
    Session first;
    {
        Run r(sandbox->store.path());
        QVERIFY(r.started && r.send("put ORDER Petersen 0", "put"));
        first = r.board();
        QVERIFY(r.quit());
    }
    QSettings().setValue("reload", false);
    QVERIFY(w1.fail(false));
    Run s(sandbox->store.path());
    QVERIFY(s.started);
    QVERIFY2(s.told.value("boxes").contains("could not be kept aside"), qPrintable(s.told.value("boxes")));
    QVERIFY(s.send("put SIZE paw 3", "put") && s.send("tick", "ticked"));
    QVERIFY(holdsSession(w1.path, first));
    if (!freed) {
        QVERIFY(s.quit());
        QVERIFY2(s.told.value("boxes").contains("This session is not kept for the next start"),
                 qPrintable(s.told.value("boxes")));
        QVERIFY(holdsSession(w1.path, first));
        return;
    }
    QVERIFY(w1.setState(0));
    QVERIFY(s.send("tick", "ticked"));
    const QString log = s.told.value("log");
    QVERIFY2(holdsSession(w1.path, s.board()), qPrintable(log));
    bool kept = false;
    for (const QString &folder : keptBelow(w1.path))
        kept = kept || (holdsSession(folder, first) && log.contains(folder));
    QVERIFY2(kept, qPrintable(log));
    QVERIFY(s.quit());
}

int main(int argc, char **argv)
{
    // Before any thread starts; the runs, its children, share its mounts.
    if (qEnvironmentVariableIsEmpty(storeVariable))
        smallDisks = SmallDisk::ownMounts();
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
