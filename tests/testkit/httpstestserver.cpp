/*
 * Gives tests HTTPS servers with one correct and two faulty certificates, using openssl and one
 * Python process. setUp first writes the certificates and the script into a temporary directory,
 * then starts the process and reads its three ports from its first output line. After that the
 * test and the servers talk through files: put and release create and remove bodies and marker
 * files under the document root, the request handler polls them, and requests reads the log the
 * handler appends to.
 */
#include "httpstestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTest>

namespace {
// Arguments are the document root, the log file, then certificate and key pairs. Port 0 lets the
// system choose free ports, which are printed once every socket is bound; the flush is needed
// because the parent waits for that line. Requests run on their own threads, hence the lock around
// the log. Body and status are read before the hold, so a later put does not alter a response
// already held. With .holdbody a body of 20000 bytes goes out as 16384 bytes, then 3616 after
// release.
const char *const serverScript = R"PY(
import os, ssl, sys, threading, time
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler
root, log = sys.argv[1:3]
root = os.path.realpath(root)
lock = threading.Lock()

class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with lock:
            with open(log, 'a') as f:
                f.write(self.path + '\n')
        rel = self.path.split('?', 1)[0].lstrip('/')
        p = os.path.realpath(os.path.join(root, rel))
        if not p.startswith(root + os.sep) or not os.path.isfile(p):
            self.send_response(404)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        with open(p, 'rb') as f:
            body = f.read()
        status = 200
        if os.path.isfile(p + '.status'):
            with open(p + '.status') as f:
                status = int(f.read())
        # Held until the test lets it go, whatever the client does meanwhile.
        def held(marker):
            while os.path.isfile(p + marker):
                time.sleep(0.05)
        held('.holdall')
        try:
            self.send_response(status)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            if os.path.isfile(p + '.holdbody'):
                self.wfile.write(body[:16384])
                self.wfile.flush()
                held('.holdbody')
                body = body[16384:]
            self.wfile.write(body)
        except OSError:
            pass

servers = []
for i in range(3, len(sys.argv), 2):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[i], sys.argv[i + 1])
    httpd = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    httpd.daemon_threads = True
    httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
    servers.append(httpd)
print(' '.join(str(h.server_address[1]) for h in servers), flush=True)
for h in servers[1:]:
    threading.Thread(target=h.serve_forever, daemon=True).start()
servers[0].serve_forever()
)PY";

// The -subj option replaces the CN given here, and prompt = no keeps openssl from waiting for
// input. The authorities use ca_ext; the server certificates use good or mismatch, which differ in
// the subjectAltName alone, the field a client matches against the host it connected to.
const char *const opensslConfig = R"CNF(
[req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[good]
basicConstraints = CA:FALSE
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
[mismatch]
basicConstraints = CA:FALSE
extendedKeyUsage = serverAuth
subjectAltName = DNS:elsewhere.invalid
)CNF";

// Same order as HttpsTestServer::Cert: start passes the certificates in this order and port() uses
// the enum value as index into the ports that come back.
const char *const certNames[] = {"good", "mismatch", "foreign"};

// A short write counts as failure; an existing file is replaced.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

HttpsTestServer::HttpsTestServer() = default;

// The server loops forever, so it has to be killed. Waiting for its end here means it no longer
// uses the directory when dir, destroyed after this body, removes it.
HttpsTestServer::~HttpsTestServer()
{
    if (process) {
        process->kill();
        process->waitForFinished(5000);
    }
}

QString HttpsTestServer::missingTools()
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        return QStringLiteral("python3 not found");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl not found");
    if (!QSslSocket::supportsSsl())
        return QStringLiteral("no TLS support in the network module");
    return QString();
}

// Runs openssl inside the temporary directory, so the callers can pass bare file names. The
// channels are merged because openssl reports its errors on stderr, and `why` should quote them.
bool HttpsTestServer::run(const QStringList &arguments, QString *why)
{
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    // waitForFinished is also false when openssl could not be started; in the timeout case the
    // process still runs and is killed before its output is read.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(2000);
        *why = QStringLiteral("openssl ") + arguments.join(' ') + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool HttpsTestServer::makeCertificates(QString *why)
{
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("www")) || !writeFile(dir.filePath("openssl.cnf"), opensslConfig)
        || !writeFile(dir.filePath("server.py"), serverScript)) {
        *why = QStringLiteral("cannot write the test files");
        return false;
    }
    // Shared by authority and server keys. Without -nodes the key files would be encrypted and
    // need a passphrase.
    const QStringList key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-config", "openssl.cnf"};
    // Two unrelated self-signed authorities; clients are given the certificate of the first
    // through caCertificates.
    for (const char *ca : {"ca", "otherca"}) {
        if (!run(QStringList{"req", "-x509", "-extensions", "ca_ext", "-days", "2", "-subj", QStringLiteral("/CN=Quelvan test %1").arg(ca),
                             "-keyout", QStringLiteral("%1.key").arg(ca), "-out", QStringLiteral("%1.pem").arg(ca)} + key, why))
            return false;
    }
    int serial = 1;
    for (const char *name : certNames) {
        const QString n = QString::fromLatin1(name);
        // Each faulty certificate has a single fault: foreign has the right address but the other
        // issuer, mismatch the right issuer but another host name. A refusal can thus be traced to
        // one cause.
        const QString ca = (n == QLatin1String("foreign")) ? QStringLiteral("otherca") : QStringLiteral("ca");
        const QString ext = (n == QLatin1String("mismatch")) ? QStringLiteral("mismatch") : QStringLiteral("good");
        // Makes a key with a signing request, then signs it. The extensions are named in the
        // signing step because that is where the authority decides them. Serials run 1, 2, 3, so
        // no authority issues the same one twice.
        if (!run(QStringList{"req", "-new", "-subj", "/CN=" + n, "-keyout", n + ".key", "-out", n + ".csr"} + key, why)
            || !run({"x509", "-req", "-in", n + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-set_serial", QString::number(serial++),
                     "-days", "2", "-extfile", "openssl.cnf", "-extensions", ext, "-out", n + ".pem"},
                    why))
            return false;
    }
    return true;
}

// Needs the files of makeCertificates. The argument order must match what the script takes from
// sys.argv: root, log, then the pairs.
bool HttpsTestServer::start()
{
    QStringList args{dir.filePath("server.py"), root(), dir.filePath("requests.log")};
    for (const char *name : certNames)
        args << dir.filePath(QString::fromLatin1(name) + ".pem") << dir.filePath(QString::fromLatin1(name) + ".key");
    process = std::make_unique<QProcess>();
    // Python's error output goes to the test's own stderr, which leaves stdout for the port line.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral("python3"), args);
    if (!process->waitForStarted(10000))
        return false;
    // Output may arrive in pieces, so wait for a full line. The loop also ends when nothing comes
    // for 20 seconds or the process exits.
    while (!process->canReadLine() && process->waitForReadyRead(20000)) {
    }
    // Missing or unreadable words become 0, so an empty or short line makes start return false.
    const QList<QByteArray> words = process->readLine().trimmed().split(' ');
    for (int i = 0; i < 3; ++i)
        ports[i] = words.value(i).toInt();
    return ports[0] > 0 && ports[1] > 0 && ports[2] > 0;
}

bool HttpsTestServer::setUp(QString *why)
{
    if (!makeCertificates(why))
        return false;
    if (start())
        return true;
    *why = QStringLiteral("the test server did not start");
    return false;
}

// The object must still be alive at the call, since QPointer can follow it from then on only.
// qWait runs the event loop, which lets a pending deleteLater take effect; a null object counts as
// deleted at once.
bool waitUntilDeleted(const QObject *object, int ms)
{
    const QPointer<const QObject> watched(object);
    QDeadlineTimer deadline(ms);
    while (watched && !deadline.hasExpired())
        QTest::qWait(10);
    return watched.isNull();
}

// The second authority is left out, so a client trusting this list has no issuer for the Foreign
// certificate.
QList<QSslCertificate> HttpsTestServer::caCertificates() const
{
    return QSslCertificate::fromPath(dir.filePath("ca.pem"));
}

// For example, put("a/b.json", body, 500) writes www/a/b.json and a b.json.status holding "500".
// Status 200 needs no file, being the handler's default. The hold markers are empty because the
// handler tests just for their existence.
void HttpsTestServer::put(const QString &path, const QByteArray &body, int status, bool holdBody, bool holdAll)
{
    const QString file = root() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).path());
    writeFile(file, body);
    if (status != 200)
        writeFile(file + ".status", QByteArray::number(status));
    if (holdBody)
        writeFile(file + ".holdbody", QByteArray());
    if (holdAll)
        writeFile(file + ".holdall", QByteArray());
}

// .holdbody goes first: a handler waiting on .holdall looks for .holdbody afterwards, and in the
// other order it could stop a second time. A held response resumes at the handler's next poll,
// about 50 ms later at most.
void HttpsTestServer::release(const QString &path)
{
    const QString file = root() + QLatin1Char('/') + path;
    QFile::remove(file + QStringLiteral(".holdbody"));
    QFile::remove(file + QStringLiteral(".holdall"));
}

// The handler creates the log with the first request, so a file that cannot be opened reads as no
// requests.
QStringList HttpsTestServer::requests() const
{
    QFile f(dir.filePath("requests.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
