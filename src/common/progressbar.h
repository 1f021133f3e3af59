#ifndef QVN_PROGRESSBAR_H
#define QVN_PROGRESSBAR_H

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// A free-standing progress window: a name line, any number of bars and a
// "Cancel" button whose click is passed on; the window stops nothing itself.
// It opens over the centre of the window it works for, never where a bare
// display puts new windows (over the menu and tool bar).
class ProgressBar : public QWidget
{
    Q_OBJECT
public:
    ProgressBar();
    ~ProgressBar() override;

    void setName(QString name);
    // The window it opens over: that of `widget`; without one, the active
    // window when it opens.
    void setAnchor(QWidget *widget) { anchor = widget; }
    void setVisible(bool visible) override;

    // What the tests read.
    int nbBars() const { return bars.size(); }
    QProgressBar *bar(int i) const { return bars.value(i); }
    QPushButton *cancelButton() const { return cancel; }
    QGridLayout *grid() const { return layout; }
    QString name() const;

signals:
    void signal_cancel();

public slots:
    void slot_progress(int index, qint64 value, qint64 maximum);
    void slot_cancel() { emit signal_cancel(); }
    void set_nb_bars(int n);

private:
    Q_DISABLE_COPY(ProgressBar)

    QList<QProgressBar *> bars;
    QPushButton *cancel;
    QLabel *label;
    QGridLayout *layout;
    QPointer<QWidget> anchor;
};

#endif
