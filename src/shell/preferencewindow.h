#ifndef QVN_PREFERENCEWINDOW_H
#define QVN_PREFERENCEWINDOW_H

#include <QDialog>

class QCheckBox;
class QPushButton;

// The three preferences kept between runs. The panel stores nothing: a click
// becomes a signal, and the workspace sets the boxes from the stored values
// without a signal being sent back.
class PreferenceWindow : public QDialog
{
    Q_OBJECT
public:
    PreferenceWindow();
    ~PreferenceWindow() override;

    // What the tests click.
    QCheckBox *reloadBox() const { return reload; }
    QCheckBox *ignoreUpdatesBox() const { return ignoreUpdates; }
    QPushButton *changeWdButton() const { return changeWd; }

signals:
    void signal_set_reload(bool ticked);
    void signal_change_wd();
    void signal_set_ask_update(bool ticked);

public slots:
    void slot_reload(bool on);
    void slot_set_reload(bool ticked);
    void slot_set_ask_update(bool ticked);
    void slot_ask_update(bool on);
    void slot_change_wd();

private:
    Q_DISABLE_COPY(PreferenceWindow)

    QCheckBox *reload;
    QCheckBox *ignoreUpdates;
    QPushButton *changeWd;
};

#endif
