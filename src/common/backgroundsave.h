#ifndef QVN_BACKGROUNDSAVE_H
#define QVN_BACKGROUNDSAVE_H

#include "common/exitstops.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ProgressBar;
class QIODevice;
class QThread;
class QTimer;

// Writes one file on a thread of its own, so that the window answers while
// a long list is written. The writer holds its own copy of what it writes
// (implicitly shared copies cost nothing), so nothing the window does
// meanwhile changes the file. A save that lasts longer than about a second
// shows the progress window, whose Cancel drops the new copy: the old file
// keeps its bytes and no temporary file stays, as when the run ends by
// exit() (ExitStops) or a crash (its temporary is noted, TemporaryNote;
// where it cannot be, unnoted() says so). The file is replaced only whole
// (SafeWrite::commit). finished() comes on the thread that made it; when no
// thread can be made, the file is written before start() returns.
class BackgroundSave : public QObject
{
    Q_OBJECT
public:
    // What the writer sees of its save: whether it is to stop, and where it
    // says how far it is (of the total given).
    class Progress
    {
    public:
        bool stopped() const { return stop.load(std::memory_order_relaxed); }
        void advance(qint64 done) { reached.store(done, std::memory_order_relaxed); }

    private:
        friend class BackgroundSave;
        std::atomic<bool> stop{false};
        std::atomic<qint64> reached{0};
    };

    // Writes the whole content to `out`; false when it gave up. Its writes
    // need no checks: the file counts them.
    using Writer = std::function<bool(QIODevice &out, Progress &progress)>;

    // Runs the writer on the calling thread, for a save too small to be
    // worth a thread; false when the file was not replaced, and then `why`
    // says why (WriteFailure's words). Its temporary is noted as start()'s
    // is; a note that cannot be made goes unsaid, for the window shows
    // nothing before the write has ended.
    static bool writeNow(const QString &path, const Writer &writer, QString *why);

    BackgroundSave(const QString &path, const QString &title, qint64 total, Writer writer, QObject *parent = nullptr);
    // A save still running is cancelled and waited for.
    ~BackgroundSave() override;

    void start();
    bool isRunning() const { return thread != nullptr; }
    QString path() const { return target; }
    // The progress window, shown once the save has lasted the delay.
    ProgressBar *window() const { return bar.get(); }

    // Test seams: the delay before the window shows (1000 ms unless set
    // again), and a call made on the save's thread once its file is open,
    // before the writer runs.
    static void setWindowDelay(int ms);
    static void setStartHook(std::function<void()> hook);

public slots:
    void cancel();

signals:
    // Written, or cancelled, or neither: then `why` says why.
    void finished(bool written, bool cancelled, QString why);
    // As the write begins, when its copy has no note
    // (CountedSaveFile::unnoted): the line for the log.
    void unnoted(QString line);

private:
    Q_DISABLE_COPY(BackgroundSave)

    void run();
    void write();
    void ended();
    // Why a save that ran out of memory did not write its file.
    static QString memoryShort();
    void refresh();

    QString target;
    qint64 total;
    Writer writer;
    Progress progress;
    QThread *thread = nullptr;
    // While the thread runs: exit() cancels the save and waits for it.
    std::unique_ptr<ExitStops::Stop> exitStop;
    std::unique_ptr<ProgressBar> bar;
    QTimer *timer;
    int ticks = 0;
    // Set by the save's thread, read after it ended. The thread sets
    // `handedOver` once it is done with them, and the reader reads it first:
    // QThread's own wait() hides that order from race checkers.
    bool written = false;
    QString why;
    std::atomic<bool> handedOver{false};
};

#endif
