/*
 * Runs a DownloadEngine against a local HTTPS server and checks the file it saves, the dialogs it
 * asks for and what it writes on standard error. Every test goes through download(), which starts
 * one engine, waits until it has deleted itself and returns what was seen as an Outcome. The tests
 * make their DialogRecorder before that call and queue the file name the save dialog is to answer
 * with; afterwards they read the recorded requests. The server and the large random body are
 * shared by all tests.
 */
#include "shell/downloadengine.h"

#include "common/progressbar.h"
#include "dialogrecorder.h"
#include "hanglimit.h"
#include "httpstestserver.h"
#include "stderrcapture.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

class TestDownloadEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bigFileSavedIdentical();
    void existingFileReplaced();
    void saveDialogCancelled();
    void unwritableTarget();
    void cancelLeavesNoFile();
    void failures_data();
    void failures();
    void httpAddressRefused();

private:
    // What one run left behind. finished says the engine deleted itself within the wait.
    // lastProgress holds the index, bytes received and total of the latest progress signal, and
    // stays empty if none came.
    struct Outcome {
        bool finished = false;
        bool hiddenAtEnd = false;
        QString windowName;
        QList<qint64> lastProgress;
        QByteArray err;
        bool cancelled = false;
    };
    // Runs one engine to its end; `cancelAtFirstBytes` presses "Cancel" once data flows.
    Outcome download(const QUrl &url, bool cancelAtFirstBytes = false, qint64 maxSize = 0);
    // The port decides which of the server's certificates the engine meets.
    QUrl url(int port, const QString &path) const { return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(port).arg(path)); }
    static QByteArray readFile(const QString &path);

    HttpsTestServer server;
    QByteArray big;
};

void TestDownloadEngine::initTestCase()
{
    QVN_START_HTTPS_SERVER(server);
    // 3 MiB, 3145728 bytes, filled as 786432 words of 32 bits. The seed is fixed, so each run
    // serves the same bytes, and a lost or swapped piece would show in the comparison.
    big.resize(3 << 20);
    QRandomGenerator gen(30);
    gen.fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
    server.put("rel/big.bin", big);
    // Its first bytes come, the rest only once the test lets them.
    server.put("rel/held.bin", big, 200, true);
}

QByteArray TestDownloadEngine::readFile(const QString &path)
{
    // A file that cannot be opened reads as empty, so compare the result only with content that is
    // not empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TestDownloadEngine::Outcome TestDownloadEngine::download(const QUrl &address, bool cancelAtFirstBytes, qint64 maxSize)
{
    QNetworkAccessManager manager;
    // The engine deletes itself when done, and the QPointer turns null with it.
    QPointer<DownloadEngine> engine = new DownloadEngine(&manager, address);
    engine->setCaCertificates(server.caCertificates());
    // With 0 the engine keeps its own limit.
    if (maxSize > 0)
        engine->setMaxSize(maxSize);
    Outcome out;
    ProgressBar *window = engine->progressWindow();
    connect(engine.data(), &DownloadEngine::signal_progress, this, [&](int index, qint64 received, qint64 total) {
        // Overwritten by each signal, so the values of the last one remain.
        out.lastProgress = {index, received, total};
        out.windowName = window->name();
    });
    // Looked at while the engine reports its end, as the engine does not outlive the run.
    connect(engine.data(), &DownloadEngine::signal_done, this, [&] { out.hiddenAtEnd = window->isHidden(); });
    // Only a hang meets the time-out: a held reply ends by the Cancel alone.
    engine->setTimeout(2 * HangLimit::ms);
    // Capturing begins before the start, so that an error reported at once is caught too.
    StderrCapture capture;
    engine->slot_start();
    // The first bytes come as one read of the reply the start made; its
    // progress may be held back, so the read itself triggers the Cancel.
    QNetworkReply *reply = manager.findChild<QNetworkReply *>();
    // There may be no reply to hook on to, when the engine has turned the address down.
    if (cancelAtFirstBytes && reply)
        connect(reply, &QNetworkReply::readyRead, this, [&out, window] {
            // Further reads may arrive after the click; the flag keeps it to one.
            if (!out.cancelled && window->isVisible()) {
                out.cancelled = true;
                window->cancelButton()->click();
            }
        });
    // Gives up after half the engine's own time-out, so a stalled transfer shows as finished being
    // false and not as an end the time-out brought about.
    out.finished = waitUntilDeleted(engine, HangLimit::ms);
    // Does nothing after a normal end, the pointer being null. After a hang it removes the engine
    // while the locals its slots refer to still exist.
    delete engine.data();
    out.err = capture.text();
    return out;
}

void TestDownloadEngine::bigFileSavedIdentical()
{
    QTemporaryDir target;
    DialogRecorder dialogs;
    dialogs.queueFileName(target.filePath("saved.bin"));
    const Outcome out = download(url(server.port(HttpsTestServer::Good), "rel/big.bin"));
    QVERIFY(out.finished);
    QVERIFY(out.hiddenAtEnd);
    QCOMPARE(out.windowName, QString("Downloading big.bin.."));
    // Index 0, then received and total, both the full size: the last progress signal has to report
    // the whole file.
    QCOMPARE(out.lastProgress, (QList<qint64>{0, big.size(), big.size()}));
    // A single request, so no warning came with the save dialog.
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogSeam::Request save = dialogs.requests.first();
    QCOMPARE(save.kind, DialogSeam::SaveFile);
    QCOMPARE(save.title, QString("Save file as"));
    // The name offered is the last part of the address, without its "rel" folder.
    QCOMPARE(save.dir, QString("big.bin"));
    QVERIFY(save.filter.isEmpty());
    QVERIFY(readFile(target.filePath("saved.bin")) == big);
    // Saved, never made runnable.
    QVERIFY(!(QFile::permissions(target.filePath("saved.bin")) & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther)));
}

void TestDownloadEngine::existingFileReplaced()
{
    server.put("rel/small.txt", "new content");
    QTemporaryDir target;
    QFile old(target.filePath("small.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the 11 bytes that replace it: if the old file were written over without being
    // cut, 4989 of these would remain.
    old.write(QByteArray(5000, 'x'));
    old.close();
    DialogRecorder dialogs;
    dialogs.queueFileName(old.fileName());
    QVERIFY(download(url(server.port(HttpsTestServer::Good), "rel/small.txt")).finished);
    QCOMPARE(readFile(old.fileName()), QByteArray("new content"));
}

void TestDownloadEngine::saveDialogCancelled()
{
    // No file name is queued, which stands for a cancelled dialog. The engine must then end
    // without a warning.
    DialogRecorder dialogs;
    QVERIFY(download(url(server.port(HttpsTestServer::Good), "rel/big.bin")).finished);
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().kind, DialogSeam::SaveFile);
}

void TestDownloadEngine::unwritableTarget()
{
    QTemporaryDir target;
    DialogRecorder dialogs;
    dialogs.queueFileName(target.filePath("missing/dir/saved.bin"));
    QVERIFY(download(url(server.port(HttpsTestServer::Good), "rel/big.bin")).finished);
    // The save dialog is on record as well, so the warnings are picked out by kind.
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().title, QString("Warning"));
    QCOMPARE(warnings.first().text, "Failed to save file.\nUnable to write " + target.filePath("missing/dir/saved.bin")
                                         + ": the folder does not exist.");
    // The engine reports the missing folder and must not create it.
    QVERIFY(!QFile::exists(target.filePath("missing")));
}

void TestDownloadEngine::cancelLeavesNoFile()
{
    QTemporaryDir target;
    DialogRecorder dialogs;
    // Queued though no save dialog should open: if one did, a file would appear in the folder and
    // the last check would find it.
    dialogs.queueFileName(target.filePath("held.bin"));
    const Outcome out = download(url(server.port(HttpsTestServer::Good), "rel/held.bin"), true);
    // Lets the server finish the reply it was holding back, now that the engine has ended.
    server.release("rel/held.bin");
    QVERIFY(out.cancelled);
    QVERIFY(out.finished);
    QVERIFY(out.hiddenAtEnd);
    // If no progress signal came before the cancel, the list is empty and value(1) gives 0, which
    // passes as well.
    QVERIFY(out.lastProgress.value(1) < big.size());
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().kind, DialogSeam::Warning);
    QCOMPARE(dialogs.requests.first().title, QString("Warning"));
    QCOMPARE(dialogs.requests.first().text, QString("Operation canceled"));
    QVERIFY(QDir(target.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestDownloadEngine::failures_data()
{
    QTest::addColumn<int>("cert");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("maxSize");
    // text need only occur somewhere in the warning. err is how standard error must begin; when
    // empty, nothing may be written there at all.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("404") << int(HttpsTestServer::Good) << "rel/none.bin" << qint64(0) << "Not Found" << QByteArray();
    QTest::newRow("500 with body") << int(HttpsTestServer::Good) << "rel/broken.bin" << qint64(0) << "Internal Server Error" << QByteArray();
    QTest::newRow("302 not followed") << int(HttpsTestServer::Good) << "rel/moved.bin" << qint64(0) << "The server answered with status 302." << QByteArray();
    QTest::newRow("foreign authority") << int(HttpsTestServer::Foreign) << "rel/big.bin" << qint64(0) << "SSL" << QByteArray("SSL ERRORS : ");
    QTest::newRow("host name mismatch") << int(HttpsTestServer::Mismatch) << "rel/big.bin" << qint64(0) << "SSL" << QByteArray("SSL ERRORS : ");
    // The cap of 100000 bytes is far below the 3145728 the server sends.
    QTest::newRow("over the size cap") << int(HttpsTestServer::Good) << "rel/big.bin" << qint64(100000)
                                       << "The file is larger than the download limit." << QByteArray();
}

void TestDownloadEngine::failures()
{
    QFETCH(int, cert);
    QFETCH(QString, path);
    QFETCH(qint64, maxSize);
    QFETCH(QString, text);
    QFETCH(QByteArray, err);
    // Both replies carry a body along with their status. It must not be offered for saving: one
    // warning is the only dialog allowed.
    server.put("rel/broken.bin", "quelvan-3.3.tar.gz", 500);
    server.put("rel/moved.bin", "quelvan-3.3.tar.gz", 302);
    DialogRecorder dialogs;
    dialogs.queueFileName(QDir::temp().filePath("never-written.bin"));
    const Outcome out = download(url(server.port(HttpsTestServer::Cert(cert)), path), false, maxSize);
    QVERIFY(out.finished);
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().kind, DialogSeam::Warning);
    QCOMPARE(dialogs.requests.first().title, QString("Warning"));
    QVERIFY2(dialogs.requests.first().text.contains(text), qPrintable(dialogs.requests.first().text));
    if (err.isEmpty()) {
        QVERIFY2(out.err.isEmpty(), out.err.constData());
    } else {
        // The engine writes the count line only.
        QVERIFY2(out.err.startsWith(err), out.err.constData());
        QCOMPARE(out.err.count('\n'), 1);
    }
}

void TestDownloadEngine::httpAddressRefused()
{
    QTcpServer plain;
    // Something really listens on this port, picked by the system, so the warning cannot come from
    // a connection that found nobody there.
    QVERIFY(plain.listen(QHostAddress::LocalHost));
    DialogRecorder dialogs;
    const Outcome out = download(QUrl(QStringLiteral("http://127.0.0.1:%1/big.bin").arg(plain.serverPort())));
    QVERIFY(out.finished);
    QVERIFY(!plain.waitForNewConnection(300));
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
    QCOMPARE(dialogs.of(DialogSeam::SaveFile).size(), 0);
}

QTEST_MAIN(TestDownloadEngine)
#include "tst_downloadengine.moc"
