#ifndef QVN_TYPINGPAUSE_H
#define QVN_TYPINGPAUSE_H

#include <QObject>
#include <QTimer>

class QDoubleSpinBox;

// Tells when a spin box's new value is meant: at once for a change that is
// not typed (its arrows, the wheel, a program), and for a typed number once
// Enter or leaving the box ends it or the typing pauses, so that what the
// value drives is not redone for every digit. GUI thread only.
class TypingPause : public QObject
{
    Q_OBJECT
public:
    static constexpr int PAUSE_MS = 700;

    // A child of the box.
    explicit TypingPause(QDoubleSpinBox *box, int pauseMs = PAUSE_MS);

signals:
    // The value changed and is meant.
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typed();
    void changed();
    void finish();
    void settle();

    QDoubleSpinBox *box;
    QTimer pause;
    // The value last meant.
    double meant;
    bool typing = false;
};

#endif
