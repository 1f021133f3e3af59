#ifndef QVN_CONSOLE_H
#define QVN_CONSOLE_H

#include <QColor>
#include <QString>
#include <QWidget>

class QCheckBox;
class QSpinBox;
class QTextEdit;

// The log panel: every console message that passes the filters (debug flag,
// verbosity level, search thread) becomes one paragraph in its colour. Text
// is always shown as plain text. The three filter controls exist with their
// start values but are not laid out, so a run shows level 0 without debug.
// The newest keptLines paragraphs are kept (older ones go droppedTogether at
// a time), so a search of any length leaves the memory flat. The view follows
// the end until the researcher scrolls up, and again once they scroll back.
// A selection they hold stays on the lines it covered while new lines arrive.
class Console : public QWidget
{
    Q_OBJECT
public:
    static constexpr int keptLines = 20000;
    static constexpr int droppedTogether = 1000;

    Console();
    ~Console() override;

    // What the tests and the workspace read and set.
    QTextEdit *textArea() const { return text; }
    QCheckBox *debugBox() const { return debug; }
    QSpinBox *verbosityBox() const { return verbosity; }
    QSpinBox *optimizerBox() const { return optimizer; }

public slots:
    void append(QString message);
    void append(QString message, bool isDebug, int level, QColor colour);
    void append(QString message, bool isDebug, int level, QColor colour, int index);
    void slot_print();

private:
    Q_DISABLE_COPY(Console)

    bool passes(bool isDebug, int level) const;
    void showLine(const QString &message, const QColor &colour);
    void keepSelection(int anchor, int position);
    void dropOldest();
    void noteScroll(int value);
    void keepPlace();

    QTextEdit *text;
    QCheckBox *debug;
    QSpinBox *verbosity;
    QSpinBox *optimizer;
    bool following = true;
    int place = 0;
    bool placing = false;
};

#endif
