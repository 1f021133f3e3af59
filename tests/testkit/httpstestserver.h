#ifndef QVN_TEST_HTTPSTESTSERVER_H
#define QVN_TEST_HTTPSTESTSERVER_H

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QObject;
class QProcess;

// In a test function: skips when the tools are missing, fails when the
// certificates or the servers cannot be made.
#define QVN_START_HTTPS_SERVER(server)                                   \
    do {                                                                 \
        const QString missing_ = HttpsTestServer::missingTools();        \
        if (!missing_.isEmpty())                                         \
            QSKIP(qPrintable(missing_));                                 \
        QString why_;                                                    \
        QVERIFY2((server).setUp(&why_), qPrintable(why_));               \
    } while (false)

// Processes events until `object` is deleted or `ms` have passed; whether it was.
bool waitUntilDeleted(const QObject *object, int ms);

// Local HTTPS servers on 127.0.0.1 for the update tests: a private certificate
// authority made with openssl, and small Python http.server processes wrapped
// in ssl (one process), serving files from one document root and logging each request line.
class HttpsTestServer
{
public:
    // Server certificates: for 127.0.0.1 from the private authority, for
    // another host name from it, and for 127.0.0.1 from a foreign authority.
    enum Cert { Good, Mismatch, Foreign };

    HttpsTestServer();
    ~HttpsTestServer();

    // Empty when python3 and openssl are there and TLS works; else why not.
    static QString missingTools();

    // Makes the authorities and certificates; false with `why` set on failure.
    bool makeCertificates(QString *why);
    // Starts one server per certificate (one Python process); false on failure.
    bool start();
    // Both of the above.
    bool setUp(QString *why);
    int port(Cert cert) const { return ports[cert]; }

    QList<QSslCertificate> caCertificates() const;

    // A file served under `path` (relative, "/" separated) with the given
    // status. Until release(path), `holdBody` sends the headers and the first
    // 16 KiB only, and `holdAll` nothing: the test decides when the rest comes.
    void put(const QString &path, const QByteArray &body, int status = 200, bool holdBody = false, bool holdAll = false);
    void release(const QString &path);
    // The request lines ("/dir/file?query") seen by every server so far.
    QStringList requests() const;

    QString root() const { return dir.path() + QStringLiteral("/www"); }

private:
    bool run(const QStringList &arguments, QString *why);

    QTemporaryDir dir;
    std::unique_ptr<QProcess> process;
    int ports[3] = {0, 0, 0};
};

#endif
