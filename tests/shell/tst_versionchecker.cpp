/*
 * Drives a VersionChecker against a local HTTPS server and judges it by the names it signals, the
 * text it writes to stderr and whether it deletes itself. Most slots put() a reply under a
 * sub-directory of their own, then hand that directory to check(), which returns an Outcome. The
 * server and its list of requests are shared by the slots, so distinct sub-directories keep their
 * requests apart. The two slots for unusable directories bypass check(), as they must look at the
 * checker right after its start.
 */
#include "shell/versionchecker.h"

#include "hanglimit.h"
#include "httpstestserver.h"
#include "stderrcapture.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

class TestVersionChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void validName();
    void replies_data();
    void replies();
    void tlsRefused_data();
    void tlsRefused();
    void emptyDirectoryMakesNoRequest();
    void httpDirectoryRefused();
    void timeOut();

private:
    // What one run left behind: the offered names in signal order, the captured stderr text, and
    // finished, which stays false if the checker was still alive when the wait ran out.
    struct Outcome {
        QStringList names;
        QByteArray err;
        bool finished = false;
    };
    Outcome check(const QString &dir, bool privateCa = true, int timeoutMs = HangLimit::ms);
    QString dir(int port, const QString &sub) const { return QStringLiteral("https://127.0.0.1:%1/%2/").arg(port).arg(sub); }

    HttpsTestServer server;
    int goodPort = 0;
    int mismatchPort = 0;
    int foreignPort = 0;
};

void TestVersionChecker::initTestCase()
{
    QVN_START_HTTPS_SERVER(server);
    goodPort = server.port(HttpsTestServer::Good);
    mismatchPort = server.port(HttpsTestServer::Mismatch);
    foreignPort = server.port(HttpsTestServer::Foreign);
}

// Runs one checker to its end (it deletes itself) and collects what it said.
TestVersionChecker::Outcome TestVersionChecker::check(const QString &dir, bool privateCa, int timeoutMs)
{
    QNetworkAccessManager manager;
    QPointer<VersionChecker> checker = new VersionChecker(&manager, UpdateSite(dir));
    if (privateCa)
        checker->setCaCertificates(server.caCertificates());
    checker->setTimeout(timeoutMs);
    // Connected before the start so that no signal is missed. The spy keeps its recorded arguments
    // after the checker is gone, which is why they can be read at the end.
    QSignalSpy names(checker.data(), &VersionChecker::signal_new_version_available);
    Outcome out;
    StderrCapture capture;
    checker->slot_start();
    out.finished = waitUntilDeleted(checker, HangLimit::ms);
    // After a normal end the pointer is null and this does nothing. After a hang it removes the
    // checker while the manager it was given still exists.
    delete checker.data();
    out.err = capture.text();
    for (const QList<QVariant> &args : qAsConst(names))
        out.names << args.at(0).toString();
    return out;
}

void TestVersionChecker::validName()
{
    server.put("ok/new_version_3_2.php", "quelvan-3.3.tar.gz");
    const Outcome out = check(dir(goodPort, "ok"));
    QVERIFY(out.finished);
    QCOMPARE(out.names, QStringList{"quelvan-3.3.tar.gz"});
    QVERIFY(server.requests().contains("/ok/new_version_3_2.php?current=3.021&os=LINUX"));
    QVERIFY2(out.err.isEmpty(), out.err.constData());
}

void TestVersionChecker::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("crlf trimmed") << QByteArray("quelvan-3.3.zip\r\n") << 200 << "quelvan-3.3.zip" << QByteArray();
    QTest::newRow("lf trimmed") << QByteArray("q3\n") << 200 << "q3" << QByteArray();
    // Just one line end is trimmed: "q3\n\n" becomes "q3\n", and the line end still inside makes
    // the name unsafe.
    QTest::newRow("one line end only") << QByteArray("q3\n\n") << 200 << "" << QByteArray("release name refused");
    // The length is given because the constructor would otherwise stop at the zero byte: two
    // characters, the zero and "junk" make 7.
    QTest::newRow("zero byte ends text") << QByteArray("q3\0junk", 7) << 200 << "q3" << QByteArray();
    QTest::newRow("empty") << QByteArray() << 200 << "" << QByteArray();
    // A text shorter than two characters counts as no news, not as a bad name, so nothing is
    // written. The next row gets there by trimming "x\n" to "x".
    QTest::newRow("one character") << QByteArray("x") << 200 << "" << QByteArray();
    QTest::newRow("one character and line end") << QByteArray("x\n") << 200 << "" << QByteArray();
    // The three status rows carry a name that is accepted with 200, so the status alone keeps it
    // from being offered.
    QTest::newRow("404 with body") << QByteArray("quelvan-3.3.zip") << 404 << "" << QByteArray();
    QTest::newRow("500 with body") << QByteArray("quelvan-3.3.zip") << 500 << "" << QByteArray();
    QTest::newRow("302 with body") << QByteArray("quelvan-3.3.zip") << 302 << "" << QByteArray();
    QTest::newRow("slash") << QByteArray("a/b.zip") << 200 << "" << QByteArray("release name refused");
    QTest::newRow("parent") << QByteArray("../../etc/passwd") << 200 << "" << QByteArray("release name refused");
    QTest::newRow("dots") << QByteArray("..") << 200 << "" << QByteArray("release name refused");
    QTest::newRow("query") << QByteArray("a.zip?x=1") << 200 << "" << QByteArray("release name refused");
    // 1024 bytes still pass the length check of the reply and fail as a name; the 5000 of the next
    // row fail on length. The differing messages tell the two paths apart.
    QTest::newRow("at the cap") << QByteArray(1024, 'a') << 200 << "" << QByteArray("release name refused");
    QTest::newRow("over-long body") << QByteArray(5000, 'a') << 200 << "" << QByteArray("reply too long");
}

void TestVersionChecker::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, name);
    QFETCH(QByteArray, err);
    // The row's tag names its directory, with blanks replaced so the path needs no encoding: "404
    // with body" is served from "404_with_body".
    const QString sub = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    server.put(sub + "/new_version_3_2.php", body, status);
    const Outcome out = check(dir(goodPort, sub));
    QVERIFY(out.finished);
    QVERIFY(server.requests().contains("/" + sub + "/new_version_3_2.php?current=3.021&os=LINUX"));
    // An empty name column stands for no signal at all; a signal carrying an empty string would
    // give a list of one and fail.
    QCOMPARE(out.names, name.isEmpty() ? QStringList() : QStringList{name});
    if (err.isEmpty())
        QVERIFY2(out.err.isEmpty(), out.err.constData());
    else
        QVERIFY2(out.err.contains(err), out.err.constData());
}

// Verification stays on: a foreign authority, a wrong host name, or the
// system's authorities for a private certificate all fail the request.
void TestVersionChecker::tlsRefused_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("privateCa");
    QTest::newRow("foreign authority") << 0 << true;
    QTest::newRow("host name mismatch") << 1 << true;
    QTest::newRow("system authorities") << 2 << false;
}

void TestVersionChecker::tlsRefused()
{
    QFETCH(int, which);
    QFETCH(bool, privateCa);
    // Row 2 uses the same port as validName(), so the withheld private authorities are what makes
    // it fail.
    const int port = which == 0 ? foreignPort : which == 1 ? mismatchPort : goodPort;
    const QString sub = QStringLiteral("tls%1").arg(which);
    server.put(sub + "/new_version_3_2.php", "quelvan-3.3.tar.gz");
    const Outcome out = check(dir(port, sub), privateCa);
    QVERIFY(out.finished);
    QVERIFY(out.names.isEmpty());
    QVERIFY2(out.err.startsWith("SSL ERRORS : "), out.err.constData());
    // The prefix is 13 characters long, so this reads the number between it and the first line
    // end: "SSL ERRORS : 2\n" gives 2. Text that is no number gives 0 and fails the next check.
    const int count = out.err.mid(13, out.err.indexOf('\n') - 13).toInt();
    QVERIFY(count >= 1);
    // One line for the heading and one for each error: a count of 2 needs 3 line ends.
    QCOMPARE(out.err.count('\n'), count + 1);
    // The handshake has to fail before any HTTP is sent, so the server must not have seen a path
    // of this row.
    for (const QString &r : server.requests())
        QVERIFY(!r.startsWith("/" + sub + "/"));
}

void TestVersionChecker::emptyDirectoryMakesNoRequest()
{
    const int before = server.requests().size();
    QNetworkAccessManager manager;
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    QPointer<VersionChecker> checker = new VersionChecker(&manager, UpdateSite(QString()));
    QSignalSpy names(checker.data(), &VersionChecker::signal_new_version_available);
    const QByteArray err = captureStderr([&] { checker->slot_start(); });
    // Read before the event loop turns again, while the checker still exists; the wait below then
    // lets it delete itself.
    QVERIFY(!checker->reply());
    QTRY_VERIFY_WITH_TIMEOUT(checker.isNull(), HangLimit::ms);
    // Leaves a stray request time to arrive before the counts are compared.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(names.count(), 0);
    QCOMPARE(server.requests().size(), before);
    QVERIFY(err.isEmpty());
}

void TestVersionChecker::httpDirectoryRefused()
{
    // A real listener, so that an attempt to connect would be noticed; the system picks its free
    // port.
    QTcpServer plain;
    QVERIFY(plain.listen(QHostAddress::LocalHost));
    QNetworkAccessManager manager;
    QPointer<VersionChecker> checker = new VersionChecker(&manager, UpdateSite(QStringLiteral("http://127.0.0.1:%1/").arg(plain.serverPort())));
    const QByteArray err = captureStderr([&] { checker->slot_start(); });
    QVERIFY(err.contains("not an https: directory"));
    QVERIFY(!checker->reply());
    QTRY_VERIFY_WITH_TIMEOUT(checker.isNull(), HangLimit::ms);
    QVERIFY(!plain.waitForNewConnection(300));
}

// The server answers only once the checker has ended: its own time-out is
// the one way it can end, quietly and offering nothing.
void TestVersionChecker::timeOut()
{
    server.put("hang/new_version_3_2.php", "quelvan-3.3.tar.gz", 200, false, true);
    const Outcome out = check(dir(goodPort, "hang"), true, 300);
    // Released before the checks, since a failing one returns at once and would leave the reply
    // held.
    server.release("hang/new_version_3_2.php");
    QVERIFY(out.finished);
    QVERIFY(out.names.isEmpty());
    QVERIFY2(out.err.isEmpty(), out.err.constData());
}

QTEST_GUILESS_MAIN(TestVersionChecker)
#include "tst_versionchecker.moc"
