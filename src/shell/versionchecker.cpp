/*
 * Runs one update check: slot_start sends the request, readChunk gathers the body up to a cap, and
 * slot_download_complete judges the reply and emits the name. Every way out goes through finish,
 * which emits signal_done and schedules the deletion of the checker. That can happen inside
 * slot_start itself, so signals must be connected before it is called.
 */
#include "shell/versionchecker.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <cstdio>

VersionChecker::VersionChecker(QNetworkAccessManager *manager)
    : VersionChecker(manager, UpdateSite::fromSettings())
{
}

VersionChecker::VersionChecker(QNetworkAccessManager *manager, const UpdateSite &site)
    : manager(manager), site(site)
{
}

VersionChecker::~VersionChecker()
{
    UpdateSite::dropReply(networkReply, this);
}

void VersionChecker::slot_start()
{
    if (started)
        return;
    // Not reset anywhere, so one checker makes one check.
    started = true;
    const QUrl url = site.checkUrl();
    if (!url.isValid()) {
        if (site.isConfigured())
            std::fputs("Update check: the update directory is not an https: directory\n", stderr);
        finish();
        return;
    }
// networkAccessible is deprecated in Qt 5, so the warning is silenced around this use. An unknown
// state does not stop the check.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    if (manager->networkAccessible() == QNetworkAccessManager::NotAccessible) {
QT_WARNING_POP
        finish();
        return;
    }
    networkReply = manager->get(UpdateSite::request(url, caCertificates, timeoutMs));
    // Qt's own buffer is bounded too, with one byte above the cap so that an overlong reply can be
    // noticed.
    networkReply->setReadBufferSize(maxBody + 1);
    connect(networkReply, &QNetworkReply::errorOccurred, this, &VersionChecker::slot_network_error);
    connect(networkReply, &QNetworkReply::readyRead, this, &VersionChecker::readChunk);
    connect(networkReply, &QNetworkReply::finished, this, &VersionChecker::slot_download_complete);
    connect(networkReply, &QNetworkReply::sslErrors, this, &VersionChecker::sslErrors);
}

// The body is read as it comes so an endless reply is cut at the cap.
void VersionChecker::readChunk()
{
    if (tooLong || !networkReply->isOpen())
        return;
    // Reads at most up to 1025 bytes in total: with 1000 already in, 25 more. The one byte too
    // many is what proves the reply too long.
    body += networkReply->read(maxBody + 1 - body.size());
    if (body.size() > maxBody) {
        // Set before abort(), which emits finished and so enters slot_download_complete from here;
        // the flag makes that call discard the body.
        tooLong = true;
        networkReply->abort();
    }
}

void VersionChecker::slot_download_complete()
{
    if (!networkReply)
        return;
    // Fetches what arrived after the last readyRead.
    readChunk();
    const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !tooLong && networkReply->error() == QNetworkReply::NoError && status == 200;
    if (tooLong)
        std::fputs("Update check: reply too long, ignored\n", stderr);
    QString name;
    if (ok) {
        // Text after a zero byte is ignored.
        const int zero = body.indexOf('\0');
        name = QString::fromUtf8(zero < 0 ? body : body.left(zero));
        if (name.endsWith(QLatin1String("\r\n")))
            name.chop(2);
        else if (name.endsWith(QLatin1Char('\n')) || name.endsWith(QLatin1Char('\r')))
            name.chop(1);
    }
    body.clear();
    // An empty or one-character answer means no new release and is dropped without a message.
    const bool offered = name.size() > 1;
    if (offered && !UpdateSite::isSafeFileName(name))
        std::fputs("Update check: release name refused\n", stderr);
    else if (offered)
        emit signal_new_version_available(name);
    finish();
}

void VersionChecker::sslErrors(const QList<QSslError> &errors)
{
    // The errors are only printed; nothing tells the reply to ignore them, so the request still
    // fails.
    std::fprintf(stderr, "SSL ERRORS : %d\n", int(errors.size()));
    for (const QSslError &e : errors)
        std::fprintf(stderr, "%s\n", e.errorString().toLocal8Bit().constData());
}

void VersionChecker::finish()
{
    emit signal_done();
    deleteLater();
}
