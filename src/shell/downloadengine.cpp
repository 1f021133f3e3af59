/*
 * Downloads one file into a temporary file, then copies it to a path the user picks. slot_start()
 * sends the request, readChunk() drains the reply as data arrives, and slot_download_complete()
 * takes the last bytes, reports a failure or saves, and calls finish(). Trouble while streaming
 * only sets a flag and aborts the reply, which leads to that same completion slot. The engine must
 * be created with new, as finish() ends in deleteLater().
 */
#include "shell/downloadengine.h"

#include "common/countedsavefile.h"
#include "common/dialogseam.h"
#include "common/progressbar.h"
#include "common/safewrite.h"
#include "common/writefailure.h"
#include "graph/utils.h"
#include "shell/updatesite.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>

#include <cstdio>

DownloadEngine::DownloadEngine(QNetworkAccessManager *manager, QUrl address)
    : manager(manager), address(std::move(address)), window(new ProgressBar)
{
    QVN_ASSERT_GUI_THREAD();
    window->set_nb_bars(1);
    connect(this, &DownloadEngine::signal_progress, window.get(), &ProgressBar::slot_progress);
}

DownloadEngine::~DownloadEngine()
{
    UpdateSite::dropReply(reply, this);
}

void DownloadEngine::slot_start()
{
    QVN_ASSERT_GUI_THREAD();
    // The flag is not reset, so an engine serves one download; a second start would replace the
    // reply and temporary file in use.
    if (started)
        return;
    started = true;
    // Only an https: address is fetched; anything else never leaves the machine.
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        std::fputs("Download: address refused, https: only\n", stderr);
        DialogSeam::warning(nullptr, tr("Warning"), tr("The download address is not an https: address."));
        finish();
        return;
    }
    data.reset(new QTemporaryFile);
    if (!data->open()) {
        DialogSeam::warning(nullptr, tr("Warning"), tr("Failed to save file."));
        finish();
        return;
    }
    reply = manager->get(UpdateSite::request(address, caCertificates, timeoutMs));
    // With at most 1 MiB buffered in the reply, a large file does not pile up in memory.
    reply->setReadBufferSize(1 << 20);
    // abort() makes the reply emit finished, so a cancel ends in slot_download_complete() like a
    // failure.
    connect(window.get(), &ProgressBar::signal_cancel, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::readyRead, this, &DownloadEngine::readChunk);
    connect(reply, &QNetworkReply::finished, this, &DownloadEngine::slot_download_complete);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadEngine::slot_progress);
    connect(reply, &QNetworkReply::sslErrors, this, &DownloadEngine::sslErrors);
    window->slot_progress(0, 0, 100);
    window->setName(QStringLiteral("Downloading ") + address.fileName(QUrl::FullyDecoded) + QStringLiteral(".."));
    window->show();
}

void DownloadEngine::slot_progress(qint64 received, qint64 total)
{
    emit signal_progress(0, received, total);
}

// Streams the body to the temporary file; past the cap the reply is aborted.
void DownloadEngine::readChunk()
{
    if (tooLarge || writeFailed || !reply->isOpen())
        return;
    const QByteArray chunk = reply->readAll();
    if (data->size() + chunk.size() > maxSize) {
        // Set before abort(), which can run slot_download_complete() before it returns. The flag
        // stops the nested readChunk(), and finish() has then destroyed the temporary file, so
        // nothing may touch data after the abort.
        tooLarge = true;
        reply->abort();
        return;
    }
    if (data->write(chunk) != chunk.size()) {
        writeFailed = true;
        reply->abort();
    }
}

QString DownloadEngine::failure() const
{
    // The flags come first because an abort leaves its own error on the reply, which would hide
    // the real cause.
    if (tooLarge)
        return tr("The file is larger than the download limit.");
    if (writeFailed)
        return tr("Failed to save file.");
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return tr("The server answered with status %1.").arg(status);
    return QString();
}

void DownloadEngine::slot_download_complete()
{
    if (!reply)
        return;
    // Reads what is still buffered, and must precede failure(), since this last read can itself
    // set a flag.
    readChunk();
    window->hide();
    const QString error = failure();
    if (!error.isEmpty())
        DialogSeam::warning(nullptr, tr("Warning"), error);
    else
        save();
    finish();
}

void DownloadEngine::save()
{
    const QString target = DialogSeam::getSaveFileName(nullptr, tr("Save file as"), address.fileName(QUrl::FullyDecoded), QString());
    if (target.isEmpty())
        return;
    CountedSaveFile out(target);
    // Streaming left the temporary file's position at its end, so the copy has to rewind first.
    bool ok = out.open(QIODevice::WriteOnly) && data->seek(0);
    while (ok && !data->atEnd()) {
        const QByteArray chunk = data->read(1 << 16);
        // An empty read before the end means a read error; without this test the loop would not
        // end.
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    if (!SafeWrite::commit(out, ok))
        DialogSeam::warning(nullptr, tr("Warning"), WriteFailure::message(tr("Failed to save file."), target, out.failure()));
}

void DownloadEngine::sslErrors(const QList<QSslError> &errors)
{
    // The errors are only logged, not ignored, so Qt fails the request and failure() reports it.
    std::fprintf(stderr, "SSL ERRORS : %d\n", int(errors.size()));
}

// The temporary copy goes at once; the engine and its window at the next
// return to the event loop.
void DownloadEngine::finish()
{
    data.reset();
    emit signal_done();
    deleteLater();
}
