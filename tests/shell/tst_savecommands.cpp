#include "analysis/report.h"
#include "analysiskit.h"
#include "common/dialogseam.h"
#include "common/settingsformat.h"
#include "filekit.h"
#include "filesizelimit.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "hanglimit.h"
#include "httpstestserver.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"
#include "problemtexts.h"
#include "randomgraphs.h"
#include "shell/downloadengine.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Every command of the program that writes a file the user or the next start
// relies on, on a disk that fills up during the write: the command says it
// failed and the file it would replace keeps every byte. And every save
// command writes the file typed in its dialog, never another one.
class TestSaveCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fullDisk_data();
    void fullDisk();
    void typedNames_data();
    void typedNames();
};

namespace {
// Stands in for the dialogs: file and print dialogs answer the names queued,
// then `fileName`, and impose the limit, as if the disk filled up once the
// name was chosen; questions take the replies queued, then Yes.
struct Answers {
    QString fileName;
    QStringList names;
    QList<int> replies;
    FileSizeLimit *full = nullptr;
    QStringList warnings;
    QStringList questions;

    Answers()
    {
        DialogSeam::setHandler([this](const DialogSeam::Request &r) {
            DialogSeam::Answer a;
            switch (r.kind) {
            case DialogSeam::SaveFile:
            case DialogSeam::Print:
                a.fileName = names.isEmpty() ? fileName : names.takeFirst();
                if (full)
                    full->impose();
                break;
            case DialogSeam::Question:
                questions << r.text;
                a.button = QMessageBox::StandardButton(replies.isEmpty() ? QMessageBox::Yes : replies.takeFirst());
                break;
            default:
                warnings << r.title + QStringLiteral(": ") + r.text;
                a.button = QMessageBox::Ok;
                break;
            }
            return a;
        });
    }
    ~Answers() { DialogSeam::setHandler(DialogSeam::Handler()); }
};

Answers *answers = nullptr;
HttpsTestServer *server = nullptr;

// A command run on `path`; true when the program reported it done. Commands
// without a dialog impose the limit themselves, just before they write.
using Command = std::function<bool(const QString &path, FileSizeLimit &full)>;

bool noWarning()
{
    return answers->warnings.isEmpty();
}

// Room left on the disk: small files (QSettings' lock file) still fit.
constexpr qint64 fewBytes = 256;
// Room for the first 64 KB: a later write larger than the file's buffer,
// which Qt writes straight to the disk, is cut part way.
constexpr qint64 someRoom = 65536;

// A graph whose every file is longer than the room left.
void loadK12(Graph &g)
{
    GraphFixtures::load(g, QStringLiteral("K12"));
}

bool problemFile(const QString &, FileSizeLimit &)
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("problem"), false);
    p.openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max")));
    p.slot_save();
    return noWarning();
}

bool problemAutosave(const QString &path, FileSizeLimit &full)
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("problem"), false);
    p.openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max")));
    full.impose();
    return p.writeAutosave(QFileInfo(path).path());
}

bool graphFile(const QString &, FileSizeLimit &)
{
    Graph g(QStringLiteral("g"), false);
    loadK12(g);
    g.slot_save();
    return noWarning();
}

bool graphAutosave(const QString &path, FileSizeLimit &full)
{
    Graph g(QStringLiteral("g"), false);
    loadK12(g);
    full.impose();
    return g.writeAutosave(QFileInfo(path).path());
}

bool edgeList(const QString &, FileSizeLimit &)
{
    Graph g(QStringLiteral("g"), false);
    loadK12(g);
    g.slot_export_graph();
    return noWarning();
}

bool graphPdf(const QString &, FileSizeLimit &)
{
    Graph g(QStringLiteral("g"), true);
    GraphBoard board(&g);
    loadK12(g);
    board.slot_print();
    return noWarning();
}

// An Explorer command of the graph table (or of the vertex table) on a table
// of `graphs` graphs of order 10; `background` writes it on the save's own
// thread, as a long list is, and waits for its end.
Command explorer(void (AnalystWidget::*slot)(), bool vertex, int graphs = 40, bool background = false)
{
    return [slot, vertex, graphs, background](const QString &, FileSizeLimit &) {
        AnalysisKit::Stack s(vertex ? QStringList{"ORDER", "DEGREES*"} : QStringList{"ORDER"}, vertex);
        s.add(RandomGraphs::strings(graphs, 10, 53));
        AnalystWidget::setInlineSaveLimit(background ? 0 : AnalystWidget::INLINE_SAVE_ROWS);
        (s.widget.*slot)();
        AnalystWidget::setInlineSaveLimit(AnalystWidget::INLINE_SAVE_ROWS);
        if (background && !QTest::qWaitFor([&] { return s.widget.saving() == nullptr; }, HangLimit::ms))
            answers->warnings << QStringLiteral("the save did not end");
        // A print runs on in slices.
        if (!QTest::qWaitFor([&s] { return !s.widget.printRun(); }, HangLimit::ms))
            answers->warnings << QStringLiteral("the print did not end");
        return noWarning();
    };
}

bool whiteBoardPdf(const QString &, FileSizeLimit &)
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("problem"), true);
    p.openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max")));
    WhiteBoard board(&p);
    board.resize(400, 300);
    board.slot_print();
    return noWarning();
}

// Items with long given names: the page's drawing, written after a few small
// objects, comes to the file in writes larger than its buffer.
bool namedWhiteBoardPdf(const QString &, FileSizeLimit &)
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("problem"), true);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    quint32 seed = 7;
    for (int k = 0; k < 8; ++k) {
        QString name;
        for (int i = 0; i < 4000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            name += letters.at(int((seed >> 16) % uint(letters.size())));
        }
        Calculus *c = BuildCalculus::makeCalculus(QStringLiteral("SIZE"), true);
        p.addInvariantItem(c);
        c->setPos(-150, -120 + 30 * k);
        c->setGivenName(name);
    }
    WhiteBoard board(&p);
    board.resize(400, 300);
    board.slot_print();
    return noWarning();
}

bool reportPdf(const QString &, FileSizeLimit &)
{
    Report report(nullptr, nullptr, nullptr, nullptr);
    report.refreshButton()->click();
    report.slot_print();
    // The print runs on in slices.
    if (!QTest::qWaitFor([&report] { return !report.printRun(); }, HangLimit::ms))
        answers->warnings << QStringLiteral("the print did not end");
    return noWarning();
}

// The settings store keeps the session's last copy: a sync that cannot write
// it says so through status(), which the workspace reads. Its problem key
// holds `copies` copies of a one-item problem.
Command settingsStore(int copies)
{
    return [copies](const QString &path, FileSizeLimit &full) {
        const QSettings::Format format = SettingsFormat::install();
        QSettings::setPath(format, QSettings::UserScope, QFileInfo(QFileInfo(path).path()).path());
        QSettings store(format, QSettings::UserScope, QStringLiteral("settings"), QStringLiteral("store"));
        store.setValue(QStringLiteral("problem"),
                       ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max")).repeated(copies));
        full.impose();
        store.sync();
        return store.status() == QSettings::NoError;
    };
}

// Downloads `file` of the local server's release folder.
Command download(const QString &file)
{
    return [file](const QString &, FileSizeLimit &) {
        if (!server)
            return false;
        QNetworkAccessManager manager;
        const QUrl address(QStringLiteral("https://127.0.0.1:%1/rel/%2").arg(server->port(HttpsTestServer::Good)).arg(file));
        QPointer<DownloadEngine> engine = new DownloadEngine(&manager, address);
        engine->setCaCertificates(server->caCertificates());
        engine->slot_start();
        if (!waitUntilDeleted(engine, HangLimit::ms)) {
            delete engine.data();
            answers->warnings << QStringLiteral("the download did not end");
        }
        return noWarning();
    };
}

} // namespace

Q_DECLARE_METATYPE(Command)

void TestSaveCommands::initTestCase()
{
    // The download row alone needs the local server.
    static HttpsTestServer httpsServer;
    QString why;
    if (HttpsTestServer::missingTools().isEmpty() && httpsServer.setUp(&why)) {
        httpsServer.put(QStringLiteral("rel/small.bin"), QByteArray(3000, 'n'));
        httpsServer.put(QStringLiteral("rel/large.bin"), QByteArray(300000, 'n'));
        server = &httpsServer;
    }
}

void TestSaveCommands::fullDisk_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("network");
    QTest::addColumn<qint64>("room");
    QTest::newRow("problem Save") << "p.qvn3" << Command(problemFile) << false << fewBytes;
    QTest::newRow("problem autosave") << ".qvnpb" << Command(problemAutosave) << false << fewBytes;
    QTest::newRow("graph Save") << "g.gqvn3" << Command(graphFile) << false << fewBytes;
    QTest::newRow("graph autosave") << ".qvngr" << Command(graphAutosave) << false << fewBytes;
    QTest::newRow("edge list export") << "g.edgelist" << Command(edgeList) << false << fewBytes;
    QTest::newRow("graph board pdf") << "g.pdf" << Command(graphPdf) << false << fewBytes;
    QTest::newRow("Save data (G)") << "d.txt" << explorer(&AnalystWidget::slot_save_data, false) << false << fewBytes;
    QTest::newRow("Save data (V)") << "d.txt" << explorer(&AnalystWidget::slot_save_data, true) << false << fewBytes;
    QTest::newRow("Save graphs (G)") << "u.dqvn3" << explorer(&AnalystWidget::slot_save_used_graphs, false) << false << fewBytes;
    QTest::newRow("Save graphs (V)") << "u.dqvn3" << explorer(&AnalystWidget::slot_save_used_graphs, true) << false << fewBytes;
    QTest::newRow("Save all graphs") << "a.dqvn3" << explorer(&AnalystWidget::slot_save_graphs, false) << false << fewBytes;
    QTest::newRow("Export all (g6)") << "a.g6" << explorer(&AnalystWidget::slot_save_graphs_g6, false) << false << fewBytes;
    QTest::newRow("Save data (V), long") << "d.txt" << explorer(&AnalystWidget::slot_save_data, true, 40, true) << false << fewBytes;
    QTest::newRow("Save graphs (V), long") << "u.dqvn3" << explorer(&AnalystWidget::slot_save_used_graphs, true, 40, true) << false << fewBytes;
    QTest::newRow("Export all (g6), long") << "a.g6" << explorer(&AnalystWidget::slot_save_graphs_g6, false, 40, true) << false << fewBytes;
    QTest::newRow("Save pdf (G)") << "u.pdf" << explorer(&AnalystWidget::slot_save_used_graphs_pdf, false, 4) << false << fewBytes;
    QTest::newRow("Save pdf (V)") << "u.pdf" << explorer(&AnalystWidget::slot_save_used_graphs_pdf, true, 4) << false << fewBytes;
    QTest::newRow("Save all (pdf)") << "a.pdf" << explorer(&AnalystWidget::slot_save_graphs_pdf, false, 4) << false << fewBytes;
    QTest::newRow("white board Print") << "w.pdf" << Command(whiteBoardPdf) << false << fewBytes;
    QTest::newRow("report Print") << "r.pdf" << Command(reportPdf) << false << fewBytes;
    QTest::newRow("settings store") << "settings/store.conf" << settingsStore(1) << false << fewBytes;
    QTest::newRow("download") << "small.bin" << download(QStringLiteral("small.bin")) << true << fewBytes;
    QTest::newRow("white board Print, large write cut") << "w.pdf" << Command(namedWhiteBoardPdf) << false << someRoom;
    QTest::newRow("settings store, large write cut") << "settings/store.conf" << settingsStore(2000) << false << someRoom;
    QTest::newRow("download, large write cut") << "large.bin" << download(QStringLiteral("large.bin")) << true << someRoom;
}

// Each command replaces an existing file on a disk with a few bytes to spare: it
// reports the failure, the old file keeps every byte and nothing else is left
// in the folder. With room, the same command replaces the file.
void TestSaveCommands::fullDisk()
{
    QFETCH(QString, fileName);
    QFETCH(Command, command);
    QFETCH(bool, network);
    QFETCH(qint64, room);
    if (network && !server)
        QSKIP("no local HTTPS server (python3, openssl)");
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // Any file will do; this one is also a settings store.
    QByteArray old("[General]\n");
    for (int i = 0; i < 20; ++i)
        old += "line" + QByteArray::number(i) + "=The file as it was before the save.\n";
    QVERIFY(FileKit::write(path, old));

    bool reportedDone = true;
    QStringList warnings;
    {
        FileSizeLimit full(room);
        Answers a;
        answers = &a;
        a.fileName = path;
        a.full = &full;
        reportedDone = command(path, full);
        full.lift();
        answers = nullptr;
        warnings = a.warnings;
    }
    const QString folder = QFileInfo(path).path();
    const QStringList alone(QFileInfo(path).fileName());
    QVERIFY2(!reportedDone, "a failed write reported as done");
    // The boxes that once named nothing keep their first sentence and name the file and why.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QMap<QString, QString> named = {{"problem Save", "Warning: Failed to save data."},
                                          {"graph Save", "Warning: Failed to save graph."},
                                          {"edge list export", "Warning: Failed to export graph."},
                                          {"Save data (G)", "Warning: Failed to save data."},
                                          {"Save data (V)", "Warning: Failed to save data."},
                                          {"Save data (V), long", "Warning: Failed to save data."},
                                          {"Save graphs (G)", "Save failed: Failed to save graphs"},
                                          {"Save graphs (V)", "Save failed: Failed to save graphs"},
                                          {"Save graphs (V), long", "Save failed: Failed to save graphs"},
                                          {"Save all graphs", "Save failed: Failed to save graphs"},
                                          {"Export all (g6)", "Save failed: Failed to save graphs"},
                                          {"Export all (g6), long", "Save failed: Failed to save graphs"}};
    const QString why = "Unable to write " + QDir::toNativeSeparators(path) + ": the file is too large.";
    if (named.contains(tag))
        QCOMPARE(warnings, QStringList(named.value(tag) + '\n' + why));
    // A PDF's box is that sentence alone.
    if (fileName.endsWith(QLatin1String(".pdf")))
        QCOMPARE(warnings, QStringList("Warning: " + why));
    QVERIFY(FileKit::read(path) == old);
    QCOMPARE(FileKit::entries(folder), alone);

    {
        FileSizeLimit none(1 << 30);
        Answers a;
        answers = &a;
        a.fileName = path;
        reportedDone = command(path, none);
        answers = nullptr;
        QVERIFY2(reportedDone, qPrintable(a.warnings.join(QLatin1Char('\n'))));
    }
    const QByteArray written = FileKit::read(path);
    QVERIFY(written != old);
    QVERIFY2(written.size() > room, "the row writes less than the room left");
    QCOMPARE(FileKit::entries(folder), alone);
}

void TestSaveCommands::typedNames_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QList<int> >("replies");
    QTest::addColumn<QString>("written"); // "" = nothing written
    struct Save {
        const char *name;
        Command command;
        QString suffix;
        bool network;
    };
    const QVector<Save> saves = {
        {"problem Save", problemFile, "qvn3", false},
        {"graph Save", graphFile, "gqvn3", false},
        {"edge list export", edgeList, "edgelist", false},
        {"graph board pdf", graphPdf, "pdf", false},
        {"Save data (G)", explorer(&AnalystWidget::slot_save_data, false, 3), "txt", false},
        {"Save data (V)", explorer(&AnalystWidget::slot_save_data, true, 3), "txt", false},
        {"Save graphs (G)", explorer(&AnalystWidget::slot_save_used_graphs, false, 3), "dqvn3", false},
        {"Save graphs (V)", explorer(&AnalystWidget::slot_save_used_graphs, true, 3), "dqvn3", false},
        {"Save all graphs", explorer(&AnalystWidget::slot_save_graphs, false, 3), "dqvn3", false},
        {"Export all (g6)", explorer(&AnalystWidget::slot_save_graphs_g6, false, 3), "g6", false},
        {"download", download(QStringLiteral("small.bin")), "", true},
    };
    const QList<int> yes{QMessageBox::Yes}, no{QMessageBox::No};
    for (const Save &save : saves) {
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(save.name), QLatin1String(what))))
                   << save.command << save.network;
        };
        const auto named = [&](const QString &typed) { return save.suffix.isEmpty() ? typed : typed + '.' + save.suffix; };
        const QString command = QString::fromUtf8("ενέργεια -n %1 \"x\" & y");
        row("quotes and a command line") << command << QStringList() << QList<int>() << named(command);
        row("double quote") << "5\" disk" << QStringList() << QList<int>() << named("5\" disk");
        if (save.suffix.isEmpty())
            continue;
        const QString energy = named("runs.v2/energy");
        row("dot in a folder, replaced") << "runs.v2/energy" << QStringList{energy} << yes << energy;
        row("dot in a folder, kept") << "runs.v2/energy" << QStringList{energy} << no << "";
    }
}

// The name a dialog answers, whatever it holds (quotes, a command line, a
// folder with a dot), is the file written, with the format's suffix when it
// has none; a file that suffix names is replaced only after a question.
void TestSaveCommands::typedNames()
{
    QFETCH(Command, command);
    QFETCH(bool, network);
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(QList<int>, replies);
    QFETCH(QString, written);
    if (network && !server)
        QSKIP("no local HTTPS server (python3, openssl)");
    QTemporaryDir dir;
    const QByteArray old("old\n");
    for (const QString &name : existing)
        QVERIFY(FileKit::write(dir.filePath(name), old));
    Answers a;
    answers = &a;
    a.names << dir.filePath(typed);
    a.replies = replies;
    FileSizeLimit none(1 << 30);
    const bool done = command(dir.filePath(typed), none);
    answers = nullptr;
    QVERIFY2(done, qPrintable(a.warnings.join(QLatin1Char('\n'))));
    QCOMPARE(a.questions.size(), replies.size());
    QStringList files = existing;
    if (!written.isEmpty() && !files.contains(written))
        files << written;
    files.sort();
    QCOMPARE(FileKit::tree(dir.path()), files);
    for (const QString &name : existing)
        if (name != written)
            QVERIFY(FileKit::read(dir.filePath(name)) == old);
    if (!written.isEmpty()) {
        const QByteArray bytes = FileKit::read(dir.filePath(written));
        QVERIFY(!bytes.isEmpty() && bytes != old);
    }
}

QTEST_MAIN(TestSaveCommands)
#include "tst_savecommands.moc"
