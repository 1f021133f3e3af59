#include "analysis/analystwidget.h"
#include "analysis/report.h"
#include "common/dialogseam.h"
#include "common/filelimitsignal.h"
#include "common/printrun.h"
#include "common/progressbar.h"
#include "common/textlayout.h"
#include "common/textprinter.h"
#include "childreport.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "limitedprogram.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "processusers.h"
#include "shell/console.h"
#include "shell/endsignals.h"
#include "shell/limitwatch.h"
#include "shell/mainwidget.h"
#include "shell/mainwindow.h"
#include "shell/preferencewindow.h"
#include "shell/qvnapplication.h"
#include "shell/sessionstamp.h"
#include "shellsandbox.h"
#include "smalldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>
#include <QTimerEvent>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
using ChildReport::field;
using ChildReport::fields;
// The program's own names: the store and the data folder the program itself uses.
const char *const organization = "Quelvan";
const char *const application = "Quelvan-III";
const char *const childStoreVariable = "QVN_PROGRAMEND_CHILD_STORE";
// The box a child opens once its window is up ("question", "open file"...).
const char *const childBoxVariable = "QVN_PROGRAMEND_CHILD_BOX";
// Set for a child that writes under a file-size limit of nothing.
const char *const childLimitVariable = "QVN_PROGRAMEND_CHILD_LIMIT";
// Set for a child whose window is closed while nothing can be written.
const char *const childCloseVariable = "QVN_PROGRAMEND_CHILD_CLOSE";
// Set for a child whose memory runs out in an event of the window's thread.
const char *const childMemoryVariable = "QVN_PROGRAMEND_CHILD_MEMORY";
// Set for a child that prints a long table of the report when it is ended:
// "<how>,<stage>", see childPrint.
const char *const childPrintVariable = "QVN_PROGRAMEND_CHILD_PRINT";
// Long enough for any machine: a child that has not ended by then never ends.
const int hangMs = 120000;

void joinProgramStore(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(application), store);
    QCoreApplication::setOrganizationName(QLatin1String(organization));
}

QString settingsFile()
{
    return QSettings().fileName();
}

// A one-objective problem and the Petersen graph, vertex i at (10 i, 5 i).
bool putSession(MainWidget &w, const QString &invariant)
{
    if (!w.problem()->openString(ProblemTexts::single(invariant, QStringLiteral("min")))
        || !GraphFixtures::load(*w.graph(), QStringLiteral("Petersen")))
        return false;
    for (int i = 0; i < w.graph()->getBestNbNodes(); ++i)
        w.graph()->setNodePosition(i, 10.0 * i, 5.0 * i);
    return true;
}

void tick(MainWidget &w)
{
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&w, &event);
}

// Every file of the store's and the data folder's, with its bytes.
QMap<QString, QByteArray> filesIn(const QStringList &folders)
{
    QMap<QString, QByteArray> files;
    for (const QString &folder : folders)
        for (const QString &name : FileKit::tree(folder))
            files.insert(folder + QLatin1Char('/') + name, FileKit::read(folder + QLatin1Char('/') + name));
    return files;
}

// Opens the box a row names, as the researcher would.
void openBox(MainWindow *window, const QString &kind)
{
    MainWidget *w = window->workspace();
    if (kind == "question")
        window->quitQVN();
    else if (kind == "about")
        window->about();
    else if (kind == "open file")
        w->problem()->slot_open();
    else if (kind == "save file")
        w->graph()->slot_save();
    else if (kind == "directory")
        w->preferences()->changeWdButton()->click();
}

// The window as main() makes it, shown: `endSignals` end it, and the run
// ends with it.
MainWindow *programWindow(EndSignals &endSignals)
{
    auto *window = new MainWindow;
    QObject::connect(&endSignals, &EndSignals::signal_end, window, &MainWindow::endBySignal);
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    endSignals.start();
    window->show();
    return window;
}

// A run as the program makes it, ended by a signal while a box or dialog it
// opened itself waits for an answer: it changes both boards, says so just
// before the box opens, and waits for its end.
int childBox(const QString &store, const QString &kind)
{
    joinProgramStore(store);
    EndSignals endSignals;
    MainWindow *window = programWindow(endSignals);
    if (!putSession(*window->workspace(), QStringLiteral("SIZE")))
        return 2;
    QTimer::singleShot(0, window, [window, kind] {
        MainWidget *w = window->workspace();
        std::fputs((field("problem", w->problem()->saveString()) + field("graph", w->graph()->graphData())
                    + "changed\n")
                       .constData(),
                   stdout);
        std::fflush(stdout);
        openBox(window, kind);
    });
    return QCoreApplication::exec();
}

// A run as main() makes it in which memory runs out on the window's thread
// after the start: the session is kept and its box opens. While the box is
// open the board changes (a search's last graph), the autosave ticks and the
// run waits for its end by a signal. Says what the box names, and when the
// box opened.
int childMemory(const QString &store)
{
    joinProgramStore(store);
    EndSignals endSignals;
    auto *window = new MainWindow;
    QObject::connect(&endSignals, &EndSignals::signal_end, window, &MainWindow::endBySignal);
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    LimitWatch::setKeeper([window] { window->workspace()->quit(false); });
    MainWidget *w = window->workspace();
    DialogSeam::setHandler([w](const DialogSeam::Request &request) {
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        if (request.title != QLatin1String("Out of memory"))
            return answer;
        std::fputs((field("problem", w->problem()->saveString()) + field("graph", w->graph()->graphData())
                    + field("box", request.text) + "box open\n")
                       .constData(),
                   stdout);
        std::fflush(stdout);
        GraphFixtures::load(*w->graph(), QStringLiteral("K4"));
        tick(*w);
        while (!DialogSeam::ending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return answer;
    });
    endSignals.start();
    window->show();
    if (!putSession(*w, QStringLiteral("SIZE")))
        return 2;
    LimitWatch::startEnded();
    QTimer::singleShot(0, window, [] { throw std::bad_alloc(); });
    return QCoreApplication::exec();
}

// A run as main() makes it whose window is closed, as the window's close
// button closes it, once no file can be written: the quit keeps nothing and
// says so in a box, which is answered. Says what the boxes told; returns
// once the run's loop has ended.
int childClose(const QString &store)
{
    FileLimitSignal::install();
    joinProgramStore(store);
    QStringList boxes;
    DialogSeam::setHandler([&boxes](const DialogSeam::Request &request) {
        boxes << request.text;
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    });
    auto *window = new MainWindow;
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    window->show();
    if (!putSession(*window->workspace(), QStringLiteral("SIZE")))
        return 2;
    rlimit none{};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    if (setrlimit(RLIMIT_FSIZE, &none) != 0)
        return 3;
    QTimer::singleShot(0, window, &QWidget::close);
    const int code = QCoreApplication::exec();
    std::fputs(field("boxes", boxes.join(QStringLiteral("\n--\n"))).constData(), stdout);
    std::fflush(stdout);
    return code;
}

// The workspace's writes past a file-size limit of nothing, with SIGXFSZ
// caught as the program catches it: the restore's own save at the start, a
// tick, Save data and the quit. Says what the log and the boxes told and
// whether every file kept its bytes.
int childLimit(const QString &store)
{
    FileLimitSignal::install();
    joinProgramStore(store);
    DialogRecorder dialogs;
    BuildCalculus calculus;
    const QStringList folders{QFileInfo(settingsFile()).path(), ShellSandbox::dataFolder(), QDir::currentPath()};
    const QMap<QString, QByteArray> before = filesIn(folders);
    dialogs.queueFileName(QDir::current().filePath(QStringLiteral("table.txt")));

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit none = previous;
    none.rlim_cur = 0;
    if (setrlimit(RLIMIT_FSIZE, &none) != 0)
        return 3;
    auto w = std::unique_ptr<MainWidget>(new MainWidget(&calculus));
    const QString startLog = w->console()->textArea()->toPlainText();
    w->console()->textArea()->clear();
    if (!putSession(*w, QStringLiteral("SIZE")))
        return 2;
    tick(*w);
    w->graphFront()->slot_save_data();
    w->quit();
    setrlimit(RLIMIT_FSIZE, &previous);

    QStringList boxes;
    for (const DialogSeam::Request &box : dialogs.requests)
        if (box.kind != DialogSeam::SaveFile)
            boxes << box.text;
    const QByteArray out = field("startLog", startLog) + field("log", w->console()->textArea()->toPlainText())
                           + field("boxes", boxes.join(QStringLiteral("\n--\n")))
                           + field("kept", QString::number(int(filesIn(folders) == before)));
    std::fputs(out.constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// A run as the program makes it that prints the report, a long table two
// tables deep in its text, to `store`/report.pdf, and is ended while it
// prints: `how` is "logout" (as the desktop's session manager ends a run:
// Qt's commit of the session closes every window, its Quit event follows a
// turn later), "quit event" (the Quit event alone, as when the session may
// not ask), "signal" (an end signal the test sends), "exit" (Exit, its
// question answered) or "close" (the window's close button). The print is
// held where `stage` says: "copy" (a piece of the text copied, not all) or
// "layout <n>" (within Qt's layout of the table, at its n-th question, until
// the layout is halted); it says "changed" there and ends as `how` says.
// Its boards hold a session of their own ("problem", "graph"), which the
// end keeps.
int childPrint(const QString &store, const QString &how, const QString &stage)
{
    joinProgramStore(store);
    DialogSeam::setHandler([&store](const DialogSeam::Request &request) {
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        if (request.kind == DialogSeam::Print)
            answer.fileName = store + QStringLiteral("/report.pdf");
        return answer;
    });
    EndSignals endSignals;
    MainWindow *window = programWindow(endSignals);
    MainWidget *w = window->workspace();
    if (!putSession(*w, QStringLiteral("SIZE")))
        return 2;
    std::fputs((field("problem", w->problem()->saveString()) + field("graph", w->graph()->graphData())).constData(),
               stdout);
    Report *report = w->reportDialog();
    QTextDocument built;
    QTextCursor c(&built);
    c.insertText(QStringLiteral("Before the table"));
    QTextCursor in = c;
    for (int depth = 0; depth < 2; ++depth)
        in = in.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    QTextTable *table = in.insertTable(3000, 3);
    for (int r = 0; r < table->rows(); ++r)
        for (int k = 0; k < 3; ++k)
            table->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(k));
    report->textView()->clear();
    report->textView()->textCursor().insertFragment(QTextDocumentFragment(&built));
    const auto end = [window, how] {
        std::fputs("changed\n", stdout);
        std::fflush(stdout);
        if (how == QLatin1String("signal"))
            return;
        if (how == QLatin1String("exit")) {
            window->quitQVN();
            return;
        }
        if (how == QLatin1String("close")) {
            window->close();
            return;
        }
        if (how == QLatin1String("logout"))
            QApplication::closeAllWindows();
        QTimer::singleShot(0, qApp, [] {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        });
    };
    // Held once: the end comes from the window's thread.
    const auto held = std::make_shared<std::atomic<bool>>(false);
    if (stage == QLatin1String("copy")) {
        TextPrinter::setPieceGate([held, end](TextPrinter::Piece piece) {
            static int pieces = 0;
            if (piece != TextPrinter::Piece::Copy || pieces++ == 0)
                return true;
            if (!held->exchange(true))
                QTimer::singleShot(0, qApp, end);
            return false;
        });
    } else {
        const qint64 at = stage.section(QLatin1Char(' '), 1).toLongLong();
        TextLayout::setGate([held, end, at](qint64 asked, const std::atomic<bool> &halt) {
            if (asked < at || held->exchange(true))
                return;
            QMetaObject::invokeMethod(qApp, end, Qt::QueuedConnection);
            // A layout the end does not halt holds the run, which the test
            // then finds hung.
            while (!halt.load())
                QThread::msleep(1);
        });
    }
    QTimer::singleShot(0, report, [report] { report->slot_print(); });
    return QCoreApplication::exec();
}
} // namespace

// The end of a run: signals whatever box is open, from the start on, and
// writes past a file-size limit. The program itself runs in child processes.
class TestProgramEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void writesPastFileLimit();
    void programUnderFileLimit();
    void closeKeepingNothingEnds();
    void endDuringStartBox_data();
    void endDuringStartBox();
    void endWhileBoxOpen_data();
    void endWhileBoxOpen();
    void staleSettingsLock_data();
    void staleSettingsLock();
    void leftOutCopyKept();
    void memoryEndKeepsItsSession();
    void endDuringPrint_data();
    void endDuringPrint();
    void settingsOnFullDisk();
    void rootLeavesFilesTheirs_data();
    void rootLeavesFilesTheirs();
    void rootMakesFilesTheirs();

private:
    void storeSession(const QString &invariant);
    void startProgram(QProcess &child, qint64 fileLimit = -1);
    QByteArray runChild(const char *variable, const QString &value, int endSignal = 0);

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    QString problemText;
    QString graphText;
};

void TestProgramEnd::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(application)));
    QCoreApplication::setOrganizationName(QLatin1String(organization));
    calculus.reset(new BuildCalculus);
    // As a shell leaves it: a limit ends a program that does not catch it.
    std::signal(SIGXFSZ, SIG_DFL);
}

void TestProgramEnd::init()
{
    ShellSandbox::clearSettings();
    sandbox->removeAutosaves();
    const QString data = ShellSandbox::dataFolder();
    for (const QString &kept : QDir(data).entryList({"Quelvan session kept *"}, QDir::Dirs))
        QDir(data + "/" + kept).removeRecursively();
}

namespace {
// Once the program started reading its standard error says it runs (or it
// ended), SIGTERM ends it; `ended` says whether it did in time. What it
// wrote on standard error.
QByteArray endOnceRunning(QProcess &child, bool &ended)
{
    QByteArray told;
    while (!told.contains("QVN running\n") && child.waitForReadyRead(hangMs))
        told += child.readAllStandardError();
    if (child.state() == QProcess::Running)
        ::kill(pid_t(child.processId()), SIGTERM);
    ended = child.state() == QProcess::NotRunning || child.waitForFinished(hangMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    return told + child.readAllStandardError();
}

// The program run once as root, or as the researcher `copy` runs it as, with
// `environment` in `folder`, ended by SIGTERM once it runs. What it said,
// after whose run it was; `ended` says whether it ended with status 0.
QString endedRun(const ProcessUsers::ProgramCopy &copy, bool asRoot, QProcessEnvironment environment,
                 const QString &folder, bool &ended)
{
    LimitedProgram run;
    run.user = asRoot ? 0 : copy.user;
    // No limit of its own: the one this test runs under.
    rlimit processes{};
    getrlimit(RLIMIT_NPROC, &processes);
    run.limit = processes.rlim_cur;
    if (!asRoot) {
        // The leak checker's list of known leaks may be closed to the researcher.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.remove(QStringLiteral("LSAN_OPTIONS"));
        copy.addTo(environment);
    }
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(folder);
    run.setReadChannel(QProcess::StandardError);
    run.start(asRoot ? QStringLiteral(QVN_PROGRAM) : copy.path, QStringList());
    ended = false;
    if (!run.waitForStarted(hangMs))
        return QStringLiteral("did not start");
    const QByteArray told = endOnceRunning(run, ended);
    ended = ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 && told.contains(" terminated.");
    return QStringLiteral("%1 run, status %2: ").arg(asRoot ? "root's" : "the researcher's").arg(run.exitCode())
           + QString::fromLocal8Bit(told);
}
} // namespace

// A session kept by a quit with "Reload environment" ticked: the keys, the
// data folder's autosave files.
void TestProgramEnd::storeSession(const QString &invariant)
{
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    w.slot_set_reload(true);
    QVERIFY(putSession(w, invariant));
    problemText = w.problem()->saveString();
    graphText = w.graph()->graphData();
    QVERIFY(w.quit());
    QVERIFY(dialogs.requests.isEmpty());
}

// The program itself on the sandbox's store, data folder and current folder,
// offscreen; under a file-size limit of `fileLimit` bytes from its first
// instruction when not negative.
void TestProgramEnd::startProgram(QProcess &child, qint64 fileLimit)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->store.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox->data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(sandbox->cwd.path());
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    if (fileLimit >= 0) {
        rlimit small = previous;
        small.rlim_cur = rlim_t(fileLimit);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    child.start(QStringLiteral(QVN_PROGRAM), QStringList());
    const bool started = child.waitForStarted(hangMs);
    setrlimit(RLIMIT_FSIZE, &previous);
    QVERIFY(started);
}

// A child of this test on the sandbox's store; `endSignal`, when set, is sent
// once it said "changed". Gives its output; fails unless it ends with 0.
QByteArray TestProgramEnd::runChild(const char *variable, const QString &value, int endSignal)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childStoreVariable), sandbox->store.path());
    environment.insert(QLatin1String(variable), value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QByteArray out;
    if (endSignal != 0) {
        while (!out.contains("changed\n") && child.waitForReadyRead(hangMs))
            out += child.readAllStandardOutput();
        if (!out.contains("changed\n") || ::kill(pid_t(child.processId()), endSignal) != 0)
            return QByteArray("no change seen: ") + out;
    }
    const bool ended = child.waitForFinished(hangMs);
    out += child.readAllStandardOutput();
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
        return QByteArray("did not end: ") + out;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QByteArray("ended badly: ") + QByteArray::number(child.exitCode()) + ' ' + out;
    return out;
}

// Under a file-size limit every write of the workspace fails as on a full
// disk: the run goes on, the files keep their bytes, and the log and the
// boxes say so. The start brings the stored session back.
void TestProgramEnd::writesPastFileLimit()
{
    storeSession(QStringLiteral("ORDER"));
    const QByteArray out = runChild(childLimitVariable, QStringLiteral("1"));
    const QMap<QByteArray, QString> told = fields(out);
    QVERIFY2(told.contains("kept"), out.constData());
    QCOMPARE(told.value("kept"), QString("1"));
    // Told once, by the first save that failed.
    const QString startLog = told.value("startLog");
    QVERIFY2(startLog.contains("settings could not be saved: the file is too large (" + settingsFile() + ")"),
             qPrintable(startLog));
    const QString log = told.value("log");
    QVERIFY2(log.contains("Cannot write ") && !log.contains("settings could not be saved: "), qPrintable(log));
    const QString boxes = told.value("boxes");
    // Save data's box says the limit as it says a full disk.
    QVERIFY2(boxes.startsWith("Failed to save data.\nUnable to write ") && boxes.contains(": the file is too large.\n--\n")
                 && boxes.contains(settingsFile()),
             qPrintable(boxes));
    // The quit's box names the files and why, as the log does.
    const QString data = ShellSandbox::dataFolder();
    QVERIFY2(boxes.contains("the autosave files could not be written (" + Problem::autosavePath(data) + ", "
                            + Graph::autosavePath(data) + " (the file is too large)), and the settings could not be "
                                                          "written: the file is too large ("
                            + settingsFile() + ")."),
             qPrintable(boxes));
}

// The program itself under a limit of nothing: its restore's save and its
// quit fail, it goes on until a signal ends it with status 0, and no file,
// lock file or temporary copy changes.
void TestProgramEnd::programUnderFileLimit()
{
    storeSession(QStringLiteral("ORDER"));
    const QStringList folders{QFileInfo(settingsFile()).path(), ShellSandbox::dataFolder(), sandbox->cwd.path()};
    const QMap<QString, QByteArray> before = filesIn(folders);
    // The first write of the run makes the store's lock file: the run has
    // begun and the program catches its end signals.
    QFileSystemWatcher watcher({QFileInfo(settingsFile()).path()});
    QSignalSpy touched(&watcher, &QFileSystemWatcher::directoryChanged);
    QProcess child;
    startProgram(child, 0);
    QTRY_VERIFY_WITH_TIMEOUT(touched.count() > 0 || child.state() == QProcess::NotRunning, hangMs);
    QCOMPARE(child.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    QVERIFY(child.waitForFinished(hangMs));
    const QString told = QString::fromLocal8Bit(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(told.contains("the settings could not be written: the file is too large (" + settingsFile() + ").")
                 && told.contains(" terminated."),
             qPrintable(told));
    QCOMPARE(filesIn(folders).keys(), before.keys());
    QVERIFY(filesIn(folders) == before);
}

// A window closed when nothing can be written: the quit's box says why each
// file was not kept, and once it is answered the run ends.
void TestProgramEnd::closeKeepingNothingEnds()
{
    storeSession(QStringLiteral("ORDER"));
    const QByteArray out = runChild(childCloseVariable, QStringLiteral("1"));
    const QString boxes = fields(out).value("boxes");
    const QString data = ShellSandbox::dataFolder();
    QVERIFY2(boxes.contains("This session is not kept for the next start: the autosave files could not be written ("
                            + Problem::autosavePath(data) + ", " + Graph::autosavePath(data)
                            + " (the file is too large)), and the settings could not be written: the file is too "
                              "large ("
                            + settingsFile() + ")."),
             qPrintable(boxes));
}

void TestProgramEnd::endDuringStartBox_data()
{
    QTest::addColumn<int>("signalNumber");
    // "note": the session came back; "unable": the problem did not; "asked":
    // the question after a start stopped in its restore
    QTest::addColumn<QString>("box");
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        const QString name = number == SIGTERM ? "SIGTERM" : number == SIGINT ? "SIGINT" : "SIGHUP";
        QTest::newRow(qPrintable(name + ", files missing")) << number << "note";
        QTest::newRow(qPrintable(name + ", problem unreadable")) << number << "unable";
        QTest::newRow(qPrintable(name + ", last start stopped")) << number << "asked";
    }
}

// A signal while a box of the start is open (the window not yet shown) ends
// the program with status 0. The session it brought back is kept; one it
// could not bring back is left as stored, for the next start to try again.
void TestProgramEnd::endDuringStartBox()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, box);
    storeSession(QStringLiteral("ORDER"));
    const QString data = ShellSandbox::dataFolder();
    QString storedProblem = problemText;
    if (box == "note") {
        // The keys hold the session; the box says the files could not be used.
        QVERIFY(QFile::remove(Problem::autosavePath(data)));
    } else if (box == "asked") {
        QSettings settings;
        settings.setValue("reload", false);
        settings.setValue("restoring", true);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    } else {
        // The newest copy, stamped whole, holds a problem this build cannot
        // open, and no other copy holds one.
        QVERIFY(QFile::remove(Problem::autosavePath(data)));
        QSettings settings;
        SessionStamp stamp;
        QVERIFY(SessionStamp::fromText(settings.value("autosave").toString(), stamp));
        storedProblem = QStringLiteral("not a problem");
        settings.setValue("problem", storedProblem);
        settings.setValue("autosave",
                          SessionStamp::of(stamp.counter + 1, storedProblem.toUtf8(), graphText.toUtf8()).text());
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    // Left as stored, but for the folder a copy that cannot be loaded is kept aside in.
    const auto storedFiles = [&data] {
        QMap<QString, QByteArray> files = filesIn({data});
        for (const QString &path : files.keys())
            if (path.startsWith(data + "/Quelvan session kept "))
                files.remove(path);
        return files;
    };
    const QMap<QString, QByteArray> dataFiles = storedFiles();
    const int runs = QSettings().value("runs").toInt();

    QProcess child;
    startProgram(child);
    // The settings the start writes just before its box: this start's count,
    // and "reload" as it is while the box is open.
    const QByteArrayList atBox{"\nruns=" + QByteArray::number(runs + 1) + '\n',
                               box == "note" ? "\nreload=true\n" : "\nreload=false\n"};
    const auto reached = [&atBox] {
        const QByteArray text = FileKit::read(settingsFile());
        return text.contains(atBox.at(0)) && text.contains(atBox.at(1));
    };
    QTRY_VERIFY_WITH_TIMEOUT(reached() || child.state() == QProcess::NotRunning, hangMs);
    QCOMPARE(child.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(child.processId()), signalNumber), 0);
    const bool ended = child.waitForFinished(hangMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    QVERIFY2(ended, "the run did not end");
    const QString told = QString::fromLocal8Bit(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(told.contains(" terminated."), qPrintable(told));

    QSettings settings;
    QCOMPARE(settings.value("problem").toString(), storedProblem);
    QCOMPARE(settings.value("graph").toString(), graphText);
    if (box == "asked") {
        // No answer was given: the copies and the guard stay for the next start.
        QCOMPARE(settings.value("reload").toBool(), false);
        QCOMPARE(settings.value("restoring").toBool(), true);
        QVERIFY(filesIn({data}) == dataFiles);
        return;
    }
    QCOMPARE(settings.value("reload").toBool(), true);
    if (box == "unable") {
        QVERIFY(storedFiles() == dataFiles);
        // What could not be loaded is kept aside as well.
        const QStringList kept = QDir(data).entryList({"Quelvan session kept *"}, QDir::Dirs);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(FileKit::read(Problem::autosavePath(data + "/" + kept.first())), storedProblem.toLatin1());
        return;
    }
    // The next start brings it back, the files written again by the quit.
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
    QVERIFY(dialogs.requests.isEmpty());
}

void TestProgramEnd::endWhileBoxOpen_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("signalNumber");
    for (const char *box : {"question", "about", "open file", "save file", "directory"})
        QTest::newRow(box) << QString(box) << int(SIGTERM);
    QTest::newRow("save file, SIGINT") << "save file" << int(SIGINT);
    QTest::newRow("question, SIGHUP") << "question" << int(SIGHUP);
}

// A signal while a box or dialog waits for an answer ends the run with
// status 0 and keeps its last change, as a quit does.
void TestProgramEnd::endWhileBoxOpen()
{
    QFETCH(QString, box);
    QFETCH(int, signalNumber);
    storeSession(QStringLiteral("ORDER"));
    const QByteArray out = runChild(childBoxVariable, box, signalNumber);
    const QMap<QByteArray, QString> changed = fields(out);
    QVERIFY2(changed.contains("problem"), out.constData());

    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), changed.value("problem"));
    QCOMPARE(w.graph()->graphData(), changed.value("graph"));
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
}

void TestProgramEnd::staleSettingsLock_data()
{
    QTest::addColumn<QString>("holder"); // what the lock file says of its holder
    QTest::addColumn<bool>("atStart");   // left before the start, else while the run goes on
    QTest::newRow("empty, found at start") << "nothing" << true;
    QTest::newRow("no process id, found at start") << "no process id" << true;
    QTest::newRow("a process that is gone, found at start") << "gone" << true;
    QTest::newRow("empty, left while the run goes on") << "nothing" << false;
}

// A kill in the middle of a write of the settings can leave their lock file
// behind, empty. Held by no living process, it is taken over at once: the
// start goes on to its window and a signal ends the run, keeping the
// session. The lock is kept looking fresh meanwhile, so that Qt's own rule
// (a lock that names no process is stale once 30 s old) never takes it.
void TestProgramEnd::staleSettingsLock()
{
    QFETCH(QString, holder);
    QFETCH(bool, atStart);
    storeSession(QStringLiteral("ORDER"));
    const QByteArray lockPath = QFile::encodeName(settingsFile() + ".lock");
    QByteArray lockText;
    if (holder == "no process id") {
        lockText = "\nquelvan\n\n";
    } else if (holder == "gone") {
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(gone.waitForStarted(hangMs));
        lockText = QByteArray::number(gone.processId()) + "\nquelvan\n" + QSysInfo::machineHostName().toLocal8Bit()
                   + "\n";
        gone.kill();
        QVERIFY(gone.waitForFinished(hangMs));
    }
    // Made only where no lock is: a lock the program holds is its own.
    const auto leaveLock = [&lockPath, &lockText] {
        const int fd = ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, lockText.constData(), size_t(lockText.size())) == lockText.size();
        ::close(fd);
        return written;
    };
    QTimer fresh;
    QObject::connect(&fresh, &QTimer::timeout, [&lockPath] { ::utimes(lockPath.constData(), nullptr); });
    fresh.start(100);
    if (atStart)
        QVERIFY(leaveLock());

    QProcess child;
    startProgram(child);
    QByteArray told;
    const bool going = QTest::qWaitFor(
        [&] {
            told += child.readAllStandardError();
            return told.contains("QVN running\n") || child.state() == QProcess::NotRunning;
        },
        hangMs);
    if (!going) {
        child.kill();
        child.waitForFinished(-1);
    }
    QVERIFY2(going, "the start did not get going");
    QCOMPARE(child.state(), QProcess::Running);
    if (!atStart)
        QVERIFY(QTest::qWaitFor(leaveLock, hangMs));
    QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    const bool ended = child.waitForFinished(hangMs);
    fresh.stop();
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    QVERIFY2(ended, "the run did not end");
    told += child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(told.contains(" terminated."), told.constData());
    // The quit kept the session it brought back, and left no lock behind.
    QCOMPARE(QSettings().value("problem").toString(), problemText);
    QCOMPARE(QSettings().value("graph").toString(), graphText);
    QVERIFY(!QFileInfo::exists(QFile::decodeName(lockPath)));
}

// The program itself, started on autosave files copied from elsewhere
// without their side file, newer than the session the settings keep: before
// its box is answered the files are kept aside byte for byte, and a signal
// then ends the run with the session it brought back saved over them.
void TestProgramEnd::leftOutCopyKept()
{
    storeSession(QStringLiteral("ORDER"));
    const QString data = ShellSandbox::dataFolder();
    QString otherProblem, otherGraph;
    QVERIFY(ShellSandbox::writeSession(data, QStringLiteral("SIZE"), 8, otherProblem, otherGraph));
    QVERIFY(QFile::remove(data + "/.qvnsave"));
    const QMap<QString, QByteArray> found = filesIn({data});

    QProcess child;
    startProgram(child);
    const auto keptFolder = [&data] {
        const QStringList kept = QDir(data).entryList({"Quelvan session kept *"}, QDir::Dirs);
        return kept.isEmpty() ? QString() : data + "/" + kept.first();
    };
    // Kept before the box opens; the box then waits for an answer.
    QTRY_VERIFY_WITH_TIMEOUT(!keptFolder().isEmpty() || child.state() == QProcess::NotRunning, hangMs);
    QCOMPARE(child.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    QVERIFY(child.waitForFinished(hangMs));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QString kept = keptFolder();
    QVERIFY2(!kept.isEmpty(), "nothing was kept aside");
    for (auto it = found.constBegin(); it != found.constEnd(); ++it)
        QCOMPARE(FileKit::read(kept + "/" + QFileInfo(it.key()).fileName()), it.value());
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
    QVERIFY(dialogs.requests.isEmpty());
}

// Memory that runs out keeps the session and says so in a box, which dates
// it: while the box is open, the autosave's tick and the signal that ends
// the run (status 1, as memory run out) save nothing over it.
void TestProgramEnd::memoryEndKeepsItsSession()
{
    storeSession(QStringLiteral("ORDER"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childStoreVariable), sandbox->store.path());
    environment.insert(QLatin1String(childMemoryVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QByteArray out;
    while (!out.contains("box open\n") && child.waitForReadyRead(hangMs))
        out += child.readAllStandardOutput();
    const bool open = out.contains("box open\n");
    if (open)
        ::kill(pid_t(child.processId()), SIGTERM);
    const bool ended = child.waitForFinished(hangMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    const QString told = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(open && ended, qPrintable(out + told));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    const QMap<QByteArray, QString> kept = fields(out);
    QVERIFY2(kept.value("box").contains("Quelvan: the session was saved at "), qPrintable(kept.value("box")));

    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), kept.value("problem"));
    QCOMPARE(w.graph()->graphData(), kept.value("graph"));
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
}

void TestProgramEnd::endDuringPrint_data()
{
    QTest::addColumn<QString>("how");
    // Where the print is held when the end comes (see childPrint): the
    // layout at its first cells, or half way through the table.
    QTest::addColumn<QString>("stage");
    const QStringList stages = {QStringLiteral("copy"), QStringLiteral("layout 1000"), QStringLiteral("layout 70000")};
    for (const char *how : {"logout", "signal"})
        for (const QString &stage : stages)
            QTest::addRow("%s, %s", how, qPrintable(stage)) << QString::fromLatin1(how) << stage;
    for (const char *how : {"quit event", "exit", "close"})
        QTest::addRow("%s, layout 70000", how) << QString::fromLatin1(how) << stages.last();
}

// The desktop's logout, an end signal, Exit and closing the window during a
// print of a long table end the run with status 0, wherever the print is:
// the layout, held within Qt's layout of the table, is halted (a layout
// left to go on would hold the run, found hung); the print leaves no file,
// and the session is kept as by any end.
void TestProgramEnd::endDuringPrint()
{
    QFETCH(QString, how);
    QFETCH(QString, stage);
    storeSession(QStringLiteral("ORDER"));
    const QByteArray out = runChild(childPrintVariable, how + QLatin1Char(',') + stage,
                                    how == QLatin1String("signal") ? SIGTERM : 0);
    const QMap<QByteArray, QString> told = fields(out);
    QVERIFY2(out.contains("changed\n") && told.contains("graph"), out.constData());
    // Nor a part of one under another name.
    for (const QString &name : QDir(sandbox->store.path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.contains(QLatin1String("report")), qPrintable(name));
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), told.value("problem"));
    QCOMPARE(w.graph()->graphData(), told.value("graph"));
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
}

// The program with its settings on a disk full for real: the end keeps the
// session in the autosave files and says why the settings could not take it.
void TestProgramEnd::settingsOnFullDisk()
{
    const QString unavailable = SmallDisk::unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    storeSession(QStringLiteral("ORDER"));
    // Hidden once the small disk is mounted over the store's folder: copied in from beside.
    const QString stored = sandbox->cwd.filePath(QStringLiteral("stored.conf"));
    QVERIFY(QFile::copy(settingsFile(), stored));
    const QString script = QStringLiteral("mkdir -p \"$1/%1\" && cp \"$2\" \"$1/%1/%2.conf\" || exit 98\n"
                                          "cat /dev/zero > \"$1/filler\" 2>/dev/null\n"
                                          "exec \"$3\"\n")
                               .arg(QLatin1String(organization), QLatin1String(application));
    const QStringList command =
        SmallDisk::shellOn(sandbox->store.path(), 64, script, {stored, QStringLiteral(QVN_PROGRAM)});
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->store.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox->data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(sandbox->cwd.path());
    child.setReadChannel(QProcess::StandardError);
    child.start(command.first(), command.mid(1));
    QVERIFY(child.waitForStarted(hangMs));
    bool ended = false;
    const QByteArray told = endOnceRunning(child, ended);
    const QString said = QString::number(child.exitCode()) + ' ' + QString::fromLocal8Bit(told);
    QVERIFY2(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains("settings could not be saved: the disk is full (" + settingsFile()
                           + "); the session is kept in " + ShellSandbox::dataFolder() + "/.qvnpb"),
             qPrintable(said));
}

void TestProgramEnd::rootLeavesFilesTheirs_data()
{
    QTest::addColumn<bool>("rootFirst"); // root runs the program first
    QTest::addColumn<bool>("takenBefore"); // the files are root's already
    QTest::newRow("root's run, then the researcher's") << true << false;
    QTest::newRow("files root took before") << false << true;
}

// The program run once as root with a researcher's folders (as sudo -E
// runs it) leaves every file the researcher's, and their next run saves
// its session as before. Files a root's run took before are refused with
// the reason.
void TestProgramEnd::rootLeavesFilesTheirs()
{
    QFETCH(bool, rootFirst);
    QFETCH(bool, takenBefore);
    if (::geteuid() != 0)
        QSKIP("Running the program as another user needs root.");
    storeSession(QStringLiteral("ORDER"));
    ProcessUsers::ProgramCopy copy;
    const QString unreachable =
        copy.make(QStringLiteral(QVN_PROGRAM), 60000 + uid_t(::getpid() % 4000), sandbox->cwd.path());
    if (!unreachable.isEmpty())
        QSKIP(qPrintable(unreachable));
    const uid_t researcher = copy.user;
    LimitedProgram setup;
    setup.user = researcher;
    QVERIFY(setup.prepare(*sandbox, QStringLiteral("offscreen"), QString(), hangMs));
    const QStringList folders{sandbox->store.path(), sandbox->data.path(), sandbox->cwd.path()};
    const QStringList session{settingsFile(), ShellSandbox::dataFolder() + "/.qvnpb",
                              ShellSandbox::dataFolder() + "/.qvngr", ShellSandbox::dataFolder() + "/.qvnsave"};
    if (takenBefore)
        for (const QString &file : session)
            QVERIFY2(FileKit::setOwners(file, 0, 0, 0644), qPrintable(file));
    const QMap<QString, QByteArray> before = filesIn(folders);
    const auto notTheirs = [&] {
        QStringList given;
        for (const QString &folder : folders)
            for (const QString &name : FileKit::tree(folder)) {
                const QString owners = FileKit::owners(folder + '/' + name);
                if (!owners.startsWith(QStringLiteral("%1:%1 ").arg(researcher))
                    && !(takenBefore && session.contains(folder + '/' + name)))
                    given << name + ' ' + owners;
            }
        return given;
    };
    QCOMPARE(notTheirs(), QStringList());
    QList<bool> runs{false};
    if (rootFirst)
        runs.prepend(true);
    for (const bool asRoot : runs) {
        bool ended = false;
        const QString said = endedRun(copy, asRoot, setup.processEnvironment(), sandbox->cwd.path(), ended);
        QVERIFY2(ended, qPrintable(said));
        if (takenBefore)
            QVERIFY2(said.contains("This session is not kept for the next start")
                         && said.contains("the settings could not be written: permission denied (owned by root) ("
                                          + settingsFile() + ")."),
                     qPrintable(said));
        else
            QVERIFY2(!said.contains("could not"), qPrintable(said));
        QCOMPARE(notTheirs(), QStringList());
    }
    // Refused, the files the researcher could not write keep their bytes.
    if (takenBefore)
        for (const QString &file : session)
            QVERIFY2(FileKit::read(file) == before.value(file), qPrintable(file));
}

namespace {
// Every file and folder below `folder` (links not followed) that is not
// `user`'s, with its owners.
QStringList notOwnedBy(const QString &folder, uid_t user)
{
    QStringList given;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat entry = {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || entry.st_uid != user || entry.st_gid != user)
            given << QStringLiteral("%1 %2:%3").arg(QDir(folder).relativeFilePath(path)).arg(entry.st_uid).arg(entry.st_gid);
    }
    return given;
}
} // namespace

// The program run as root with a new researcher's empty HOME (as sudo -E
// runs it) makes the settings, the data folder and the session's files the
// researcher's, folders on the way included; the researcher's next run
// then keeps its session.
void TestProgramEnd::rootMakesFilesTheirs()
{
    if (::geteuid() != 0)
        QSKIP("Running the program as root and as another user needs root.");
    QTemporaryDir homes;
    QVERIFY(QFile::setPermissions(homes.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther));
    ProcessUsers::ProgramCopy copy;
    const QString unreachable = copy.make(QStringLiteral(QVN_PROGRAM), 60000 + uid_t(::getpid() % 4000), homes.path());
    if (!unreachable.isEmpty())
        QSKIP(qPrintable(unreachable));
    const uid_t researcher = copy.user;
    const QString home = homes.filePath(QStringLiteral("researcher"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(FileKit::setOwners(home, researcher, researcher, 0700));
    const QString runtime = homes.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString settings = home + QStringLiteral("/.config/Quelvan/Quelvan-III.conf");
    const QString data = home + QStringLiteral("/.local/share/Quelvan/Quelvan-III");
    for (const bool asRoot : {true, false}) {
        QVERIFY(FileKit::setOwners(runtime, asRoot ? 0 : researcher, asRoot ? 0 : researcher, 0700));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        bool ended = false;
        const QString said = endedRun(copy, asRoot, environment, home, ended);
        QVERIFY2(ended && !said.contains("could not"), qPrintable(said));
        for (const QString &made : {settings, data + QStringLiteral("/.qvnpb"), data + QStringLiteral("/.qvngr"),
                                    data + QStringLiteral("/.qvnsave"), data + QStringLiteral("/.qvnrun")})
            QVERIFY2(QFileInfo::exists(made), qPrintable(made + " missing after the " + said));
        QCOMPARE(notOwnedBy(home, researcher), QStringList());
    }
}

int main(int argc, char **argv)
{
    const QString childStore = qEnvironmentVariable(childStoreVariable);
    // The program's application object, which catches what runs out in an event.
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childMemoryVariable)) {
        LimitWatch::begin();
        QvnApplication app(argc, argv);
        return childMemory(childStore);
    }
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childPrintVariable)) {
        QvnApplication app(argc, argv);
        const QStringList asked = qEnvironmentVariable(childPrintVariable).split(QLatin1Char(','));
        return childPrint(childStore, asked.value(0), asked.value(1));
    }
    QApplication app(argc, argv);
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childBoxVariable))
        return childBox(childStore, qEnvironmentVariable(childBoxVariable));
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childLimitVariable))
        return childLimit(childStore);
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childCloseVariable))
        return childClose(childStore);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestProgramEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
