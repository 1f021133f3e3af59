#ifndef QVN_CONJECTUREWIDGET_H
#define QVN_CONJECTUREWIDGET_H

#include "conjecture.h"
#include "conjectureindex.h"
#include "conjectureranking.h"

#include <QColor>
#include <QDateTime>
#include <QMutex>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class Analyst;
class ConjectureEngine;
class ConjecturePoints;
class ConjectureSettings;
class ConjecturesDisplay;
class QCheckBox;
class QPushButton;
class QSpinBox;

// The "Conjectures" panel of one analyst stack. A search takes one snapshot of
// the results table (names, rows whose values are all numbers, graph numbers)
// and splits into one job per sign pattern, run on at most "max threads"
// engines; each engine takes the next job when it reports completion, and
// every job shares the snapshot's points, which the first engine filters in
// its thread. The engines run only as many at once as the memory available
// holds (none: a box says so); one that runs out of memory ends the search,
// which lists what was found and says so in a box.
// A change of the table while a search runs ends the search and lists none
// of its relations, which belong to the table it started on. Conjectures
// arrive by value through queued signals, duplicates are dropped, and when the
// last engine has reported the ranked list goes to the list window, which
// lists it on the next turn of the event loop.
// Kept conjectures are ranked as they come. Cancel stays enabled while engines
// run, Search disabled until the list window holds the whole list. Tens of
// thousands of conjectures are usual with squares and products, so nothing
// here costs more than O(log n) per conjecture. GUI thread only.
class ConjectureWidget : public QWidget
{
    Q_OBJECT
public:
    // More sign patterns than this are refused.
    static constexpr int MAX_JOBS = 1 << 16;

    ConjectureWidget(Analyst *analyst, ConjectureSettings *settings, ConjecturesDisplay *display);
    ~ConjectureWidget() override;

    // One weight vector per job from the sign codes (-1 "Lower", +1 "Upper",
    // 0 "Both"); a "Both" variable takes +1 in job j when its bit of j is set.
    static QVector<QVector<double> > buildJobs(const QVector<int> &codes);
    // Best first, as passes that swap neighbours while the first ranks below
    // the second leave it.
    static void rank(QVector<Conjecture> &list);
    // What a search may take of `room` bytes available: a quarter is kept
    // for the window, the lists it grows and the rest.
    static qint64 searchRoom(qint64 room) { return room < 0 ? room : room / 4 * 3; }
    // How many engines of `wanted` the memory holds, `room` bytes being
    // available (negative: unknown), for `rows` rows of `columns` columns;
    // `perThread` gets what each engine is reckoned to hold.
    static int affordableThreads(int wanted, qint64 room, qint64 rows, int columns, bool sq, bool prod, bool combine,
                                 qint64 *perThread = nullptr);
    // The console line that says at Search what the search will run; `shared`
    // is what the search holds for all its threads.
    static QString plan(int jobs, int both, int columns, int threads, int wantedThreads, int limitMs, qint64 shared,
                        qint64 perThread, qint64 room);
    // The box's text when the memory holds not even one engine.
    static QString refusal(qint64 rows, qint64 shared, qint64 perThread, qint64 room);
    // The log line of a search the researcher cancelled.
    static QString cancelledLine(int jobsRun, int jobs, int listed);
    // The log line of a search that ran all its jobs.
    static QString finishedLine(int jobs, int listed);
    // The log line of a search some of whose jobs could not run.
    static QString endedLine(int jobsRun, int jobs, int listed);

    QString getConjectures() const;
    // The line that says on which table the list was found once that is no
    // longer the table shown; empty while it is.
    QString getEarlierTable() const;

    // Test seams and what the tests read.
    void setTimeLimit(int ms) { timeLimit = ms; }
    QVector<ConjectureEngine *> getEngines() const { return engines; }
    Analyst *table() const { return analyst; }
    QVector<QVector<double> > getJobs() const { return jobs; }
    QVector<Conjecture> getKept() const { return conjectures; }
    int jobsHandedOut() const { return nextJob; }
    bool timerActive() const { return timerId != 0; }
    QPushButton *getSearchButton() const { return searchButton; }
    QPushButton *getCancelButton() const { return cancelButton; }
    QCheckBox *getSquaresBox() const { return squaresBox; }
    QCheckBox *getProductsBox() const { return productsBox; }
    QSpinBox *getThreadsBox() const { return threadsBox; }

signals:
    void signal_load_graph(int graph);
    void signal_console(QString text, bool debug, int level, QColor colour);
    void signal_timer();

public slots:
    void slot_run();
    void slot_job_complete();
    void cancel();
    void slot_add_conjecture(Conjecture conjecture);
    void slot_settings();
    void slot_load_graph(int graph);
    void slot_console(QString text);
    void slot_conjecture();
    // The engine had fewer distinct points than twice its variables.
    void slot_not_enough_points(int points, int variables);
    // The results table was rebuilt or cleared: a search under way stops
    // and lists what it found, as found on an earlier table.
    void slot_table_changed();
    // The list window was emptied (a Run or Clear database): a search under
    // way stops and lists nothing.
    void slot_list_cleared();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    Q_DISABLE_COPY(ConjectureWidget)

    bool takeSnapshot();
    bool handOut(int engine);
    void collect();
    void stopEngines();
    // Drops the conjectures kept and staged so far.
    void forgetKept();
    void setIdle();
    // A console line the log shows.
    void tell(const QString &text);
    void warnOfShortage();
    void warnOfMemory();
    void warnOfThreads();
    // What a search that ended early had found, for its box.
    QString foundText() const;
    // Ends a search that failed before any engine ran.
    void endUnstarted();

    ConjectureSettings *settings;
    QVector<ConjectureEngine *> engines;
    QVector<bool> busy;
    QVector<Conjecture> conjectures;
    ConjectureIndex index;     // the same conjectures, for the duplicate test
    ConjectureRanking ranking; // and ranked as they come
    Analyst *analyst;
    bool cancelled = false;
    QVector<QVector<double> > jobs;
    int nextJob = 0;
    QPushButton *searchButton;
    QPushButton *settingsButton;
    QPushButton *resultsButton;
    QPushButton *cancelButton;
    QCheckBox *squaresBox;
    QCheckBox *productsBox;
    QCheckBox *combineBox;
    QSpinBox *threadsBox;
    QMutex mutex;
    QStringList header;
    std::shared_ptr<ConjecturePoints> points; // the snapshot's, for every job of the search
    int leftOut = 0;          // snapshot rows with a value that is no number
    bool outOfMemory = false; // an engine of this search ran out of memory
    QString threadFailure;    // why a thread of this search could not be made
    bool tableChanged = false; // the search's relations belong to an old table
    bool listCleared = false;  // and are not to be listed
    int searchedRows = 0;      // the table the search took: its rows, and when
    QDateTime searchedAt;
    int shortPoints = -1;     // the first shortage an engine met in this search
    int shortVariables = 0;
    ConjecturesDisplay *display;
    int timerId = 0;
    int timeLimit = 120000;
};

#endif
