#ifndef QVN_TABLEPROGRESS_H
#define QVN_TABLEPROGRESS_H

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class AnalystWidget;
class DataLoader;
class ProgressBar;
class QTimer;

// The progress window's stage after a graph list is read: while a results
// table is rebuilt on worker threads, the window stays up under "Building the
// tables..." with the joint progress of the rebuilds, and its Cancel stops
// them (the tables stay as they were before the load). The window closes when
// the last one ends. A rebuild that finds the window closed (the search's
// graphs, Update, a filter) opens it only once it has run SHOW_AFTER_MS, so
// the many short ones do not flash it. While a list is read the window shows
// the load, as the loader drives it.
class TableProgress : public QObject
{
    Q_OBJECT
public:
    // Made after the stacks, so that at the end of a load the stacks have
    // taken its graphs and started their rebuilds before this looks.
    TableProgress(ProgressBar *window, DataLoader *loader, const QVector<AnalystWidget *> &stacks);
    ~TableProgress() override;

    bool isBuilding() const { return !builds.isEmpty(); }

    static constexpr int SHOW_AFTER_MS = 1000;
    // Test seam: another delay (SHOW_AFTER_MS again to restore it).
    static void setShowAfter(int ms);

private:
    Q_DISABLE_COPY(TableProgress)

    void refresh();
    void cancel();

    ProgressBar *window;
    QVector<AnalystWidget *> stacks;
    // Per stack building: graphs computed, graphs to compute.
    QHash<AnalystWidget *, QPair<qint64, qint64> > builds;
    bool reading = false;
    QString readingName;
    QTimer *showTimer;
};

#endif
