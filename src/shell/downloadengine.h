#ifndef QVN_DOWNLOADENGINE_H
#define QVN_DOWNLOADENGINE_H

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>

#include <memory>

class ProgressBar;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// Fetches one release file over https: with a progress window, streaming it to
// a temporary file with a size cap, then saves it where the user chooses. The
// file is never run. A failed, refused or cancelled download shows the
// "Warning" box; the engine deletes itself once it is done.
class DownloadEngine : public QObject
{
    Q_OBJECT
public:
    DownloadEngine(QNetworkAccessManager *manager, QUrl address);
    ~DownloadEngine() override;

    // A private certificate authority for the request (tests).
    void setCaCertificates(const QList<QSslCertificate> &certificates) { caCertificates = certificates; }
    void setMaxSize(qint64 bytes) { maxSize = bytes; }
    void setTimeout(int ms) { timeoutMs = ms; }

    ProgressBar *progressWindow() const { return window.get(); }

signals:
    void signal_progress(int index, qint64 received, qint64 total);
    // Emitted when the engine has nothing more to do (tests wait on it).
    void signal_done();

public slots:
    void sslErrors(const QList<QSslError> &errors);
    void slot_download_complete();
    void slot_start();
    void slot_progress(qint64 received, qint64 total);

private:
    Q_DISABLE_COPY(DownloadEngine)

    void readChunk();
    QString failure() const;
    void save();
    void finish();

    QNetworkAccessManager *manager;
    QUrl address;
    QNetworkReply *reply = nullptr;
    std::unique_ptr<ProgressBar> window;
    std::unique_ptr<QTemporaryFile> data;
    QList<QSslCertificate> caCertificates;
    qint64 maxSize = qint64(1) << 30;
    int timeoutMs = 60000;
    bool tooLarge = false;
    bool writeFailed = false;
    bool started = false;
};

#endif
